/*
 * Builds the SQL behind the stock maintenance and stock alarm lists and runs the maintenance
 * actions on stock rows (pjkctabx). The list, stocktake and lookup queries join each stock row to
 * one catalog row through catalogOfStock and name its warehouse through warehouseName, returning
 * the SQL text with its bound values for the caller to run. Each writing action opens its own
 * WriteTransaction, changes rows through StockLedger or direct SQL, and commits; an SqlError
 * becomes a failed Outcome.
 */
#include "inventory/stockmaintenance.h"

#include "core/connection.h"
#include "core/money.h"
#include "core/sqlfilters.h"
#include "inventory/stockledger.h"

#include <cmath>

namespace StockMaintenance {

QString catalogOfStock()
{
    // Prefers the lowest-id catalog row with the same code, origin and cost, else the part's
    // lowest-id row, so a stock row meets at most one catalog row. For example, lots costing 5 and
    // 7 against catalog rows 3 (cost 5) and 9 (cost 8) both meet row 3. A stock row with no
    // catalog row gives d.id = NULL and drops out of an inner join.
    return QStringLiteral("d.id = coalesce((SELECT min(c.id) FROM pjdata c WHERE c.pjcode = k.pjcode AND c.parea = k.parea AND "
                          "c.costprice = k.costprice), (SELECT min(c.id) FROM pjdata c WHERE c.pjcode = k.pjcode AND c.parea = k.parea))");
}

// max() collapses several depot rows sharing a kfcode into one name; with none the column is NULL.
QString warehouseName() { return QStringLiteral("(SELECT max(p.kfname) FROM depot p WHERE p.kfcode = k.kfcode) AS kfname"); }

namespace {
QString alarmSql()
{
    // Sums every lot of a part per warehouse and compares the total with the safety stock of the
    // part's lowest-id catalog row. A missing safety stock counts as 0, so such a part appears
    // only when its total is negative. sastock is in GROUP BY so that HAVING can use it.
    return QStringLiteral("SELECT k.pjcode, d.pjname, k.parea, sum(k.qty) AS qty, d.chexing, d.chexi, %1, k.kfcode FROM pjkctabx k "
                          "JOIN pjdata d ON d.id = (SELECT min(c.id) FROM pjdata c WHERE c.pjcode = k.pjcode AND c.parea = k.parea) "
                          "GROUP BY k.kfcode, k.pjcode, k.parea, d.pjname, d.chexing, d.chexi, d.sastock "
                          "HAVING sum(k.qty) < coalesce(d.sastock, 0) ORDER BY k.kfcode, k.pjcode")
        .arg(warehouseName());
}
} // namespace

ListDefinition list()
{
    using F = RowsModel::Format;
    // The hidden ze column carries quantity × cost per row. The list keeps only the SQL text of
    // query for a default filter (every warehouse, zero rows left out), not its bound values.
    return {QStringLiteral("stock"), QStringLiteral("查询到配件记录数："),
            {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "数量", true, F::Quantity}, {"units", "单位"},
             {"wdprice", "参考价", true, F::Money}, {"costprice", "成本价", true, F::Money}, {"xsprice", "零售价", true, F::Money},
             {"llprice", "领料价", true, F::Money}, {"pfprice", "批发价", true, F::Money}, {"dlprice", "代理价", true, F::Money},
             {"chexi", "车系"}, {"chexing", "车型"}, {"hplace", "货位"}, {"kfname", "仓库"}, {"kfcode", QString(), false},
             {"ze", QString(), false}},
            query({}).first};
}

QPair<QString, QVariantList> query(const StockFilter &f)
{
    SqlFilter s;
    s.contains(QStringLiteral("k.pjcode"), f.pjcode);
    s.contains(QStringLiteral("d.pjname"), f.pjname);
    s.contains(QStringLiteral("k.parea"), f.parea);
    s.contains(QStringLiteral("d.chexi"), f.series);
    s.contains(QStringLiteral("d.chexing"), f.model);
    if (f.kfcode != 0)
        s.add(QStringLiteral("k.kfcode = ?"), {f.kfcode});
    // Negative rows stay listed; only rows of exactly zero are hidden unless withZero is set.
    if (!f.withZero)
        s.add(QStringLiteral("k.qty <> 0"));
    return {QStringLiteral("SELECT k.pjcode, d.pjname, k.parea, k.qty, d.units, d.wdprice, k.costprice, k.xsprice, k.llprice, k.pfprice, "
                           "k.dlprice, d.chexi, d.chexing, d.hplace, %1, k.kfcode, k.qty * k.costprice AS ze FROM pjkctabx k "
                           "JOIN pjdata d ON %2")
                    .arg(warehouseName(), catalogOfStock()) +
                s.where() + QStringLiteral(" ORDER BY k.pjcode, k.parea, k.kfcode, k.id"),
            s.values()};
}

