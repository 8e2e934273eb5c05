#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// 配件业务员销售报表 and 配件汇总分析报表 over the saved queries bb_ywyhz;1, bb_ywylrhz;1,
// bb_pjfx;1, bb_pjfxcx;1 and bb_pjfxcxing;1 (registered here). Each ends with "合计" (`ord` 1).
namespace Summaries {

// ord, jbr, xscb, xsje, lr, lrl: sales lines per salesperson whose name contains `name`, returns
// netted, requisitions left out.
QPair<QString, QVariantList> salespeople(const QString &name, const QDate &from, const QDate &to);
// ord, chexi, chexing, xscb, xsje, lr, lrl: one salesperson's sales by the lines' series (or model).
QPair<QString, QVariantList> salespersonBreakdown(const QString &jbr, bool byModel, const QDate &from, const QDate &to);

enum class By { Warehouse, Series, Model };
// By warehouse: ord, ckmc, kfcode, …; by series: ord, cx, …; by model: ord, cxing, …; then rkcb
// (posted receipts, supplier returns negative), xscb, xsje, llcb, llje, lr, lrl. `kfcode` 0:
// every warehouse.
QPair<QString, QVariantList> parts(By by, int kfcode, const QDate &from, const QDate &to);

void registerAll();

} // namespace Summaries
