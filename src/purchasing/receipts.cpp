/*
 * Receipts are written in one of four ways, each inside a write transaction. complete posts a new
 * receipt to stock at once (rkjd 0). completeChange rewrites a held receipt (rkjd 1) without
 * touching stock, and execute later posts it and clears the flag. completeReturn writes a supplier
 * return as a negative posted document. Line pricing runs first: bands and stockRow feed
 * proposePrices, and applyInvoiceType drops unusable lines and fills tax before any write. Writes
 * to an existing receipt re-check its held flag, operator or revision inside the transaction, so a
 * stale screen fails rather than overwrites.
 */
#include "purchasing/receipts.h"

#include "core/sqlfilters.h"
#include "admin/integrity.h"

#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/revision.h"
#include "finance/partyledger.h"

#include <cmath>

namespace Receipts {

void registerAll()
{
    Integrity::add(QStringLiteral("receipts"), Integrity::wholeDocuments(QStringLiteral("rkmxsum"), QStringLiteral("rkmx"), QStringLiteral("rk_no"), QStringLiteral("入库单")));
}


StockPrices bandPrices(const QList<WarehouseBand> &bands, double base, double unitPrice, StockPrices current)
{
    // The loop does not stop at the first match, so with bands ordered by id the last matching one
    // wins. The bounds are inclusive: a unit price of exactly 100 matches both a 0–100 and a
    // 100–200 band, and the second applies.
    for (const WarehouseBand &b : bands)
        if (b.ks_je <= unitPrice && unitPrice <= b.js_je)
            current = StockPrices{Money::round2(b.xsjjv * base), Money::round2(b.pfjjv * base),
                                  Money::round2(b.lljjv * base), Money::round2(b.dljjv * base)};
    return current;
}

QList<WarehouseBand> bands(const QSqlDatabase &db, int kfcode)
{
    QList<WarehouseBand> out;
    // Ordered by id so that bandPrices' last-match rule gives the same band on every run; a
    // warehouse can have several depot rows, one per band.
    for (const QVariantList &r : Sql::rows(db,
                                           QStringLiteral("SELECT kfcode, kfname, ks_je, js_je, xsjjv, pfjjv, lljjv, dljjv FROM depot "
                                                          "WHERE kfcode = ? ORDER BY id"),
                                           {kfcode}))
        out << WarehouseBand{r.at(0).toInt(),    r.at(1).toString(),  r.at(2).toDouble(), r.at(3).toDouble(),
                             r.at(4).toDouble(), r.at(5).toDouble(), r.at(6).toDouble(), r.at(7).toDouble()};
    return out;
}

StockRow stockRow(const QSqlDatabase &db, const StockKey &key)
{
    StockRow s;
    // If several stock rows share the key, only the first by id is read.
    const QList<QVariantList> r = Sql::rows(db,
                                            QStringLiteral("SELECT qty, costprice, xsprice, pfprice, llprice, dlprice FROM pjkctabx "
                                                           "WHERE pjcode = ? AND parea = ? AND kfcode = ? ORDER BY id"),
                                            {key.pjcode, key.parea, key.kfcode});
    // With no row, exists stays false and qty and cost stay 0, which proposePrices treats as empty
    // stock.
    if (r.isEmpty())
        return s;
    s.exists = true;
    s.qty = r.first().at(0).toDouble();
    s.cost = r.first().at(1).toDouble();
    s.prices = StockPrices{r.first().at(2).toDouble(), r.first().at(3).toDouble(), r.first().at(4).toDouble(),
                           r.first().at(5).toDouble()};
    return s;
}

StockPrices proposePrices(int rule, const QList<WarehouseBand> &bands, double unitPrice, double quantity,
                          const StockRow &stock, const StockPrices &current)
{
    // Example for rule 2: 10 in stock at cost 5 plus 10 received at 7 gives base (50 + 70) / 20 =
    // 6. The band is still matched on the unit price 7, so a band with xsjjv 1.5 sets xsprice to
    // 9.00.
    switch (rule) {
    case 0:
        // A stock row with a non-zero cost keeps its prices even when a band would match; a
        // missing row or a zero cost falls through to bands on the unit price.
        if (stock.exists && stock.cost != 0)
            return stock.prices;
        return bandPrices(bands, unitPrice, unitPrice, current);
    case 2: {
        const double qty = stock.exists ? stock.qty : 0, cost = stock.exists ? stock.cost : 0;
        // When stock plus quantity is zero or negative, the average would divide by zero or flip
        // sign, so the unit price is used instead.
        const double base = qty + quantity > 0 ? (qty * cost + quantity * unitPrice) / (qty + quantity) : unitPrice;
        return bandPrices(bands, base, unitPrice, current);
    }
    // Rule 1 and any other value price from the unit price.
    default:
        return bandPrices(bands, unitPrice, unitPrice, current);
    }
}

DocumentTotals applyInvoiceType(QList<ReceiptLine> &lines, double rate)
{
    QList<ReceiptLine> kept;
    // l is a copy, so the caller's list changes only through the assignment after the loop, and
    // dropped lines are gone from it.
    for (ReceiptLine l : lines) {
        l.rkjine = Money::round2(l.rkqty * l.rkdj);
        // A line with an empty code, name or origin, or with an amount not above zero, is dropped;
        // !(x > 0) drops NaN as well.
        if (l.pjcode.trimmed().isEmpty() || l.pjname.trimmed().isEmpty() || l.parea.trimmed().isEmpty() || !(l.rkjine > 0))
            continue;
        l.sl = rate;
        // Example: 2 × 10.50 gives rkjine 21.00; at rate 0.13, se is 2.73 and rkjine_hs is 23.73.
        l.se = Money::round2(rate * l.rkjine);
        l.rkjine_hs = l.rkjine + l.se;
        kept << l;
    }
    lines = kept;
    DocumentTotals t;
    for (const ReceiptLine &l : lines)
        t.amount += l.rkjine;
    t.amount = Money::round2(t.amount);
    // Tax is taken on the rounded total, not summed from line taxes. Two lines of 0.04 at 0.13
    // each carry a line tax of 0.01, yet the document tax is round2(0.0104) = 0.01.
    t.tax = Money::round2(rate * t.amount);
    t.total = t.amount + t.tax;
    return t;
}

int adjustPrices(QList<ReceiptLine> &lines, const PriceAdjustment &a)
{
    int changed = 0;
    for (ReceiptLine &l : lines) {
        // Both bounds are exclusive, so a line priced exactly at low or high is left alone;
        // llprice is never adjusted here.
        if (!(l.rkdj > a.low && l.rkdj < a.high))
            continue;
        // The product is not rounded: a factor of 1.5 on 10.33 stores 15.495.
        if (a.retail)
            l.prices.xsprice = a.retailFactor * l.rkdj;
        if (a.wholesale)
            l.prices.pfprice = a.wholesaleFactor * l.rkdj;
        if (a.agent)
            l.prices.dlprice = a.agentFactor * l.rkdj;
        ++changed;
    }
    return changed;
}

namespace {

// The common failure result: not ok, no number, and the generic submit message.
Completion failed() { return {false, {}, QStringLiteral("提交失败。"), false}; }

void writeLines(const QSqlDatabase &db, const QString &number, const QList<ReceiptLine> &lines, double rate)
{
    QList<QVariantList> rows;
    for (const ReceiptLine &l : lines) {
        // Stored as computed, unrounded.
        const double amount = l.rkqty * l.rkdj, tax = rate * amount;
        // pjcode and parea are trimmed the same way as the stock keys in complete, so execute's
        // re-read of these rows builds matching keys.
        rows << QVariantList{number, l.pjcode.trimmed(), l.parea.trimmed(), l.pjname, l.units, l.chexi, l.chexing, l.rkqty, l.rkdj, amount,
                             rate, tax, amount + tax, l.prices.xsprice, l.prices.pfprice, l.prices.llprice, l.prices.dlprice};
    }
    Sql::insertRows(db, QStringLiteral("rkmx"),
                    {"rk_no", "pjcode", "parea", "pjname", "units", "chexi", "chexing", "rkqty", "rkdj", "rkjine", "sl", "se", "rkjine_hs",
                     "xsprice", "pfprice", "llprice", "dlprice"},
                    rows);
}

bool validate(const ReceiptHeader &h, const QList<ReceiptLine> &lines, Completion *out)
{
    // Called before applyInvoiceType, so a list that passes here can still be emptied by it; both
    // callers check again afterwards.
    if (lines.isEmpty()) {
        *out = {false, {}, QStringLiteral("请输入配件信息。"), false};
        return false;
    }
    if (h.gname.trimmed().isEmpty() || h.fplb.trimmed().isEmpty()) {
        *out = {false, {}, QStringLiteral("供应商、发票类型不能为空。"), false};
        return false;
    }
    return true;
}

} // namespace

Completion complete(const QSqlDatabase &db, ReceiptHeader h, QList<ReceiptLine> lines, const QString &operatorName)
{
    Completion c;
    // Checked before the transaction opens, so an invalid form draws no document number.
    if (!validate(h, lines, &c))
        return c;
    try {
        WriteTransaction tx(db);
        const DocumentTotals t = applyInvoiceType(lines, h.shl);
        // The invoice-type step dropped every line; returning here leaves the transaction
        // uncommitted and draws no number.
        if (lines.isEmpty())
            return {false, {}, QStringLiteral("请输入配件信息。"), false};
        const QString number = DocumentNumbers::draw(db, QStringLiteral("RK"));
        // A missing softsetup row gives an empty list whose value() calls read 0, which means
        // ordinary stock mode and no payable.
        const QVariantList settings = Sql::rows(db, QStringLiteral("SELECT pjdatasetup, jhyfbj FROM softsetup")).value(0);
        StockLedger ledger(db, settings.value(0).toInt() == 1 ? StockMode::CostLot : StockMode::Ordinary);
        QList<StockLedger::Inbound> postings;
        for (const ReceiptLine &l : lines)
            postings << StockLedger::Inbound{StockKey{l.pjcode.trimmed(), l.parea.trimmed(), h.kfcode}, l.rkqty, l.rkdj, l.rkqty * l.rkdj,
                                             l.prices};
        // Stock is posted before the header is inserted. An exception from here on leaves the
        // transaction uncommitted, so stock, header, lines and payable are either all written or
        // none are.
        ledger.inbound(postings, number);
        // Stored on the header so that execute, for held receipts, uses the decision made when the
        // receipt was written.
        const int yfbj = settings.value(1).toInt() == 1 ? 1 : 0;
        // rkjd is written as 0, so a receipt completed here is already posted and never appears in
        // the held list; cg_no is kept only in mode CG.
        Sql::change(db,
                  QStringLiteral("INSERT INTO rkmxsum (rk_no, rk_date, gcode, gname, glxr, glxphone, rkremark, hjjine, fplb, shl, she, "
                                 "hjjine_hs, cg_name, rkjd, kfcode, czy, cg_no, yfbj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                  {number, h.rkDate, h.gcode, h.gname.trimmed(), h.glxr, h.glxphone, h.rkremark.trimmed(), t.amount, h.fplb, h.shl, t.tax,
                   t.total, h.cgName.trimmed(), h.kfcode, operatorName, h.mode == QLatin1String("CG") ? h.cgNo : QString(), yfbj});
        writeLines(db, number, lines, h.shl);
        // Receipts that count towards payables add to the supplier's at once (as executing a
        // held receipt does).
        if (yfbj == 1)
            PartyLedger::payables().addEntry(db, number, h.gcode, h.gname.trimmed(), h.rkDate, t.amount);
        tx.commit();
        return {true, number, {}, false};
    } catch (const StockRefused &r) {
        // The stock ledger's refusal message is returned as is, with the fourth field set, unlike
        // in failed().
        return {false, {}, r.message(), true};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("receipt: ") + QString::fromStdString(e.what()));
        return failed();
    }
}

