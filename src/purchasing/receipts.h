#pragma once

#include "core/lists.h"

#include "core/documenttotals.h"
#include "core/result.h"
#include "inventory/stockledger.h"
#include "printing/reportlayout.h"
#include "masterdata/parts.h"
#include "masterdata/warehouses.h"

#include <QDateTime>

// Inbound receipts (rkmxsum, rkmx): parts in from a supplier, priced from the warehouse's bands.
struct ReceiptLine : PartFields
{
    double rkqty = 0, rkdj = 0;
    StockPrices prices;
    double rkjine = 0, sl = 0, se = 0, rkjine_hs = 0; // filled by the invoice-type step
};

struct ReceiptHeader
{
    QString mode = QStringLiteral("RK"); // RK new, XG a held receipt changed, CG from a purchase order
    QString rkNo;                        // the held receipt's number (XG)
    QString rkDate;                      // "yyyy-MM-dd HH:mm:ss" as shown
    QString gcode, gname, glxr, glxphone, rkremark, fplb, cgName, cgNo;
    double shl = 0;
    int kfcode = 0;
    qlonglong rev = 0; // the held receipt's revision as loaded (XG)
};

// A line of a return to the supplier: the stock row picked (its cost kept, whatever price is
// typed) and the quantity and price given back.
struct SupplierReturnLine : PartFields
{
    double rkqty = 0, rkdj = 0;
    double cost = 0; // the picked stock row's cost: the lot drawn from in cost-lot mode
};

namespace Receipts {

// Registers the receipts' integrity checks.
void registerAll();

// Band prices: every band with ks_je ≤ unitPrice ≤ js_je sets the four prices from `base`
// (rounded, ties to even); the last matching band wins; no match leaves `current` as it is.
StockPrices bandPrices(const QList<WarehouseBand> &bands, double base, double unitPrice, StockPrices current);
QList<WarehouseBand> bands(const QSqlDatabase &db, int kfcode);

struct StockRow
{
    bool exists = false;
    double qty = 0, cost = 0;
    StockPrices prices;
};
StockRow stockRow(const QSqlDatabase &db, const StockKey &key);

// The selling-price rule (softcheck.rksjfs): 0 keep the stock row's prices (bands when it has
// no cost), 1 bands on the new price, 2 bands on the moving average cost (the unit price when
// stock + quantity is not above 0). Where no band matches, the line keeps `current`, its own
// prices.
StockPrices proposePrices(int rule, const QList<WarehouseBand> &bands, double unitPrice, double quantity,
                          const StockRow &stock, const StockPrices &current);

// The invoice-type step: drops incomplete lines and lines without an amount, fills the line
// tax fields and returns the totals (tax on the total).
DocumentTotals applyInvoiceType(QList<ReceiptLine> &lines, double rate);

// "价格调整": lines whose unit price lies strictly between the bounds get factor × unit price for
// each chosen price (unrounded); amounts stay. Returns the lines changed.
struct PriceAdjustment
{
    double low = 0, high = 0;
    bool retail = false, wholesale = false, agent = false;
    double retailFactor = 0, wholesaleFactor = 0, agentFactor = 0;
};
int adjustPrices(QList<ReceiptLine> &lines, const PriceAdjustment &a);

// "单据完成" of a new receipt (RK, CG): number, lines, inbound postings, header, month flag,
// and, when receipts count towards payables, the payable entry — one transaction.
Completion complete(const QSqlDatabase &db, ReceiptHeader header, QList<ReceiptLine> lines, const QString &operatorName);
// "单据完成" of a held receipt (XG): header and lines rewritten, stock untouched; refused when the
// receipt was executed or deleted meanwhile.
Completion completeChange(const QSqlDatabase &db, ReceiptHeader header, QList<ReceiptLine> lines,
                          const QString &operatorName);

// 配件退库's totals of the positive pending lines (each amount rounded), tax on the total.
DocumentTotals returnTotals(const QList<SupplierReturnLine> &lines, double rate);
// "完成" of a return to the supplier: "请输入配件信息。", "供应商、发票类型不能为空。"; the "RK" number
// drawn inside the transaction, each line a guarded issue (cost-lot mode: from the picked lot),
// the negative document, the payable lowered when receipts count towards payables. The lines
// stay positive: the document is written from a negated copy.
Completion completeReturn(const QSqlDatabase &db, const ReceiptHeader &header, const QList<SupplierReturnLine> &lines,
                          const QString &operatorName);
// The lines as rows of the screen's list, and back.
QVariantMap returnRow(const SupplierReturnLine &l);
SupplierReturnLine returnFromRow(const QVariantMap &row);

// 入库单执行入库: the held receipts (rkjd = 1).
ListDefinition heldList();
// "执行入库" of a held receipt by its own operator ("非本单据操作员。"): held no more, the payable
// when it counts, every line posted without a requisition price; "提交失败。" when it is no longer
// held (executed or deleted meanwhile) or on any error; a stock refusal as the stock ledger says.
Completion execute(const QSqlDatabase &db, const QString &rkNo, const QString &operatorName);
// "单据删除" of a held receipt by its own operator; "删除失败。" when it is no longer held.
Outcome removeHeld(const QSqlDatabase &db, const QString &rkNo, const QString &operatorName);

// 配件入库/退库查询: the lines of posted receipts and returns with their header's columns, as
// the sales query.
QPair<QString, QVariantList> linesQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to);

// The receipt's print data: frxsum (its header row) and frxmx (its lines).
Report::DataSets printData(const QSqlDatabase &db, const QString &rkNo);

} // namespace Receipts

// A line as a row of the screen's line list (the line table's columns), and back.
QVariantMap toRow(const ReceiptLine &l);
ReceiptLine fromRow(const QVariantMap &r);
