#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// 配件经营报表 (per customer) and 配件销售利润分析 (per part): what left one warehouse through sales
// and requisitions over days, returns netted, at what cost and for what amount. Each is one
// statement; the partial sums are a tagged UNION ALL, "合计" its last row (column `ord` 1).
namespace Outflow {

enum class Way { Both, Sales, Requisitions }; // 销售+领料, 销售, 领料

struct Filter
{
    int kfcode = 0;
    QDate from, to;
    QString customer;              // contained in the header's khmc
    QString series, model, part;   // contained in the line's chexi, chexing, pjname (per part only)
    Way way = Way::Both;
};

// ord, khmc, sl, cb, je, lr, lrl — by customer name.
QPair<QString, QVariantList> byCustomer(const Filter &f);
// ord, pjcode, pjname, parea, sl, cb, je, lr, lrl — by part code.
QPair<QString, QVariantList> byPart(const Filter &f);

} // namespace Outflow