Completion completeChange(const QSqlDatabase &db, ReceiptHeader h, QList<ReceiptLine> lines, const QString &operatorName)
{
    Completion c;
    if (!validate(h, lines, &c))
        return c;
    try {
        WriteTransaction tx(db);
        // Totals and tax are recomputed from the edited lines, not taken from the loaded header.
        const DocumentTotals t = applyInvoiceType(lines, h.shl);
        if (lines.isEmpty())
            return {false, {}, QStringLiteral("请输入配件信息。"), false};
        // The flag is read afresh, so a setting changed since the receipt was held applies when it
        // is rewritten.
        const int yfbj = Sql::value(db, QStringLiteral("SELECT jhyfbj FROM softsetup"), {}, 0).toInt() == 1 ? 1 : 0;
        // Only a receipt still held may change: executed or deleted meanwhile, nothing is written.
        if (Sql::change(db,
                        QStringLiteral("UPDATE rkmxsum SET rk_date = ?, gcode = ?, gname = ?, glxr = ?, glxphone = ?, rkremark = ?, "
                                       "hjjine = ?, fplb = ?, shl = ?, she = ?, hjjine_hs = ?, cg_name = ?, rkjd = 1, kfcode = ?, czy = ?, "
                                       "yfbj = ? WHERE rk_no = ? AND rkjd = 1"),
                        {h.rkDate, h.gcode, h.gname.trimmed(), h.glxr, h.glxphone, h.rkremark.trimmed(), t.amount, h.fplb, h.shl, t.tax,
                         t.total, h.cgName.trimmed(), h.kfcode, operatorName, yfbj, h.rkNo}) != 1)
            return failed();
        // Changed at another workstation since it was loaded: this copy is not written over it.
        Revision::advance(db, QStringLiteral("rkmxsum"), QStringLiteral("rk_no"), h.rkNo, h.rev);
        // Lines are replaced as a whole; stock is not touched because a held receipt posts only
        // when executed.
        Sql::change(db, QStringLiteral("DELETE FROM rkmx WHERE rk_no = ?"), {h.rkNo});
        writeLines(db, h.rkNo, lines, h.shl);
        tx.commit();
        return {true, h.rkNo, {}, false};
    } catch (const Revision::Moved &) {
        return {false, {}, Revision::movedMessage, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("receipt: ") + QString::fromStdString(e.what()));
        return failed();
    }
}

