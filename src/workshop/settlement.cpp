/*
 * Turns an open repair order into a settlement. load gathers the order's items and its
 * requisitions netted per part, together with the order's revision; bill and recalc derive labour,
 * material, tax, total and the amount to collect. collect or toCashier then write everything in
 * one transaction through settle, which re-checks the revision and the netted parts against what
 * load saw. settle moves the order on, rewrites the parts list (wx_pjmx), inserts one charge row
 * (wx_expense) and writes the finished items. rework reopens an order not yet recorded at the
 * cashier, stored reads a settlement back, and registerAll adds consistency checks across these
 * tables.
 */
#include "workshop/settlement.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/log.h"
#include "core/money.h"
#include "core/revision.h"
#include "printing/printing.h"

namespace Settlement {

namespace {
// This is the shared refusal when the order is no longer in a state these actions accept; MovedOn
// always maps to it.
const QString kNotOpen = QStringLiteral("请选择维修状态为 在修 单据。");

// Thrown inside a settlement's transaction when the order is no longer where the screen saw it.
struct MovedOn
{
};

// Each guarded UPDATE here targets one order by number. Any count other than 1 means the order was
// missing or not in an accepted state.
void expect(int changed)
{
    if (changed != 1)
        throw MovedOn{};
}

// The order's parts list written afresh from the bill's lines.
void writeParts(const QSqlDatabase &db, const QString &wxNo, const QList<SettlementPart> &parts)
{
    // Deleting first makes the stored list equal to the bill's lines, so a repeated settlement
    // does not pile up old lines. sl takes the quantity, wxpjdj the unit price, wxpjcbe the cost
    // and wxpjjine the amount.
    Sql::change(db, QStringLiteral("DELETE FROM wx_pjmx WHERE wx_no = ?"), {wxNo});
    for (const SettlementPart &p : parts)
        Sql::change(db,
                    QStringLiteral("INSERT INTO wx_pjmx (wx_no, pjcode, parea, pjname, units, chexi, chexing, sl, wxpjdj, wxpjcbe, "
                                   "wxpjjine, zt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {wxNo, p.pjcode, p.parea, p.pjname, p.units, p.chexi, p.chexing, p.llqty, p.llprice, p.cbe, p.lljine, p.zt});
}

// Returns thirteen values in kChargeColumns order. The cost is passed separately because it leaves
// XZ lines out.
QVariantList chargeValues(const SettlementBill &b, const SettlementInput &in, const QString &state, const QString &date, double cost)
{
    return {b.labour, b.material, b.outsourced, b.other, b.tax, b.total, b.discount, in.reason.trimmed(), b.collect, state, date,
            b.rate, cost};
}
const char *kChargeColumns = "gsf, llf, wjgf, qtfy, she, sum_jine, yhjine, yhyy, sjjine, jszt, js_date, shl, cbe";

// The netted requisitions as the screen loaded them and as they stand now agree.
bool sameParts(const QList<SettlementPart> &a, const QList<SettlementPart> &b)
{
    // The comparison is positional. Both lists come from parts(), whose order follows each part's
    // first requisition, so a different order also counts as a change. Quantities, amounts and
    // costs compare with Money::same; codes and areas compare exactly.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).pjcode != b.at(i).pjcode || a.at(i).parea != b.at(i).parea || !Money::same(a.at(i).llqty, b.at(i).llqty) ||
            !Money::same(a.at(i).lljine, b.at(i).lljine) || !Money::same(a.at(i).cbe, b.at(i).cbe))
            return false;
    return true;
}

double cost(const QList<SettlementPart> &parts)
{
    double c = 0;
    for (const SettlementPart &p : parts)
        c += p.zt == QLatin1String("XZ") ? 0 : p.cbe;
    return Money::round2(c);
}

// The checks before any write; the bill's figures once they pass.
QString prepare(SettlementInput &in, const QDateTime &now, SettlementBill *b)
{
    // prepare touches no database but changes `in`: items become finished and part amounts are
    // recomputed. settle writes that changed copy.
    if (in.wxNo.trimmed().isEmpty())
        return QStringLiteral("请选择需结算的维修单。");
    // Any item without hours stops the settlement before anything is written; otherwise walkItems
    // has already marked every item finished.
    if (walkItems(in.items, now) >= 0)
        return QStringLiteral("请输入工时。");
    // This keeps XZ lines from carrying cost into wx_pjmx or the charge's cost.
    for (SettlementPart &p : in.parts)
        if (p.zt == QLatin1String("XZ"))
            p.cbe = 0;
    // Amounts are recomputed from quantity and price before the bill sums them, so a price edited
    // on screen reaches the material charge.
    passParts(in.parts);
    *b = bill(in);
    return {};
}
} // namespace

// Nets every requisition line of the order per (code, area), with returns as negative quantities.
// Issuing 3 for 30.00 and returning 1 for -10.00 gives quantity 2, amount 20.00 and unit price
// 10.00. A part issued 1 and returned 1 is dropped.
QList<SettlementPart> parts(const QSqlDatabase &db, const QString &wxNo)
{
    QList<SettlementPart> out;
    // The index into `out` is kept per key, so parts keep the order of their first requisition.
    QHash<QPair<QString, QString>, int> at;
    // Newest line last: its texts stand for the part.
    for (const QVariantList &r : Sql::rows(db,
                                           QStringLiteral("SELECT m.pjcode, m.parea, m.pjname, m.units, m.chexi, m.chexing, m.llqty, "
                                                          "m.lljine, m.costprice FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
                                                          "WHERE s.wx_no = ? ORDER BY s.ll_date, m.id"),
                                           {wxNo})) {
        const QPair<QString, QString> key{r.at(0).toString().trimmed(), r.at(1).toString().trimmed()};
        if (!at.contains(key)) {
            at.insert(key, int(out.size()));
            out.append(SettlementPart());
        }
        SettlementPart &p = out[at.value(key)];
        p.pjcode = key.first;
        p.parea = key.second;
        p.pjname = r.at(2).toString().trimmed();
        p.units = r.at(3).toString().trimmed();
        p.chexi = r.at(4).toString().trimmed();
        p.chexing = r.at(5).toString().trimmed();
        // Quantities and amounts sum signed. Cost accrues line by line at each line's own cost
        // price, so a return lowers it by its quantity times its price.
        p.llqty += r.at(6).toDouble();
        p.lljine += r.at(7).toDouble();
        p.cbe += r.at(6).toDouble() * r.at(8).toDouble();
    }
    QList<SettlementPart> kept;
    for (SettlementPart p : std::as_const(out)) {
        // A net quantity of zero within tolerance (1 out, 1 back) is skipped, which also keeps the
        // price division below from dividing by zero.
        if (qAbs(p.llqty) < 0.000001)
            continue; // all of it came back
        p.lljine = Money::round2(p.lljine);
        p.cbe = Money::round2(p.cbe);
        // The unit price comes from the already rounded amount, so price × quantity can differ
        // slightly from the amount; passParts later recomputes the amount from this price.
        p.llprice = Money::round2(p.lljine / p.llqty);
        kept << p;
    }
    return kept;
}

// Keeps two copies of items and parts. The loaded ones stay untouched for the diff in
// writeItemChanges and the comparison in settle; the others are what the screen edits.
SettlementInput load(const QSqlDatabase &db, const QString &wxNo)
{
    SettlementInput in;
    in.wxNo = wxNo;
    const OrderItems o = RepairOrders::loaded(db, wxNo);
    in.rev = o.rev;
    in.loadedItems = in.items = o.items;
    in.loadedParts = in.parts = parts(db, wxNo);
    return in;
}

// A read-only form of settle's checks, so the screen can warn before writing. It is true when the
// revision or the netted requisitions differ from what load returned.
bool moved(const QSqlDatabase &db, const SettlementInput &loaded)
{
    return RepairOrders::revision(db, loaded.wxNo) != loaded.rev || !sameParts(parts(db, loaded.wxNo), loaded.loadedParts);
}

// Tax is charged on the sum of the four charges, and each result is rounded. With labour 100,
// material 50 and rate 0.06: tax 9.00, total 159.00, and with a discount of 9 the amount to
// collect is 150.00.
SettlementBill recalc(SettlementBill b)
{
    const double subtotal = b.labour + b.material + b.outsourced + b.other;
    b.tax = Money::round2(subtotal * b.rate);
    b.total = Money::round2(subtotal + b.tax);
    b.collect = Money::round2(b.total - b.discount);
    return b;
}

int walkItems(QList<RepairItem> &items, const QDateTime &now)
{
    // The first pass only looks, so when an item lacks hours its index is returned and no item has
    // been changed.
    for (int i = 0; i < items.size(); ++i)
        if (!items.at(i).hoursGiven)
            return i;
    // Settled, the work is done: every item completed now.
    for (RepairItem &i : items) {
        // Amounts are recomputed from each item's own hours and rate, and every item gets the same
        // finish stamp.
        i.amount = RepairOrders::itemAmount(i.manHaur, i.gsfl);
        i.wgDate = DateFmt::stampOf(now);
        i.state = RepairOrders::finished;
    }
    return -1;
}

// Overwrites every amount with quantity × price, rounded: 3 × 12.50 = 37.50.
void passParts(QList<SettlementPart> &parts)
{
    for (SettlementPart &p : parts)
        p.lljine = Money::round2(p.llqty * p.llprice);
}

SettlementBill bill(const SettlementInput &in)
{
    SettlementBill b;
    // Labour and material are summed unrounded and rounded once. The typed extra charges, rate and
    // discount are then copied before recalc fills tax, total and collect.
    for (const RepairItem &i : in.items)
        b.labour += i.amount;
    for (const SettlementPart &p : in.parts)
        b.material += p.lljine;
    b.labour = Money::round2(b.labour);
    b.material = Money::round2(b.material);
    b.outsourced = in.outsourced;
    b.other = in.other;
    b.rate = in.rate;
    b.discount = in.discount;
    return recalc(b);
}

QString checkTyped(const QList<SettlementPart> &parts, const SettlementPart &t)
{
    // A missing code, name or area, or a quantity or price not above 0 (NaN included), all give
    // the same message.
    if (t.pjcode.trimmed().isEmpty() || t.pjname.trimmed().isEmpty() || t.parea.trimmed().isEmpty() || !(t.llqty > 0) || !(t.llprice > 0))
        return QStringLiteral("编号、产地不能为空。");
    // A duplicate is any line with the same trimmed code and area.
    for (const SettlementPart &p : parts)
        if (p.pjcode.trimmed() == t.pjcode.trimmed() && p.parea.trimmed() == t.parea.trimmed())
            return QStringLiteral("数据重复。");
    return {};
}

namespace {
// 收款 (`now` collected: "已结") or 收银 (passed to the cashier: "待结", the charges "未结").
Outcome settle(const QSqlDatabase &db, SettlementInput in, const QDateTime &now, bool collectNow)
{
    // `in` arrives by value, so prepare's changes go only into this copy, which is what gets
    // written.
    SettlementBill b;
    if (const QString m = prepare(in, now, &b); !m.isEmpty())
        return {false, m};
    try {
        WriteTransaction tx(db);
        // The revision is checked and moved on first. A screen that saved the order meanwhile, or
        // a concurrent settlement, makes this fail with Revision::Moved.
        RepairOrders::advance(db, in.wxNo, in.rev);
        // The parts the operator confirmed are the parts the order took, as they stand now.
        if (!sameParts(parts(db, in.wxNo), in.loadedParts))
            throw Revision::Moved{};
        if (collectNow) {
            // Only an order without charges: one the cashier holds, or one paid already, is not settled here.
            if (Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_expense WHERE wx_no = ?"), {in.wxNo}, 0).toInt() > 0)
                throw MovedOn{};
            // Goes from 在修 or 竣工 straight to settled, setting hfbj to 1 and gzbj to 0. Any other
            // state, 待结 included, throws MovedOn.
            expect(Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = ?, hfbj = 1, gzbj = 0 WHERE wx_no = ? AND wxjd IN (?, ?)"),
                               {settled, in.wxNo, RepairOrders::inRepair, RepairOrders::finished}));
        } else {
            // Goes to the cashier from the same two states; an order already at the cashier is
            // refused like any other.
            expect(Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = ? WHERE wx_no = ? AND wxjd IN (?, ?)"),
                               {atCashier, in.wxNo, RepairOrders::inRepair, RepairOrders::finished}));
            // Charges passed on before are replaced; paid ones stay and fail the insert below.
            Sql::change(db, QStringLiteral("DELETE FROM wx_expense WHERE wx_no = ? AND jszt = '未结'"), {in.wxNo});
        }
        // The parts list is replaced with the bill's lines, whose XZ costs prepare has already
        // zeroed.
        writeParts(db, in.wxNo, in.parts);
        QVariantList v = {in.wxNo};
        // The charge state is 已结 when collected now, else 未结. The settlement date is `now`, and
        // the cost excludes XZ lines.
        v << chargeValues(b, in, collectNow ? settled : QStringLiteral("未结"), DateFmt::stampOf(now), cost(in.parts));
        // One placeholder is for wx_no, plus 13 for the charge columns.
        Sql::change(db, QStringLiteral("INSERT INTO wx_expense (wx_no, %1) VALUES (?%2)").arg(QLatin1String(kChargeColumns),
                                                                                              QStringLiteral(", ?").repeated(13)),
                    v);
        // The items are written as prepared, each finished with its amount recomputed, and
        // compared against the items load returned.
        RepairOrders::writeItemChanges(db, in.wxNo, in.loadedItems, in.items);
        tx.commit();
        return {true, {}};
    } catch (const MovedOn &) {
        return {false, kNotOpen};
    } catch (const Revision::Moved &) {
        // Moved on to another state: say that; otherwise the order changed under the screen.
        const QString state = Sql::value(db, QStringLiteral("SELECT wxjd FROM wx_receive WHERE wx_no = ?"), {in.wxNo}).toString().trimmed();
        // The state is read after control has left the try block, so the transaction object has
        // already been destroyed.
        return {false, state == RepairOrders::inRepair || state == RepairOrders::finished ? Revision::movedMessage : kNotOpen};
    } catch (const SqlError &e) {
        Log::error(QStringLiteral("settlement: ") + QString::fromStdString(e.what()));
        // A lock or a time-out is no fault of the order's parts.
        if (e.busy())
            return {false, QStringLiteral("提交失败。")};
        // Any other database error gets the message about duplicate material lines, worded for
        // collecting or for passing to the cashier.
        return {false, collectNow ? QStringLiteral("收款失败，请核对此单据中维修材料是否重复。")
                                  : QStringLiteral("转收银失败，请核对此单据中维修材料是否重复。")};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("settlement: ") + QString::fromStdString(e.what()));
        return {false, collectNow ? QStringLiteral("收款失败，请核对此单据中维修材料是否重复。")
                                  : QStringLiteral("转收银失败，请核对此单据中维修材料是否重复。")};
    }
}
} // namespace

