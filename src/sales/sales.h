#pragma once

#include "core/documenttotals.h"
#include "core/result.h"
#include "masterdata/parts.h"
#include "printing/reportlayout.h"

// Parts sales (pjxsmxsum, pjxsmx): stock rows of one warehouse sold to a customer.
struct SaleLine : PartFields
{
    int kfcode = 0;
    QString hplace, rkNo;
    double xsqty = 0, xsprice = 0, costprice = 0;
    double xsjine = 0, sl = 0, se = 0, xsjine_hs = 0;
};

struct SaleHeader
{
    QString xsDate, khmc, khcode, fplx, jbr, xsremark;
    double shl = 0;
};

namespace Sales {

// Registers the sales' integrity checks.
void registerAll();

// The operator's floor: cost × (1 + markup %), rounded; no floor (0) without a markup.
double floorPrice(double cost, int markupPercent);
int operatorMarkup(const QSqlDatabase &db, const QString &operatorNo);
// Empty when the line may go in, else the message to show.
QString checkLine(double quantity, double price, double stock, double floor, int markupPercent);
// checkLine for a stock row, with the operator's markup on its cost as the floor.
QString checkStockLine(const QSqlDatabase &db, const QString &operatorNo, double quantity, double price, double stock, double cost);
// The same stock row twice (with its cost in cost-lot mode)?
bool alreadyListed(const QList<SaleLine> &lines, const SaleLine &line, bool costLot);
// 配件销售/退货查询: sale and return lines with their header's columns, each (column, text)
// contained, in warehouse `kfcode` (0: any), on days from..to.
QPair<QString, QVariantList> linesQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to);
// The customer's most recent price for the part; 0 when never sold to him.
double lastPrice(const QSqlDatabase &db, const QString &khcode, const QString &pjcode, const QString &parea);

// Line taxes, and the totals (tax on the amount, cost of goods; a return's cost is not rounded
// per line).
DocumentTotals applyInvoiceType(QList<SaleLine> &lines, double rate, bool costPerLineRounded = true);

// "完成": number, guarded issues, lines, header, receivable (when sales count towards
// receivables), month flag — one transaction.
Completion complete(const QSqlDatabase &db, SaleHeader header, QList<SaleLine> lines, const QString &operatorName);
Report::DataSets printData(const QSqlDatabase &db, const QString &xsNo);

// Sales returns: XS documents with negative quantities.
// 购货总量: what the customer bought of the part, returns counted, every warehouse and document.
double boughtTotal(const QSqlDatabase &db, const QString &khcode, const QString &pjcode, const QString &parea);
// 配件退货's search: sale and return lines with their header and warehouse name.
QPair<QString, QVariantList> soldQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to);
// "完成" of a return: at most what the customer bought of each part (read inside the transaction;
// "数量不能为零，且退货数量不能大于客户总购买数量：" and what was bought), the parts put back, the
// negative document with the sale's member number, the receivable lowered when sales count
// towards receivables. The lines stay positive: the document is written from a negated copy.
Completion completeReturn(const QSqlDatabase &db, SaleHeader header, QList<SaleLine> lines, const QString &hyNo,
                          const QString &operatorName);

} // namespace Sales

// A line as a row of the screen's line list (the line table's columns), and back.
QVariantMap toRow(const SaleLine &l);
SaleLine saleFromRow(const QVariantMap &r);