DocumentTotals returnTotals(const QList<SupplierReturnLine> &lines, double rate)
{
    DocumentTotals t;
    // Unlike applyInvoiceType, nothing is dropped or checked here. Each line amount is rounded
    // before summing, and the sum is rounded again.
    for (const SupplierReturnLine &l : lines)
        t.amount += Money::round2(l.rkqty * l.rkdj);
    t.amount = Money::round2(t.amount);
    t.tax = Money::round2(rate * t.amount);
    t.total = t.amount + t.tax;
    return t;
}

QVariantMap returnRow(const SupplierReturnLine &l)
{
    // costprice carries the picked stock row's cost, which returnFromRow reads back into cost.
    QVariantMap row = {{"rkqty", l.rkqty}, {"rkdj", l.rkdj}, {"rkjine", Money::round2(l.rkqty * l.rkdj)}, {"costprice", l.cost}};
    l.putInto(row);
    return row;
}

SupplierReturnLine returnFromRow(const QVariantMap &r)
{
    SupplierReturnLine l;
    // Overwrites the default-constructed base with the shared part fields; the return fields are
    // set after it.
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.rkqty = r.value("rkqty").toDouble();
    l.rkdj = r.value("rkdj").toDouble();
    l.cost = r.value("costprice").toDouble();
    return l;
}

