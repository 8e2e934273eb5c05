#pragma once

#include "core/result.h"
#include "printing/reportlayout.h"
#include "masterdata/parts.h"

#include <QDate>
#include <QSqlDatabase>

// Material requisitions for repair orders (pjllmxsum, pjllmx, prefix "LL"): parts out of stock
// onto an order; material returns are the same documents with negative quantities.
struct RequisitionLine : PartFields
{
    int kfcode = 0;
    QString hplace, rkNo;
    double llqty = 0, llprice = 0, costprice = 0;
};

struct RequisitionHeader
{
    QString llDate, wxNo, khmc, khcode, cpcode, jbr, remark;
};

namespace Requisitions {

// Registers the requisitions' integrity checks.
void registerAll();

// Line amount: quantity × price, rounded to two decimals.
double lineAmount(const RequisitionLine &l);
// A line as a grid row (the fields of pjllmx, lljine computed) and back.
QVariantMap toRow(const RequisitionLine &l);
RequisitionLine fromRow(const QVariantMap &row);

// 完成 of a requisition: for an order still "在修" ("提交失败。" otherwise), every line a guarded
// issue (a shortage gives the stock ledger's refusal), lines and header, the month flag.
// "维修单号、领料人不能为空。" before anything.
Completion complete(const QSqlDatabase &db, const RequisitionHeader &h, const QList<RequisitionLine> &lines,
                    const QString &operatorName);

// What is still out on an order per stock position: requisitioned less returned, above 0.
// Lines with llqty = the quantity out (and the price and cost of the requisition).
QList<RequisitionLine> outstanding(const QSqlDatabase &db, const QString &wxNo);
// 完成 of a return: quantities > 0 given back (stored negative), each at most what is still out
// on the order, read inside the transaction ("数量不能为零，且退料数量不能大于总领料数量"), put back
// into stock. "领料人不能为空。".
Completion completeReturn(const QSqlDatabase &db, const RequisitionHeader &h, const QList<RequisitionLine> &lines,
                          const QString &operatorName);

// The customer's last requisition price of the part, newest first (0: none).
double lastPrice(const QSqlDatabase &db, const QString &khcode, const QString &pjcode, const QString &parea);
// 领料总量: the part's net quantity on the order, every warehouse, returns included.
double netQuantity(const QSqlDatabase &db, const QString &wxNo, const QString &pjcode, const QString &parea);

// 维修退料's search: the requisition lines of an order still "在修" and its customer, by number,
// part code and name contained, requisition day between `from` and `to`.
struct ReturnFilter
{
    QString wxNo, khmc, llNo, pjcode, pjname;
    QDate from, to;
};
QPair<QString, QVariantList> returnableQuery(const ReturnFilter &f);

// 维修领料查询: requisition and return lines with their header's columns, as the sales query.
QPair<QString, QVariantList> linesQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to);

// The data sets of the printed 领料单 / 退料单: frxllsum (the header) and frxllmx (the lines).
Report::DataSets printData(const QSqlDatabase &db, const QString &llNo);

} // namespace Requisitions
