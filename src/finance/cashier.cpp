/*
 * Settles repair orders at the cashier and undoes a settlement, each inside one write transaction.
 * order reads a waiting order with its revision, charges, member card and points settings; payment
 * splits the amount due into card part, cash received, change and debt; inputFor captures what the
 * screen showed. cash reads the order again, refuses it when asShown no longer holds, then writes
 * the cashier record, any receivable, the order's new state, the stock vehicle's modification and
 * the card's spending; resettle reverses each of these from what cash wrote, and sendBack returns
 * an order not yet cashed to the completed stage. registerAll adds the list queries and the
 * integrity checks that tie these tables together.
 */
#include "finance/cashier.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/revision.h"
#include "core/savedqueries.h"
#include "core/sqlfilters.h"
#include "finance/partyledger.h"

namespace Cashier {

namespace {
// A refusal found inside the transaction: rolled back, this message shown.
struct Refused
{
    // Thrown only inside cash's transaction, which catches it before commit and reports the
    // message with the refused flag set.
    QString message;
};

// The guarded updates below name the state they expect, so exactly one row changed means nobody
// else settled or moved the order first; zero rows throws and undoes everything written so far.
void expect(int changed)
{
    if (changed != 1)
        throw Refused{QStringLiteral("收银失败。")};
}

// What a modified stock vehicle's cost and selling price take from the order (softsetup's
// gz_* settings): the whole amount, or the parts' cost with or without the labour.
QPair<double, double> vehicleShare(const QSqlDatabase &db, double amount, double cost, double labour)
{
    // Each flag reads from softsetup with 0 as the default and counts only when it is exactly 1.
    // The column name is spliced into the SQL text, so only the fixed literals below are passed.
    const auto setting = [&db](const char *column) {
        return Sql::value(db, QStringLiteral("SELECT %1 FROM softsetup").arg(QLatin1String(column)), {}, 0).toInt() == 1;
    };
    // First the cost share, then the price share. For amount 1000, cost 600, labour 300: with
    // gz_cb_lr 0 and gz_cb_gs 1 the cost share is 900; with gz_je_lr 1 the price share is 1000.
    return {setting("gz_cb_lr") ? amount : cost + (setting("gz_cb_gs") ? labour : 0),
            setting("gz_je_lr") ? amount : cost + (setting("gz_je_gs") ? labour : 0)};
}

// The order as the record showed it (revision, due, card and its part) and as it stands now agree.
bool asShown(const CashierOrder &now, const CashierInput &shown)
{
    // The due and card part are recomputed from the current order, balance and settings with the
    // shown free flag and received amount, so a changed card balance that alters the card part
    // counts as a change even when the revision is the same.
    const CashierInput again = inputFor(now, shown.free, shown.received);
    return again.rev == shown.rev && Money::same(again.due, shown.due) && again.card == shown.card.trimmed() &&
           Money::same(again.cardPart, shown.cardPart);
}

// The stock vehicle being modified by the order: its cost and selling price take the work.
bool modifyStockVehicle(const QSqlDatabase &db, const QString &wxNo, const QString &vin, double amount, double cost, double labour)
{
    // Only vehicles still in stock (ksl > 0) carry this VIN for the match; two or more is refused
    // rather than guessed, none means no modification.
    if (vin.trimmed().isEmpty())
        return false; // an order without a VIN names no vehicle
    const QList<QVariantList> found =
        Sql::rows(db, QStringLiteral("SELECT id FROM C_kctab WHERE kvin = ? AND ksl > 0"), {vin.trimmed()});
    if (found.size() > 1)
        throw Refused{QStringLiteral("符合条件的改装车辆超过一辆，请核实。")};
    if (found.isEmpty())
        return false;
    const auto [toCost, toPrice] = vehicleShare(db, amount, cost, labour);
    // Both shares go onto the vehicle, their sum onto modi_jg, and kgzbj marks it modified;
    // resettle subtracts shares recomputed from the order's charges.
    Sql::change(db,
                QStringLiteral("UPDATE C_kctab SET kjj = coalesce(kjj, 0) + ?, kxsprice = coalesce(kxsprice, 0) + ?, "
                               "modi_jg = coalesce(modi_jg, 0) + ?, kgzbj = 1 WHERE id = ?"),
                {toCost, toPrice, toCost + toPrice, found.first().at(0)});
    // One link per order: any earlier link is dropped before the new one, since resettle finds the
    // vehicle through this row by wx_no.
    Sql::change(db, QStringLiteral("DELETE FROM c_modi WHERE wx_no = ?"), {wxNo});
    Sql::change(db, QStringLiteral("INSERT INTO c_modi (mvin, wx_no) VALUES (?, ?)"), {vin.trimmed(), wxNo});
    return true;
}
} // namespace

// In wxjscx_js, :hyh matches when empty (the '' of the UNION) or when it is one of the customer's
// card numbers, and :qy must be empty for any row to match. In wxdjscx the date ranges are
// half-open, so callers pass the day after the last day, and :jsbj 1 keeps orders with a
// receivable entry whose debt exceeds its paid part by more than 0.005.
void registerAll()
{
    // The orders waiting for the cashier, with their customer's card (the one asked for when given).
    SavedQueries::add(QStringLiteral("wxjscx_js"),
                      QStringLiteral("SELECT r.wx_no, r.cpcode, r.khmc, e.sjjine, r.wx_date, r.recname, r.vincode, "
                                     "(SELECT min(h.hy_no) FROM hyda h WHERE h.khcode = r.khcode) AS hy_no, r.flmc, r.khcode, e.cbe, "
                                     "e.gsf FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no WHERE r.wxjd = '待结' AND "
                                     "e.jszt = '未结' AND r.wx_no LIKE '%' || :wxdh || '%' AND coalesce(r.cpcode, '') LIKE '%' || :cph "
                                     "|| '%' AND coalesce(r.khmc, '') LIKE '%' || :khm || '%' AND CAST(:hyh AS text) IN (SELECT '' "
                                     "UNION ALL SELECT h.hy_no FROM hyda h WHERE h.khcode = r.khcode) AND CAST(:qy AS text) = '' "
                                     "ORDER BY r.wx_no"));
    // Settled orders with their charges; what the cashier took, or for an order collected at
    // settlement its whole amount. @jsbj 1: a receivable still open, 2: none, 0: all.
    SavedQueries::add(
        QStringLiteral("wxdjscx"),
        QStringLiteral("SELECT r.wx_no, r.cpcode, r.khmc, e.gsf, e.llf, e.wjgf, e.qtfy, e.she, e.yhjine, e.sjjine, "
                       "coalesce(y.khssk, e.sjjine) AS khssk, coalesce(y.khqk, 0) AS khqk, coalesce(y.kzf, 0) AS kzf, r.wx_date, r.recname, "
                       "coalesce(y.sy_date, e.js_date) AS sy_date, y.czy, r.khcode, e.cbe, "
                       "(SELECT min(h.hy_no) FROM hyda h WHERE h.khcode = r.khcode) AS hy_no "
                       "FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no LEFT JOIN wx_sygl y ON y.wx_no = r.wx_no "
                       "WHERE r.wxjd = '已结' AND (CASE CAST(:jsbj AS integer) WHEN 1 THEN (SELECT count(*) FROM cw_yskmx c WHERE "
                       "c.ys_no = r.wx_no AND coalesce(c.qkjine, 0) - coalesce(c.yjjine, 0) > 0.005) WHEN 2 THEN 1 - (SELECT "
                       "count(*) FROM cw_yskmx c WHERE c.ys_no = r.wx_no AND coalesce(c.qkjine, 0) - coalesce(c.yjjine, 0) > "
                       "0.005) ELSE 1 END) > 0 AND r.wx_no LIKE '%' || :wxdh || '%' AND coalesce(r.cpcode, '') LIKE '%' || :cph || "
                       "'%' AND coalesce(r.khmc, '') LIKE '%' || :khm || '%' AND CAST(:qy AS text) = '' AND (CAST(:jdrq AS integer) "
                       "<> 1 OR (r.wx_date >= CAST(:jdksrq AS text) AND r.wx_date < CAST(:jdjsrq AS text))) AND (CAST(:jsrq AS "
                       "integer) <> 1 OR (coalesce(y.sy_date, e.js_date) >= CAST(:jsksrq AS text) AND coalesce(y.sy_date, "
                       "e.js_date) < CAST(:jsjsrq AS text))) ORDER BY r.wx_no"));
    // An order's card: its customer's with the lowest number.
    SavedQueries::add(QStringLiteral("hy_jscx"),
                      QStringLiteral("SELECT h.hy_no, k.hykje, k.hyljjf FROM wx_receive r JOIN hyda h ON h.khcode = r.khcode "
                                     "JOIN hykjl k ON k.hy_no = h.hy_no WHERE r.wx_no = :wxdh ORDER BY h.hy_no LIMIT 1"));
    // Each query selects only offending rows, so a consistent database appends nothing to `out`;
    // every broken rule adds one line naming the record.
    Integrity::add(QStringLiteral("cashier"), [](const QSqlDatabase &db, QStringList &out) {
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT y.sy_no, y.wx_no FROM wx_sygl y JOIN wx_receive r ON "
                                                                  "r.wx_no = y.wx_no WHERE r.wxjd <> '已结'")))
            out << QStringLiteral("收银单 %1: 维修单 %2 未结算").arg(r.at(0).toString().trimmed(), r.at(1).toString().trimmed());
        // A debt has exactly one entry of its amount; no debt, none.
        for (const QVariantList &r : Sql::rows(
                 db, QStringLiteral("SELECT y.sy_no, y.khqk, (SELECT count(*) FROM cw_yskmx c WHERE c.ys_no = y.wx_no), "
                                    "(SELECT count(*) FROM cw_yskmx c WHERE c.ys_no = y.wx_no AND abs(c.qkjine - y.khqk) < 0.005) "
                                    "FROM wx_sygl y"))) {
            // A debt above half a cent needs exactly one receivable entry for the order matching
            // khqk within 0.005; khqk 200 with entries of 200 and 50 counts two entries and is
            // reported, and khqk 0 with any entry is reported.
            const bool owes = r.at(1).toDouble() > 0.005;
            if ((owes && (r.at(2).toInt() != 1 || r.at(3).toInt() != 1)) || (!owes && r.at(2).toInt() != 0))
                out << QStringLiteral("收银单 %1: 欠款 %2 与应收款记录不符").arg(r.at(0).toString().trimmed(), Money::text(r.at(1).toDouble()));
        }
        // A card spending's card part plus self-paid part must equal its amount; cash writes zfe
        // as round2(due − card) so its rows hold this.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT hy_no, ck_no FROM hyxfmx WHERE abs(coalesce(kje, 0) + "
                                                                  "coalesce(zfe, 0) - coalesce(bcxfe, 0)) > 0.005")))
            out << QStringLiteral("会员卡 %1: 消费 %2 的卡付与自付之和不等于消费额").arg(r.at(0).toString().trimmed(), r.at(1).toString().trimmed());
        // What changed hands adds up: card + received + owed is the amount due (all 0 for a free
        // repair). Records from before the card's part was kept (kzf empty) counted it in khssk.
        for (const QVariantList &r : Sql::rows(
                 db, QStringLiteral("SELECT sy_no, khysk, kzf + coalesce(khssk, 0) + coalesce(khqk, 0) FROM wx_sygl WHERE kzf IS NOT NULL "
                                    "AND abs(kzf + coalesce(khssk, 0) + coalesce(khqk, 0) - CASE WHEN coalesce(mfbj, 0) = 1 THEN 0 ELSE "
                                    "coalesce(khysk, 0) END) > 0.005")))
            out << QStringLiteral("收银单 %1: 卡支付、实收与欠款之和 %2 不等于应收 %3")
                       .arg(r.at(0).toString().trimmed(), Money::text(r.at(2).toDouble()), Money::text(r.at(1).toDouble()));
        // The card part of a record is what its card was charged for the order, and a card is
        // charged only through a record.
        for (const QVariantList &r : Sql::rows(
                 db, QStringLiteral("SELECT y.sy_no, coalesce(y.kzf, 0), coalesce((SELECT sum(m.kje) FROM hyxfmx m WHERE m.ck_no = y.wx_no), 0) "
                                    "FROM wx_sygl y WHERE y.kzf IS NOT NULL AND abs(coalesce(y.kzf, 0) - coalesce((SELECT sum(m.kje) FROM "
                                    "hyxfmx m WHERE m.ck_no = y.wx_no), 0)) > 0.005")))
            out << QStringLiteral("收银单 %1: 卡支付 %2 与会员卡扣款 %3 不符")
                       .arg(r.at(0).toString().trimmed(), Money::text(r.at(1).toDouble()), Money::text(r.at(2).toDouble()));
        // A card spending whose order has no cashier record; resettle deletes both in the same
        // transaction, so they disappear together.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT m.hy_no, m.ck_no FROM hyxfmx m WHERE NOT EXISTS (SELECT 1 FROM "
                                                                  "wx_sygl y WHERE y.wx_no = m.ck_no)")))
            out << QStringLiteral("会员卡 %1: 消费 %2 没有收银记录").arg(r.at(0).toString().trimmed(), r.at(1).toString().trimmed());
        // Any card balance below −0.005 is reported.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT hy_no, hykje FROM hykjl WHERE hykje < -0.005")))
            out << QStringLiteral("会员卡 %1: 余额 %2 小于 0").arg(r.at(0).toString().trimmed(), Money::text(r.at(1).toDouble()));
    });
}

