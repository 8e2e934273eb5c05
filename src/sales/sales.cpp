/*
 * Sales and sales returns are priced, checked, posted and searched here. A sale passes through
 * checkLine and alreadyListed while being entered. complete then computes totals with
 * applyInvoiceType, issues the stock through StockLedger, writes XS documents through
 * writeDocument and may add a receivables entry, all in one WriteTransaction. completeReturn
 * checks quantities against what the customer bought, then puts stock back and writes a negated
 * document and entry the same way. The softsetup flags pjdatasetup and xsysbj, read at completion
 * time, choose the stock mode and whether receivables are posted.
 */
#include "sales/sales.h"

#include "inventory/stockledger.h"
#include "core/sqlfilters.h"
#include "admin/integrity.h"

#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "finance/partyledger.h"

namespace Sales {

void registerAll()
{
    // Sales register only the whole-document check linking pjxsmxsum to pjxsmx by xs_no.
    Integrity::add(QStringLiteral("sales"), Integrity::wholeDocuments(QStringLiteral("pjxsmxsum"), QStringLiteral("pjxsmx"), QStringLiteral("xs_no"), QStringLiteral("销售单")));
}


// A markup of 0 means no floor at all. Otherwise, cost 8.00 at 25 gives round2(8.00 × 1.25) =
// 10.00.
double floorPrice(double cost, int markupPercent)
{
    return markupPercent == 0 ? 0 : Money::round2(cost * (1 + markupPercent / 100.0));
}

// An operator with no czytab row gets the default 0, and so no price floor.
int operatorMarkup(const QSqlDatabase &db, const QString &operatorNo)
{
    return Sql::value(db, QStringLiteral("SELECT pjfd FROM czytab WHERE xh = ?"), {operatorNo.trimmed()}, 0).toInt();
}

// The operator's markup gives both the floor and whether the floor applies at all.
QString checkStockLine(const QSqlDatabase &db, const QString &operatorNo, double quantity, double price, double stock, double cost)
{
    const int markup = operatorMarkup(db, operatorNo);
    return checkLine(quantity, price, stock, floorPrice(cost, markup), markup);
}

QString checkLine(double quantity, double price, double stock, double floor, int markupPercent)
{
    // A cent below the floor is still accepted: with floor 10.00, a price of 9.99 passes and 9.98
    // fails.
    const bool priceOk = markupPercent == 0 || price + 0.01 >= floor - 1e-9;
    if (quantity > 0 && StockLedger::enough(stock, quantity) && priceOk)
        return {};
    // The message names the floor, or the price itself when no markup applies.
    return QStringLiteral("数量不能为零、且不能大于库存数，单价不能低于") + Money::text(markupPercent == 0 ? price : floor);
}

// Codes are compared untrimmed. In cost-lot mode, the same part from one warehouse at a different
// cost is a separate line.
bool alreadyListed(const QList<SaleLine> &lines, const SaleLine &line, bool costLot)
{
    for (const SaleLine &l : lines)
        if (l.kfcode == line.kfcode && l.pjcode == line.pjcode && l.parea == line.parea &&
            (!costLot || qAbs(l.costprice - line.costprice) < 1e-6))
            return true;
    return false;
}

// Return lines are not excluded. The newest sale date wins, then the highest line id, and no match
// gives 0.
double lastPrice(const QSqlDatabase &db, const QString &khcode, const QString &pjcode, const QString &parea)
{
    return Sql::value(db,
                      QStringLiteral("SELECT m.xsprice FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE s.khcode = ? "
                                     "AND m.pjcode = ? AND m.parea = ? ORDER BY s.xs_date DESC, m.id DESC"),
                      {khcode, pjcode, parea}, 0)
        .toDouble();
}

// Line amounts and line taxes are rounded, and header tax is taken on the rounded total, so it may
// differ from the summed se (two lines of 0.10 at rate 0.13 give 0.02 against 0.03). Cost is
// summed per line rounded or raw: two lines of cost 0.333 give 0.66 or 0.67.
DocumentTotals applyInvoiceType(QList<SaleLine> &lines, double rate, bool costPerLineRounded)
{
    DocumentTotals t;
    for (SaleLine &l : lines) {
        l.xsjine = Money::round2(l.xsqty * l.xsprice);
        l.sl = rate;
        l.se = Money::round2(rate * l.xsjine);
        l.xsjine_hs = l.xsjine + l.se;
        t.amount += l.xsjine;
        t.cost += costPerLineRounded ? Money::round2(l.xsqty * l.costprice) : l.xsqty * l.costprice;
    }
    t.amount = Money::round2(t.amount);
    t.cost = Money::round2(t.cost);
    t.tax = Money::round2(rate * t.amount);
    t.total = t.amount + t.tax;
    return t;
}

namespace {
// Lines and header of an XS document inside the caller's transaction; a return (sign −1) stores
// its quantities and amounts negative, its unit prices, line taxes and cost positive.
void writeDocument(const QSqlDatabase &db, const QString &number, const SaleHeader &h, const QList<SaleLine> &lines,
                   const DocumentTotals &t, double sign, const QString &hyNo, const QString &operatorName)
{
    // Only xsqty and xsjine take the sign; xsprice, costprice, sl, se and xsjine_hs are stored as
    // given.
    QList<QVariantList> rows;
    for (const SaleLine &l : lines)
        rows << QVariantList{number, l.kfcode, l.pjcode, l.parea, l.pjname, l.units, l.chexi, l.chexing, l.hplace, l.rkNo, sign * l.xsqty,
                             l.xsprice, sign * l.xsjine, l.costprice, l.sl, l.se, l.xsjine_hs};
    Sql::insertRows(db, QStringLiteral("pjxsmx"),
                    {"xs_no", "kfcode", "pjcode", "parea", "pjname", "units", "chexi", "chexing", "hplace", "rk_no", "xsqty", "xsprice",
                     "xsjine", "costprice", "sl", "se", "xsjine_hs"},
                    rows);
    // The header goes after the lines, with tax, amount and taxed total signed and xscbe left as
    // computed.
    Sql::change(db,
                QStringLiteral("INSERT INTO pjxsmxsum (xs_no, xs_date, khmc, khcode, fplx, shl, she, xsdjine, xscbe, xsdjine_hs, jbr, "
                               "xsremark, czy, hy_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {number, h.xsDate, h.khmc.trimmed(), h.khcode, h.fplx, h.shl, sign * t.tax, sign * t.amount, t.cost, sign * t.total,
                 h.jbr.trimmed(), h.xsremark.trimmed(), operatorName, hyNo.trimmed()});
}
} // namespace

Completion complete(const QSqlDatabase &db, SaleHeader h, QList<SaleLine> lines, const QString &operatorName)
{
    if (lines.isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    if (h.khmc.trimmed().isEmpty() || h.fplx.trimmed().isEmpty())
        return {false, {}, QStringLiteral("名称、发票类型不能为空。"), false};
    try {
        WriteTransaction tx(db);
        // Totals fill the copied lines' sl, se and xsjine_hs before anything is written.
        const DocumentTotals t = applyInvoiceType(lines, h.shl);
        const QString number = DocumentNumbers::draw(db, QStringLiteral("XS"));
        // A missing softsetup row gives an empty list, whose values convert to 0: Ordinary mode
        // and no receivables entry.
        const QVariantList settings = Sql::rows(db, QStringLiteral("SELECT pjdatasetup, xsysbj FROM softsetup")).value(0);
        StockLedger ledger(db, settings.value(0).toInt() == 1 ? StockMode::CostLot : StockMode::Ordinary);
        QList<StockLedger::Outbound> postings;
        for (const SaleLine &l : lines)
            postings << StockLedger::Outbound{StockKey{l.pjcode, l.parea, l.kfcode}, l.xsqty,
                                              ledger.mode() == StockMode::CostLot ? std::optional<double>(l.costprice) : std::nullopt};
        // Stock is issued before the document is written, so a refusal throws StockRefused with
        // nothing stored. The drawn number is then rolled back with the rest.
        ledger.issue(postings, StockEndings::sale);
        writeDocument(db, number, h, lines, t, 1, {}, operatorName);
        // The receivables entry carries t.amount, the total before tax.
        if (settings.value(1).toInt() == 1)
            PartyLedger::receivables().addEntry(db, number, h.khcode, h.khmc.trimmed(), h.xsDate, t.amount);
        tx.commit();
        return {true, number, {}, false};
    } catch (const StockRefused &r) {
        return {false, {}, r.message(), true};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("sale: ") + QString::fromStdString(e.what()));
        return {false, {}, QStringLiteral("提交失败。"), false};
    }
}

// Returns are stored negative, so this is the net bought: 10 sold and 3 returned give 7.
double boughtTotal(const QSqlDatabase &db, const QString &khcode, const QString &pjcode, const QString &parea)
{
    return Sql::value(db,
                      QStringLiteral("SELECT coalesce(sum(m.xsqty), 0) FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no "
                                     "WHERE s.khcode = ? AND m.pjcode = ? AND m.parea = ?"),
                      {khcode.trimmed(), pjcode.trimmed(), parea.trimmed()}, 0)
        .toDouble();
}

// kfcode 0 means any warehouse. The rows carry each line's warehouse name beside the document
// columns.
QPair<QString, QVariantList> soldQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to)
{
    SqlFilter f;
    f.containsEach(contains);
    f.days(QStringLiteral("s.xs_date"), from, to);
    if (kfcode != 0)
        f.add(QStringLiteral("m.kfcode = ?"), {kfcode});
    return {QStringLiteral("SELECT m.pjcode, m.pjname, m.parea, m.xsprice, m.xsqty, m.units, m.xsjine, m.chexing, m.chexi, m.costprice, "
                           "m.rk_no, m.hplace, m.kfcode, s.xs_no, s.khmc, s.xs_date, s.jbr, s.khcode, s.hy_no, s.czy, "
                           "(SELECT max(d.kfname) FROM depot d WHERE d.kfcode = m.kfcode) AS kfname FROM pjxsmx m "
                           "JOIN pjxsmxsum s ON s.xs_no = m.xs_no") +
                f.where() + QStringLiteral(" ORDER BY s.xs_date, m.xs_no, m.id"),
            f.values()};
}

