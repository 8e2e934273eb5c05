// A workstation at work, for the reliability tests and the concurrency benchmark: completes
// sales (and, with --receipts, receipts too) on the shop in --dir until --documents are done or
// --seconds have passed, through the program's own completions. Prints one line:
// "sales=N receipts=N refused=N failed=N units=U" (units: quantity sold).
// With --workshop it is a workshop instead: reception, dispatch, requisition, settlement and the
// cashier in turn, on the open orders that all workstations share, each loaded as its screen
// loads it and written as its screen writes it. Prints "workshop=N refused=N failed=N": writes
// done, refused because another workstation moved the order first, and failed otherwise.
#include "core/connection.h"
#include "core/revision.h"
#include "core/session.h"
#include "core/settings.h"
#include "finance/cashier.h"
#include "purchasing/receipts.h"
#include "sales/requisitions.h"
#include "sales/sales.h"
#include "shell/areas.h"
#include "workshop/dispatch.h"
#include "workshop/settlement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>

namespace {
// One round of the workshop: each step on an order some workstation left where the step needs
// it. Returns 1 done, 0 refused (moved first by another, or nothing to do), -1 failed.
int workshopStep(const QSqlDatabase &db, int step, QRandomGenerator &rng, const QList<QVariantList> &stock)
{
    // Taken once, so every document this step writes carries the same timestamp.
    const QDateTime now = QDateTime::currentDateTime();
    // Reads up to the eight newest orders (wx_no descending) in the given states and returns one
    // at random, or an empty list if none match. The states are spliced into the SQL as a quoted
    // list such as "'竣工', '在修'". Workstations picking from the same few newest orders are likely
    // to collide on them.
    const auto pick = [&](const QString &states) {
        const QList<QVariantList> rows = Sql::rows(
            db, QStringLiteral("SELECT wx_no, khmc, khcode, cpcode FROM wx_receive WHERE wxjd IN (%1) ORDER BY wx_no DESC LIMIT 8").arg(states));
        return rows.isEmpty() ? QVariantList() : rows.at(int(rng.bounded(quint32(rows.size()))));
    };
    // Maps a result to a count: ok gives 1. A moved-order message, the wrong-state, submit-failed
    // or already-settled message, or any message containing the short-stock text gives 0, a
    // refusal. Any other message is printed to stderr and gives -1.
    const auto outcome = [](bool ok, const QString &message) {
        if (ok)
            return 1;
        if (message == Revision::movedMessage || message == QStringLiteral("请选择维修状态为 在修 单据。") ||
            message == QStringLiteral("提交失败。") || message == QStringLiteral("此维修单已结算。") ||
            message.contains(QStringLiteral("库存数小于")))
            return 0;
        QTextStream(stderr) << message << Qt::endl;
        return -1;
    };
    // main passes a running counter, so successive calls go reception, dispatch, requisition,
    // settlement, cashier and then wrap to reception.
    switch (step % 5) {
    case 0: { // reception: a car from the shop's vehicles, two labour items
        // One of the first 50 cars by id, through a random OFFSET from 0 to 49. If the shop has
        // fewer cars, the offset can pass the end, and the step returns 0.
        const QList<QVariantList> car =
            Sql::rows(db, QStringLiteral("SELECT a.cpcode, a.khcode, b.khmc FROM carinfo a JOIN khinfo b ON b.khcode = a.khcode "
                                         "ORDER BY a.id LIMIT 1 OFFSET ?"),
                      {int(rng.bounded(50u))});
        // Always the first two labour items by id. With fewer than two, the step returns 0 and
        // writes nothing.
        const QList<QVariantList> labour = Sql::rows(db, QStringLiteral("SELECT xmdm, xmmc FROM wxxm ORDER BY id LIMIT 2"));
        if (car.isEmpty() || labour.size() < 2)
            return 0;
        RepairOrder o;
        o.wxDate = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        o.cpcode = car.first().at(0).toString();
        o.khcode = car.first().at(1).toString();
        o.khmc = car.first().at(2).toString();
        o.bclc = QStringLiteral("1000");
        o.motorman = o.khmc;
        o.flmc = QStringLiteral("保养");
        o.sfbzmc = QStringLiteral("标准");
        o.gsfl = 40;
        QList<RepairItem> items;
        for (const QVariantList &l : labour) {
            RepairItem i;
            i.xmdm = l.at(0).toString();
            i.xmmc = l.at(1).toString();
            i.manHaur = 1;
            i.gsfl = 40;
            i.wxMan = QStringLiteral("李师傅");
            items << i;
        }
        // The new order goes through RepairOrders::complete, and its message is classified by
        // outcome like every other step.
        const Completion c = RepairOrders::complete(db, o, items, now);
        return outcome(c.ok, c.message);
    }
    case 1: { // dispatch: one item stopped, resumed or completed, or all of them finished
        const QVariantList order = pick(QStringLiteral("'在修'"));
        if (order.isEmpty())
            return 0;
        const QString wxNo = order.at(0).toString();
        // The items are read as the dispatch screen loads them. The same snapshot is passed to
        // Dispatch::run both as what was loaded and, unchanged, as the current rows.
        const OrderItems seen = RepairOrders::loaded(db, wxNo);
        if (seen.items.isEmpty())
            return 0;
        const int current = int(rng.bounded(quint32(seen.items.size())));
        const QString state = seen.items.at(current).state;
        using D = Dispatch::Command;
        // True only when every item already has a dispatch date. An order with no items returned
        // earlier.
        bool allDispatched = true;
        for (const RepairItem &i : seen.items)
            allDispatched = allDispatched && !i.pgDate.isEmpty();
        // When all items are dispatched, CompleteAll is chosen one time in four. Otherwise the
        // chosen item's state decides: working gives StopItem one time in three and CompleteItem
        // otherwise, stopped gives ResumeItem, and any other state gives DispatchItem. For
        // example, all dispatched with a draw of 2 falls through to the state rules.
        const D c = allDispatched && rng.bounded(4u) == 0   ? D::CompleteAll
                    : state == RepairOrders::itemWorking    ? (rng.bounded(3u) == 0 ? D::StopItem : D::CompleteItem)
                    : state == QStringLiteral("停工")         ? D::ResumeItem
                                                             : D::DispatchItem;
        const Dispatch::Result r = Dispatch::run(db, wxNo, seen, seen.items, current, c, now, QStringLiteral("管理员"));
        return outcome(r.ok, r.message);
    }
    case 2: { // requisition: one part onto an order in repair
        const QVariantList order = pick(QStringLiteral("'在修'"));
        // The stock check keeps rng.bounded below from being given a size of zero.
        if (order.isEmpty() || stock.isEmpty())
            return 0;
        // Stock columns follow main's SELECT: pjcode, parea, costprice, xsprice, rk_no. xsprice
        // becomes the requisition price llprice.
        const QVariantList &part = stock.at(int(rng.bounded(quint32(stock.size()))));
        RequisitionLine l;
        l.kfcode = 1;
        l.pjcode = part.at(0).toString();
        l.parea = part.at(1).toString();
        l.pjname = QStringLiteral("配件");
        l.costprice = part.at(2).toDouble();
        l.llprice = part.at(3).toDouble();
        l.rkNo = part.at(4).toString();
        l.llqty = 1;
        // The header takes the picked order's columns in the pick's SELECT order: wx_no, khmc,
        // khcode, cpcode.
        const RequisitionHeader h{now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), order.at(0).toString(), order.at(1).toString(),
                                  order.at(2).toString(), order.at(3).toString(), QStringLiteral("李师傅"), {}};
        const Completion c = Requisitions::complete(db, h, {l}, QStringLiteral("管理员"));
        return outcome(c.ok, c.message);
    }
    case 3: { // settlement: a finished order (or one still in repair) to the cashier
        // Orders still in repair are accepted too, so settlement can race dispatch and requisition
        // on the same order.
        const QVariantList order = pick(QStringLiteral("'竣工', '在修'"));
        if (order.isEmpty())
            return 0;
        // The order is loaded at this moment and sent on at once. If another workstation has
        // changed it in between, the message returned decides between a refusal and a failure.
        const Outcome o = Settlement::toCashier(db, Settlement::load(db, order.at(0).toString()), now);
        return outcome(o.ok, o.message);
    }
    default: { // the cashier: what the card pays, the rest received
        const QVariantList order = pick(QStringLiteral("'待结'"));
        if (order.isEmpty())
            return 0;
        // An empty result, for example when the order has already been cashed elsewhere, counts as
        // a refusal.
        const std::optional<CashierOrder> waiting = Cashier::order(db, order.at(0).toString(), {});
        if (!waiting)
            return 0;
        // The amount Cashier::payment reports as toCollect is passed in as the sum received, so
        // the cash write collects exactly that amount.
        CashierInput in = Cashier::inputFor(*waiting, false, Cashier::payment(*waiting, false, 0).toCollect);
        in.invoiceType = QStringLiteral("普通发票");
        in.paymentMethod = QStringLiteral("现金");
        const Completion c = Cashier::cash(db, in, now, QStringLiteral("管理员"));
        return outcome(c.ok, c.message);
    }
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the argument after the named flag. The fallback is used when the flag is absent or
    // is the last argument.
    auto option = [&](const char *name, const QString &fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 ? args.value(i + 1, fallback) : fallback;
    };
    // The data directory is set before AppSettings::connection() is read below.
    AppSettings::setDataDir(option("--dir", "."));
    const int documents = option("--documents", "1000000").toInt();
    const int seconds = option("--seconds", "3600").toInt();
    const int lines = option("--lines", "3").toInt();
    const int parts = option("--parts", "20").toInt(); // how many stock rows it sells from
    const bool receipts = args.contains(QStringLiteral("--receipts"));
    // The fixed default seed makes runs repeatable. Concurrent workers need different --seed
    // values to make different choices.
    QRandomGenerator rng(option("--seed", "1").toUInt());
    Areas::registerAll();
    QString error;
    if (!Connection::open(AppSettings::connection(), &error)) {
        QTextStream(stderr) << "cannot open: " << error << Qt::endl;
        return 1;
    }
    const QSqlDatabase db = Connection::database();
    // The session operator is set for code that reads the current operator, alongside the operator
    // name passed explicitly to each completion.
    Session::instance().currentOperatorNo = QStringLiteral("100");
    Session::instance().currentOperatorName = QStringLiteral("管理员");
    QList<QVariantList> stock;
    QString customer, supplier;
    try {
        // The first --parts stock rows of depot 1, in a fixed order, so every worker given the
        // same --parts sells from the same rows.
        stock = Sql::rows(db, QStringLiteral("SELECT pjcode, parea, costprice, xsprice, rk_no FROM pjkctabx WHERE kfcode = 1 "
                                             "ORDER BY pjcode, parea, id LIMIT ?"),
                          {parts});
        // The first customer and the first supplier by id: every sale goes to that customer and
        // every receipt comes from that supplier.
        customer = Sql::value(db, QStringLiteral("SELECT khcode FROM khinfo ORDER BY id")).toString();
        supplier = Sql::value(db, QStringLiteral("SELECT gcode FROM gysinfo ORDER BY id")).toString();
    } catch (const SqlError &e) {
        QTextStream(stderr) << "cannot read the shop: " << e.what() << Qt::endl;
        return 1;
    }
    // Exits with 1 and no message when there is no stock. This also keeps every later
    // rng.bounded(stock.size()) above zero.
    if (stock.isEmpty())
        return 1;
    if (args.contains(QStringLiteral("--workshop"))) {
        int done = 0, refusedSteps = 0, failedSteps = 0;
        QElapsedTimer clock;
        clock.start();
        // Starts d at a random stage from 0 to 4, so concurrent workshop workers begin at
        // different steps. Because d counts from that start, up to four fewer than --documents
        // steps run.
        for (int d = int(rng.bounded(5u)); clock.elapsed() < seconds * 1000LL && d < documents; ++d) {
            try {
                const int r = workshopStep(db, d, rng, stock);
                r > 0 ? ++done : r == 0 ? ++refusedSteps : ++failedSteps;
            } catch (const SqlError &e) {
                QTextStream(stderr) << e.what() << Qt::endl; // a read that found the database busy
                ++failedSteps;
            }
        }
        QTextStream(stdout) << "workshop=" << done << " refused=" << refusedSteps << " failed=" << failedSteps << Qt::endl;
        return 0;
    }
    int sales = 0, received = 0, refused = 0, failed = 0;
    double units = 0;
    QElapsedTimer clock;
    clock.start();
    // d counts every document attempted, refused and failed ones included, against --documents.
    for (int d = 0; d < documents && clock.elapsed() < seconds * 1000LL; ++d) {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // With --receipts, every third document (d = 2, 5, 8, …) is a receipt of two units of one
        // random stock row instead of a sale.
        if (receipts && d % 3 == 2) {
            ReceiptHeader h;
            h.rkDate = now;
            h.gcode = supplier;
            h.gname = QStringLiteral("供应商");
            h.fplb = QStringLiteral("普通发票");
            h.kfcode = 1;
            QList<ReceiptLine> l;
            const QVariantList &row = stock.at(int(rng.bounded(quint32(stock.size()))));
            ReceiptLine line;
            line.pjcode = row.at(0).toString();
            line.parea = row.at(1).toString();
            line.pjname = QStringLiteral("配件");
            line.rkqty = 2;
            // The receipt price is the row's cost price, or 10 when the cost is zero or negative.
            line.rkdj = row.at(2).toDouble() > 0 ? row.at(2).toDouble() : 10;
            l << line;
            const Completion c = Receipts::complete(db, h, l, QStringLiteral("管理员"));
            // Completion::refused separates a refusal from any other failure.
            c.ok ? ++received : (c.refused ? ++refused : ++failed);
            continue;
        }
        SaleHeader h;
        h.xsDate = now;
        h.khcode = customer;
        h.khmc = QStringLiteral("客户");
        h.fplx = QStringLiteral("普通发票");
        QList<SaleLine> l;
        QList<int> used;
        while (l.size() < qMin(lines, int(stock.size()))) {
            const int i = int(rng.bounded(quint32(stock.size())));
            if (used.contains(i))
                continue;
            used << i;
            SaleLine line;
            line.kfcode = 1;
            line.pjcode = stock.at(i).at(0).toString();
            line.parea = stock.at(i).at(1).toString();
            line.pjname = QStringLiteral("配件");
            line.xsqty = 1;
            line.costprice = stock.at(i).at(2).toDouble();
            line.xsprice = stock.at(i).at(3).toDouble();
            line.rkNo = stock.at(i).at(4).toString();
            l << line;
        }
        const Completion c = Sales::complete(db, h, l, QStringLiteral("管理员"));
        if (c.ok) {
            ++sales;
            // Each line sells a quantity of 1, so the line count is the quantity sold.
            units += l.size();
        } else {
            c.refused ? ++refused : ++failed;
        }
    }
    QTextStream(stdout) << "sales=" << sales << " receipts=" << received << " refused=" << refused << " failed=" << failed
                        << " units=" << units << Qt::endl;
    return 0;
}