// Collect now: the order goes to 已结 and the charge is written as 已结.
Outcome collect(const QSqlDatabase &db, SettlementInput in, const QDateTime &now) { return settle(db, std::move(in), now, true); }

// Pass to the cashier: the order goes to 待结 and the charge is written as 未结, replacing any earlier
// unpaid one.
Outcome toCashier(const QSqlDatabase &db, SettlementInput in, const QDateTime &now) { return settle(db, std::move(in), now, false); }

Outcome rework(const QSqlDatabase &db, const QString &wxNo)
{
    if (wxNo.trimmed().isEmpty())
        return {false, QStringLiteral("请选择需结算的维修单。")};
    try {
        WriteTransaction tx(db);
        // Accepts 在修, 竣工 and 待结; an order already 在修 just gets its revision bumped. 已结 and 作废 fail
        // as MovedOn. The rev bump makes screens holding the order fail their next advance.
        expect(Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = ?, rev = coalesce(rev, 0) + 1 WHERE wx_no = ? AND wxjd IN (?, ?, ?)"),
                           {RepairOrders::inRepair, wxNo, RepairOrders::inRepair, RepairOrders::finished, atCashier}));
        // A record at the cashier means it was paid: that goes through 重新结算.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_sygl WHERE wx_no = ?"), {wxNo}, 0).toInt() > 0)
            throw MovedOn{};
        // The settled parts list and any unpaid charge are removed. The requisitions themselves
        // stay, so a later settlement nets them again.
        Sql::change(db, QStringLiteral("DELETE FROM wx_pjmx WHERE wx_no = ?"), {wxNo});
        Sql::change(db, QStringLiteral("DELETE FROM wx_expense WHERE wx_no = ? AND jszt = '未结'"), {wxNo});
        // Every item goes back to 正在修理, the item state that dispatch uses.
        Sql::change(db, QStringLiteral("UPDATE wx_xmtab SET dxwxjd = ? WHERE wx_no = ?"), {RepairOrders::itemWorking, wxNo});
        tx.commit();
        return {true, {}};
    } catch (const MovedOn &) {
        return {false, kNotOpen};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("rework: ") + QString::fromStdString(e.what()));
        return {false, QStringLiteral("返修失败。")};
    }
}

