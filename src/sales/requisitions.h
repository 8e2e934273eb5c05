#pragma once

#include "core/result.h"
#include "printing/reportlayout.h"
#include "masterdata/parts.h"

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

// The data sets of the printed 领料单 / 退料单: frxllsum (the header) and frxllmx (the lines).
Report::DataSets printData(const QSqlDatabase &db, const QString &llNo);

} // namespace Requisitions