Completion completeReturn(const QSqlDatabase &db, const ReceiptHeader &h, const QList<SupplierReturnLine> &lines,
                          const QString &operatorName)
{
    // Here gcode, not gname, is required, unlike in validate for receipts.
    if (lines.isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    if (h.gcode.trimmed().isEmpty() || h.fplb.trimmed().isEmpty())
        return {false, {}, QStringLiteral("供应商、发票类型不能为空。"), false};
    // Computed before the transaction from the positive lines; the writes below negate the
    // results.
    const DocumentTotals t = returnTotals(lines, h.shl);
    try {
        WriteTransaction tx(db);
        const QString number = DocumentNumbers::draw(db, QStringLiteral("RK"));
        StockLedger ledger(db);
        QList<StockLedger::Outbound> postings;
        for (const SupplierReturnLine &l : lines)
            postings << StockLedger::Outbound{StockKey{l.pjcode.trimmed(), l.parea.trimmed(), h.kfcode}, l.rkqty,
                                              ledger.mode() == StockMode::CostLot ? std::optional<double>(l.cost) : std::nullopt};
        // Issued before any document row is written, so a StockRefused from the guarded issue
        // aborts with nothing committed.
        ledger.issue(postings, StockEndings::supplierReturn);
        for (const SupplierReturnLine &l : lines) {
            // Example: returning 2 at 10.00 with rate 0.13 writes rkqty −2, rkjine −20.00, se
            // −2.60 and rkjine_hs −22.60, all unrounded.
            const double qty = -l.rkqty, amount = l.rkdj * qty, tax = h.shl * amount;
            Sql::change(db,
                        QStringLiteral("INSERT INTO rkmx (rk_no, pjcode, parea, pjname, units, chexi, chexing, rkqty, rkdj, rkjine, sl, se, "
                                       "rkjine_hs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {number, l.pjcode.trimmed(), l.parea.trimmed(), l.pjname, l.units, l.chexi, l.chexing, qty, l.rkdj, amount, h.shl,
                         tax, amount + tax});
        }
        // The header holds the negated totals and rkjd 0. The negative hjjine is what receiptView
        // uses to show the document as a return.
        Sql::change(db,
                    QStringLiteral("INSERT INTO rkmxsum (rk_no, rk_date, gcode, gname, glxr, glxphone, rkremark, hjjine, fplb, shl, she, "
                                   "hjjine_hs, cg_name, rkjd, kfcode, czy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                    {number, h.rkDate, h.gcode, h.gname.trimmed(), h.glxr, h.glxphone, h.rkremark.trimmed(), -t.amount, h.fplb, h.shl,
                     -t.tax, -t.total, h.cgName.trimmed(), h.kfcode, operatorName});
        // The negative entry lowers what is owed to the supplier by the untaxed amount.
        if (Sql::value(db, QStringLiteral("SELECT jhyfbj FROM softsetup"), {}, 0).toInt() == 1)
            PartyLedger::payables().addEntry(db, number, h.gcode, h.gname.trimmed(), h.rkDate, -t.amount);
        tx.commit();
        return {true, number, {}, false};
    } catch (const StockRefused &r) {
        return {false, {}, r.message(), true};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("supplier return: ") + QString::fromStdString(e.what()));
        return failed();
    }
}