Outcome saveDefaultRemark(const QSqlDatabase &db, bool fixed, const QString &remark)
{
    try {
        WriteTransaction tx(db);
        // There is no WHERE clause, so every softsetup row gets the flag (1 or 0) and the default
        // remark.
        Sql::change(db, QStringLiteral("UPDATE softsetup SET jsbzbj = ?, jsxxbz = ?"), {fixed ? 1 : 0, remark});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("保存失败。")};
    }
}

// found stays false, and everything else keeps its defaults, when the order has no charge row.
// With more than one charge row, only the first row read is used.
Stored stored(const QSqlDatabase &db, const QString &wxNo)
{
    Stored s;
    // The date shown is the earliest cashier record's date, falling back to the settlement date
    // when the cashier has no record.
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT e.gsf, e.llf, e.wjgf, e.qtfy, e.she, e.sum_jine, e.yhjine, e.sjjine, e.shl, e.yhyy, "
                           "coalesce((SELECT min(y.sy_date) FROM wx_sygl y WHERE y.wx_no = e.wx_no), e.js_date) "
                           "FROM wx_expense e WHERE e.wx_no = ?"),
        {wxNo});
    if (rows.isEmpty())
        return s;
    const QVariantList &r = rows.first();
    s.found = true;
    // The indexes pick columns out of query order to fit the order in which the aggregate
    // initialiser takes its members. Changing the SELECT or the bill's members requires updating
    // both together.
    s.bill = {r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(8).toDouble(), r.at(6).toDouble(),
              r.at(4).toDouble(), r.at(5).toDouble(), r.at(7).toDouble()};
    s.reason = r.at(9).toString().trimmed();
    s.date = r.at(10).toString();
    // Parts are read as stored in wx_pjmx, ordered by id, and keep their zt so XZ lines stay
    // recognisable.
    for (const QVariantList &p : Sql::rows(db, QStringLiteral("SELECT pjcode, parea, pjname, units, chexi, chexing, zt, sl, wxpjdj, "
                                                              "wxpjjine, wxpjcbe FROM wx_pjmx WHERE wx_no = ? ORDER BY id"),
                                           {wxNo})) {
        SettlementPart part;
        part.pjcode = p.at(0).toString().trimmed();
        part.parea = p.at(1).toString().trimmed();
        part.pjname = p.at(2).toString().trimmed();
        part.units = p.at(3).toString().trimmed();
        part.chexi = p.at(4).toString().trimmed();
        part.chexing = p.at(5).toString().trimmed();
        part.zt = p.at(6).toString().trimmed();
        part.llqty = p.at(7).toDouble();
        part.llprice = p.at(8).toDouble();
        part.lljine = p.at(9).toDouble();
        part.cbe = p.at(10).toDouble();
        s.parts << part;
    }
    return s;
}

