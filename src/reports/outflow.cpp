#include "reports/outflow.h"

#include "core/sqlfilters.h"

namespace Outflow {

namespace {
// The sale and requisition lines of the filter, each as (key columns, t, sl, c, je): c the
// unrounded cost of the line.
QPair<QString, QVariantList> lines(const Filter &f, const QString &keys)
{
    QStringList parts;
    QVariantList values;
    const auto branch = [&](int tag, const char *lines, const char *head, const char *number, const char *date, const char *qty,
                            const char *amount) {
        SqlFilter w;
        w.add(QStringLiteral("m.kfcode = ?"), {f.kfcode});
        w.contains(QStringLiteral("s.khmc"), f.customer);
        w.contains(QStringLiteral("m.chexi"), f.series);
        w.contains(QStringLiteral("m.chexing"), f.model);
        w.contains(QStringLiteral("m.pjname"), f.part);
        w.days(QStringLiteral("s.") + QLatin1String(date), f.from, f.to);
        parts << QStringLiteral("SELECT %1, %2 AS t, m.%3 AS sl, m.%3 * m.costprice AS c, m.%4 AS je FROM %5 m JOIN %6 s ON s.%7 = m.%7")
                         .arg(keys, QString::number(tag), QLatin1String(qty), QLatin1String(amount), QLatin1String(lines), QLatin1String(head),
                              QLatin1String(number)) +
                     w.where();
        values << w.values();
    };
    if (f.way != Way::Requisitions)
        branch(1, "pjxsmx", "pjxsmxsum", "xs_no", "xs_date", "xsqty", "xsjine");
    if (f.way != Way::Sales)
        branch(2, "pjllmx", "pjllmxsum", "ll_no", "ll_date", "llqty", "lljine");
    return {parts.join(QStringLiteral(" UNION ALL ")), values};
}

// A margin on an amount of 0 (within half a cent) is 0.
QString margin(const QString &profit, const QString &amount)
{
    return QStringLiteral("CASE WHEN abs(%2) < 0.005 THEN 0 ELSE round2((%1) / (%2) * 100) END").arg(profit, amount);
}
} // namespace

QPair<QString, QVariantList> byCustomer(const Filter &f)
{
    const auto [union_, values] = lines(f, QStringLiteral("s.khmc AS khmc"));
    // The lines stream into their grouping (NOT MATERIALIZED: SQLite would first copy the union
    // into a temporary table).
    return {QStringLiteral("WITH p AS NOT MATERIALIZED (%1), "
                           "q AS (SELECT khmc, t, sum(sl) AS sl, round2(sum(c)) AS cb, sum(je) AS je FROM p GROUP BY khmc, t), "
                           "g AS (SELECT khmc, sum(sl) AS sl, sum(cb) AS cb, sum(je) AS je FROM q GROUP BY khmc), "
                           "r AS (SELECT khmc, sl, round2(cb) AS cb, round2(je) AS je, round2(je - cb) AS lr, %2 AS lrl FROM g) "
                           "SELECT 0 AS ord, khmc, sl, cb, je, lr, lrl FROM r "
                           "UNION ALL SELECT 1, '合计', NULL, round2(sum(cb)), round2(sum(je)), round2(sum(lr)), "
                           "CASE WHEN abs(sum(je)) < 0.005 THEN 0 ELSE round2(round2(sum(lr) / sum(je)) * 100) END FROM r ORDER BY 1, 2")
                .arg(union_, margin(QStringLiteral("je - cb"), QStringLiteral("je"))),
            values};
}

QPair<QString, QVariantList> byPart(const Filter &f)
{
    const auto [union_, values] = lines(f, QStringLiteral("m.pjcode AS pjcode, m.parea AS parea, m.pjname AS pjname"));
    // A partial row is dropped only when both its amount and its cost are 0: a part issued at
    // price 0 keeps its cost; a fully returned part leaves no row.
    return {QStringLiteral("WITH p AS NOT MATERIALIZED (%1), "
                           "q AS (SELECT pjcode, parea, pjname, t, sum(sl) AS sl, round2(sum(c)) AS cb, sum(je) AS je FROM p "
                           "GROUP BY pjcode, parea, pjname, t HAVING abs(sum(je)) >= 0.005 OR abs(round2(sum(c))) >= 0.005), "
                           "g AS (SELECT pjcode, parea, pjname, sum(sl) AS sl, sum(cb) AS cb, sum(je) AS je FROM q GROUP BY pjcode, parea, pjname), "
                           "r AS (SELECT pjcode, parea, pjname, sl, round2(cb) AS cb, round2(je) AS je, round2(je - cb) AS lr, %2 AS lrl FROM g) "
                           "SELECT 0 AS ord, pjcode, pjname, parea, sl, cb, je, lr, lrl FROM r "
                           "UNION ALL SELECT 1, '合计', NULL, NULL, NULL, round2(sum(cb)), round2(sum(je)), round2(sum(lr)), "
                           "CASE WHEN abs(sum(je)) < 0.005 THEN 0 ELSE round2(round2(sum(lr) / sum(je)) * 100) END FROM r ORDER BY 1, 2, 4")
                .arg(union_, margin(QStringLiteral("je - cb"), QStringLiteral("je"))),
            values};
}

} // namespace Outflow