ListDefinition heldList()
{
    using F = RowsModel::Format;
    // kfname comes from a max() subquery because depot holds one row per band, so a plain join
    // would repeat each receipt once per band.
    return {QStringLiteral("held receipts"), QStringLiteral("待执行入库单："),
            {{"rk_no", "入库单号"}, {"gname", "供应商名称"}, {"fplb", "发票类型"}, {"hjjine", "入库金额", true, F::Money},
             {"she", "税额", true, F::Money}, {"hjjine_hs", "总金额", true, F::Money}, {"rk_date", "日期"}, {"cg_name", "采购员"},
             {"czy", "操作员"}, {"kfname", "仓库"}, {"rkremark", "备注"}, {"gcode", QString(), false}},
            QStringLiteral("SELECT s.rk_no, s.gname, s.fplb, s.hjjine, s.she, s.hjjine_hs, s.rk_date, s.cg_name, s.czy, "
                           "(SELECT max(d.kfname) FROM depot d WHERE d.kfcode = s.kfcode) AS kfname, s.rkremark, s.gcode "
                           "FROM rkmxsum s WHERE s.rkjd = 1 ORDER BY s.rk_date, s.rk_no")};
}

Completion execute(const QSqlDatabase &db, const QString &rkNo, const QString &operatorName)
{
    try {
        WriteTransaction tx(db);
        // Reading with rkjd = 1 inside the transaction means a receipt executed or deleted after
        // the list was loaded yields no row.
        const QList<QVariantList> rows = Sql::rows(
            db, QStringLiteral("SELECT czy, yfbj, hjjine, gcode, gname, rk_date, kfcode FROM rkmxsum WHERE rk_no = ? AND rkjd = 1"), {rkNo});
        if (rows.isEmpty())
            return failed(); // executed or deleted meanwhile
        const QVariantList &h = rows.first();
        // The operator is checked again here, although the screen already checks it, because the
        // list row may be stale.
        if (h.at(0).toString().trimmed() != operatorName.trimmed())
            return {false, {}, QStringLiteral("非本单据操作员。"), true};
        // Held no more: a second execution, here or elsewhere, finds nothing to do.
        if (Sql::change(db, QStringLiteral("UPDATE rkmxsum SET rkjd = 0 WHERE rk_no = ? AND rkjd = 1"), {rkNo}) != 1)
            return failed();
        // The payable uses the stored yfbj and hjjine, the values fixed when the receipt was held,
        // not the current settings.
        if (h.at(1).toInt() == 1)
            PartyLedger::payables().addEntry(db, rkNo, h.at(3).toString().trimmed(), h.at(4).toString().trimmed(), h.at(5).toString(),
                                             h.at(2).toDouble());
        const int kfcode = h.at(6).toInt();
        QList<StockLedger::Inbound> postings;
        for (const QVariantList &l : Sql::rows(db, QStringLiteral("SELECT pjcode, parea, rkqty, rkdj, rkjine, xsprice, pfprice, dlprice "
                                                                  "FROM rkmx WHERE rk_no = ? ORDER BY id"),
                                               {rkNo})) {
            // llprice is not read from the line, so the posting carries it at its default.
            StockPrices prices;
            prices.xsprice = l.at(5).toDouble();
            prices.pfprice = l.at(6).toDouble();
            prices.dlprice = l.at(7).toDouble();
            postings << StockLedger::Inbound{StockKey{l.at(0).toString().trimmed(), l.at(1).toString().trimmed(), kfcode}, l.at(2).toDouble(),
                                             l.at(3).toDouble(), l.at(4).toDouble(), prices};
        }
        // Any StockRefused here also undoes the flag change and the payable, since nothing is
        // committed yet.
        StockLedger(db).inbound(postings, rkNo, false);
        tx.commit();
        return {true, rkNo, {}, false};
    } catch (const StockRefused &r) {
        return {false, {}, r.message(), true};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("execute receipt: ") + QString::fromStdString(e.what()));
        return failed();
    }
}

