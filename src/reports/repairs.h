#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// 维修派单分类报表 (by repair-order category) and 维修工统计 (by mechanic): one statement per grid;
// "合计" its last row (column `ord` 1). Settled means a settlement with jszt "已结" dated in the
// range.
namespace RepairReports {

// ord, flmc, lc, gsf, llf, wjgf, qtfy, she, yhjine, ysjine, cbe, ssjine
QPair<QString, QVariantList> settled(const QDate &from, const QDate &to);
// ord, flmc, lc, llf, cbe: orders still open (not 已结, not 作废) with requisitions in the range.
QPair<QString, QVariantList> open(const QDate &from, const QDate &to);
// The orders behind one category ("" also finds those without one).
QPair<QString, QVariantList> settledOrders(const QString &flmc, const QDate &from, const QDate &to);
QPair<QString, QVariantList> openOrders(const QString &flmc, const QDate &from, const QDate &to);

// ord, xm, gshj, gsfhj, wxtc: the labour of settled orders per mechanic; wxtc counts the orders
// he worked on, "合计" the mechanic–order pairs.
QPair<QString, QVariantList> mechanics(const QDate &from, const QDate &to);
// One mechanic's labour items on those orders, with the plate.
QPair<QString, QVariantList> mechanicItems(const QString &name, const QDate &from, const QDate &to);

} // namespace RepairReports
