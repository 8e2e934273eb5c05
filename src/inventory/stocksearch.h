#pragma once

#include <QPair>
#include <QString>
#include <QVariantList>

// The part search of the document screens: catalog rows joined to one warehouse's stock rows.
// In cost-lot mode a part has a catalog row and a stock row per cost price, so the join takes
// the cost as well and every lot shows once.
struct StockQuery
{
    bool catalog = false; // every catalog part, with its stock when it has some (receipts)
    int kfcode = 0;
    QString series, model, text;
    bool withZero = true; // stock rows of quantity 0 too
    bool costLot = false;
    bool byOrigin = false; // the text is looked for in the origin too (always for the catalog)
    QString warehouseName; // given back on every row as kfname (the transfer's 源仓库)
};

namespace StockSearch {
// Fields: pjcode pjname parea chexi chexing units hplace tongyong wdprice sastock weight, and of
// the stock row qty costprice xsprice pfprice dlprice llprice rk_no, and kfname.
QPair<QString, QVariantList> sql(const StockQuery &q);
} // namespace StockSearch
