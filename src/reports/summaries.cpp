/*
 * Builds the SQL for sales per salesperson and for parts movement per warehouse, series or model,
 * and returns the saved-query call with its parameters. registerAll stores the generated text with
 * SavedQueries under bb_ names, and salespeople, salespersonBreakdown and parts ask
 * SavedQueries::positional for those names with a ';1' suffix. They pass the trimmed text filters,
 * and the days as yyyy-MM-dd text. Every generated query returns group rows with ord 0, then one
 * 合计 row with ord 1, sorted by ord and then by the first label column.
 */
#include "reports/summaries.h"

#include "core/savedqueries.h"

namespace Summaries {

namespace {
// Gives the yyyy-MM-dd text that inDays compares stamps against.
QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A stamp column within the days :ksrq … :jsrq (a stamp of the last day is below it followed by '~').
QString inDays(const char *column)
{
    return QStringLiteral("%1 >= CAST(:ksrq AS text) AND %1 < CAST(:jsrq AS text) || '~'").arg(QLatin1String(column));
}

// Profit as a percentage of amount, rounded by round2: a profit of 30 on 120 gives 25. An amount
// within half a cent of zero yields 0 instead of dividing by it.
QString margin(const QString &profit, const QString &amount)
{
    return QStringLiteral("CASE WHEN abs(%2) < 0.005 THEN 0 ELSE round2((%1) / (%2) * 100) END").arg(profit, amount);
}

// Each line's cost is xsqty times costprice and its amount is xsjine. Lines are filtered by
// `where` and by the header's xs_date in range, then summed per `key`, and profit is taken from
// the rounded sums. When `columns` names two label columns, the total row adds a NULL so both
// halves of the UNION ALL have equal width. The total margin comes from the summed figures, not
// from adding group margins.
QString salesSql(const QString &key, const QString &where, const QString &columns)
{
    return QStringLiteral("WITH l AS (SELECT %1 AS k, m.xsqty * m.costprice AS c, m.xsjine AS j FROM pjxsmx m "
                          "JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE %2 AND %3), "
                          "r AS (SELECT k, round2(sum(c)) AS xscb, round2(sum(j)) AS xsje FROM l GROUP BY k) "
                          "SELECT 0 AS ord, %4, xscb, xsje, round2(xsje - xscb) AS lr, %5 AS lrl FROM r "
                          "UNION ALL SELECT 1, %6, round2(sum(xscb)), round2(sum(xsje)), round2(sum(xsje) - sum(xscb)), %7 FROM r ORDER BY 1, 2")
        .arg(key, where, inDays("s.xs_date"), columns, margin(QStringLiteral("xsje - xscb"), QStringLiteral("xsje")),
             columns.count(QLatin1Char(',')) ? QStringLiteral("'合计', NULL") : QStringLiteral("'合计'"),
             margin(QStringLiteral("sum(xsje) - sum(xscb)"), QStringLiteral("sum(xsje)")));
}

// Each source row fills only its own figures and zeros the rest, so one sum per key sets receipts,
// sales and requisitions side by side. Profit counts sales and requisitions only. For example,
// xsje 500, llje 100, xscb 300 and llcb 60 give lr 240 and lrl 40.
QString partsSql(By by)
{
    const QString key = by == By::Warehouse ? QStringLiteral("kfcode") : by == By::Series ? QStringLiteral("cx") : QStringLiteral("cxing");
    // The grouping key of a line: the receipt's warehouse is its header's, a sale's or a
    // requisition's its line's; series and model come from the lines.
    const auto lineKey = [by](const char *warehouse) {
        return by == By::Warehouse ? QLatin1String(warehouse)
               : by == By::Series  ? QLatin1String("coalesce(m.chexi, '')")
                                   : QLatin1String("coalesce(m.chexing, '')");
    };
    // A :kfh of 0 turns the filter off; any other code keeps only that warehouse.
    const QString warehouse = QStringLiteral("(CAST(:kfh AS integer) = 0 OR %1 = CAST(:kfh AS integer))");
    // Receipts with rkjd 1 are dropped, and a NULL rkjd counts as 0. The first arg call fills %1
    // to %6, with %4 serving both sales and requisitions; the second call fills %7 and %8.
    const QString mv = QStringLiteral(
        "SELECT %1 AS k, m.rkjine AS rk, 0 AS xc, 0 AS xj, 0 AS lc, 0 AS lj FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no "
        "WHERE coalesce(s.rkjd, 0) <> 1 AND %2 AND %3 "
        "UNION ALL SELECT %4, 0, m.xsqty * m.costprice, m.xsjine, 0, 0 FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE %5 AND %6 "
        "UNION ALL SELECT %4, 0, 0, 0, m.llqty * m.costprice, m.lljine FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE %7 AND %8")
                           .arg(lineKey("s.kfcode"), warehouse.arg(QStringLiteral("s.kfcode")), inDays("s.rk_date"), lineKey("m.kfcode"),
                                warehouse.arg(QStringLiteral("m.kfcode")), inDays("s.xs_date"))
                           .arg(warehouse.arg(QStringLiteral("m.kfcode")), inDays("s.ll_date"));
    // max() gives one name per code even with several depot rows, and NULL for a code missing from
    // depot.
    const QString head = by == By::Warehouse
                             ? QStringLiteral("(SELECT max(p.kfname) FROM depot p WHERE p.kfcode = g.k) AS ckmc, g.k AS kfcode")
                             : QStringLiteral("g.k AS %1").arg(key);
    const QString totalHead = by == By::Warehouse ? QStringLiteral("'合计', NULL") : QStringLiteral("'合计'");
    return QStringLiteral("WITH mv AS (%1), g AS (SELECT k, round2(sum(rk)) AS rkcb, round2(sum(xc)) AS xscb, round2(sum(xj)) AS xsje, "
                          "round2(sum(lc)) AS llcb, round2(sum(lj)) AS llje FROM mv GROUP BY k) "
                          "SELECT 0 AS ord, %2, rkcb, xscb, xsje, llcb, llje, round2(xsje + llje - xscb - llcb) AS lr, %3 AS lrl FROM g "
                          "UNION ALL SELECT 1, %4, round2(sum(rkcb)), round2(sum(xscb)), round2(sum(xsje)), round2(sum(llcb)), round2(sum(llje)), "
                          "round2(sum(xsje + llje - xscb - llcb)), %5 FROM g ORDER BY 1, 2")
        .arg(mv, head, margin(QStringLiteral("xsje + llje - xscb - llcb"), QStringLiteral("xsje + llje")), totalHead,
             margin(QStringLiteral("sum(xsje + llje - xscb - llcb)"), QStringLiteral("sum(xsje + llje)")));
}
} // namespace

QPair<QString, QVariantList> salespeople(const QString &name, const QDate &from, const QDate &to)
{
    return SavedQueries::positional(QStringLiteral("bb_ywyhz;1"),
                                    {{QStringLiteral("@yname"), name.trimmed()}, {QStringLiteral("@ksrq"), day(from)}, {QStringLiteral("@jsrq"), day(to)}});
}

// @bj 1 groups by model and 0 by series. @xm must equal the header's jbr exactly.
QPair<QString, QVariantList> salespersonBreakdown(const QString &jbr, bool byModel, const QDate &from, const QDate &to)
{
    return SavedQueries::positional(QStringLiteral("bb_ywylrhz;1"), {{QStringLiteral("@bj"), byModel ? 1 : 0},
                                                                      {QStringLiteral("@xm"), jbr.trimmed()},
                                                                      {QStringLiteral("@ksrq"), day(from)},
                                                                      {QStringLiteral("@jsrq"), day(to)}});
}

QPair<QString, QVariantList> parts(By by, int kfcode, const QDate &from, const QDate &to)
{
    const QString name = by == By::Warehouse ? QStringLiteral("bb_pjfx;1") : by == By::Series ? QStringLiteral("bb_pjfxcx;1") : QStringLiteral("bb_pjfxcxing;1");
    return SavedQueries::positional(name, {{QStringLiteral("@kfh"), kfcode}, {QStringLiteral("@ksrq"), day(from)}, {QStringLiteral("@jsrq"), day(to)}});
}

// An empty @yname matches every salesperson, since the pattern reduces to '%%', and headers
// without jbr take part as ''.
void registerAll()
{
    // Sales per salesperson whose name contains @yname; per series (@bj 0) or model (@bj 1) of
    // the salesperson @xm.
    SavedQueries::add(QStringLiteral("bb_ywyhz"),
                      salesSql(QStringLiteral("coalesce(s.jbr, '')"), QStringLiteral("coalesce(s.jbr, '') LIKE '%' || CAST(:yname AS text) || '%'"),
                               QStringLiteral("k AS jbr")));
    // Both label columns carry the same key, so one query serves the series and the model
    // breakdown.
    SavedQueries::add(QStringLiteral("bb_ywylrhz"),
                      salesSql(QStringLiteral("CASE WHEN CAST(:bj AS integer) = 1 THEN coalesce(m.chexing, '') ELSE coalesce(m.chexi, '') END"),
                               QStringLiteral("coalesce(s.jbr, '') = CAST(:xm AS text)"), QStringLiteral("k AS chexi, k AS chexing")));
    SavedQueries::add(QStringLiteral("bb_pjfx"), partsSql(By::Warehouse));
    SavedQueries::add(QStringLiteral("bb_pjfxcx"), partsSql(By::Series));
    SavedQueries::add(QStringLiteral("bb_pjfxcxing"), partsSql(By::Model));
}

} // namespace Summaries
