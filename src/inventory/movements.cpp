/*
 * Builds the SQL text and positional values of read-only warehouse reports, and callers run each
 * returned pair. summaryQuery tags rows from receipts, sales, requisitions, both sides of
 * transfers and current stock, pivots them per part and works the opening balance back from stock.
 * partQuery lists one part's movements with a running balance, and catalogQuery is its part
 * lookup. slowFastQuery only binds parameters to the saved query KC_zxfx, which registerAll must
 * have added first.
 */
#include "inventory/movements.h"

#include "core/connection.h"
#include "core/savedqueries.h"
#include "core/sqlfilters.h"
#include "inventory/stockmaintenance.h"

namespace Movements {

namespace {
// Dates go out as yyyy-MM-dd text, the form KC_zxfx compares against the stored date text.
QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

QPair<QString, QVariantList> summaryQuery(int kfcode, const QDate &from, const QDate &to)
{
    QStringList parts;
    QVariantList values;
    // One tagged branch of the movements: its rows of the warehouse on the days asked for.
    const auto branch = [&](const QString &select, const QString &warehouse, const QString &stamp, const QString &more = {}) {
        SqlFilter f;
        f.add(warehouse + QStringLiteral(" = ?"), {kfcode});
        // An empty stamp leaves the branch unlimited by date, which the stock branch needs.
        if (!stamp.isEmpty())
            f.days(stamp, from, to);
        if (!more.isEmpty())
            f.add(more);
        parts << select + f.where();
        values << f.values();
    };
    // Receipts (tag 1) are filtered on the header's warehouse and date, and headers with rkjd = 1
    // are left out.
    branch(QStringLiteral("SELECT m.pjcode, m.parea, 1 AS t, m.rkqty AS q, round2(m.rkqty * m.rkdj) AS je FROM rkmx m "
                          "JOIN rkmxsum s ON s.rk_no = m.rk_no"),
           QStringLiteral("s.kfcode"), QStringLiteral("s.rk_date"), QStringLiteral("coalesce(s.rkjd, 0) <> 1"));
    // Sales and requisitions share tag 2 and are valued at the line's costprice, not at the sale
    // price.
    branch(QStringLiteral("SELECT m.pjcode, m.parea, 2, m.xsqty, round2(m.xsqty * m.costprice) FROM pjxsmx m "
                          "JOIN pjxsmxsum s ON s.xs_no = m.xs_no"),
           QStringLiteral("m.kfcode"), QStringLiteral("s.xs_date"));
    branch(QStringLiteral("SELECT m.pjcode, m.parea, 2, m.llqty, round2(m.llqty * m.costprice) FROM pjllmx m "
                          "JOIN pjllmxsum s ON s.ll_no = m.ll_no"),
           QStringLiteral("m.kfcode"), QStringLiteral("s.ll_date"));
    // The same transfer line counts as tag 3 in its source warehouse (ykfcode) and as tag 4 in its
    // target (xkfcode), only while bj = 0.
    branch(QStringLiteral("SELECT pjcode, parea, 3, dbqty, round2(dbqty * dbdj) FROM dbmx"), QStringLiteral("ykfcode"),
           QStringLiteral("db_date"), QStringLiteral("bj = 0"));
    branch(QStringLiteral("SELECT pjcode, parea, 4, dbqty, round2(dbqty * dbdj) FROM dbmx"), QStringLiteral("xkfcode"),
           QStringLiteral("db_date"), QStringLiteral("bj = 0"));
    // Current stock (tag 5) takes no date filter, so it is today's quantity whatever the period.
    branch(QStringLiteral("SELECT pjcode, parea, 5, qty, round2(qty * costprice) FROM pjkctabx"), QStringLiteral("kfcode"), {});

    // Tags: 1 in, 2 out, 3 transferred out, 4 transferred in, 5 in stock.
    const auto sums = [](int tag, const char *qty, const char *amount) {
        // For example, sums(1, "rks", "rkje") yields sum(CASE WHEN t = 1 THEN q END) AS rks, with
        // the rounded amount as rkje. A part with no tag-1 row gets NULL, hence the coalesce calls
        // below.
        return QStringLiteral("sum(CASE WHEN t = %1 THEN q END) AS %2, round2(sum(CASE WHEN t = %1 THEN je END)) AS %3")
            .arg(tag)
            .arg(QLatin1String(qty), QLatin1String(amount));
    };
    // Opening = stock − transfers in + transfers out + outbound − inbound. With jcs 10, rks 6, cks
    // 4 and no transfers, qcs = 10 − 6 + 4 = 8. pjdata is grouped by code and origin so that
    // repeated catalog rows cannot multiply a part. The 合计 row has ord 1, so ORDER BY 1, 2, 4 puts
    // it after every part.
    const QString text =
        QStringLiteral("WITH mv AS (") + parts.join(QStringLiteral(" UNION ALL ")) +
        QStringLiteral("), g AS (SELECT pjcode, parea, ") +
        QStringList{sums(1, "rks", "rkje"), sums(2, "cks", "ckje"), sums(3, "dcs", "dcje"), sums(4, "drs", "drje"),
                    sums(5, "jcs", "jcje")}
            .join(QStringLiteral(", ")) +
        QStringLiteral(
            " FROM mv GROUP BY pjcode, parea), "
            "r AS (SELECT g.*, d.pjname, "
            "round2(coalesce(jcs, 0) - coalesce(drs, 0) + coalesce(dcs, 0) + coalesce(cks, 0) - coalesce(rks, 0)) AS qcs, "
            "round2(coalesce(jcje, 0) - coalesce(drje, 0) + coalesce(dcje, 0) + coalesce(ckje, 0) - coalesce(rkje, 0)) AS qcje "
            "FROM g LEFT JOIN (SELECT pjcode AS dcode, parea AS darea, min(pjname) AS pjname FROM pjdata GROUP BY pjcode, parea) d "
            "ON d.dcode = g.pjcode AND d.darea = g.parea WHERE coalesce(rkje, 0) <> 0 OR coalesce(ckje, 0) <> 0 OR coalesce(dcje, 0) <> 0 OR coalesce(drje, 0) <> 0 "
            "OR coalesce(jcje, 0) <> 0) "
            "SELECT 0 AS ord, pjcode, pjname, parea, qcs, qcje, rks, rkje, cks, ckje, dcs, dcje, drs, drje, jcs, jcje FROM r "
            "UNION ALL SELECT 1, '合计', NULL, NULL, NULL, round2(sum(qcje)), NULL, round2(sum(rkje)), NULL, round2(sum(ckje)), NULL, "
            "round2(sum(dcje)), NULL, round2(sum(drje)), NULL, round2(sum(jcje)) FROM r ORDER BY 1, 2, 4");
    return {text, values};
}

QPair<QString, QVariantList> partQuery(int kfcode, const QString &pjcode, const QString &parea)
{
    // The same warehouse, code and origin triple fills six WHERE clauses: five movement branches
    // and the stock subquery, 18 values in all.
    const QVariantList key = {kfcode, pjcode.trimmed(), parea.trimmed()};
    // The running balance adds d (+ for in, − for out) ordered by date, source and line id. On one
    // day, receipts come first, then sales, requisitions, transfers in and transfers out. The
    // stock row has ord 1 and sorts last.
    const QString text = QStringLiteral(
        "WITH mv AS ("
        "SELECT s.rk_no AS dh, s.gname AS zy, m.rkqty AS rsl, NULL AS csl, m.rkqty AS d, s.rk_date AS rq, 1 AS src, m.id AS seq "
        "FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no WHERE s.kfcode = ? AND m.pjcode = ? AND m.parea = ? "
        "UNION ALL SELECT s.xs_no, s.khmc, NULL, m.xsqty, -m.xsqty, s.xs_date, 2, m.id "
        "FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.kfcode = ? AND m.pjcode = ? AND m.parea = ? "
        "UNION ALL SELECT s.ll_no, s.khmc, NULL, m.llqty, -m.llqty, s.ll_date, 3, m.id "
        "FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE m.kfcode = ? AND m.pjcode = ? AND m.parea = ? "
        "UNION ALL SELECT db_no, '', dbqty, NULL, dbqty, db_date, 4, id FROM dbmx WHERE xkfcode = ? AND pjcode = ? AND parea = ? "
        "UNION ALL SELECT db_no, '', NULL, dbqty, -dbqty, db_date, 5, id FROM dbmx WHERE ykfcode = ? AND pjcode = ? AND parea = ?) "
        "SELECT 0 AS ord, row_number() OVER (ORDER BY rq, src, seq) AS n, dh, zy, rsl, csl, "
        "sum(d) OVER (ORDER BY rq, src, seq ROWS UNBOUNDED PRECEDING) AS jcs, rq FROM mv "
        "UNION ALL SELECT 1, 0, '当前库存数：', NULL, NULL, NULL, "
        "(SELECT coalesce(sum(qty), 0) FROM pjkctabx WHERE kfcode = ? AND pjcode = ? AND parea = ?), NULL ORDER BY 1, 2");
    QVariantList values;
    for (int i = 0; i < 6; ++i)
        values << key;
    return {text, values};
}

QPair<QString, QVariantList> catalogQuery(const QString &code)
{
    SqlFilter f;
    f.contains(QStringLiteral("pjcode"), code.trimmed());
    // Grouping by code and origin with min() names lists each part once, even when the catalog
    // repeats it.
    return {QStringLiteral("SELECT pjcode, min(pjname) AS pjname, parea, min(chexi) AS chexi, min(chexing) AS chexing FROM pjdata") +
                f.where() + QStringLiteral(" GROUP BY pjcode, parea ORDER BY pjcode, parea"),
            f.values()};
}

QPair<QString, QVariantList> slowFastQuery(int kfcode, const QDate &inFrom, const QDate &inTo, const QDate &outFrom,
                                           const QDate &outTo, int count, bool fast)
{
    // The named parameters are given with dates as day text and the direction as 0 or 1, under the
    // name KC_zxfx;1.
    return SavedQueries::positional(QStringLiteral("KC_zxfx;1"),
                                    {{QStringLiteral("@kfh"), kfcode},
                                     {QStringLiteral("@rksrq"), day(inFrom)},
                                     {QStringLiteral("@rjsrq"), day(inTo)},
                                     {QStringLiteral("@cksrq"), day(outFrom)},
                                     {QStringLiteral("@cjsrq"), day(outTo)},
                                     {QStringLiteral("@cl"), count},
                                     {QStringLiteral("@fx"), fast ? 1 : 0}});
}

// %1 takes StockMaintenance::warehouseName() in the select list, and %2 takes
// StockMaintenance::catalogOfStock() as the pjdata join condition. A received part with no
// outbound document counts as 0 through coalesce(ck.n, 0): with @fx 0 and @cl 1 it is kept as
// slow, and with @fx 1 it is never fast. Every stock row of a qualifying part is listed, so a part
// kept in cost lots can appear more than once.
void registerAll()
{
    // Days are "yyyy-MM-dd"; a stamp of the last day is below that day followed by '~'. @fx 0
    // keeps parts with fewer outbound documents than @cl (slow), 1 those with more (fast). The
    // parts received and the outbound documents per part are each read once from the periods'
    // date indexes, then met with the warehouse's stock rows.
    SavedQueries::add(
        QStringLiteral("KC_zxfx"),
        QStringLiteral(
            "WITH rk AS (SELECT DISTINCT m.pjcode, m.parea FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no "
            "WHERE s.kfcode = CAST(:kfh AS integer) AND coalesce(s.rkjd, 0) <> 1 AND s.rk_date >= CAST(:rksrq AS text) "
            "AND s.rk_date < CAST(:rjsrq AS text) || '~'), "
            "ck AS (SELECT pjcode, parea, count(*) AS n FROM (SELECT DISTINCT m.xs_no AS dh, m.pjcode, m.parea FROM pjxsmx m "
            "JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.kfcode = CAST(:kfh AS integer) AND m.xsqty > 0 "
            "AND s.xs_date >= CAST(:cksrq AS text) AND s.xs_date < CAST(:cjsrq AS text) || '~' "
            "UNION ALL SELECT DISTINCT m.ll_no, m.pjcode, m.parea FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
            "WHERE m.kfcode = CAST(:kfh AS integer) AND m.llqty > 0 AND s.ll_date >= CAST(:cksrq AS text) "
            "AND s.ll_date < CAST(:cjsrq AS text) || '~') x GROUP BY pjcode, parea) "
            "SELECT k.pjcode, d.pjname, k.parea, k.qty, k.costprice, d.chexing, d.chexi, d.hplace, %1 FROM pjkctabx k "
            "JOIN rk ON rk.pjcode = k.pjcode AND rk.parea = k.parea JOIN pjdata d ON %2 "
            "LEFT JOIN ck ON ck.pjcode = k.pjcode AND ck.parea = k.parea WHERE k.kfcode = CAST(:kfh AS integer) "
            "AND ((CAST(:fx AS integer) = 0 AND coalesce(ck.n, 0) < CAST(:cl AS integer)) "
            "OR (CAST(:fx AS integer) = 1 AND coalesce(ck.n, 0) > CAST(:cl AS integer))) "
            "ORDER BY k.pjcode, k.parea, k.id")
            .arg(StockMaintenance::warehouseName(), StockMaintenance::catalogOfStock()));
}

} // namespace Movements
