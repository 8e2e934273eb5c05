#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// 进货/销货对账 and 维修成本对账: documents over days as the invoices see them, then "合计".
namespace Reconciliation {

struct Filter
{
    QDate from, to;
    QString number, party, invoiceType;
    int kfcode = 0; // receipts only; 0: every warehouse
};

// Receipt and supplier-return headers, then "合计" (记录共计：n条, the sums of amount, tax and
// amount with tax). The first column `ord` orders the total last.
QPair<QString, QVariantList> receiptsQuery(const Filter &f);
// Sale and sales-return headers, one row per document, then "合计" with the cost of each return
// counted negative.
QPair<QString, QVariantList> salesQuery(const Filter &f);
// Orders settled on days from..to (with their js_date), by number.
QPair<QString, QVariantList> ordersQuery(const QDate &from, const QDate &to, const QString &khmc, const QString &wxNo,
                                         const QString &cpcode);
// The requisition lines of one order with cbje = llqty × costprice rounded, then "合计".
QPair<QString, QVariantList> costLinesQuery(const QString &wxNo);

} // namespace Reconciliation
