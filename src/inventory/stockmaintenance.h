#pragma once

#include "core/lists.h"
#include "core/result.h"

#include <QDate>
#include <QDateTime>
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

// The join condition of catalog rows `d` to stock rows `k`: the row of the lot's cost, else the
// part's first, so that each stock row appears once.
QString catalogOfStock();
// The stock row's warehouse name as the column `kfname` (depot read through its distinct names).
QString warehouseName();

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
// negative one stays. With stock kept by cost lot, `cost` names the lot: an empty lot goes while
// another lot of the part still holds stock.
Outcome removeEmpty(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea,
                    std::optional<double> cost = std::nullopt);

// 库存报警 (the list `kcbj`): positions whose stock (lots summed) is below the part's safety stock.
ListDefinition alarmList();
int alarmCount(const QSqlDatabase &db);

// 库存盘点: the warehouse's stock rows with an empty 盘点数 (pds) for the count.
QPair<QString, QVariantList> stocktakeQuery(int kfcode, const QString &series, const QString &model);
// 库存修正's lookup: the warehouse's stock rows whose code contains `code`.
QPair<QString, QVariantList> positionsQuery(int kfcode, const QString &code);
// Past corrections of a warehouse by part, on days from..to (no range when a day is invalid).
QPair<QString, QVariantList> correctionsQuery(int kfcode, const QString &pjcode, const QString &pjname, const QString &parea,
                                              const QDate &from, const QDate &to);
// The quantity of the one stock row of a position; false when there is not exactly one.
bool singleRow(const QSqlDatabase &db, int kfcode, const QString &pjcode, const QString &parea, double *qty);

struct Correction
{
    QString xzNo; // the time the dialog opened, "yyyyMMddHHmmss"
    int kfcode = 0;
    QString pjcode, parea;
    double shown = 0; // 当前库存 as the dialog showed it
    QString counted, reason;
};
// "确定" of 库存修正: "修正值、说明不能空。"; the quantity set and the correction logged in one
// transaction, only while the position still holds what the dialog showed
// ("当前库存已变动，请重新查询后再修正。"); "修正失败，请检查输入信息。" otherwise.
Outcome correct(const QSqlDatabase &db, const Correction &c, const QDateTime &now);

void registerAll();

} // namespace StockMaintenance
