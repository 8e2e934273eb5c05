#pragma once

#include "core/documenttotals.h"
#include "core/result.h"
#include "masterdata/parts.h"
#include "printing/reportlayout.h"

#include <QDate>
#include <QSqlDatabase>

// Quotations (bjmxsum, bjmx, prefix "BJ"): parts offered to a customer at a price; neither stock
// nor balances move. Only the operator who saved one may reopen or delete it.
struct QuotationLine : PartFields
{
    int kfcode = 0;
    QString hplace, rkNo;
    double bjqty = 0, bjprice = 0, costprice = 0;
    double bjjine = 0, sl = 0, se = 0, bjjine_hs = 0; // filled by the invoice-type step
};

struct QuotationHeader
{
    QString bjNo; // a reopened quotation's; empty for a new one
    QString bjDate, khmc, khcode, lxr1, lxphone1, fplx, jbr, remark;
    double shl = 0;
    qlonglong rev = 0; // a reopened quotation's revision as read
};

namespace Quotations {

QVariantMap toRow(const QuotationLine &l);
QuotationLine fromRow(const QVariantMap &row);

// Line taxes (each rounded), amounts unrounded (3 × 0.335 = 1.005), the tax on the total.
DocumentTotals applyInvoiceType(QList<QuotationLine> &lines, double rate);
// "报价数量不能为0。", the stock and floor check of a sale without tolerance, "此配件已存在报价单中。".
QString checkLine(const QList<QuotationLine> &listed, const QuotationLine &line, double stock, double floor);

// "完成": a new quotation gets its number inside the transaction; a reopened one keeps number and
// date, its lines replaced, only while it is still there and its operator's ("提交失败").
// "客户名称、发票类型不能为空。" before anything.
Completion save(const QSqlDatabase &db, QuotationHeader header, QList<QuotationLine> lines, const QString &operatorName);
// "单据删除" of one's own quotation: "非本操作员。", "删除失败。".
Outcome remove(const QSqlDatabase &db, const QString &bjNo, const QString &operatorName);

// The quotations of existing customers by number, customer code and name (or pinyin), saved on
// days from..to (no day range when either is invalid).
QPair<QString, QVariantList> query(const QString &bjNo, const QString &khcode, const QString &customer, const QDate &from,
                                   const QDate &to);
QuotationHeader read(const QSqlDatabase &db, const QString &bjNo, QString *operatorName);
QList<QuotationLine> lines(const QSqlDatabase &db, const QString &bjNo);
// frxsum (the header) and frxmx (the lines).
Report::DataSets printData(const QSqlDatabase &db, const QString &bjNo);

// Registers the saved customer lookup khcx;1.
void registerAll();

} // namespace Quotations