Outcome changePrices(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea, double xsprice, double pfprice,
                     double dlprice)
{
    try {
        WriteTransaction tx(db);
        // The position is keyed by code, origin and warehouse; this StockLedger reads the stock
        // mode itself.
        StockLedger(db).setPrices(StockKey{pjcode, parea, kfcode}, xsprice, pfprice, dlprice);
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, {}};
    }
}

Outcome reprice(const QSqlDatabase &db, int kfcode, Base base, double retail, double wholesale, double agent, const QString &series,
                const QString &model)
{
    if (kfcode == 0 || base == Base::None)
        return {false, QStringLiteral("请选择仓库、价格调整方式。")};
    // Rates are compared through Money::same, so one indistinguishable from 0 is refused before
    // anything is written.
    if (Money::same(retail, 0) || Money::same(wholesale, 0) || Money::same(agent, 0))
        return {false, QStringLiteral("加价率不能为0，请输入完整。")};
    try {
        WriteTransaction tx(db);
        // Base::Reference prices from the catalog's reference price, Base::Cost from each row's
        // own cost.
        StockLedger(db).bulkReprice(kfcode, base == Base::Reference, retail, wholesale, agent, series, model);
        tx.commit();
        return {true, QStringLiteral("调整完成。")};
    } catch (const SqlError &) {
        return {false, QStringLiteral("提交失败，请检查录入是否有误。")};
    }
}

Outcome removeEmpty(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea, std::optional<double> cost)
{
    try {
        WriteTransaction tx(db);
        StockLedger ledger(db);
        const StockKey key{pjcode, parea, kfcode};
        // A cost given while stock is kept in ordinary mode is ignored, and the whole position is
        // checked below instead.
        if (cost && ledger.mode() == StockMode::CostLot) {
            // The one lot: its own quantity decides.
            const QList<QVariantList> lot = Sql::rows(db, QStringLiteral("SELECT id, qty FROM pjkctabx WHERE pjcode = ? AND parea = ? AND "
                                                                         "kfcode = ? AND abs(costprice - ?) < 0.000001"),
                                                      {pjcode, parea, kfcode, *cost});
            // Lots match within 1e-6 of the cost; any matching lot above that tolerance refuses
            // before anything is written.
            for (const QVariantList &l : lot)
                if (l.at(1).toDouble() > 0.000001)
                    return {false, QStringLiteral("存在库存不能删除。")};
            // The qty = 0 condition keeps a negative lot, or one off zero by a rounding residue,
            // in place; the call still succeeds when no row was deleted.
            for (const QVariantList &l : lot)
                Sql::change(db, QStringLiteral("DELETE FROM pjkctabx WHERE id = ? AND qty = 0"), {l.at(0)});
            tx.commit();
            return {true, {}};
        }
        // Sums every lot of the position, so any lot holding stock blocks the deletion.
        if (ledger.quantity(key) > 0.000001)
            return {false, QStringLiteral("存在库存不能删除。")};
        ledger.deleteEmpty(key);
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, {}};
    }
}

ListDefinition alarmList()
{
    return {QStringLiteral("kcbj"), QStringLiteral("低于安全库存配件记录："),
            {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "当前数量", true, RowsModel::Format::Quantity},
             {"chexing", "车型"}, {"chexi", "车系"}, {"kfname", "仓库"}, {"kfcode", QString(), false}},
            alarmSql()};
}

int alarmCount(const QSqlDatabase &db)
{
    return Sql::value(db, QStringLiteral("SELECT count(*) FROM (") + alarmSql() + QStringLiteral(") a"), {}, 0).toInt();
}

QPair<QString, QVariantList> stocktakeQuery(int kfcode, const QString &series, const QString &model)
{
    SqlFilter f;
    // The warehouse condition is always added, even for kfcode 0; pds is an empty text column for
    // the counted quantity.
    f.add(QStringLiteral("k.kfcode = ?"), {kfcode});
    f.contains(QStringLiteral("d.chexi"), series);
    f.contains(QStringLiteral("d.chexing"), model);
    return {QStringLiteral("SELECT k.pjcode, d.pjname, k.parea, k.qty, '' AS pds, k.costprice, d.chexing, d.chexi, d.hplace, k.kfcode "
                           "FROM pjkctabx k JOIN pjdata d ON %1")
                    .arg(catalogOfStock()) +
                f.where() + QStringLiteral(" ORDER BY k.id"),
            f.values()};
}