Completion completeReturn(const QSqlDatabase &db, SaleHeader h, QList<SaleLine> lines, const QString &hyNo, const QString &operatorName)
{
    if (lines.isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    if (h.khmc.trimmed().isEmpty() || h.fplx.trimmed().isEmpty())
        return {false, {}, QStringLiteral("名称、发票类型不能为空。"), false};
    try {
        WriteTransaction tx(db);
        // Never more back than the customer bought, read here: another return may have come first.
        QHash<QPair<QString, QString>, double> back;
        // Quantities are summed per trimmed part code and origin across warehouses, so two lines
        // of the same part are checked together against the customer's net purchase.
        for (const SaleLine &l : lines)
            back[qMakePair(l.pjcode.trimmed(), l.parea.trimmed())] += l.xsqty;
        for (auto it = back.cbegin(); it != back.cend(); ++it) {
            const double bought = boughtTotal(db, h.khcode, it.key().first, it.key().second);
            // With 7 still bought, returning 8 in total is refused and the message shows 7; a
            // total of 0 or less is refused too.
            if (!(it.value() > 0) || !StockLedger::enough(bought, it.value()))
                return {false, {}, QStringLiteral("数量不能为零，且退货数量不能大于客户总购买数量：") + Quantity::text(bought), false};
        }
        // false sums the costs unrounded per line before the final rounding.
        const DocumentTotals t = applyInvoiceType(lines, h.shl, false);
        const QString number = DocumentNumbers::draw(db, QStringLiteral("XS"));
        QList<StockLedger::Return> returned;
        for (const SaleLine &l : lines)
            returned << StockLedger::Return{StockKey{l.pjcode, l.parea, l.kfcode}, l.xsqty, l.costprice, l.rkNo};
        // Each line goes back at its own cost and rk_no, in the warehouse named on the line.
        StockLedger(db).putBack(returned);
        writeDocument(db, number, h, lines, t, -1, hyNo, operatorName);
        // xsysbj is read again here; no softsetup row gives 0 and no entry. The entry is the
        // negated pre-tax amount.
        if (Sql::value(db, QStringLiteral("SELECT xsysbj FROM softsetup"), {}, 0).toInt() == 1)
            PartyLedger::receivables().addEntry(db, number, h.khcode, h.khmc.trimmed(), h.xsDate, -t.amount);
        tx.commit();
        return {true, number, {}, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("sales return: ") + QString::fromStdString(e.what()));
        return {false, {}, QStringLiteral("提交失败。"), false};
    }
}

Report::DataSets printData(const QSqlDatabase &db, const QString &xsNo)
{
    // Lines are ordered by id, the order in which they were inserted.
    return {{QStringLiteral("frxsum"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM pjxsmxsum WHERE xs_no = ?"), {xsNo})},
            {QStringLiteral("frxmx"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM pjxsmx WHERE xs_no = ? ORDER BY id"), {xsNo})}};
}

QPair<QString, QVariantList> linesQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to)
{
    SqlFilter f;
    f.containsEach(contains);
    f.days(QStringLiteral("s.xs_date"), from, to);
    if (kfcode != 0)
        f.add(QStringLiteral("m.kfcode = ?"), {kfcode});
    return {QStringLiteral("SELECT m.pjcode, m.pjname, m.parea, m.chexi, m.chexing, m.units, m.xsprice, m.xsqty, m.xsjine, m.xs_no, "
                           "m.kfcode, s.xs_date, s.khmc, s.jbr, s.czy, s.lxr1, s.lxphone1, s.xsremark, s.khcode, s.shl, s.she, "
                           "s.xsdjine_hs, s.xsdjine, s.fplx, s.xscbe, s.hy_no FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no") +
                f.where() + QStringLiteral(" ORDER BY s.xs_date, m.xs_no, m.id"),
            f.values()};
}

} // namespace Sales

// xsjine is computed as round2(xsqty × xsprice), the same rounding applyInvoiceType uses.
QVariantMap toRow(const SaleLine &l)
{
    QVariantMap row = {{"kfcode", l.kfcode},   {"hplace", l.hplace},       {"rk_no", l.rkNo},
                       {"xsqty", l.xsqty},     {"xsprice", l.xsprice},     {"costprice", l.costprice},
                       {"xsjine", Money::round2(l.xsqty * l.xsprice)}};
    l.putInto(row);
    return row;
}

// xsjine is taken as stored in the row, not recomputed; applyInvoiceType rebuilds it before
// anything is saved.
SaleLine saleFromRow(const QVariantMap &r)
{
    SaleLine l;
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.kfcode = r.value("kfcode").toInt();
    l.hplace = r.value("hplace").toString();
    l.rkNo = r.value("rk_no").toString();
    l.xsqty = r.value("xsqty").toDouble();
    l.xsprice = r.value("xsprice").toDouble();
    l.costprice = r.value("costprice").toDouble();
    l.xsjine = r.value("xsjine").toDouble();
    return l;
}
