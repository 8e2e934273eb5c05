#pragma once

#include "core/result.h"
#include "masterdata/parts.h"
#include "printing/reportlayout.h"

#include <QDate>
#include <QSqlDatabase>

// Purchase orders (stockordermx, stockorder, prefix "CG"): what is ordered from a supplier; they
// move neither stock nor payables. Only the operator who saved one may reopen or delete it.
struct PurchaseLine : PartFields
{
    QString pinpai;
    double mbzsl = 0, cgqty = 0, cgdj = 0;
    double amount() const; // cgjine: round2(cgqty × cgdj)
};

struct PurchaseHeader
{
    QString cgNo; // a reopened order's ("DK"); empty for a new one ("XJ")
    QString cgDate, gcode, gname, glxr, glxphone, remark, cgName;
    qlonglong rev = 0; // a reopened order's revision as read
};

namespace PurchaseOrders {

QVariantMap toRow(const PurchaseLine &l);
PurchaseLine fromRow(const QVariantMap &row);
double total(const QList<PurchaseLine> &lines);
// "采购单中已存在此配件。", "采购数量，采购单价不能为零。".
QString checkLine(const QList<PurchaseLine> &listed, const PurchaseLine &line);

// "完成": "供应商名称、采购员不能为空。"; a new order's number drawn inside the transaction; a
// reopened one keeps number and date, its lines replaced, only while it is still there and its
// operator's ("提交失败。").
Completion save(const QSqlDatabase &db, PurchaseHeader header, const QList<PurchaseLine> &lines, const QString &operatorName);
// "单据删除" of one's own order: "非本操作员。", "删除失败。".
Outcome remove(const QSqlDatabase &db, const QString &cgNo, const QString &operatorName);

// The orders by number, supplier code and name (or pinyin), on days from..to (no range when a
// day is invalid).
QPair<QString, QVariantList> query(const QString &cgNo, const QString &gcode, const QString &supplier, const QDate &from, const QDate &to);
PurchaseHeader read(const QSqlDatabase &db, const QString &cgNo, QString *operatorName);
QList<PurchaseLine> lines(const QSqlDatabase &db, const QString &cgNo);
Report::DataSets printData(const QSqlDatabase &db, const QString &cgNo);

// 配件采购's proposal (pjcgcx;1, or pjcgcx_nokf;1 for every warehouse when `kfcode` is 0): parts
// with safety stock, stock and what left stock from `from` to `to` (sales and requisitions net of
// their returns).
QPair<QString, QVariantList> proposalQuery(int kfcode, const QString &series, const QString &model, const QDate &from, const QDate &to,
                                           const QString &text, bool inUseOnly);
// 历史入库 (CG_rkqk;1): the part's receipts.
QPair<QString, QVariantList> historyQuery(const QString &pjcode, const QString &parea);
// What is still to come of an order (CG_drkd;1): each line less what receipts of the order took of
// the part; lines with nothing left are left out. Throws SqlError.
QList<PurchaseLine> toReceive(const QSqlDatabase &db, const QString &cgNo);

// Registers the purchasing saved queries.
void registerAll();

} // namespace PurchaseOrders