Report::DataSets printData(const QSqlDatabase &db, const QString &wxNo, const QString &remark)
{
    Report::DataSets d = Printing::repairData(db, wxNo);
    // Adds a one-row dataset named frxbz, with field jsxxbz holding this remark, to the order's
    // print data.
    d.insert(QStringLiteral("frxbz"), Report::DataSet::fromRecord({QStringLiteral("jsxxbz")}, {remark}));
    return d;
}

void registerAll()
{
    // Four read-only checks, each appending one line per offending order or part to `out`.
    Integrity::add(QStringLiteral("settlement"), [](const QSqlDatabase &db, QStringList &out) {
        // Charges exactly for orders at the cashier ("未结") or paid ("已结").
        for (const QVariantList &r : Sql::rows(
                 db, QStringLiteral("SELECT r.wx_no, r.wxjd, e.jszt FROM wx_receive r LEFT JOIN wx_expense e ON e.wx_no = r.wx_no "
                                    "WHERE (r.wxjd = '待结' AND coalesce(e.jszt, '') <> '未结') OR (r.wxjd = '已结' AND "
                                    "coalesce(e.jszt, '') <> '已结') OR (r.wxjd NOT IN ('待结', '已结') AND e.wx_no IS NOT NULL)")))
            out << QStringLiteral("维修单 %1: 状态 %2，结算费用 %3")
                       .arg(r.at(0).toString().trimmed(), r.at(1).toString().trimmed(),
                            r.at(2).isNull() ? QStringLiteral("无") : r.at(2).toString().trimmed());
        // The charges are what the order held when it was settled: its items' labour, its parts
        // lines, and of each requisitioned part the net quantity taken (the order cannot take
        // or give back parts once settled, so that is the quantity now).
        for (const QVariantList &r : Sql::rows(
                 db, QStringLiteral("SELECT e.wx_no, e.gsf, (SELECT coalesce(sum(x.wxgsjine), 0) FROM wx_xmtab x WHERE x.wx_no = e.wx_no), "
                                    "e.llf, (SELECT coalesce(sum(p.wxpjjine), 0) FROM wx_pjmx p WHERE p.wx_no = e.wx_no) FROM wx_expense e")))
            if (!Money::same(r.at(1).toDouble(), r.at(2).toDouble()) || !Money::same(r.at(3).toDouble(), r.at(4).toDouble()))
                out << QStringLiteral("维修单 %1: 工时费 %2（项目 %3）、材料费 %4（配件 %5）不符")
                           .arg(r.at(0).toString().trimmed(), Money::text(r.at(1).toDouble()), Money::text(r.at(2).toDouble()),
                                Money::text(r.at(3).toDouble()), Money::text(r.at(4).toDouble()));
        // Only LL lines are compared with the net requisitioned quantity per code and area; a line
        // with no requisitions left is compared with 0.
        for (const QVariantList &r : Sql::rows(
                 db, QStringLiteral("SELECT p.wx_no, p.pjcode, p.sl, coalesce((SELECT sum(m.llqty) FROM pjllmx m JOIN pjllmxsum s ON "
                                    "s.ll_no = m.ll_no WHERE s.wx_no = p.wx_no AND m.pjcode = p.pjcode AND m.parea = p.parea), 0) "
                                    "FROM wx_pjmx p WHERE p.zt = 'LL'")))
            if (qAbs(r.at(2).toDouble() - r.at(3).toDouble()) > 0.000001)
                out << QStringLiteral("维修单 %1: 配件 %2 结算数量 %3，领料 %4")
                           .arg(r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), Quantity::text(r.at(2).toDouble()),
                                Quantity::text(r.at(3).toDouble()));
        // An order is finished only when all of its work is.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT r.wx_no FROM wx_receive r WHERE r.wxjd = '竣工' AND EXISTS "
                                                                  "(SELECT 1 FROM wx_xmtab x WHERE x.wx_no = r.wx_no AND "
                                                                  "coalesce(x.dxwxjd, '') <> '竣工')")))
            out << QStringLiteral("维修单 %1: 已竣工却有未竣工的维修项目").arg(r.at(0).toString().trimmed());
    });
}

} // namespace Settlement
