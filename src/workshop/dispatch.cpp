/*
 * Applies one dispatch command to the screen's copy of an order's items, then writes the result in
 * a single WriteTransaction. The switch checks and changes item states and times in memory, and
 * every item's amount is then recomputed. The transaction rechecks that the order is still in
 * repair or waiting and advances its revision from seen.rev. It then logs a deletion, writes the
 * item differences and sets the order state. Every refusal returns before commit.
 */
#include "workshop/dispatch.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/log.h"
#include "core/revision.h"

namespace Dispatch {

namespace {
using namespace RepairOrders;

// A refusal: ok false, the given message, not finished, not moved, and no stored items.
Result refused(const QString &message) { return {false, message, false, false, {}}; }
} // namespace

Result run(const QSqlDatabase &db, const QString &wxNo, const OrderItems &seen, QList<RepairItem> items, int current,
           Command command, const QDateTime &now, const QString &operatorName)
{
    const QString stamp = DateFmt::stampOf(now);
    // Single-item commands need current inside items; otherwise they are refused with an empty
    // message.
    const bool single = command != Command::DispatchAll && command != Command::CompleteAll;
    if (single && (current < 0 || current >= items.size()))
        return refused({});
    QString orderState; // the order's new state, when the command sets one
    RepairItem removed;
    switch (command) {
    case Command::DispatchItem:
        // Only a repairer is required, so an item in any state, stopped or completed, goes back to
        // working with a fresh dispatch time.
        if (items.at(current).wxMan.trimmed().isEmpty())
            return refused(QStringLiteral("请指定维修人员。"));
        // Dispatched again, a completed item is work in progress: its completion time goes.
        items[current].state = itemWorking;
        items[current].pgDate = stamp;
        items[current].wgDate.clear();
        orderState = inRepair;
        break;
    case Command::DispatchAll:
        if (items.isEmpty())
            return refused(QStringLiteral("请输入维修项目。"));
        // Dispatching all is refused while firstIncomplete reports any item, so it changes all
        // items or none.
        if (firstIncomplete(items) >= 0)
            return refused(QStringLiteral("请输入工时，并指定维修人员。"));
        for (RepairItem &i : items) {
            i.state = itemWorking;
            i.pgDate = stamp;
            i.wgDate.clear();
        }
        orderState = inRepair;
        break;
    case Command::StopItem:
        if (items.at(current).state != itemWorking)
            return refused(QStringLiteral("请首先派工。"));
        items[current].state = QStringLiteral("停工");
        // Stopping clears both times, so a resume records a new dispatch time.
        items[current].pgDate.clear();
        items[current].wgDate.clear();
        break;
    case Command::ResumeItem:
        if (items.at(current).state != QStringLiteral("停工"))
            return refused(QStringLiteral("请首先派工。"));
        items[current].state = itemWorking;
        items[current].pgDate = stamp;
        items[current].wgDate.clear();
        break;
    case Command::CompleteItem:
        if (items.at(current).state != itemWorking)
            return refused(QStringLiteral("请首先派工。"));
        // Completion keeps the dispatch time. Whether the whole order finishes is decided later,
        // inside the transaction.
        items[current].state = finished;
        items[current].wgDate = stamp;
        break;
    case Command::CompleteAll:
        // Every item needs a repairer and a dispatch time. An empty item list passes this check
        // and still sets the order finished.
        for (const RepairItem &i : items)
            if (i.wxMan.trimmed().isEmpty() || i.pgDate.trimmed().isEmpty())
                return refused(QStringLiteral("请首先派工。"));
        for (RepairItem &i : items) {
            i.state = finished;
            i.wgDate = stamp;
        }
        orderState = finished;
        break;
    case Command::DeleteItem:
        // The removed item is kept so the deletion log can record its code and name.
        removed = items.takeAt(current);
        break;
    }
    // Every remaining item's amount is recomputed from its man hours and gsfl, not only the
    // changed one.
    for (RepairItem &i : items)
        i.amount = itemAmount(i.manHaur, i.gsfl);
    try {
        WriteTransaction tx(db);
        // Only an open order: another workstation may have completed, settled or voided it.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_receive WHERE wx_no = ? AND wxjd IN (?, ?)"),
                       {wxNo, inRepair, waiting}, 0)
                .toInt() != 1)
            return refused(QStringLiteral("提交失败。"));
        RepairOrders::advance(db, wxNo, seen.rev);
        if (command == Command::DeleteItem) // the log and the deletion together
            Sql::change(db, QStringLiteral("INSERT INTO wx_del (wx_no, xmdm, xmmc, del_date, czy) VALUES (?, ?, ?, ?, ?)"),
                        {wxNo, removed.xmdm.trimmed(), removed.xmmc.trimmed(), stamp, operatorName});
        // Items are written before the count below, so the CompleteItem check sees the item just
        // completed as finished.
        writeItemChanges(db, wxNo, seen.items, items);
        // The order is done when every item is, as stored now.
        if (command == Command::CompleteItem &&
            Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_xmtab WHERE wx_no = ? AND coalesce(dxwxjd, '') <> ?"), {wxNo, finished}, 0)
                    .toInt() == 0)
            orderState = finished;
        // The state update carries the same open-order condition and must change exactly one row.
        if (!orderState.isEmpty() &&
            Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = ? WHERE wx_no = ? AND wxjd IN (?, ?)"),
                        {orderState, wxNo, inRepair, waiting}) != 1)
            return refused(QStringLiteral("提交失败。"));
        // After commit, the order is reloaded so stored holds the revision and the ids of new
        // rows.
        tx.commit();
        // As stored: new rows have their ids now.
        return {true, {}, orderState == finished, false, RepairOrders::loaded(db, wxNo)};
    } catch (const Revision::Moved &) {
        // A Revision::Moved raised in the transaction returns the moved message with moved set, so
        // the screen can reload.
        Result r = refused(Revision::movedMessage);
        r.moved = true;
        return r;
    } catch (const std::exception &e) {
        // Any other exception is logged and answered with the generic failure message.
        Log::error(QStringLiteral("dispatch: ") + QString::fromStdString(e.what()));
        return refused(QStringLiteral("提交失败。"));
    }
}

} // namespace Dispatch
