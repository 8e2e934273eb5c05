/*
 * Parts are issued from stock onto repair orders and returned from them. complete checks the
 * header and, inside one WriteTransaction, confirms the order is still 在修, issues the stock and
 * writes an LL document with positive quantities. completeReturn reads what is still out through
 * outstanding, splits each returned line over those positions, puts the stock back and writes an
 * LL document with negative quantities. write and orderInRepair expect the caller's transaction to
 * be open. The query builders return SQL text with bound values, and registerAll adds a saved
 * lookup and integrity checks over pjllmxsum and pjllmx.
 */
#include "sales/requisitions.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/savedqueries.h"
#include "core/sqlfilters.h"
#include "inventory/stockledger.h"

namespace Requisitions {

namespace {
// The saved query wxllcx and returnableQuery spell this same wxjd value inside their SQL, so a
// change here must be made there too.
const QString kInRepair = QStringLiteral("在修");

// Lines and header of an LL document, inside the caller's transaction.
QString write(const QSqlDatabase &db, const RequisitionHeader &h, const QList<RequisitionLine> &lines, double sign,
              const QString &operatorName)
{
    // Every call draws a fresh number, so a return never reuses the requisition's number.
    const QString number = DocumentNumbers::draw(db, QStringLiteral("LL"));
    double total = 0;
    for (const RequisitionLine &l : lines) {
        // sign × |llqty| fixes the stored sign whatever the line holds: a line of 2 is stored as 2
        // by complete and as −2 by completeReturn.
        const double qty = sign * qAbs(l.llqty);
        // Each line amount is rounded before it is summed, so the header total equals the sum of
        // the stored lljine values, which is what the integrity check compares.
        const double amount = Money::round2(qty * l.llprice);
        total += amount;
        Sql::change(db,
                    QStringLiteral("INSERT INTO pjllmx (ll_no, kfcode, pjcode, parea, pjname, units, chexi, chexing, hplace, rk_no, "
                                   "llqty, llprice, lljine, costprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {number, l.kfcode, l.pjcode, l.parea, l.pjname, l.units, l.chexi, l.chexing, l.hplace, l.rkNo, qty,
                     l.llprice, amount, l.costprice});
    }
    // The header goes in after its lines, with lldjine the rounded sum of those line amounts.
    Sql::change(db,
                QStringLiteral("INSERT INTO pjllmxsum (ll_no, ll_date, wx_no, khmc, khcode, cpcode, lldjine, jbr, llremark, czy) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {number, h.llDate, h.wxNo.trimmed(), h.khmc.trimmed(), h.khcode.trimmed(), h.cpcode.trimmed(),
                 Money::round2(total), h.jbr.trimmed(), h.remark.trimmed(), operatorName});
    return number;
}

bool orderInRepair(const QSqlDatabase &db, const QString &wxNo)
{
    // This needs exactly one row with this wx_no in repair. No row gives the default 0, and any
    // duplicate also fails.
    return Sql::value(db, QStringLiteral("SELECT count(*) FROM wx_receive WHERE wx_no = ? AND wxjd = ?"), {wxNo.trimmed(), kInRepair}, 0)
               .toInt() == 1;
}

QString notInRepair() { return QStringLiteral("请选择维修状态为 在修 单据。"); }

// An empty result means the header and lines may go ahead; used by complete before it opens the
// transaction.
QString refusedHeader(const RequisitionHeader &h, const QList<RequisitionLine> &lines)
{
    if (lines.isEmpty())
        return QStringLiteral("请输入配件信息。");
    if (h.wxNo.trimmed().isEmpty() || h.jbr.trimmed().isEmpty())
        return QStringLiteral("维修单号、领料人不能为空。");
    return {};
}
} // namespace

void registerAll()
{
    // The repair orders a requisition may name: those in repair whose number contains @wxdh.
    SavedQueries::add(QStringLiteral("wxllcx"),
                      QStringLiteral("SELECT wx_no, cpcode, khmc, khcode, model, flmc, ywflmc, vincode, fdjcode, recname FROM wx_receive "
                                     "WHERE wxjd = '在修' AND wx_no LIKE '%' || :wxdh || '%' ORDER BY wx_no DESC"));
    // The checks run in order and append readable messages to out; nothing is changed.
    Integrity::add(QStringLiteral("requisitions"), [](const QSqlDatabase &db, QStringList &out) {
        Integrity::wholeDocuments(QStringLiteral("pjllmxsum"), QStringLiteral("pjllmx"), QStringLiteral("ll_no"), QStringLiteral("领料单"))(db, out);
        // The header's amount is the sum of its lines.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT s.ll_no, s.lldjine, (SELECT coalesce(sum(m.lljine), 0) FROM pjllmx m "
                                                                  "WHERE m.ll_no = s.ll_no) FROM pjllmxsum s")))
            if (!Money::same(r.at(1).toDouble(), r.at(2).toDouble()))
                out << QStringLiteral("领料单 %1: 单头金额 %2，明细合计 %3")
                           .arg(r.at(0).toString().trimmed(), Money::text(r.at(1).toDouble()), Money::text(r.at(2).toDouble()));
        // Never more given back than taken, per order and part.
        for (const QVariantList &r :
             Sql::rows(db, QStringLiteral("SELECT s.wx_no, m.pjcode, m.parea, sum(m.llqty) FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
                                          "GROUP BY s.wx_no, m.pjcode, m.parea HAVING sum(m.llqty) < -0.000001")))
            out << QStringLiteral("维修单 %1: 配件 %2/%3 退料多于领料").arg(r.at(0).toString().trimmed(), r.at(1).toString(), r.at(2).toString());
    });
}