// The first query is waitingQuery with every filter empty, so every order waiting for the cashier
// is listed.
ListDefinition waitingList()
{
    return {QStringLiteral("cashier"), QStringLiteral("待收银维修单："),
            {{"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"sjjine", "结算金额", true, RowsModel::Format::Money},
             {"wx_date", "接待日期"}, {"recname", "接待员"}, {"vincode", "底盘号码"}},
            waitingQuery({}, {}, {}, {}).first};
}

// The first query comes from a default SettledFilter; f.open values other than 1 or 2 mean all
// settled orders.
ListDefinition settledList()
{
    using F = RowsModel::Format;
    return {QStringLiteral("settled repairs"), QStringLiteral("查询到记录："),
            {{"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"gsf", "工时费", true, F::Money},
             {"llf", "材料费", true, F::Money}, {"wjgf", "外加工费", true, F::Money}, {"qtfy", "其它费用", true, F::Money},
             {"she", "税额", true, F::Money}, {"yhjine", "优惠额", true, F::Money}, {"sjjine", "合计金额", true, F::Money},
             {"kzf", "卡支付", true, F::Money}, {"khssk", "已结金额", true, F::Money}, {"khqk", "欠款金额", true, F::Money},
             {"wx_date", "接待日期"},
             {"recname", "接待员"}, {"sy_date", "结算日期"}, {"czy", "收银员"}},
            settledQuery({}).first};
}

// Every cashier record, ordered by date then number; recordsQuery adds the filters and the order's
// reception columns.
ListDefinition recordsList()
{
    using F = RowsModel::Format;
    return {QStringLiteral("cashier records"), QStringLiteral("查询到记录："),
            {{"sy_no", "收银单号"}, {"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"},
             {"khysk", "应收金额", true, F::Money}, {"kzf", "卡支付", true, F::Money}, {"khssk", "实收金额", true, F::Money},
             {"khqk", "欠款金额", true, F::Money},
             {"khjbr", "客户经办人"}, {"sy_date", "结算日期"}, {"fplx", "发票类别"}, {"jsfs", "结算方式"}, {"czy", "操作员"}},
            QStringLiteral("SELECT * FROM wx_sygl ORDER BY sy_date, sy_no")};
}

// Filters are trimmed; an empty text matches every row because LIKE '%' || '' || '%' matches any
// text and plate and customer are coalesced to ''. @qy is always empty, as the query requires.
QPair<QString, QVariantList> waitingQuery(const QString &wxNo, const QString &plate, const QString &customer, const QString &card)
{
    return SavedQueries::positional(QStringLiteral("wxjscx_js;1"), {{QStringLiteral("@wxdh"), wxNo.trimmed()},
                                                                    {QStringLiteral("@cph"), plate.trimmed()},
                                                                    {QStringLiteral("@khm"), customer.trimmed()},
                                                                    {QStringLiteral("@hyh"), card.trimmed()},
                                                                    {QStringLiteral("@qy"), QString()}});
}

QPair<QString, QVariantList> settledQuery(const SettledFilter &f)
{
    // open values other than 1 or 2 fold to 0 (all). The end dates pass the next day because the
    // query compares with <, so a range ending on a day includes the whole of that day.
    return SavedQueries::positional(
        QStringLiteral("wxdjscx;1"),
        {{QStringLiteral("@jsbj"), f.open == 1 ? 1 : f.open == 2 ? 2 : 0}, {QStringLiteral("@wxdh"), f.wxNo.trimmed()},
         {QStringLiteral("@cph"), f.plate.trimmed()}, {QStringLiteral("@khm"), f.customer.trimmed()}, {QStringLiteral("@qy"), QString()},
         {QStringLiteral("@jdrq"), f.byReception ? 1 : 0}, {QStringLiteral("@jdksrq"), DateFmt::dayOf(f.receivedFrom)},
         {QStringLiteral("@jdjsrq"), DateFmt::dayOf(f.receivedTo.addDays(1))}, {QStringLiteral("@jsrq"), f.bySettlement ? 1 : 0},
         {QStringLiteral("@jsksrq"), DateFmt::dayOf(f.settledFrom)}, {QStringLiteral("@jsjsrq"), DateFmt::dayOf(f.settledTo.addDays(1))}});
}

QPair<QString, QVariantList> recordsQuery(const QString &syNo, const QString &wxNo, const QString &customer, const QDate &from,
                                          const QDate &to)
{
    // The WHERE clause and the values returned come from the same filter, so the query text and
    // its bound values are built together.
    SqlFilter f;
    f.contains(QStringLiteral("y.sy_no"), syNo);
    f.contains(QStringLiteral("y.wx_no"), wxNo);
    f.contains(QStringLiteral("y.khmc"), customer);
    f.days(QStringLiteral("y.sy_date"), from, to);
    return {QStringLiteral("SELECT y.*, r.wx_date, r.recname FROM wx_sygl y JOIN wx_receive r ON r.wx_no = y.wx_no") + f.where() +
                QStringLiteral(" ORDER BY y.sy_date, y.sy_no"),
            f.values()};
}

// Undoes a settlement in one transaction: only a settled order qualifies, its receivable is taken
// back, the vehicle modification reversed, each card payment returned, then the spending, cashier
// record, charges and parts lines deleted, and the order goes back to 竣工 with a new revision.
// Every early return leaves before commit.
Outcome resettle(const QSqlDatabase &db, const QString &wxNo)
{
    const Outcome failed{false, QStringLiteral("重新结算失败。")};
    try {
        WriteTransaction tx(db);
        const QList<QVariantList> charges =
            Sql::rows(db, QStringLiteral("SELECT e.sjjine, e.cbe, e.gsf FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no "
                                         "WHERE r.wx_no = ? AND r.wxjd = '已结'"),
                      {wxNo});
        if (charges.isEmpty())
            return failed; // no longer settled
        // Done before anything else changes; false means the debt already has a settlement record,
        // and the order stays settled.
        if (!PartyLedger::receivables().takeBack(db, wxNo))
            return {false, QStringLiteral("此维修单欠款已有结算记录，不能重新结算。")};
        // The stock vehicle gives back what the cashier added.
        const QString vin =
            Sql::value(db, QStringLiteral("SELECT mvin FROM c_modi WHERE wx_no = ? ORDER BY id LIMIT 1"), {wxNo}).toString().trimmed();
        if (!vin.isEmpty()) {
            // Unlike cash this matches the VIN whether or not the vehicle is still in stock, and
            // subtracts only when exactly one row matches.
            const QList<QVariantList> found = Sql::rows(db, QStringLiteral("SELECT id FROM C_kctab WHERE kvin = ?"), {vin});
            if (found.size() == 1) {
                const QVariantList &c = charges.first();
                // Shares are recomputed from the order's charges and softsetup as they are now;
                // for amount 1000, cost 600, labour 300 under the same settings as at cashing, 900
                // and 1000 come back off.
                const auto [fromCost, fromPrice] = vehicleShare(db, c.at(0).toDouble(), c.at(1).toDouble(), c.at(2).toDouble());
                Sql::change(db,
                            QStringLiteral("UPDATE C_kctab SET kjj = coalesce(kjj, 0) - ?, kxsprice = coalesce(kxsprice, 0) - ?, "
                                           "modi_jg = coalesce(modi_jg, 0) - ? WHERE id = ?"),
                            {fromCost, fromPrice, fromCost + fromPrice, found.first().at(0)});
            }
            // The link goes whether or not a vehicle was adjusted.
            Sql::change(db, QStringLiteral("DELETE FROM c_modi WHERE wx_no = ?"), {wxNo});
        }
        // Each card payment of the order back onto the card it names: exactly what the cashier
        // booked. Spending counted only what was above 0; the carry moves back by what it moved
        // (payments from before that was kept: worked back from the points).
        const MemberSettings s = settings(db);
        for (const QVariantList &m : Sql::rows(db, QStringLiteral("SELECT hy_no, coalesce(kje, 0), coalesce(bcjf, 0), coalesce(bcxfe, 0), yebd "
                                                                  "FROM hyxfmx WHERE ck_no = ?"),
                                               {wxNo})) {
            // Negative spending is clamped to 0; rows written by cash always have a positive
            // amount.
            const double spent = qMax(0.0, m.at(3).toDouble());
            double carryMoved = 0;
            // A stored yebd is taken as is. Without it, the carry moved only when points and carry
            // are on: spent 125.50 with 12 points at a unit amount of 10 gives 12550 − 12000
            // cents, so 5.50 moves back.
            if (!m.at(4).isNull())
                carryMoved = m.at(4).toDouble();
            else if (s.points && s.carry && spent > 0)
                carryMoved = double(Membership::cents(spent) - Membership::cents(double(m.at(2).toInt()) * s.unitAmount)) / 100.0;
            // The card part returns to the balance while points, total spending and carry each
            // lose what the spending added.
            Sql::change(db,
                        QStringLiteral("UPDATE hykjl SET hykje = coalesce(hykje, 0) + ?, hyljjf = coalesce(hyljjf, 0) - ?, "
                                       "hylje = coalesce(hylje, 0) - ?, hyye = round2(coalesce(hyye, 0) - ?) WHERE hy_no = ?"),
                        {m.at(1), m.at(2), spent, carryMoved, m.at(0)});
        }
        // Deleted only after the loop, which reads these rows to return each card payment.
        Sql::change(db, QStringLiteral("DELETE FROM hyxfmx WHERE ck_no = ?"), {wxNo});
        Sql::change(db, QStringLiteral("DELETE FROM wx_sygl WHERE wx_no = ?"), {wxNo});
        Sql::change(db, QStringLiteral("DELETE FROM wx_expense WHERE wx_no = ?"), {wxNo});
        Sql::change(db, QStringLiteral("DELETE FROM wx_pjmx WHERE wx_no = ?"), {wxNo});
        // Guarded by 已结 and bumps the revision so screens holding the old one see the change;
        // anything other than one row returns without commit.
        if (Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = '竣工', rev = coalesce(rev, 0) + 1 WHERE wx_no = ? AND wxjd = '已结'"),
                        {wxNo}) != 1)
            return failed;
        tx.commit();
        return {true, {}};
    } catch (const SqlError &e) {
        Log::error(QStringLiteral("resettle: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

// The typed card counts only if it belongs to the order's customer; a card of another customer
// gives no card at all rather than falling back to the customer's first. A card needs a hykjl row
// to be found.
std::optional<MemberCard> cardFor(const QSqlDatabase &db, const QString &wxNo, const QString &typed)
{
    const QString khcode = Sql::value(db, QStringLiteral("SELECT khcode FROM wx_receive WHERE wx_no = ?"), {wxNo}).toString();
    // The card read or typed, and only that one; else the customer's first.
    const QList<QVariantList> rows =
        typed.trimmed().isEmpty()
            ? Sql::rows(db,
                        QStringLiteral("SELECT k.hy_no, k.hykje, k.hyljjf, k.hyye FROM hyda h JOIN hykjl k ON k.hy_no = h.hy_no "
                                       "WHERE h.khcode = ? ORDER BY h.hy_no LIMIT 1"),
                        {khcode})
            : Sql::rows(db,
                        QStringLiteral("SELECT k.hy_no, k.hykje, k.hyljjf, k.hyye FROM hyda h JOIN hykjl k ON k.hy_no = h.hy_no "
                                       "WHERE h.khcode = ? AND h.hy_no = ?"),
                        {khcode, typed.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = rows.first();
    return MemberCard{r.at(0).toString().trimmed(), r.at(1).toDouble(), r.at(2).toInt(), r.at(3).toDouble()};
}

std::optional<CashierOrder> order(const QSqlDatabase &db, const QString &wxNo, const QString &card)
{
    // Read before the row data, so a change made in between leaves the stored revision ahead of
    // this one and the next comparison catches it.
    const qlonglong rev = Revision::read(db, QStringLiteral("wx_receive"), QStringLiteral("wx_no"), wxNo); // before the rest
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT r.cpcode, r.khcode, r.khmc, r.vincode, r.flmc, e.sjjine, e.cbe, e.gsf FROM wx_receive r "
                           "JOIN wx_expense e ON e.wx_no = r.wx_no WHERE r.wx_no = ? AND r.wxjd = '待结' AND e.jszt = '未结'"),
        {wxNo});
    // Only orders waiting for the cashier (待结 with charges 未结) are found; a settled or sent-back
    // order gives nullopt, which cash refuses and moved reports as moved.
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = rows.first();
    CashierOrder o;
    o.wxNo = wxNo;
    o.rev = rev;
    o.cpcode = r.at(0).toString().trimmed();
    o.khcode = r.at(1).toString().trimmed();
    o.khmc = r.at(2).toString().trimmed();
    o.vin = r.at(3).toString().trimmed();
    o.category = r.at(4).toString().trimmed();
    o.due = r.at(5).toDouble();
    o.cost = r.at(6).toDouble();
    o.labour = r.at(7).toDouble();
    o.card = cardFor(db, wxNo, card);
    o.settings = settings(db);
    o.rule = rule(db, o.category);
    return o;
}

// Example: due 500 with a card part of 200 leaves 300 to collect; typing 350 gives change 50,
// received 300, owed 0; typing 250 gives change 0, received 250, owed 50. A free repair keeps only
// the due, all else 0.
Payment payment(const CashierOrder &o, bool free, double typed)
{
    Payment p;
    p.due = o.due;
    p.free = free;
    if (free)
        return p; // neither the card nor the customer pays
    if (o.card)
        p.card = Membership::split(o.settings, o.due, o.card->balance).card;
    p.toCollect = Money::round2(o.due - p.card);
    // Change is never negative, so received never exceeds what is to be collected; round2 makes
    // any debt either 0 or at least 0.01.
    p.change = qMax(0.0, Money::round2(typed - p.toCollect));
    p.received = Money::round2(typed - p.change);
    p.owed = qMax(0.0, Money::round2(p.toCollect - p.received));
    return p;
}

// A free repair records 0 received, and the card part is computed with that received amount,
// exactly as cash later recomputes it.
CashierInput inputFor(const CashierOrder &o, bool free, double typed)
{
    CashierInput in;
    in.wxNo = o.wxNo;
    in.rev = o.rev;
    in.due = o.due;
    in.card = o.card ? o.card->number : QString();
    in.free = free;
    in.received = free ? 0 : typed;
    in.cardPart = payment(o, free, in.received).card;
    return in;
}

// Looks the order up with the shown card so the same card is compared; an order no longer waiting
// counts as moved.
bool moved(const QSqlDatabase &db, const CashierInput &shown)
{
    const std::optional<CashierOrder> o = order(db, shown.wxNo, shown.card);
    return !o || !asShown(*o, shown);
}

// No card, a free repair or nothing due earns no points and leaves the card's carry as it was.
Membership::Points points(const CashierOrder &o, const Payment &p)
{
    if (!o.card || p.free || p.due <= 0)
        return {0, o.card ? o.card->carried : 0};
    return Membership::points(o.settings, o.rule, p.due, o.card->carried);
}

// Only the first hysz row by id is read, and each flag is true only for 1.
MemberSettings settings(const QSqlDatabase &db)
{
    MemberSettings s;
    const QList<QVariantList> rows =
        Sql::rows(db, QStringLiteral("SELECT jf_or_ye, jf_lj, jf_je, jf_fz, xfxz, xze FROM hysz ORDER BY id LIMIT 1"));
    if (rows.isEmpty())
        return s; // no settings: no points, no card-unit rule
    const QVariantList &r = rows.first();
    s.points = r.at(0).toInt() == 1;
    s.carry = r.at(1).toInt() == 1;
    s.unitAmount = r.at(2).toDouble();
    s.unitPoints = r.at(3).toInt();
    s.multiples = r.at(4).toInt() == 1;
    s.multiple = r.at(5).toDouble();
    return s;
}

// The first jffs row by id for the trimmed category; none gives nullopt, which goes on to
// Membership::points as is.
std::optional<PointsRule> rule(const QSqlDatabase &db, const QString &category)
{
    const QList<QVariantList> rows =
        Sql::rows(db, QStringLiteral("SELECT xfe, jfz FROM jffs WHERE jfxm = ? ORDER BY id LIMIT 1"), {category.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    return PointsRule{rows.first().at(0).toDouble(), rows.first().at(1).toInt()};
}

// Invoice type and payment method are always required; an agent only when more than half a cent is
// owed.
QString check(const CashierInput &in, const Payment &p)
{
    if (in.invoiceType.trimmed().isEmpty() || in.paymentMethod.trimmed().isEmpty())
        return QStringLiteral("请选择发票类型、付款方式。");
    if (p.owed > 0.005 && in.agent.trimmed().isEmpty())
        return QStringLiteral("请填写客户经办人。");
    return {};
}

// Refusals return their message with the last flag true; any other exception is logged and returns
// a generic message with it false. Both leave before commit.
Completion cash(const QSqlDatabase &db, const CashierInput &in, const QDateTime &now, const QString &operatorName)
{
    const QString stamp = DateFmt::stampOf(now);
    try {
        WriteTransaction tx(db);
        // A second cashier record for the same order is refused before anything is read or
        // written.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_sygl WHERE wx_no = ?"), {in.wxNo}, 0).toInt() > 0)
            throw Refused{QStringLiteral("此维修单已结算。")};
        // The order, its charges and the card as they stand now, against what the record showed.
        const std::optional<CashierOrder> o = order(db, in.wxNo, in.card);
        if (!o)
            throw Refused{QStringLiteral("收银失败。")};
        if (!asShown(*o, in))
            throw Refused{Revision::movedMessage};
        // The payment is recomputed from the order as it stands, not taken from the screen.
        const Payment p = payment(*o, in.free, in.received);
        if (const QString m = check(in, p); !m.isEmpty())
            throw Refused{m};
        // Drawn only after every check has passed.
        const QString number = DocumentNumbers::draw(db, QStringLiteral("SY"));
        // Run before the record is written; its result sets gzbj on the order.
        const bool modified = modifyStockVehicle(db, in.wxNo, o->vin, o->due, o->cost, o->labour);
        Sql::change(db,
                    QStringLiteral("INSERT INTO wx_sygl (sy_no, wx_no, cpcode, khcode, khmc, khjbr, fplx, jsfs, sy_date, khysk, khssk, "
                                   "khqk, kzf, mfbj, czy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {number, in.wxNo, o->cpcode, o->khcode, o->khmc, in.agent.trimmed(), in.invoiceType.trimmed(),
                     in.paymentMethod.trimmed(), stamp, o->due, p.received, p.owed, p.card, p.free ? 1 : 0, operatorName});
        // Any positive debt gets a receivable entry; after round2 that is at least 0.01, which the
        // integrity check's 0.005 threshold accepts.
        if (p.owed > 0)
            PartyLedger::receivables().addEntry(db, in.wxNo, o->khcode, o->khmc, stamp, p.owed);
        // Both state changes must hit exactly one row, otherwise the record and receivable already
        // written are undone with the rest.
        expect(Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = '已结', hfbj = 1, gzbj = ?, rev = coalesce(rev, 0) + 1 "
                                              "WHERE wx_no = ? AND wxjd = '待结'"),
                           {modified ? 1 : 0, in.wxNo}));
        expect(Sql::change(db, QStringLiteral("UPDATE wx_expense SET jszt = '已结' WHERE wx_no = ? AND jszt = '未结'"), {in.wxNo}));
        // A member's spending: the card's part, its points, and how the carry moved (so that
        // re-settling takes back exactly this). A free repair or nothing due is no spending.
        if (o->card && !p.free && p.due > 0) {
            const Membership::Points earned = points(*o, p);
            const double carried = Money::round2(earned.carried);
            // Example: a carry of 3.20 before and 5.70 after moves 2.50, stored in yebd so that
            // resettle subtracts exactly this.
            const double carryMoved = double(Membership::cents(carried) - Membership::cents(o->card->carried)) / 100.0;
            // hyye is set to the new carry outright, while resettle subtracts the amount moved.
            Sql::change(db,
                        QStringLiteral("UPDATE hykjl SET hykje = coalesce(hykje, 0) - ?, hyljjf = coalesce(hyljjf, 0) + ?, "
                                       "hylje = coalesce(hylje, 0) + ?, hyye = ? WHERE hy_no = ?"),
                        {p.card, earned.points, p.due, carried, o->card->number});
            // bcxfe is the whole due and zfe the due less the card part, so card plus self-paid
            // equals the spending as the integrity check requires.
            Sql::change(db,
                        QStringLiteral("INSERT INTO hyxfmx (hy_no, ck_no, sk_date, bcxfe, kje, zfe, bcjf, flmc, bz, czy, xfdd, yebd) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)"),
                        {o->card->number, in.wxNo, stamp, p.due, p.card, Money::round2(p.due - p.card), earned.points, o->category,
                         o->settings.carry ? QStringLiteral("积分值计算包括上一次消费余额") : QString(), operatorName, carryMoved});
        }
        tx.commit();
        // Success carries the drawn record number; no message and not refused.
        return {true, number, {}, false};
    } catch (const Refused &r) {
        return {false, {}, r.message, true};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("cashier: ") + QString::fromStdString(e.what()));
        return {false, {}, QStringLiteral("收银失败。"), false};
    }
}

// Only an order still waiting and with no cashier record goes back to 竣工, with a new revision and
// its charges and parts lines deleted; every failure gives the same message.
Outcome sendBack(const QSqlDatabase &db, const QString &wxNo)
{
    try {
        WriteTransaction tx(db);
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_sygl WHERE wx_no = ?"), {wxNo}, 0).toInt() > 0)
            return {false, QStringLiteral("返结算失败。")};
        if (Sql::change(db, QStringLiteral("UPDATE wx_receive SET wxjd = '竣工', rev = coalesce(rev, 0) + 1 WHERE wx_no = ? AND wxjd = '待结'"),
                        {wxNo}) != 1)
            return {false, QStringLiteral("返结算失败。")};
        Sql::change(db, QStringLiteral("DELETE FROM wx_expense WHERE wx_no = ?"), {wxNo});
        Sql::change(db, QStringLiteral("DELETE FROM wx_pjmx WHERE wx_no = ?"), {wxNo});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &e) {
        Log::error(QStringLiteral("send back: ") + QString::fromStdString(e.what()));
        return {false, QStringLiteral("返结算失败。")};
    }
}

} // namespace Cashier