QPair<QString, QVariantList> positionsQuery(int kfcode, const QString &code)
{
    SqlFilter f;
    f.add(QStringLiteral("k.kfcode = ?"), {kfcode});
    f.contains(QStringLiteral("k.pjcode"), code);
    return {QStringLiteral("SELECT k.pjcode, d.pjname, k.parea, k.qty, d.chexi, d.chexing FROM pjkctabx k JOIN pjdata d ON %1")
                    .arg(catalogOfStock()) +
                f.where() + QStringLiteral(" ORDER BY k.pjcode, k.parea"),
            f.values()};
}

QPair<QString, QVariantList> correctionsQuery(int kfcode, const QString &pjcode, const QString &pjname, const QString &parea,
                                              const QDate &from, const QDate &to)
{
    SqlFilter f;
    f.add(QStringLiteral("kfcode = ?"), {kfcode});
    f.contains(QStringLiteral("pjcode"), pjcode);
    f.contains(QStringLiteral("pjname"), pjname);
    f.contains(QStringLiteral("parea"), parea);
    // A date range applies only when both days are valid; otherwise every date is listed.
    if (from.isValid() && to.isValid())
        f.days(QStringLiteral("xz_date"), from, to);
    return {QStringLiteral("SELECT * FROM kcxz") + f.where() + QStringLiteral(" ORDER BY xz_date, id"), f.values()};
}

bool singleRow(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea, double *qty)
{
    // Code and origin are trimmed before matching; a position kept as several cost lots has more
    // than one row and gets false.
    const QList<QVariantList> rows = Sql::rows(db, QStringLiteral("SELECT qty FROM pjkctabx WHERE kfcode = ? AND pjcode = ? AND parea = ?"),
                                               {kfcode, pjcode.trimmed(), parea.trimmed()});
    if (rows.size() != 1)
        return false;
    if (qty)
        *qty = rows.first().at(0).toDouble();
    return true;
}

Outcome correct(const QSqlDatabase &db, const Correction &c, const QDateTime &now)
{
    const Outcome failed{false, QStringLiteral("修正失败，请检查输入信息。")};
    if (c.counted.trimmed().isEmpty() || c.reason.trimmed().isEmpty())
        return {false, QStringLiteral("修正值、说明不能空。")};
    bool number = false;
    // The count is trimmed before parsing; isfinite rejects NaN and infinity should the parse
    // yield one.
    const double counted = c.counted.trimmed().toDouble(&number);
    // A count is what stands on the shelf: never below nothing.
    if (!number || !std::isfinite(counted) || counted < 0)
        return failed;
    try {
        WriteTransaction tx(db);
        double now_qty = 0;
        // Anything but exactly one stock row, none or several lots, fails with the generic
        // message.
        if (!singleRow(db, c.kfcode, c.pjcode, c.parea, &now_qty))
            return failed;
        // A sale at another workstation since the dialog opened would be undone silently.
        if (!Money::same(now_qty, c.shown))
            return {false, QStringLiteral("当前库存已变动，请重新查询后再修正。")};
        // For example, the dialog showed 12 and the row still holds 12: a count of "10" sets 10
        // and the log records 12 before and 10 after; had another sale left 10, the check above
        // refuses instead.
        StockLedger(db).setQuantity(StockKey{c.pjcode.trimmed(), c.parea.trimmed(), c.kfcode}, counted);
        const QList<QVariantList> part = Sql::rows(
            db, QStringLiteral("SELECT pjname, chexi, chexing FROM pjdata WHERE pjcode = ? AND parea = ? ORDER BY id LIMIT 1"),
            {c.pjcode.trimmed(), c.parea.trimmed()});
        // When the part has no catalog row, value(0) is an empty list and name, series and model
        // bind as invalid QVariants.
        const QVariantList p = part.value(0);
        // xzq_qty keeps the quantity read before the change and xzh_qty the counted one; the date
        // is stored as text from the caller-supplied time.
        Sql::change(db,
                    QStringLiteral("INSERT INTO kcxz (xz_no, kfcode, pjcode, pjname, parea, xzq_qty, xzh_qty, remark, chexi, chexing, xz_date) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {c.xzNo, c.kfcode, c.pjcode.trimmed(), p.value(0), c.parea.trimmed(), now_qty, counted, c.reason.trimmed(), p.value(1),
                     p.value(2), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return failed;
    }
}

void registerAll()
{
    Lists::add(list());
    Lists::add(alarmList());
}

} // namespace StockMaintenance