Outcome removeHeld(const QSqlDatabase &db, const QString &rkNo, const QString &operatorName)
{
    const Outcome failed{false, QStringLiteral("删除失败。")};
    try {
        WriteTransaction tx(db);
        // A missing row gives an invalid variant and a null czy column gives a null one; both are
        // treated as already gone.
        const QVariant czy = Sql::value(db, QStringLiteral("SELECT czy FROM rkmxsum WHERE rk_no = ? AND rkjd = 1"), {rkNo});
        if (!czy.isValid() || czy.isNull())
            return failed; // executed or deleted meanwhile
        if (czy.toString().trimmed() != operatorName.trimmed())
            return {false, QStringLiteral("非本单据操作员。")};
        // Guarded on rkjd = 1 again, so a receipt executed between the read and the delete is not
        // removed.
        if (Sql::change(db, QStringLiteral("DELETE FROM rkmxsum WHERE rk_no = ? AND rkjd = 1"), {rkNo}) != 1)
            return failed;
        // Lines are removed only after the header delete succeeded.
        Sql::change(db, QStringLiteral("DELETE FROM rkmx WHERE rk_no = ?"), {rkNo});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return failed;
    }
}

Report::DataSets printData(const QSqlDatabase &db, const QString &rkNo)
{
    // receiptView reads the header from row 0 of frxsum, and the print template receives both
    // datasets under these names.
    return {{QStringLiteral("frxsum"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM rkmxsum WHERE rk_no = ?"), {rkNo})},
            {QStringLiteral("frxmx"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM rkmx WHERE rk_no = ? ORDER BY id"), {rkNo})}};
}

QPair<QString, QVariantList> linesQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to)
{
    SqlFilter f;
    // Only posted documents with rkjd 0: completed receipts, executed held ones and negative
    // supplier returns.
    f.add(QStringLiteral("s.rkjd = 0"));
    f.containsEach(contains);
    f.days(QStringLiteral("s.rk_date"), from, to);
    // A kfcode of 0 means every warehouse.
    if (kfcode != 0)
        f.add(QStringLiteral("s.kfcode = ?"), {kfcode});
    return {QStringLiteral("SELECT m.rk_no, m.pjcode, m.pjname, m.parea, m.rkdj, m.rkqty, m.units, m.rkjine, s.gname, s.rk_date, "
                           "m.chexi, m.chexing, s.cg_name, s.czy, s.kfcode, s.hjjine, s.hjjine_hs, s.she FROM rkmx m "
                           "JOIN rkmxsum s ON s.rk_no = m.rk_no") +
                f.where() + QStringLiteral(" ORDER BY s.rk_date, m.rk_no, m.id"),
            f.values()};
}

} // namespace Receipts

QVariantMap toRow(const ReceiptLine &l)
{
    // rkjine is rounded here for the list; fromRow does not read it back, because applyInvoiceType
    // recomputes it.
    QVariantMap row = {{"rkqty", l.rkqty}, {"rkdj", l.rkdj}, {"rkjine", Money::round2(l.rkqty * l.rkdj)},
                       {"xsprice", l.prices.xsprice}, {"pfprice", l.prices.pfprice}, {"llprice", l.prices.llprice},
                       {"dlprice", l.prices.dlprice}};
    // putInto adds the part fields next to the quantity and price keys.
    l.putInto(row);
    return row;
}

ReceiptLine fromRow(const QVariantMap &r)
{
    ReceiptLine l;
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.rkqty = r.value("rkqty").toDouble();
    l.rkdj = r.value("rkdj").toDouble();
    l.prices = StockPrices{r.value("xsprice").toDouble(), r.value("pfprice").toDouble(), r.value("llprice").toDouble(),
                           r.value("dlprice").toDouble()};
    return l;
}
