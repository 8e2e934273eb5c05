#include "finance/reconciliation.h"

#include "core/sqlfilters.h"

namespace Reconciliation {

QPair<QString, QVariantList> receiptsQuery(const Filter &f)
{
    SqlFilter w;
    w.contains(QStringLiteral("s.rk_no"), f.number);
    w.contains(QStringLiteral("s.gname"), f.party);
    w.contains(QStringLiteral("s.fplb"), f.invoiceType);
    w.days(QStringLiteral("s.rk_date"), f.from, f.to);
    if (f.kfcode != 0)
        w.add(QStringLiteral("s.kfcode = ?"), {f.kfcode});
    return {QStringLiteral("WITH r AS (SELECT s.rk_no, s.gname, s.fplb, s.shl, s.hjjine, s.she, s.hjjine_hs, s.rk_date, "
                           "(SELECT max(p.kfname) FROM depot p WHERE p.kfcode = s.kfcode) AS kfname, s.cg_name, s.czy, s.rkremark "
                           "FROM rkmxsum s") +
                w.where() +
                QStringLiteral(") SELECT 0 AS ord, r.* FROM r UNION ALL SELECT 1, '合计', '记录共计：' || count(*) || '条', NULL, 0, "
                               "round2(sum(hjjine)), round2(sum(she)), round2(sum(hjjine_hs)), NULL, NULL, NULL, NULL, NULL FROM r "
                               "ORDER BY 1, 9, 2"),
            w.values()};
}

QPair<QString, QVariantList> salesQuery(const Filter &f)
{
    SqlFilter w;
    w.contains(QStringLiteral("s.xs_no"), f.number);
    w.contains(QStringLiteral("s.khmc"), f.party);
    w.contains(QStringLiteral("s.fplx"), f.invoiceType);
    w.days(QStringLiteral("s.xs_date"), f.from, f.to);
    return {QStringLiteral("WITH r AS (SELECT s.xs_no, s.khmc, s.fplx, s.shl, s.xscbe, s.xsdjine, s.she, s.xsdjine_hs, s.xs_date, "
                           "s.jbr, s.czy FROM pjxsmxsum s") +
                w.where() +
                QStringLiteral(") SELECT 0 AS ord, r.* FROM r UNION ALL SELECT 1, '合计', '记录共计：' || count(*) || '条', NULL, 0, "
                               "round2(sum(CASE WHEN xsdjine < 0 THEN -abs(xscbe) ELSE xscbe END)), round2(sum(xsdjine)), "
                               "round2(sum(she)), round2(sum(xsdjine_hs)), NULL, NULL, NULL FROM r ORDER BY 1, 10, 2"),
            w.values()};
}

QPair<QString, QVariantList> ordersQuery(const QDate &from, const QDate &to, const QString &khmc, const QString &wxNo,
                                         const QString &cpcode)
{
    SqlFilter w;
    w.contains(QStringLiteral("r.cpcode"), cpcode);
    w.contains(QStringLiteral("r.wx_no"), wxNo);
    w.contains(QStringLiteral("r.khmc"), khmc);
    w.days(QStringLiteral("e.js_date"), from, to);
    return {QStringLiteral("SELECT r.*, e.js_date FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no") + w.where() +
                QStringLiteral(" ORDER BY r.wx_no"),
            w.values()};
}

QPair<QString, QVariantList> costLinesQuery(const QString &wxNo)
{
    return {QStringLiteral("WITH r AS (SELECT m.ll_no, m.pjcode, m.pjname, m.parea, m.llqty, m.units, m.costprice, m.llprice, "
                           "round2(m.llqty * m.costprice) AS cbje, m.lljine, m.id FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
                           "WHERE s.wx_no = ?) "
                           "SELECT 0 AS ord, ll_no, pjcode, pjname, parea, llqty, units, costprice, llprice, cbje, lljine, id FROM r "
                           "UNION ALL SELECT 1, '合计', NULL, NULL, NULL, NULL, NULL, NULL, NULL, round2(sum(cbje)), round2(sum(lljine)), "
                           "NULL FROM r ORDER BY 1, 12"),
            {wxNo}};
}

} // namespace Reconciliation
