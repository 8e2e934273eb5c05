/*
 * Builds the SQL for the repair reports as a statement with its bound values. Each SqlFilter
 * collects conditions with their values, and its where() and values() are used together so the
 * placeholders line up. Grouped reports add a "合计" row with ord 1 and order by ord, then the key.
 * The drill-down statements reuse the CTE builders with one extra condition on the category.
 */
#include "reports/repairs.h"

#include "core/sqlfilters.h"

namespace RepairReports {

namespace {
// The settled orders of the range as `o`: the order's columns and its charges.
QPair<QString, QVariantList> settledOrdersCte(const QDate &from, const QDate &to, const QString &more = {}, const QVariantList &moreValues = {})
{
    // The extra condition is added last, so its values follow the day values.
    SqlFilter w;
    w.add(QStringLiteral("e.jszt = '已结'"));
    w.days(QStringLiteral("e.js_date"), from, to);
    if (!more.isEmpty())
        w.add(more, moreValues);
    // A missing category becomes '', so a drill-down for "" finds orders without one.
    return {QStringLiteral("o AS (SELECT r.wx_no, coalesce(r.flmc, '') AS flmc, r.cpcode, r.khmc, r.model, r.wx_date, r.recname, e.js_date, "
                           "e.gsf, e.llf, e.wjgf, e.qtfy, e.she, e.yhjine, e.sum_jine, e.cbe, e.sjjine FROM wx_receive r "
                           "JOIN wx_expense e ON e.wx_no = r.wx_no") +
                w.where() + QLatin1Char(')'),
            w.values()};
}

// Per open order, its requisitions of the range as `o`.
QPair<QString, QVariantList> openOrdersCte(const QDate &from, const QDate &to, const QString &more = {}, const QVariantList &moreValues = {})
{
    // Two filters are needed because conditions go into two places: day conditions inside l and
    // order conditions inside o.
    SqlFilter lines;
    lines.days(QStringLiteral("s.ll_date"), from, to);
    SqlFilter orders;
    orders.add(QStringLiteral("coalesce(r.wxjd, '') NOT IN ('已结', '作废')"));
    if (!more.isEmpty())
        orders.add(more, moreValues);
    // Values are joined in the order their placeholders appear in the text, lines first; swapping
    // them would bind the days to the wrong conditions.
    QVariantList values = lines.values();
    values << orders.values();
    return {QStringLiteral("l AS (SELECT s.wx_no, round2(sum(m.llqty * m.llprice)) AS llje, round2(sum(m.llqty * m.costprice)) AS llcb "
                           "FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no") +
                lines.where() +
                QStringLiteral(" GROUP BY s.wx_no), o AS (SELECT r.wx_no, coalesce(r.flmc, '') AS flmc, r.cpcode, r.khmc, r.model, r.wx_date, "
                               "r.recname, l.llje, l.llcb FROM l JOIN wx_receive r ON r.wx_no = l.wx_no") +
                orders.where() + QLatin1Char(')'),
            values};
}

// These round in the outer select, so group rows and "合计" are rounded the same way. "合计" comes
// from the unrounded group sums and can differ from adding up the shown rows.
const char *kSettledColumns = "round2(gsf) AS gsf, round2(llf) AS llf, round2(wjgf) AS wjgf, round2(qtfy) AS qtfy, round2(she) AS she, "
                              "round2(yhjine) AS yhjine, round2(ysjine) AS ysjine, round2(cbe) AS cbe, round2(ssjine) AS ssjine";
// UNION ALL matches columns by position, so these sums must follow g's column order from gsf to
// ssjine.
const char *kSettledSums = "sum(gsf), sum(llf), sum(wjgf), sum(qtfy), sum(she), sum(yhjine), sum(ysjine), sum(cbe), sum(ssjine)";
} // namespace

// "SELECT 0 AS ord, *" takes g's columns in declared order, which the total row must mirror.
QPair<QString, QVariantList> settled(const QDate &from, const QDate &to)
{
    SqlFilter w;
    w.add(QStringLiteral("e.jszt = '已结'"));
    w.days(QStringLiteral("e.js_date"), from, to);
    // Grouped straight from the settlements; "合计" from the grouped rows.
    return {QStringLiteral("WITH g AS (SELECT coalesce(r.flmc, '') AS flmc, count(*) AS lc, sum(e.gsf) AS gsf, sum(e.llf) AS llf, "
                           "sum(e.wjgf) AS wjgf, sum(e.qtfy) AS qtfy, sum(e.she) AS she, sum(e.yhjine) AS yhjine, sum(e.sum_jine) AS ysjine, "
                           "sum(e.cbe) AS cbe, sum(e.sjjine) AS ssjine FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no") +
                w.where() +
                QStringLiteral(" GROUP BY coalesce(r.flmc, '')) SELECT ord, flmc, lc, %1 FROM (SELECT 0 AS ord, * FROM g UNION ALL "
                               "SELECT 1, '合计', sum(lc), %2 FROM g) t ORDER BY 1, 2")
                    .arg(QLatin1String(kSettledColumns), QLatin1String(kSettledSums)),
            w.values()};
}

// Each order's requisition amount and cost are rounded before they are summed by category.
QPair<QString, QVariantList> open(const QDate &from, const QDate &to)
{
    SqlFilter lines;
    lines.days(QStringLiteral("s.ll_date"), from, to);
    // Each order's parts rounded first, then grouped by the order's category.
    return {QStringLiteral("WITH l AS (SELECT s.wx_no, round2(sum(m.llqty * m.llprice)) AS llje, round2(sum(m.llqty * m.costprice)) AS llcb "
                           "FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no") +
                lines.where() +
                QStringLiteral(" GROUP BY s.wx_no), g AS (SELECT coalesce(r.flmc, '') AS flmc, count(*) AS lc, sum(l.llje) AS llf, "
                               "sum(l.llcb) AS cbe FROM l JOIN wx_receive r ON r.wx_no = l.wx_no WHERE coalesce(r.wxjd, '') NOT IN ('已结', '作废') "
                               "GROUP BY coalesce(r.flmc, '')) "
                               "SELECT ord, flmc, lc, round2(llf) AS llf, round2(cbe) AS cbe FROM (SELECT 0 AS ord, * FROM g "
                               "UNION ALL SELECT 1, '合计', sum(lc), sum(llf), sum(cbe) FROM g) t ORDER BY 1, 2"),
            lines.values()};
}

// The name is trimmed and compared with the coalesced category, so "" lists orders without a
// category.
QPair<QString, QVariantList> settledOrders(const QString &flmc, const QDate &from, const QDate &to)
{
    const auto [cte, values] = settledOrdersCte(from, to, QStringLiteral("coalesce(r.flmc, '') = ?"), {flmc.trimmed()});
    // sum_jine and sjjine are renamed to the settled grid's ysjine and ssjine.
    return {QStringLiteral("WITH %1 SELECT wx_no, cpcode, khmc, model, wx_date, recname, js_date, gsf, llf, wjgf, qtfy, she, "
                           "sum_jine AS ysjine, yhjine, sjjine AS ssjine, cbe FROM o ORDER BY wx_no")
                .arg(cte),
            values};
}

QPair<QString, QVariantList> openOrders(const QString &flmc, const QDate &from, const QDate &to)
{
    const auto [cte, values] = openOrdersCte(from, to, QStringLiteral("coalesce(r.flmc, '') = ?"), {flmc.trimmed()});
    return {QStringLiteral("WITH %1 SELECT wx_no, cpcode, khmc, model, wx_date, recname, llje AS llf, llcb AS cbe FROM o ORDER BY wx_no").arg(cte),
            values};
}

// An order worked by mechanics X and Y counts once for each, so "合计" shows 2 while there is only
// one order. Items without a mechanic group under ''.
QPair<QString, QVariantList> mechanics(const QDate &from, const QDate &to)
{
    SqlFilter w;
    w.add(QStringLiteral("e.jszt = '已结'"));
    w.days(QStringLiteral("e.js_date"), from, to);
    // wxtc: the orders a mechanic worked on, each once; "合计" counts mechanic–order pairs.
    return {QStringLiteral("WITH g AS (SELECT coalesce(x.wx_man, '') AS xm, sum(x.man_haur) AS gshj, sum(x.wxgsjine) AS gsfhj, "
                           "count(DISTINCT x.wx_no) AS wxtc FROM wx_xmtab x JOIN wx_expense e ON e.wx_no = x.wx_no") +
                w.where() +
                QStringLiteral(" GROUP BY coalesce(x.wx_man, '')) "
                               "SELECT ord, xm, round2(gshj) AS gshj, round2(gsfhj) AS gsfhj, wxtc FROM (SELECT 0 AS ord, * FROM g "
                               "UNION ALL SELECT 1, '合计', sum(gshj), sum(gsfhj), sum(wxtc) FROM g) t ORDER BY 1, 2"),
            w.values()};
}

// The same settled conditions as mechanics, so the items add up to that mechanic's row. The name
// is trimmed and matched against the coalesced name, so "" finds the nameless items.
QPair<QString, QVariantList> mechanicItems(const QString &name, const QDate &from, const QDate &to)
{
    SqlFilter w;
    w.add(QStringLiteral("coalesce(x.wx_man, '') = ?"), {name.trimmed()});
    w.add(QStringLiteral("e.jszt = '已结'"));
    w.days(QStringLiteral("e.js_date"), from, to);
    // Items are listed per order, in the order of their id.
    return {QStringLiteral("SELECT x.xmdm, x.xmmc, x.man_haur, x.wxgsjine, x.wxwg_date, x.wx_no, r.cpcode FROM wx_xmtab x "
                           "JOIN wx_expense e ON e.wx_no = x.wx_no JOIN wx_receive r ON r.wx_no = x.wx_no") +
                w.where() + QStringLiteral(" ORDER BY x.wx_no, x.id"),
            w.values()};
}

} // namespace RepairReports
