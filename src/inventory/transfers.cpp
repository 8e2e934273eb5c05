/*
 * Saves, edits, executes and queries warehouse transfer documents, which are stored as dbmx lines.
 * TransferLine values pass to and from screen rows through toRow and fromRow, and checkLine and
 * targetProblem vet them before save inserts every line in one transaction with a freshly drawn DB
 * number and bj = 1. execute later reads only the lines still at bj = 1, hands them to StockLedger
 * as moves and sets bj to 0 in the same transaction, so a document posts stock once;
 * changeQuantities touches only lines still at bj = 1. The query functions return SQL text with
 * its bound values for list screens to run.
 */
#include "inventory/transfers.h"

#include "core/connection.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/revision.h"
#include "core/sqlfilters.h"
#include "inventory/stockledger.h"

namespace Transfers {

// The two amounts are derived here and are not kept on the line: dbdj 12.5 × dbqty 3 gives dbjine
// 37.5, and dbjg 15 × 3 gives dbhj 45, each through Money::round2. llprice 0 and an empty hplace
// match the literals save inserts, and db_no holds only the prefix until save draws the real
// number.
QVariantMap toRow(const TransferLine &l)
{
    QVariantMap row = {{"ykfcode", l.from},    {"rk_no", l.rkNo},       {"dbdj", l.dbdj},         {"dbqty", l.dbqty},
                       {"dbjg", l.dbjg},       {"xsprice", l.xsprice},  {"pfprice", l.pfprice},   {"llprice", 0.0},
                       {"dlprice", l.dlprice}, {"hplace", QString()},   {"db_no", QStringLiteral("DB")},
                       {"dbjine", Money::round2(l.dbdj * l.dbqty)},     {"dbhj", Money::round2(l.dbjg * l.dbqty)}};
    // The part's own PartFields are written into the same map after the transfer keys.
    l.putInto(row);
    return row;
}

// Inverse of toRow for the fields a TransferLine keeps; db_no, dbjine and dbhj are not read back
// because save recomputes them. A missing key converts to 0 or an empty string.
TransferLine fromRow(const QVariantMap &r)
{
    TransferLine l;
    // Assigning through the base reference sets only the PartFields part, so the transfer fields
    // keep their defaults until the lines below.
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.from = r.value("ykfcode").toInt();
    l.rkNo = r.value("rk_no").toString();
    l.dbdj = r.value("dbdj").toDouble();
    l.dbqty = r.value("dbqty").toDouble();
    l.dbjg = r.value("dbjg").toDouble();
    l.xsprice = r.value("xsprice").toDouble();
    l.pfprice = r.value("pfprice").toDouble();
    l.dlprice = r.value("dlprice").toDouble();
    return l;
}

QString totalsLine(int count, double total)
{
    return QStringLiteral("调拨配件记录数：%1 条，金额合计：%2 元。").arg(count).arg(Money::text(total));
}

QString checkLine(const QList<TransferLine> &listed, const TransferLine &l, double stock)
{
    // Written as !(x > 0) so that NaN is refused as well as 0. The 0.000001 slack absorbs floating
    // error: with dbdj 10, a dbjg of 9.9999995 passes but 9.99 is refused, and a quantity exactly
    // equal to the stock passes.
    if (!(l.dbjg > 0) || l.dbjg < l.dbdj - 0.000001 || !(l.dbqty > 0) || l.dbqty > stock + 0.000001)
        return QStringLiteral("调拨价格不能为0，调拨价格不能小于成本价。调拨数量不能为空或0，调拨数不能大于库存数。");
    // A duplicate means the same source warehouse, trimmed code and trimmed origin; rkNo and cost
    // are not compared, so a second lot of the same part from the same warehouse is reported as a
    // duplicate.
    for (const TransferLine &o : listed)
        if (o.from == l.from && o.pjcode.trimmed() == l.pjcode.trimmed() && o.parea.trimmed() == l.parea.trimmed())
            return QStringLiteral("此配件已存在调拨单中。");
    return {};
}

QString targetProblem(const QList<TransferLine> &lines, int target)
{
    // 0 is the "no warehouse chosen" value; if any single line comes from the target, the whole
    // document is refused.
    if (target == 0)
        return QStringLiteral("请选择目标库。");
    for (const TransferLine &l : lines)
        if (l.from == target)
            return QStringLiteral("同仓库不能调拨。");
    return {};
}

Completion save(const QSqlDatabase &db, const QList<TransferLine> &lines, int target, const QString &remark, const QDateTime &when,
                const QString &operatorName)
{
    // Both checks run before the transaction opens, so a refused document draws no number.
    if (lines.isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    if (const QString p = targetProblem(lines, target); !p.isEmpty())
        return {false, {}, p, false};
    try {
        WriteTransaction tx(db);
        // The number is drawn inside the same transaction as the inserts and becomes permanent
        // with them at tx.commit.
        const QString number = DocumentNumbers::draw(db, QStringLiteral("DB"));
        // Every line gets the same target xkfcode and bj = 1, which means awaiting execution. Code
        // and origin are trimmed so that the key comparisons in execute and the stock ledger
        // match, and the time is stored as "yyyy-MM-dd HH:mm:ss" text. The amounts are computed
        // the same way as in toRow.
        for (const TransferLine &l : lines)
            Sql::change(db,
                        QStringLiteral("INSERT INTO dbmx (db_no, pjcode, pjname, parea, units, chexi, chexing, hplace, dbdj, dbqty, dbjine, "
                                       "dbjg, dbhj, xsprice, pfprice, llprice, dlprice, ykfcode, xkfcode, rk_no, db_date, czy, dbremark, bj) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 1)"),
                        {number, l.pjcode.trimmed(), l.pjname, l.parea.trimmed(), l.units, l.chexi, l.chexing, l.dbdj, l.dbqty,
                         Money::round2(l.dbdj * l.dbqty), l.dbjg, Money::round2(l.dbjg * l.dbqty), l.xsprice, l.pfprice, l.dlprice,
                         l.from, target, l.rkNo, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), operatorName, remark.trimmed()});
        tx.commit();
        return {true, number, {}, false};
    } catch (const std::exception &e) {
        // Any std::exception, whether from the draw or from an insert, is logged and reported with
        // the one generic failure text.
        Log::error(QStringLiteral("transfer: ") + QString::fromStdString(e.what()));
        return {false, {}, QStringLiteral("提交失败。"), false};
    }
}

Outcome execute(const QSqlDatabase &db, const QString &dbNo)
{
    const Outcome failed{false, QStringLiteral("确认调拨失败。")};
    try {
        WriteTransaction tx(db);
        // Reading inside the write transaction and only at bj = 1 gives the set of lines that the
        // UPDATE below must clear, in saved order.
        const QList<QVariantList> lines = Sql::rows(
            db, QStringLiteral("SELECT pjcode, parea, ykfcode, xkfcode, dbqty, dbjg, dbdj, xsprice, pfprice, dlprice, rk_no FROM dbmx "
                               "WHERE db_no = ? AND bj = 1 ORDER BY id"),
            {dbNo});
        if (lines.isEmpty())
            return failed; // executed already, here or elsewhere
        QList<StockLedger::Move> moves;
        // The column indexes follow the SELECT list: 0 pjcode, 1 parea, 2 ykfcode, 3 xkfcode, 4
        // dbqty, 5 dbjg, 6 dbdj, 7 to 9 the prices, 10 rk_no. The key is code, origin and source
        // warehouse, and the cost dbdj goes last.
        for (const QVariantList &l : lines) {
            StockPrices prices;
            prices.xsprice = l.at(7).toDouble();
            prices.pfprice = l.at(8).toDouble();
            prices.dlprice = l.at(9).toDouble();
            moves << StockLedger::Move{StockKey{l.at(0).toString().trimmed(), l.at(1).toString().trimmed(), l.at(2).toInt()}, l.at(3).toInt(),
                                       l.at(4).toDouble(), l.at(5).toDouble(), prices, l.at(10).toString(), l.at(6).toDouble()};
        }
        // All moves are posted in one call; a shortage surfaces as StockRefused and is caught
        // below, before commit.
        StockLedger(db).transfer(moves, StockEndings::transfer);
        // Exactly the lines posted leave the waiting state: a second execution finds none.
        if (Sql::change(db, QStringLiteral("UPDATE dbmx SET bj = 0 WHERE db_no = ? AND bj = 1"), {dbNo}) != lines.size())
            return failed;
        // Commit is reached only after the ledger posting and the bj count check have both
        // succeeded.
        tx.commit();
        return {true, {}};
    } catch (const StockRefused &r) {
        // The ledger's own message reaches the screen in place of the generic failure text.
        return {false, r.message()};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("transfer execution: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

Outcome changeQuantities(const QSqlDatabase &db, const QString &dbNo, const QList<QuantityChange> &changes)
{
    // Every new quantity is checked before any write, so a single 0, negative or NaN entry refuses
    // the whole batch.
    for (const QuantityChange &c : changes)
        if (!(c.now > 0))
            return {false, QStringLiteral("数量输入错误，请检查。")};
    try {
        WriteTransaction tx(db);
        for (const QuantityChange &c : changes) {
            if (c.now == c.was)
                continue; // left as it was: another workstation's change of it stands
            const qlonglong id = c.id;
            const double qty = c.now;
            // The id, document and bj = 1 conditions together keep the read to a line of this
            // document that is still waiting.
            const QList<QVariantList> line =
                Sql::rows(db, QStringLiteral("SELECT dbjg, dbdj, dbqty FROM dbmx WHERE id = ? AND db_no = ? AND bj = 1"), {id, dbNo});
            // Optimistic check: if the screen loaded 5 and another workstation has since saved 6,
            // the stored 6 differs from was 5 and the call returns before commit.
            if (!line.isEmpty() && qAbs(line.first().at(2).toDouble() - c.was) > 0.000001)
                return {false, Revision::movedMessage};
            // Executed meanwhile: an executed transfer is never changed.
            if (line.isEmpty() ||
                Sql::change(db, QStringLiteral("UPDATE dbmx SET dbqty = ?, dbhj = ?, dbjine = ? WHERE id = ? AND db_no = ? AND bj = 1"),
                            {qty, Money::round2(qty * line.first().at(0).toDouble()), Money::round2(qty * line.first().at(1).toDouble()), id,
                             dbNo}) != 1)
                return {false, QStringLiteral("修改失败。")};
        }
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("修改失败。")};
    }
}

QPair<QString, QVariantList> pendingQuery()
{
    // Yields one row for each distinct combination of document, source and target among the lines
    // that are still waiting.
    return {QStringLiteral("SELECT db_no, ykfcode, xkfcode FROM dbmx WHERE bj = 1 GROUP BY db_no, ykfcode, xkfcode ORDER BY db_no"), {}};
}

QPair<QString, QVariantList> linesOf(const QString &dbNo)
{
    // Unlike execute, this query does not filter on bj, so executed lines are listed too.
    return {QStringLiteral("SELECT * FROM dbmx WHERE db_no = ? ORDER BY id"), {dbNo}};
}

QPair<QString, QVariantList> linesQuery(int from, int to, const QList<QPair<QString, QString>> &contains, const QDate &fromDay,
                                        const QDate &toDay)
{
    SqlFilter f;
    // The source warehouse filter is always applied, even when from is 0, whereas a target of 0
    // adds no condition.
    f.add(QStringLiteral("ykfcode = ?"), {from});
    if (to != 0)
        f.add(QStringLiteral("xkfcode = ?"), {to});
    f.containsEach(contains);
    if (fromDay.isValid() && toDay.isValid())
        f.days(QStringLiteral("db_date"), fromDay, toDay);
    return {QStringLiteral("SELECT * FROM dbmx") + f.where() + QStringLiteral(" ORDER BY db_date, id"), f.values()};
}

Report::DataSets printData(const QSqlDatabase &db, const QString &dbNo)
{
    // Runs linesOf's SQL with the number bound again.
    const Report::DataSet lines = Report::DataSet::fromQuery(db, linesOf(dbNo).first, {dbNo});
    // MAX returns a single name even if depot holds several rows for the code; a missing warehouse
    // gives an empty name.
    const auto name = [&](const QVariant &kfcode) {
        return Sql::value(db, QStringLiteral("SELECT MAX(kfname) FROM depot WHERE kfcode = ?"), {kfcode}).toString().trimmed();
    };
    Report::DataSet header{{"db_no", "db_date", "ykfname", "xkfname", "dbremark", "czy", "jls", "dbzje"}, {}};
    // The header is filled from the first line, with jls as the number of lines and dbzje as the
    // rounded sum of dbhj; with no lines, frxsum has its fields but no row.
    if (!lines.rows.isEmpty())
        header.rows << QVariantList{dbNo, lines.value(0, "db_date"), name(lines.value(0, "ykfcode")), name(lines.value(0, "xkfcode")),
                                    lines.value(0, "dbremark"), lines.value(0, "czy"), lines.rows.size(), Money::round2(lines.sum("dbhj"))};
    return {{QStringLiteral("frxsum"), header}, {QStringLiteral("frxmx"), lines}};
}

} // namespace Transfers
