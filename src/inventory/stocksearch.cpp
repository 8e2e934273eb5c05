/*
 * Builds the stock search SQL for one warehouse: catalog rows joined to their stock rows, the
 * search text matched against code, name and pjnamepy, plus origin when asked. In catalog mode the
 * join is LEFT, so parts without stock still show, and no quantity filter applies.
 */
#include "inventory/stocksearch.h"

#include "core/sqlfilters.h"
#include "inventory/stockmaintenance.h"

namespace StockSearch {

QPair<QString, QVariantList> sql(const StockQuery &q)
{
    QString join = QStringLiteral(" JOIN pjkctabx k ON k.pjcode = d.pjcode AND k.parea = d.parea AND k.kfcode = ?");
    if (q.costLot && q.catalog)
        join += QStringLiteral(" AND k.costprice = d.costprice");
    else if (q.costLot) // a lot whose cost has no catalog row (a transfer's) shows with the part's first
        join = QStringLiteral(" JOIN pjkctabx k ON k.kfcode = ? AND ") + StockMaintenance::catalogOfStock();
    // Bound values follow placeholder order in the text: the warehouse name in the SELECT list
    // precedes the join's kfcode, then come the filter's values.
    QVariantList values = {q.warehouseName, q.kfcode};
    SqlFilter f;
    f.contains(QStringLiteral("d.chexi"), q.series);
    f.contains(QStringLiteral("d.chexing"), q.model);
    QStringList matched = {QStringLiteral("d.pjcode"), QStringLiteral("d.pjname"), QStringLiteral("d.pjnamepy")};
    if (q.catalog || q.byOrigin)
        matched << QStringLiteral("d.parea");
    f.contains(matched, q.text);
    if (!q.catalog && !q.withZero)
        f.add(QStringLiteral("k.qty > 0"));
    values << f.values();
    const QString text = QStringLiteral(
        "SELECT d.pjcode, d.pjname, d.parea, d.chexi, d.chexing, d.units, d.hplace, d.tongyong, d.wdprice, d.sastock, "
        "d.weight, k.qty, k.costprice, k.xsprice, k.pfprice, k.dlprice, k.llprice, k.rk_no, CAST(? AS text) AS kfname FROM pjdata d") +
        (q.catalog ? QStringLiteral(" LEFT") : QString()) + join + f.where() +
        (q.catalog ? QStringLiteral(" ORDER BY d.pjcode, d.parea") : QStringLiteral(" ORDER BY k.pjcode, k.id"));
    return {text, values};
}

} // namespace StockSearch
