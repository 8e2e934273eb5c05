/*
 * Builds SQL text and bound values for the reconciliation lists without running them. It covers
 * receipt and sales headers filtered by number, party, invoice type and days with a total row
 * appended, orders settled within a date range, and the requisition lines of one order with their
 * cost total. The caller executes each returned pair as given.
 */
#include "finance/reconciliation.h"

#include "core/sqlfilters.h"

namespace Reconciliation {

namespace {
// The documents in date order (the date index delivers them so), then "合计" over the same
// selection. The first column `ord` tells the total.
QPair<QString, QVariantList> withTotal(const QString &columns, const QString &from, const SqlFilter &w, const QString &stamp,
                                       const QString &total)
{
    // The filter's WHERE appears twice, in the detail branch and in the total branch, so its
    // values are bound twice in the same order: three conditions mean six values.
    QVariantList values = w.values();
    values << w.values();
    return {QStringLiteral("SELECT * FROM (SELECT 0 AS ord, %1 FROM %2%3 ORDER BY %4) a UNION ALL SELECT 1, %5 FROM %2%3")
                .arg(columns, from, w.where(), stamp, total),
            values};
}
} // namespace

QPair<QString, QVariantList> receiptsQuery(const Filter &f)
{
    SqlFilter w;
    w.contains(QStringLiteral("s.rk_no"), f.number);
    w.contains(QStringLiteral("s.gname"), f.party);
    w.contains(QStringLiteral("s.fplb"), f.invoiceType);
    w.days(QStringLiteral("s.rk_date"), f.from, f.to);
    if (f.kfcode != 0)
        w.add(QStringLiteral("s.kfcode = ?"), {f.kfcode});
    // The warehouse name comes from a correlated subquery. The total row puts 0 in the quantity
    // column and NULL where a column has no sum, keeping as many columns as the details so the
    // UNION ALL works.
    return withTotal(QStringLiteral("s.rk_no, s.gname, s.fplb, s.shl, s.hjjine, s.she, s.hjjine_hs, s.rk_date, "
                                    "(SELECT max(p.kfname) FROM depot p WHERE p.kfcode = s.kfcode) AS kfname, s.cg_name, s.czy, s.rkremark"),
                     QStringLiteral("rkmxsum s"), w, QStringLiteral("s.rk_date"),
                     QStringLiteral("'合计', '记录共计：' || count(*) || '条', NULL, 0, round2(sum(s.hjjine)), round2(sum(s.she)), "
                                    "round2(sum(s.hjjine_hs)), NULL, NULL, NULL, NULL, NULL"));
}

QPair<QString, QVariantList> salesQuery(const Filter &f)
{
    SqlFilter w;
    w.contains(QStringLiteral("s.xs_no"), f.number);
    w.contains(QStringLiteral("s.khmc"), f.party);
    w.contains(QStringLiteral("s.fplx"), f.invoiceType);
    w.days(QStringLiteral("s.xs_date"), f.from, f.to);
    // A row with negative xsdjine adds −abs(xscbe) to the cost sum whatever sign xscbe has: on
    // such a row, xscbe 30 and −30 both count as −30.
    return withTotal(QStringLiteral("s.xs_no, s.khmc, s.fplx, s.shl, s.xscbe, s.xsdjine, s.she, s.xsdjine_hs, s.xs_date, s.jbr, s.czy"),
                     QStringLiteral("pjxsmxsum s"), w, QStringLiteral("s.xs_date"),
                     QStringLiteral("'合计', '记录共计：' || count(*) || '条', NULL, 0, "
                                    "round2(sum(CASE WHEN s.xsdjine < 0 THEN -abs(s.xscbe) ELSE s.xscbe END)), round2(sum(s.xsdjine)), "
                                    "round2(sum(s.she)), round2(sum(s.xsdjine_hs)), NULL, NULL, NULL"));
}

QPair<QString, QVariantList> ordersQuery(const QDate &from, const QDate &to, const QString &khmc, const QString &wxNo,
                                         const QString &cpcode)
{
    SqlFilter w;
    w.contains(QStringLiteral("r.cpcode"), cpcode);
    w.contains(QStringLiteral("r.wx_no"), wxNo);
    w.contains(QStringLiteral("r.khmc"), khmc);
    w.days(QStringLiteral("e.js_date"), from, to);
    // The date filter applies to e.js_date of the joined wx_expense rows, so only orders with an
    // expense row appear. There is no total row here.
    return {QStringLiteral("SELECT r.*, e.js_date FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no") + w.where() +
                QStringLiteral(" ORDER BY r.wx_no"),
            w.values()};
}

QPair<QString, QVariantList> costLinesQuery(const QString &wxNo)
{
    // cbje is rounded per line before the total sums it. ORDER BY 1, 12 sorts by ord and then by
    // id, so the lines follow id and the total, whose id is NULL, comes after them.
    return {QStringLiteral("WITH r AS (SELECT m.ll_no, m.pjcode, m.pjname, m.parea, m.llqty, m.units, m.costprice, m.llprice, "
                           "round2(m.llqty * m.costprice) AS cbje, m.lljine, m.id FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
                           "WHERE s.wx_no = ?) "
                           "SELECT 0 AS ord, ll_no, pjcode, pjname, parea, llqty, units, costprice, llprice, cbje, lljine, id FROM r "
                           "UNION ALL SELECT 1, '合计', NULL, NULL, NULL, NULL, NULL, NULL, NULL, round2(sum(cbje)), round2(sum(lljine)), "
                           "NULL FROM r ORDER BY 1, 12"),
            {wxNo}};
}

} // namespace Reconciliation
