/*
 * Builds, changes and voids repair orders (wx_receive) and their labour items (wx_xmtab), and
 * answers the pickers and lookups the order screen uses. A new order goes through complete and an
 * edited one through completeChange. Both check the odometers, mark every item dispatched, write
 * the header and pass the item list to writeItemChanges inside one WriteTransaction. Edits use
 * optimistic locking: a screen takes loaded() (revision, then items), and the write calls advance
 * with that revision, so a concurrent change raises Revision::Moved before commit is reached.
 * Voiding is refused while parts are still requisitioned, checked once before the transaction and
 * once inside it.
 */
#include "workshop/repairorders.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/revision.h"
#include "core/sqlfilters.h"
#include "core/texthelpers.h"

namespace RepairOrders {

namespace {
// Parses the trimmed text as an int. On failure *out still receives 0 (QString::toInt's result)
// and false comes back, so "12.5" and "" fail, while " 800 " gives 800.
bool wholeNumber(const QString &text, int *out)
{
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

// Returns the 25 header values in exactly the order of kHeaderColumns. complete and completeChange
// bind them by position, so a field added here needs its column added there at the same place. The
// odometers arrive already parsed, not as the order's text.
QVariantList headerValues(const RepairOrder &o, int sclc, int bclc)
{
    return {o.wxDate.trimmed(), o.cpcode.trimmed(), o.vincode.trimmed(), o.fdjcode.trimmed(), o.wxcolor.trimmed(),
            o.model.trimmed(), o.pinpai.trimmed(), o.khcode.trimmed(), o.khmc.trimmed(), o.kaddress.trimmed(),
            o.qq.trimmed(), o.lxr1.trimmed(), o.lxphone1.trimmed(), o.yxyl.trimmed(), o.motorman.trimmed(),
            o.papercode.trimmed(), o.flmc.trimmed(), o.ywflmc.trimmed(), o.sfbzmc.trimmed(), o.gsfl,
            o.recname.trimmed(), o.ywname.trimmed(), sclc, bclc, o.gzbj};
}
// This list is shared by the INSERT in complete, the SET list built in completeChange and the
// SELECT in read. completeChange splits it on ", ", so keep that spacing.
const char *kHeaderColumns = "wx_date, cpcode, vincode, fdjcode, wxcolor, model, pinpai, khcode, khmc, kaddress, kpostalcode, "
                             "lxr1, lxphone1, yxyl, motorman, papercode, flmc, ywflmc, sfbzmc, gsfl, recname, ywname, sclc, "
                             "bclc, gzbj";

// Every item dispatched now: the save puts the whole order into the workshop.
void dispatchAll(QList<RepairItem> &items, const QDateTime &now)
{
    // Each item's amount is recomputed from its own hours and its own rate, not the order's gsfl;
    // for example, 2.5 hours at 40 gives 100.00. Any finish stamp is cleared because the item goes
    // back to work.
    for (RepairItem &i : items) {
        i.state = itemWorking;
        i.pgDate = DateFmt::stampOf(now);
        i.wgDate.clear();
        i.amount = itemAmount(i.manHaur, i.gsfl);
    }
}

} // namespace

// Rounding is applied once, to the product: 1.25 × 33 = 41.25, and 0.3 × 33.33 = 9.999 → 10.00.
// Summing rounded item amounts can therefore differ from rounding a total.
double itemAmount(double hours, double rate) { return Money::round2(hours * rate); }

// The keys are the wx_xmtab column names, so itemFromRow reads back exactly what this writes.
// State and dates travel as the stored strings.
QVariantMap itemRow(const RepairItem &i)
{
    return {{"id", i.id},           {"xmdm", i.xmdm},         {"xmmc", i.xmmc},     {"man_haur", i.manHaur},
            {"gsfl", i.gsfl},       {"wxgsjine", i.amount},   {"wx_man", i.wxMan},  {"dxwxjd", i.state},
            {"wxpg_date", i.pgDate}, {"wxwg_date", i.wgDate}, {"wxremark", i.remark}};
}

RepairItem itemFromRow(const QVariantMap &r)
{
    RepairItem i;
    i.id = r.value("id").toLongLong();
    i.xmdm = r.value("xmdm").toString();
    i.xmmc = r.value("xmmc").toString();
    i.manHaur = r.value("man_haur").toDouble();
    // Hours count as given when the cell's text is non-empty, so "0" is given but a cleared cell
    // is not, and firstIncomplete and walkItems then stop on that item. items() decides the same
    // flag from a NULL column instead.
    i.hoursGiven = !r.value("man_haur").toString().trimmed().isEmpty();
    i.gsfl = r.value("gsfl").toDouble();
    i.amount = r.value("wxgsjine").toDouble();
    i.wxMan = r.value("wx_man").toString();
    i.state = r.value("dxwxjd").toString();
    i.pgDate = r.value("wxpg_date").toString();
    i.wgDate = r.value("wxwg_date").toString();
    i.remark = r.value("wxremark").toString();
    return i;
}

namespace {
// Compares every editable field exactly, doubles with ==. The id is left out because the caller
// pairs rows by id. Any difference makes writeItemChanges issue an UPDATE.
bool sameItem(const RepairItem &a, const RepairItem &b)
{
    return a.xmdm == b.xmdm && a.xmmc == b.xmmc && a.wxMan == b.wxMan && a.remark == b.remark && a.manHaur == b.manHaur &&
           a.gsfl == b.gsfl && a.amount == b.amount && a.pgDate == b.pgDate && a.wgDate == b.wgDate && a.state == b.state;
}
} // namespace

void writeItemChanges(const QSqlDatabase &db, const QString &wxNo, const QList<RepairItem> &loaded, const QList<RepairItem> &items)
{
    // Updates and deletes address one row by id and order number. Zero rows means the row is gone
    // or belongs to another order, and that aborts the whole write as Revision::Moved.
    const auto expectOne = [](int changed) {
        if (changed != 1)
            throw Revision::Moved{};
    };
    // Holds the ids the screen still has. A loaded row whose id is absent here was removed on
    // screen and is deleted below. New rows carry id 0, which never matches a saved loaded row,
    // since the delete only considers ids above 0.
    QSet<qlonglong> kept;
    for (const RepairItem &i : items)
        kept.insert(i.id);
    // Holds pointers into `loaded`, which lives for the whole call. An id the screen holds but
    // that was not loaded yields nullptr, so that row is always updated.
    QHash<qlonglong, const RepairItem *> before;
    for (const RepairItem &was : loaded) {
        before.insert(was.id, &was);
        if (was.id > 0 && !kept.contains(was.id))
            expectOne(Sql::change(db, QStringLiteral("DELETE FROM wx_xmtab WHERE id = ? AND wx_no = ?"), {was.id, wxNo}));
    }
    for (const RepairItem &i : items) {
        // Values are in the column order shared by the UPDATE and the INSERT. wxmancode is always
        // written empty, and an empty finish date is bound as a typed NULL string rather than ''.
        const QVariantList v = {i.xmdm.trimmed(), i.xmmc.trimmed(), i.manHaur, i.gsfl, i.amount, i.wxMan.trimmed(),
                                QString(), i.pgDate, i.wgDate.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(i.wgDate),
                                i.state, i.remark.trimmed()};
        if (i.id > 0) {
            if (const RepairItem *was = before.value(i.id); was && sameItem(*was, i))
                continue; // untouched: the stored row stays as it is
            QVariantList u = v;
            u << i.id << wxNo;
            expectOne(Sql::change(db, QStringLiteral("UPDATE wx_xmtab SET xmdm = ?, xmmc = ?, man_haur = ?, gsfl = ?, wxgsjine = ?, "
                                                     "wx_man = ?, wxmancode = ?, wxpg_date = ?, wxwg_date = ?, dxwxjd = ?, wxremark = ? "
                                                     "WHERE id = ? AND wx_no = ?"),
                                  u));
        } else {
            // Inserts are not counted, and the generated id is not read back. The in-memory item
            // keeps id 0, so passing it again as a current item would insert it a second time.
            QVariantList n = {wxNo};
            n << v;
            Sql::change(db, QStringLiteral("INSERT INTO wx_xmtab (wx_no, xmdm, xmmc, man_haur, gsfl, wxgsjine, wx_man, wxmancode, "
                                           "wxpg_date, wxwg_date, dxwxjd, wxremark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        n);
        }
    }
}

// Returns the order's revision counter as Revision::read gives it for wx_receive keyed by wx_no.
qlonglong revision(const QSqlDatabase &db, const QString &wxNo)
{
    return Revision::read(db, QStringLiteral("wx_receive"), QStringLiteral("wx_no"), wxNo);
}

// Delegates to Revision::advance on the same row, so call it inside the write's transaction before
// the items are written.
void advance(const QSqlDatabase &db, const QString &wxNo, qlonglong seen)
{
    Revision::advance(db, QStringLiteral("wx_receive"), QStringLiteral("wx_no"), wxNo, seen);
}

OrderItems loaded(const QSqlDatabase &db, const QString &wxNo)
{
    // The revision first: a change that lands between the two reads moves it past what we hold.
    OrderItems o;
    o.rev = revision(db, wxNo);
    o.items = items(db, wxNo);
    return o;
}

// Any one empty required field, or no item at all, yields the full list of required fields, not
// only the missing ones.
QString missing(const RepairOrder &o, const QList<RepairItem> &items)
{
    const bool complete = !o.cpcode.trimmed().isEmpty() && !o.khcode.trimmed().isEmpty() && !o.khmc.trimmed().isEmpty() &&
                          !o.bclc.trimmed().isEmpty() && !o.motorman.trimmed().isEmpty() && !o.flmc.trimmed().isEmpty() &&
                          !o.sfbzmc.trimmed().isEmpty() && !items.isEmpty();
    if (complete)
        return {};
    // The parts are joined with carriage returns; the empty second entry leaves a blank line
    // between the prompt and the field names.
    return QStringList{QStringLiteral("请依次输入或选择："), QString(), QStringLiteral("车牌号、"), QStringLiteral("客户代码和名称、"),
                       QStringLiteral("本次里程、"), QStringLiteral("送车来人、"), QStringLiteral("维修分类、"),
                       QStringLiteral("收费标准，"), QStringLiteral("维修项目信息。")}
        .join(QLatin1Char('\r'));
}

// The index lets the screen move to that row; for example, a second item with no mechanic gives 1
// even when the third also lacks hours.
int firstIncomplete(const QList<RepairItem> &items)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).wxMan.trimmed().isEmpty() || !items.at(i).hoursGiven)
            return i;
    return -1;
}

int addItem(QList<RepairItem> &items, int currentRow, const QVariantMap &labourItem, double rate)
{
    const QString code = labourItem.value(QStringLiteral("xmdm")).toString().trimmed();
    // Codes compare trimmed, so " A01" and "A01" are the same item; a duplicate changes nothing
    // and returns -1.
    for (const RepairItem &i : items)
        if (i.xmdm.trimmed() == code)
            return -1;
    int row = currentRow;
    // The current row is filled only when it exists and lacks a code or a name. An out-of-range
    // row (-1 included) or a complete one gets a new row at the end; with two complete rows and
    // currentRow 1, the item goes to row 2.
    if (row < 0 || row >= items.size() || (!items.at(row).xmdm.trimmed().isEmpty() && !items.at(row).xmmc.trimmed().isEmpty())) {
        items.append(RepairItem());
        row = int(items.size()) - 1;
    }
    // A reused row keeps its id, state and dates, so a saved row refilled here is later written as
    // an UPDATE of that same row.
    RepairItem &i = items[row];
    i.xmdm = code;
    i.xmmc = labourItem.value(QStringLiteral("xmmc")).toString().trimmed();
    i.manHaur = labourItem.value(QStringLiteral("man_haur")).toDouble();
    // Hours come from the catalogue, so they count as given even when the catalogue holds 0. The
    // mechanic is cleared and must still be picked before firstIncomplete lets the save through.
    i.hoursGiven = true;
    i.gsfl = rate;
    i.amount = itemAmount(i.manHaur, rate);
    i.remark.clear();
    i.wxMan.clear();
    return row;
}

// order and items are taken by value: the drawn number and the dispatch stamps go into these
// copies only, and the caller's objects stay as they were.
Completion complete(const QSqlDatabase &db, RepairOrder order, QList<RepairItem> items, const QDateTime &now)
{
    const Completion failed{false, {}, QStringLiteral("提交失败。"), false};
    int sclc = 0, bclc = 0;
    // The current odometer must be a whole number; the previous one may be empty and is then
    // stored as 0. This check runs before the transaction, so a bad entry never draws a document
    // number.
    if (!wholeNumber(order.bclc, &bclc) || (!order.sclc.trimmed().isEmpty() && !wholeNumber(order.sclc, &sclc)))
        return failed; // nothing written
    dispatchAll(items, now);
    try {
        WriteTransaction tx(db);
        // The number is drawn inside the same transaction as the insert, so the number and the
        // order are written together.
        order.wxNo = DocumentNumbers::draw(db, QStringLiteral("WX"));
        QVariantList v = {order.wxNo};
        v << headerValues(order, sclc, bclc);
        // The placeholders are wx_no, then 24 plus 1 for the 25 header columns, then the state
        // appended last. hy_no starts empty, wxzt as '正常', and hfbj and rev at 0.
        Sql::change(db,
                    QStringLiteral("INSERT INTO wx_receive (wx_no, %1, hy_no, wxjd, wxzt, hfbj, rev) VALUES (?, %2, '', ?, '正常', 0, 0)")
                        .arg(QLatin1String(kHeaderColumns), QStringLiteral("?, ").repeated(24) + QStringLiteral("?")),
                    v << inRepair);
        // The vehicle's stored mileage becomes this visit's reading, matched by trimmed plate. A
        // plate with no carinfo row updates nothing, and the save still goes on.
        Sql::change(db, QStringLiteral("UPDATE carinfo SET mileage = ? WHERE cpcode = ?"), {bclc, order.cpcode.trimmed()});
        // An empty `loaded` list means every item is written as new.
        writeItemChanges(db, order.wxNo, {}, items);
        tx.commit();
        // The drawn number is returned to the caller, because the caller's order never received
        // it.
        return {true, order.wxNo, {}, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("repair order: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

// Every item is dispatched again with `now`, so its pgDate changes on each save. In practice each
// saved item then differs from its loaded copy and is rewritten.
Outcome completeChange(const QSqlDatabase &db, const RepairOrder &order, const OrderItems &seen, QList<RepairItem> items,
                       const QDateTime &now)
{
    const Outcome failed{false, QStringLiteral("更新失败。")};
    int sclc = 0, bclc = 0;
    // A malformed odometer fails here, before any write.
    if (!wholeNumber(order.bclc, &bclc) || (!order.sclc.trimmed().isEmpty() && !wholeNumber(order.sclc, &sclc)))
        return failed;
    dispatchAll(items, now);
    try {
        WriteTransaction tx(db);
        QStringList sets;
        // Builds "wx_date = ?, cpcode = ?, …" from the shared column list, so the SET order
        // matches headerValues.
        for (const QString &c : QString::fromLatin1(kHeaderColumns).split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        // The bindings are the 25 header values, then wx_no and the two open states for the WHERE.
        // A rejected header update returns without reaching commit.
        QVariantList v = headerValues(order, sclc, bclc);
        v << order.wxNo << inRepair << waiting;
        // Only while the order is still open: another workstation may have moved it on.
        if (Sql::change(db, QStringLiteral("UPDATE wx_receive SET %1, wxzt = '正常' WHERE wx_no = ? AND wxjd IN (?, ?)")
                                .arg(sets.join(QStringLiteral(", "))),
                        v) != 1)
            return failed;
        // The UPDATE above leaves rev alone; advance both checks it against seen.rev and moves it
        // on. A second screen holding the same revision therefore fails here.
        advance(db, order.wxNo, seen.rev);
        // This runs after advance, so an item conflict and a header conflict both surface as the
        // same Revision::Moved.
        writeItemChanges(db, order.wxNo, seen.items, items);
        tx.commit();
        return {true, {}};
    } catch (const Revision::Moved &) {
        return {false, Revision::movedMessage};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("repair order change: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

namespace {
// Parts still out: a net amount above 0, or any part with a net quantity above 0 (issued at
// price 0, or given back at a higher price, the amount alone would let the order go).
bool partsOut(const QSqlDatabase &db, const QString &wxNo)
{
    const QString net = QStringLiteral("FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE s.wx_no = ?");
    // Sums are net across all of the order's requisitions, with returns stored negative: issuing
    // 30.00 and returning 30.00 sums to 0 and passes. The quantity test, grouped by part code and
    // area, still catches a part issued at price 0. The small thresholds keep floating-point
    // residue from counting as parts out.
    return Sql::value(db, QStringLiteral("SELECT coalesce(sum(m.lljine), 0) ") + net, {wxNo}, 0).toDouble() > 0.005 ||
           !Sql::rows(db, QStringLiteral("SELECT m.pjcode ") + net + QStringLiteral(" GROUP BY m.pjcode, m.parea HAVING sum(m.llqty) > 0.000001"),
                      {wxNo})
                .isEmpty();
}
} // namespace

// The checks run in a fixed order. An order already settled reports its state even to an operator
// without the right, and the parts query runs only for an open order the operator may void.
QString voidRefusal(const QSqlDatabase &db, const QString &wxNo, bool mayVoid)
{
    // A missing order reads as an empty state and is refused like any closed one.
    const QString state = Sql::value(db, QStringLiteral("SELECT wxjd FROM wx_receive WHERE wx_no = ?"), {wxNo}).toString().trimmed();
    if (state != inRepair && state != waiting)
        return QStringLiteral("请选择维修状态为 在修 单据。");
    if (!mayVoid)
        return QStringLiteral("没有维修单作废权限。");
    if (partsOut(db, wxNo))
        return QStringLiteral("存在领料不能作废。");
    return {};
}

// Errors from the pre-check's queries are caught here too, because voidRefusal runs inside the
// try.
Outcome voidOrder(const QSqlDatabase &db, const QString &wxNo, bool mayVoid)
{
    try {
        if (const QString refused = voidRefusal(db, wxNo, mayVoid); !refused.isEmpty())
            return {false, refused};
        WriteTransaction tx(db);
        // Again inside: a requisition or a settlement may have come meanwhile.
        if (partsOut(db, wxNo))
            return {false, QStringLiteral("存在领料不能作废。")};
        // The state guard rejects an order settled or voided since the pre-check. Bumping rev
        // makes any screen still holding the order fail its next advance.
        if (Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = ?, rev = coalesce(rev, 0) + 1 WHERE wx_no = ? AND wxjd IN (?, ?)"),
                        {voided, wxNo, inRepair, waiting}) != 1)
            return {false, QStringLiteral("请选择维修状态为 在修 单据。")};
        // Items are deleted in the same transaction as the state change, which is what the
        // workshop integrity check on voided orders expects.
        Sql::change(db, QStringLiteral("DELETE FROM wx_xmtab WHERE wx_no = ?"), {wxNo});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &e) {
        Log::error(QStringLiteral("void: ") + QString::fromStdString(e.what()));
        return {false, QStringLiteral("作废失败。")};
    }
}

Outcome addLabourItem(const QSqlDatabase &db, const QString &code, const QString &name, double hours)
{
    if (code.trimmed().isEmpty() || name.trimmed().isEmpty())
        return {false, QStringLiteral("代码、名称不能为空。")};
    try {
        WriteTransaction tx(db);
        // The duplicate check runs inside the write transaction and is keyed on the trimmed code.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM wxxm WHERE xmdm = ?"), {code.trimmed()}, 0).toInt() > 0)
            return {false, QStringLiteral("代码重复。")};
        // Stores the initials of the trimmed name in xmpy, a column labourItemsQuery also
        // searches. Hours are stored as given, with no range check.
        Sql::change(db, QStringLiteral("INSERT INTO wxxm (xmdm, xmmc, xmpy, man_haur) VALUES (?, ?, ?, ?)"),
                    {code.trimmed(), name.trimmed(), PinyinInitials(name.trimmed()), hours});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("增加失败。")};
    }
}

QPair<QString, QVariantList> openOrdersQuery(const QString &filter)
{
    SqlFilter f;
    // coalesce makes an order with no state count as open; without it, NOT IN would yield NULL and
    // drop the row.
    f.add(QStringLiteral("coalesce(r.wxjd, '') NOT IN ('待结', '已结', '竣工', '作废')"));
    f.contains({QStringLiteral("r.wx_no"), QStringLiteral("r.cpcode"), QStringLiteral("r.khmc"), QStringLiteral("k.khpinyin")}, filter);
    // The LEFT JOIN keeps orders whose customer code has no khinfo row; their qqcode is then NULL.
    // The list is sorted by order number, descending.
    return {QStringLiteral("SELECT r.*, k.qqcode FROM wx_receive r LEFT JOIN khinfo k ON k.khcode = r.khcode") + f.where() +
                QStringLiteral(" ORDER BY r.wx_no DESC"),
            f.values()};
}

QPair<QString, QVariantList> vehicleLookupQuery(const VehicleLookup &v)
{
    SqlFilter f;
    f.contains(QStringLiteral("a.cpcode"), v.plate);
    f.contains(QStringLiteral("a.fdjcode"), v.engine);
    f.contains(QStringLiteral("a.vincode"), v.vin);
    f.contains(QStringLiteral("b.khcode"), v.customerCode);
    f.contains(QStringLiteral("b.lxr1"), v.contact);
    f.contains({QStringLiteral("b.khmc"), QStringLiteral("b.khpinyin")}, v.customerName);
    // An inner join, so only vehicles whose khcode matches a customer are found. Each filter field
    // adds its own contains condition through SqlFilter, and the customer name is tried against
    // both khmc and khpinyin.
    return {QStringLiteral("SELECT a.id, a.cpcode, a.vincode, a.fdjcode, a.wxcolor, a.model, a.pinpai, a.mileage, b.khcode, b.khmc, "
                           "b.kaddress, b.kpostalcode, b.lxr1, b.lxphone1, b.handset1, b.khysk, b.qqcode FROM carinfo a "
                           "JOIN khinfo b ON a.khcode = b.khcode") +
                f.where() + QStringLiteral(" ORDER BY a.cpcode"),
            f.values()};
}

void takeVehicle(RepairOrder &o, const QVariantMap &row)
{
    const auto text = [&row](const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); };
    o.cpcode = text("cpcode");
    o.vincode = text("vincode");
    o.fdjcode = text("fdjcode");
    o.wxcolor = text("wxcolor");
    o.model = text("model");
    o.pinpai = text("pinpai");
    o.khcode = text("khcode");
    o.khmc = text("khmc");
    o.kaddress = text("kaddress");
    o.qq = text("qqcode");
    o.lxr1 = text("lxr1");
    // The mobile (handset1) wins when it is non-empty after trimming; otherwise the landline is
    // used.
    o.lxphone1 = text("handset1").isEmpty() ? text("lxphone1") : text("handset1");
    // A NULL or non-numeric mileage reads as 0. A mileage of 45200 gives sclc "45200" and bclc
    // "45201"; no mileage gives "0" and "1".
    const qlonglong mileage = row.value(QStringLiteral("mileage")).toLongLong();
    o.sclc = QString::number(mileage);
    o.bclc = QString::number(mileage + 1);
}

QPair<QString, QVariantList> labourItemsQuery(const QString &filter)
{
    SqlFilter f;
    f.contains({QStringLiteral("xmdm"), QStringLiteral("xmmc"), QStringLiteral("xmpy")}, filter);
    return {QStringLiteral("SELECT xmdm, xmmc, man_haur FROM wxxm") + f.where() + QStringLiteral(" ORDER BY xmdm"), f.values()};
}

void registerAll()
{
    // Both checks only read, and each appends one message per offending order, or per order and
    // part, to `out`.
    Integrity::add(QStringLiteral("workshop"), [](const QSqlDatabase &db, QStringList &out) {
        // A voided order keeps neither items nor parts.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT r.wx_no FROM wx_receive r WHERE r.wxjd = '作废' AND "
                                                                  "EXISTS (SELECT 1 FROM wx_xmtab x WHERE x.wx_no = r.wx_no)")))
            out << QStringLiteral("维修单 %1: 已作废却有维修项目").arg(r.at(0).toString().trimmed());
        // A part counts as still out when its net quantity per code and area is above zero, the
        // same test partsOut applies before voiding.
        for (const QVariantList &r :
             Sql::rows(db, QStringLiteral("SELECT s.wx_no, m.pjcode FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no JOIN wx_receive r "
                                          "ON r.wx_no = s.wx_no WHERE r.wxjd = '作废' GROUP BY s.wx_no, m.pjcode, m.parea "
                                          "HAVING sum(m.llqty) > 0.000001")))
            out << QStringLiteral("维修单 %1: 已作废却有领料 %2").arg(r.at(0).toString().trimmed(), r.at(1).toString());
    });
}

// `found` must point to a bool; it is set on every call. A missing order returns an empty
// RepairOrder.
RepairOrder read(const QSqlDatabase &db, const QString &wxNo, bool *found)
{
    RepairOrder o;
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT wx_no, %1 FROM wx_receive WHERE wx_no = ?").arg(QLatin1String(kHeaderColumns)), {wxNo});
    *found = !rows.isEmpty();
    if (rows.isEmpty())
        return o;
    const QVariantList &r = rows.first();
    // The first 20 selected columns map in order onto these text fields, and the loop bound below
    // must match this array's length.
    QString *texts[] = {&o.wxNo, &o.wxDate, &o.cpcode, &o.vincode, &o.fdjcode, &o.wxcolor, &o.model, &o.pinpai, &o.khcode,
                        &o.khmc, &o.kaddress, &o.qq, &o.lxr1, &o.lxphone1, &o.yxyl, &o.motorman, &o.papercode, &o.flmc,
                        &o.ywflmc, &o.sfbzmc};
    for (int i = 0; i < 20; ++i)
        *texts[i] = r.at(i).toString().trimmed();
    o.gsfl = r.at(20).toDouble();
    o.recname = r.at(21).toString().trimmed();
    o.ywname = r.at(22).toString().trimmed();
    // The odometers are kept untrimmed, as stored text, and are parsed again by wholeNumber on
    // save.
    o.sclc = r.at(23).toString();
    o.bclc = r.at(24).toString();
    o.gzbj = r.at(25).toInt();
    return o;
}

// Items are ordered by id, so the grid order stays stable across reloads.
QList<RepairItem> items(const QSqlDatabase &db, const QString &wxNo)
{
    QList<RepairItem> out;
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT id, xmdm, xmmc, man_haur, gsfl, wxgsjine, wx_man, wxpg_date, "
                                                              "wxwg_date, dxwxjd, wxremark FROM wx_xmtab WHERE wx_no = ? ORDER BY id"),
                                           {wxNo})) {
        RepairItem i;
        i.id = r.at(0).toLongLong();
        i.xmdm = r.at(1).toString().trimmed();
        i.xmmc = r.at(2).toString().trimmed();
        i.manHaur = r.at(3).toDouble();
        // A NULL man_haur marks the hours as not given, while 0 counts as given.
        i.hoursGiven = !r.at(3).isNull();
        i.gsfl = r.at(4).toDouble();
        i.amount = r.at(5).toDouble();
        i.wxMan = r.at(6).toString().trimmed();
        i.pgDate = r.at(7).toString();
        i.wgDate = r.at(8).toString();
        i.state = r.at(9).toString().trimmed();
        i.remark = r.at(10).toString().trimmed();
        out << i;
    }
    return out;
}

} // namespace RepairOrders
