#pragma once

#include "core/lists.h"
#include "core/result.h"

#include <QSqlDatabase>

// 库存维护 and 库存报警: stock rows with their catalog data. Each stock row meets one catalog row:
// the one of its cost (cost lots), else the part's first.
struct StockFilter
{
    int kfcode = 0; // 0: every warehouse
    QString series, model, pjcode, pjname, parea;
    bool withZero = false; // unticked: qty ≠ 0, negative rows included
};

namespace StockMaintenance {

ListDefinition list();
QPair<QString, QVariantList> query(const StockFilter &f);

// "价格修改": the position's three selling prices (every lot), its requisition price 0.
Outcome changePrices(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea, double xsprice, double pfprice,
                     double dlprice);
// "价格通调": "请选择仓库、价格调整方式。", "加价率不能为0，请输入完整。", "调整完成。",
// "提交失败，请检查录入是否有误。".
enum class Base { None, Cost, Reference };
Outcome reprice(const QSqlDatabase &db, int kfcode, Base base, double retail, double wholesale, double agent, const QString &series,
                const QString &model);
// "数据删除": "存在库存不能删除。" while the position holds stock; an empty position goes, a
// negative one stays.
Outcome removeEmpty(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea);

// 库存报警 (the list `kcbj`): positions whose stock (lots summed) is below the part's safety stock.
ListDefinition alarmList();
int alarmCount(const QSqlDatabase &db);

void registerAll();

} // namespace StockMaintenance