Report::DataSets printData(const QSqlDatabase &db, const QString &llNo)
{
    return {{QStringLiteral("frxllsum"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM pjllmxsum WHERE ll_no = ?"), {llNo})},
            {QStringLiteral("frxllmx"),
             Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM pjllmx WHERE ll_no = ? ORDER BY id"), {llNo})}};
}

// llqty > 0 leaves out return lines. The newest requisition date wins, then the highest line id,
// and no match gives 0.
double lastPrice(const QSqlDatabase &db, const QString &khcode, const QString &pjcode, const QString &parea)
{
    return Sql::value(db,
                      QStringLiteral("SELECT m.llprice FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE s.khcode = ? "
                                     "AND m.pjcode = ? AND m.parea = ? AND m.llqty > 0 ORDER BY s.ll_date DESC, m.id DESC"),
                      {khcode, pjcode, parea}, 0)
        .toDouble();
}

// Returns count negative: taking 5 and returning 2 on the order gives 3. No lines give 0 through
// coalesce.
double netQuantity(const QSqlDatabase &db, const QString &wxNo, const QString &pjcode, const QString &parea)
{
    return Sql::value(db,
                      QStringLiteral("SELECT coalesce(sum(m.llqty), 0) FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
                                     "WHERE s.wx_no = ? AND m.pjcode = ? AND m.parea = ?"),
                      {wxNo.trimmed(), pjcode, parea}, 0)
        .toDouble();
}

QPair<QString, QVariantList> returnableQuery(const ReturnFilter &f)
{
    SqlFilter s;
    // The order number and customer name must match exactly and the order must still be 在修; only
    // the other fields match by containment.
    s.add(QStringLiteral("r.wxjd = '在修' AND s.wx_no = ? AND s.khmc = ?"), {f.wxNo.trimmed(), f.khmc.trimmed()});
    s.contains(QStringLiteral("m.ll_no"), f.llNo);
    s.contains(QStringLiteral("m.pjcode"), f.pjcode);
    s.contains(QStringLiteral("m.pjname"), f.pjname);
    s.days(QStringLiteral("s.ll_date"), f.from, f.to);
    // The warehouse's name from its first band row: a warehouse has one row per price band.
    return {QStringLiteral("SELECT (SELECT max(d.kfname) FROM depot d WHERE d.kfcode = m.kfcode) AS kfname, m.pjcode, m.pjname, m.parea, m.llprice, m.llqty, m.units, m.lljine, m.ll_no, m.chexing, "
                           "m.chexi, m.kfcode, m.costprice, m.hplace, m.rk_no, s.wx_no, s.khmc, s.ll_date, s.khcode, s.jbr, s.czy, "
                           "s.cpcode FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no JOIN wx_receive r ON r.wx_no = s.wx_no") +
                s.where() + QStringLiteral(" ORDER BY s.ll_date, m.ll_no, m.id"),
            s.values()};
}

// Each line amount is rounded on its own: 2 × 1.255 gives 2.51.
double lineAmount(const RequisitionLine &l) { return Money::round2(l.llqty * l.llprice); }

QVariantMap toRow(const RequisitionLine &l)
{
    // lljine is computed through lineAmount, so the grid shows the same rounded amount that write
    // stores.
    QVariantMap row = {{"kfcode", l.kfcode},   {"hplace", l.hplace},       {"rk_no", l.rkNo},        {"llqty", l.llqty},
                       {"llprice", l.llprice}, {"costprice", l.costprice}, {"lljine", lineAmount(l)}};
    l.putInto(row);
    return row;
}

// The row's lljine is not read; the amount is always recomputed from llqty and llprice.
RequisitionLine fromRow(const QVariantMap &r)
{
    RequisitionLine l;
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.kfcode = r.value("kfcode").toInt();
    l.hplace = r.value("hplace").toString();
    l.rkNo = r.value("rk_no").toString();
    l.llqty = r.value("llqty").toDouble();
    l.llprice = r.value("llprice").toDouble();
    l.costprice = r.value("costprice").toDouble();
    return l;
}

Completion complete(const QSqlDatabase &db, const RequisitionHeader &h, const QList<RequisitionLine> &lines, const QString &operatorName)
{
    // Header and line checks run before any transaction is opened.
    if (const QString m = refusedHeader(h, lines); !m.isEmpty())
        return {false, {}, m, false};
    try {
        WriteTransaction tx(db);
        // The order status is read inside the transaction, so it holds while the lines are
        // written. This early return leaves the transaction uncommitted.
        if (!orderInRepair(db, h.wxNo))
            return {false, {}, notInRepair(), false};
        StockLedger ledger(db);
        QList<StockLedger::Outbound> postings;
        // A cost is passed only in CostLot mode, so the ledger can pick the lot at that cost;
        // otherwise it gets std::nullopt.
        for (const RequisitionLine &l : lines)
            postings << StockLedger::Outbound{StockKey{l.pjcode, l.parea, l.kfcode}, l.llqty,
                                              ledger.mode() == StockMode::CostLot ? std::optional<double>(l.costprice) : std::nullopt};
        // The issue comes before write, so a refusal throws StockRefused before any document row
        // exists. It is caught below with the last field set to true.
        ledger.issue(postings, StockEndings::requisition);
        // Sign 1 stores the quantities positive; the number comes back to the caller on success.
        const QString number = write(db, h, lines, 1, operatorName);
        tx.commit();
        return {true, number, {}, false};
    } catch (const StockRefused &r) {
        return {false, {}, r.message(), true};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("requisition: ") + QString::fromStdString(e.what()));
        return {false, {}, QStringLiteral("提交失败。"), false};
    }
}

// A position is warehouse, part, origin and cost. The descriptive columns take max() over the
// position's lines, and HAVING drops positions whose requisitions have been fully returned.
QList<RequisitionLine> outstanding(const QSqlDatabase &db, const QString &wxNo)
{
    QList<RequisitionLine> out;
    for (const QVariantList &r : Sql::rows(
             db, QStringLiteral("SELECT m.kfcode, m.pjcode, m.parea, max(m.pjname), max(m.units), max(m.chexi), max(m.chexing), "
                                "max(m.hplace), max(m.rk_no), sum(m.llqty), max(m.llprice), m.costprice FROM pjllmx m "
                                "JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE s.wx_no = ? "
                                "GROUP BY m.kfcode, m.pjcode, m.parea, m.costprice HAVING sum(m.llqty) > 0.000001 "
                                "ORDER BY m.pjcode, m.parea"),
             {wxNo.trimmed()})) {
        RequisitionLine l;
        l.kfcode = r.at(0).toInt();
        l.pjcode = r.at(1).toString();
        l.parea = r.at(2).toString();
        l.pjname = r.at(3).toString();
        l.units = r.at(4).toString();
        l.chexi = r.at(5).toString();
        l.chexing = r.at(6).toString();
        l.hplace = r.at(7).toString();
        l.rkNo = r.at(8).toString();
        l.llqty = r.at(9).toDouble();
        l.llprice = r.at(10).toDouble();
        l.costprice = r.at(11).toDouble();
        out << l;
    }
    return out;
}

Completion completeReturn(const QSqlDatabase &db, const RequisitionHeader &h, const QList<RequisitionLine> &lines,
                          const QString &operatorName)
{
    // A missing order number gets the line message, not the order-number one that complete gives.
    if (lines.isEmpty() || h.wxNo.trimmed().isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    if (h.jbr.trimmed().isEmpty())
        return {false, {}, QStringLiteral("领料人不能为空。"), false};
    try {
        WriteTransaction tx(db);
        // Same in-transaction check as complete; returning here leaves nothing committed.
        if (!orderInRepair(db, h.wxNo))
            return {false, {}, notInRepair(), false};
        // What is out is read inside the transaction: another return may have come first. A part
        // comes back up to what the order still holds of it (as the line dialog allows), taken
        // first from the position the line was picked from, then from the part's other costs in
        // its warehouse, then from other warehouses; each piece goes back where it came out, at
        // its own cost, as a line of its own.
        const QList<RequisitionLine> out = outstanding(db, h.wxNo);
        QList<double> left; // per position still out, less what earlier lines of this return give back
        for (const RequisitionLine &o : out)
            left << o.llqty;
        QList<RequisitionLine> pieces;
        for (const RequisitionLine &l : lines) {
            // Candidate positions are ranked in three passes. Example: the line is warehouse 1 at
            // cost 5 for 4, and out holds A (wh 1, cost 5, 2), B (wh 1, cost 6, 3) and C (wh 2,
            // cost 5, 4); from becomes A, B, C. The loop below then takes 2 from A and 2 from B
            // and never touches C.
            QList<int> from;
            for (int rank = 0; rank < 3; ++rank)
                for (int i = 0; i < out.size(); ++i) {
                    if (out[i].pjcode != l.pjcode || out[i].parea != l.parea)
                        continue;
                    const bool here = out[i].kfcode == l.kfcode, sameCost = Money::same(out[i].costprice, l.costprice);
                    if ((rank == 0 && here && sameCost) || (rank == 1 && here && !sameCost) || (rank == 2 && !here))
                        from << i;
                }
            double want = l.llqty;
            for (int i : std::as_const(from)) {
                // Positions already used up, by this line or an earlier one, are skipped, as is
                // everything once the line is covered.
                if (!(want > 1e-6) || !(left[i] > 1e-6))
                    continue;
                RequisitionLine piece = l;
                // The piece takes the whole remaining want when StockLedger::enough says left[i]
                // covers it, and otherwise only what the position still holds.
                piece.llqty = StockLedger::enough(left[i], want) ? want : left[i];
                piece.kfcode = out[i].kfcode;
                // A piece from another cost or warehouse carries that position's cost, rk_no and
                // hplace, so the stock goes back to the lot it came out of.
                if (!Money::same(out[i].costprice, l.costprice) || out[i].kfcode != l.kfcode) {
                    piece.costprice = out[i].costprice;
                    piece.rkNo = out[i].rkNo;
                    piece.hplace = out[i].hplace;
                }
                left[i] -= piece.llqty;
                want -= piece.llqty;
                pieces << piece;
            }
            // Refusal comes after the split: a non-positive llqty, or a line more than the order
            // still holds of that part, aborts the whole return uncommitted.
            if (!(l.llqty > 0) || want > 1e-6)
                return {false, {}, QStringLiteral("数量不能为零，且退料数量不能大于总领料数量"), false};
        }
        // Each piece, not each typed line, becomes a ledger return, so one typed line may put
        // stock back into several lots.
        QList<StockLedger::Return> back;
        for (const RequisitionLine &piece : std::as_const(pieces))
            back << StockLedger::Return{StockKey{piece.pjcode, piece.parea, piece.kfcode}, piece.llqty, piece.costprice, piece.rkNo};
        StockLedger(db).putBack(back);
        // The stored lines are the pieces, negated by sign −1, so a split line appears as several
        // document lines.
        const QString number = write(db, h, pieces, -1, operatorName);
        tx.commit();
        return {true, number, {}, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("material return: ") + QString::fromStdString(e.what()));
        return {false, {}, QStringLiteral("提交失败。"), false};
    }
}

QPair<QString, QVariantList> linesQuery(const QList<QPair<QString, QString>> &contains, int kfcode, const QDate &from, const QDate &to)
{
    SqlFilter f;
    f.containsEach(contains);
    f.days(QStringLiteral("s.ll_date"), from, to);
    if (kfcode != 0)
        f.add(QStringLiteral("m.kfcode = ?"), {kfcode});
    return {QStringLiteral("SELECT m.pjcode, m.pjname, m.parea, m.chexi, m.chexing, m.units, m.llprice, m.llqty, m.lljine, m.ll_no, "
                           "m.kfcode, s.ll_date, s.khmc, s.jbr, s.czy, s.cpcode, s.llremark, s.khcode, s.lldjine, s.wx_no "
                           "FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no") +
                f.where() + QStringLiteral(" ORDER BY s.ll_date, m.ll_no, m.id"),
            f.values()};
}

} // namespace Requisitions
