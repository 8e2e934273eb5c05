/*
 * Keeps debt ledgers per party in two mirror setups, one for customers and one for suppliers,
 * which differ only in the table and column names that make chooses. Documents add entries and
 * raise the party's running total; takeBack and settle lower it by what they remove or pay.
 * Reading goes through outstanding, which uses a saved query registered on first access to either
 * ledger, and through history and partiesQuery. addEntry and takeBack run inside a transaction the
 * caller holds; settle opens its own.
 */
#include "finance/partyledger.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/savedqueries.h"
#include "core/sqlfilters.h"

#include <cmath>


namespace {

// Every name here is spliced into SQL with arg, so these strings become part of each statement the
// ledger builds.
PartyLedger make(bool customers)
{
    PartyLedger l;
    l.entryTable = customers ? "cw_yskmx" : "cw_yfkmx";
    l.numberColumn = customers ? "ys_no" : "yf_no";
    l.partyColumn = customers ? "khcode" : "gcode";
    l.nameColumn = customers ? "khmc" : "gname";
    l.remarkColumn = customers ? "ysremark" : "yfremark";
    l.partyTable = customers ? "khinfo" : "gysinfo";
    l.partyKey = customers ? "khcode" : "gcode";
    l.totalColumn = customers ? "khysk" : "gysyfk";
    l.savedQuery = customers ? "cw_khyslb;1" : "cw_gysyflb;1";
    l.queryParameter = customers ? "@khh" : "@gysh";
    l.amountMessage = customers ? "结款金额不能大于应收合计、并且不能小于等于0。" : "结款金额不能大于应付合计、并且不能小于等于0。";
    return l;
}

void registerQueries()
{
    // The static initialiser runs the lambda once per process, so both saved queries are added a
    // single time however often either ledger is fetched. %1 to %6 fill in the number, party,
    // name, remark, table and parameter names.
    static const bool done = [] {
        // The entries still to settle: outstanding (jqbj not 0, or never set) and not yet paid off.
        const QString sql = QStringLiteral(
            "SELECT id, %1, %2, %3, qk_date, qkjine, yjjine, bcjine, jk_date, %4, jqbj FROM %5 "
            "WHERE %2 = :%6 AND coalesce(jqbj, 1) <> 0 ORDER BY qk_date, id");
        SavedQueries::add(QStringLiteral("cw_khyslb"), sql.arg("ys_no", "khcode", "khmc", "ysremark", "cw_yskmx", "khh"));
        SavedQueries::add(QStringLiteral("cw_gysyflb"), sql.arg("yf_no", "gcode", "gname", "yfremark", "cw_yfkmx", "gysh"));
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

const PartyLedger &PartyLedger::receivables()
{
    static const PartyLedger l = make(true);
    registerQueries();
    return l;
}

const PartyLedger &PartyLedger::payables()
{
    static const PartyLedger l = make(false);
    registerQueries();
    return l;
}

void PartyLedger::addEntry(const QSqlDatabase &db, const QString &number, const QString &partyCode,
                           const QString &partyName, const QString &date, double amount) const
{
    // A document of amount 0 leaves no debt: no entry, rather than an open entry of nothing.
    if (Money::same(Money::round2(amount), 0))
        return;
    Sql::change(db,
              QStringLiteral("INSERT INTO %1 (%2, %3, %4, qk_date, qkjine, yjjine, jqbj) VALUES (?, ?, ?, ?, ?, 0, 1)")
                  .arg(entryTable, numberColumn, partyColumn, nameColumn),
              {number, partyCode, partyName, date, Money::round2(amount)});
    Sql::change(db,
              QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + ? WHERE %3 = ?").arg(partyTable, totalColumn, partyKey),
              {Money::round2(amount), partyCode});
}

bool PartyLedger::takeBack(const QSqlDatabase &db, const QString &number) const
{
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT %1, coalesce(qkjine, 0), coalesce(yjjine, 0) FROM %2 WHERE %3 = ?").arg(partyColumn, entryTable, numberColumn),
        {number});
    // Every row is checked first so the ledger changes all or nothing: a single paid row returns
    // false before any total moves. A number without entries returns true having changed nothing.
    for (const QVariantList &r : rows)
        if (!Money::same(Money::round2(r.at(2).toDouble()), 0))
            return false; // paid on: the payment stays on record
    // Each row lowers the party's total by what it still owed: qkjine 80 with yjjine 0 takes 80
    // off.
    for (const QVariantList &r : rows)
        Sql::change(db, QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) - ? WHERE %3 = ?").arg(partyTable, totalColumn, partyKey),
                    {Money::round2(r.at(1).toDouble() - r.at(2).toDouble()), r.at(0)});
    Sql::change(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(entryTable, numberColumn), {number});
    return true;
}

QList<PartyLedger::Entry> PartyLedger::outstanding(const QSqlDatabase &db, const QString &partyCode) const
{
    QList<Entry> out;
    QSqlQuery q = SavedQueries::run(db, savedQuery, {{queryParameter, partyCode}});
    while (q.next()) {
        Entry e{q.value(QStringLiteral("id")).toLongLong(), q.value(numberColumn).toString().trimmed(),
                q.value(QStringLiteral("qk_date")).toString(), q.value(QStringLiteral("qkjine")).toDouble(),
                q.value(QStringLiteral("yjjine")).toDouble()};
        // Cleared entries whose flag was never set stay out.
        if (!Money::same(e.remaining(), 0))
            out << e;
    }
    return out;
}

double PartyLedger::clamp(const Entry &e, double payment)
{
    // Examples: remaining 50 with payment 80 gives 50, and payment −5 gives 0. A credit entry with
    // remaining −20 and payment −50 gives −20. NaN or infinity gives 0.
    const double remaining = Money::round2(e.remaining());
    if (!std::isfinite(payment))
        return 0;
    return remaining >= 0 ? qBound(0.0, payment, remaining) : qBound(remaining, payment, 0.0);
}

double PartyLedger::total(const QSqlDatabase &db, const QString &partyCode) const
{
    return Sql::value(db, QStringLiteral("SELECT coalesce(%1, 0) FROM %2 WHERE %3 = ?").arg(totalColumn, partyTable, partyKey),
                      {partyCode}, 0)
        .toDouble();
}

// The filter matches either the code column or the name column. The SQL text and its bound values
// are returned for the caller to run.
QPair<QString, QVariantList> PartyLedger::partiesQuery(const QString &filter) const
{
    SqlFilter f;
    f.contains({partyColumn, nameColumn}, filter);
    return {QStringLiteral("SELECT DISTINCT %1, %2 FROM %3").arg(partyColumn, nameColumn, entryTable) + f.where() +
                QStringLiteral(" ORDER BY %1, %2").arg(partyColumn, nameColumn),
            f.values()};
}

// Names the six columns of each history row, in the order history fills them.
QStringList PartyLedger::historyFields()
{
    return {QStringLiteral("number"), QStringLiteral("qk_date"), QStringLiteral("qkjine"),
            QStringLiteral("yjjine"), QStringLiteral("jk_date"), QStringLiteral("syqk")};
}

QList<QVariantList> PartyLedger::history(const QSqlDatabase &db, const QString &partyCode) const
{
    QList<QVariantList> out;
    // The running sums use the unrounded amounts; only the total row rounds them. Its count takes
    // out.size() before that row is appended.
    double owed = 0, paid = 0;
    for (const QVariantList &r :
         Sql::rows(db, QStringLiteral("SELECT %1, qk_date, qkjine, yjjine, jk_date FROM %2 WHERE %3 = ? ORDER BY qk_date, id")
                           .arg(numberColumn, entryTable, partyColumn),
                   {partyCode})) {
        const double o = r.at(2).toDouble(), p = r.at(3).toDouble(); // an empty yjjine counts as 0
        owed += o;
        paid += p;
        out << QVariantList{r.at(0), r.at(1), QVariant(o), QVariant(p), r.at(4), QVariant(Money::round2(o - p))};
    }
    out << QVariantList{QVariant(QStringLiteral("记录数：") + QString::number(out.size()) + QStringLiteral("条")), QVariant(),
                        QVariant(Money::round2(owed)), QVariant(Money::round2(paid)), QVariant(),
                        QVariant(Money::round2(owed - paid))};
    return out;
}

// All steps run in one transaction: read each payment and clamp it against its stored entry,
// refuse a bad sum, lower the party total by the sum, then rewrite each entry. Each return before
// tx.commit() leaves the work uncommitted, and an SqlError from any statement gives the generic
// failure.
Outcome PartyLedger::settle(const QSqlDatabase &db, const QString &partyCode,
                            const QList<QPair<qlonglong, double>> &payments, const QString &remark,
                            const QDateTime &when) const
{
    const Outcome failed{false, QStringLiteral("结算失败。")};
    try {
        WriteTransaction tx(db);
        struct Stored
        {
            qlonglong id;
            double owed, paid, pay;
            QString date;
        };
        QList<Stored> rows;
        double sum = 0;
        for (const auto &[id, typed] : payments) {
            // The party code in the WHERE keeps an id belonging to another party's entry from
            // being paid here.
            const QList<QVariantList> r =
                Sql::rows(db, QStringLiteral("SELECT qkjine, yjjine, jk_date FROM %1 WHERE id = ? AND %2 = ?")
                                  .arg(entryTable, partyColumn),
                          {id, partyCode});
            if (r.isEmpty())
                return failed; // settled away or deleted meanwhile
            Entry e;
            e.owed = r.first().at(0).toDouble();
            e.paid = r.first().at(1).toDouble();
            const double pay = clamp(e, typed);
            rows << Stored{id, e.owed, r.first().at(1).isNull() ? 0.0 : e.paid, pay, r.first().at(2).toString()};
            sum += pay;
        }
        sum = Money::round2(sum);
        const double partyTotal = total(db, partyCode);
        // !(sum > 0) also refuses a NaN sum. The +1 lets the sum pass the stored total by up to
        // one: a total of 100 accepts 100.80 and refuses 101.50.
        if (!(sum > 0) || sum > partyTotal + 1)
            return {false, amountMessage};
        Sql::change(db, QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) - ? WHERE %3 = ?").arg(partyTable, totalColumn, partyKey),
                  {sum, partyCode});
        const QString stamp = DateFmt::stampOf(when);
        for (const Stored &s : rows) {
            const double paid = Money::round2(s.paid + s.pay);
            // cleared sets jqbj to 0 once paid reaches owed. open keeps the existing date of an
            // entry that was already paid off before this settlement; an entry that still owed, or
            // had no date, gets this settlement's stamp.
            const bool cleared = Money::same(paid, s.owed);
            const bool open = !Money::same(s.paid, s.owed) || s.date.trimmed().isEmpty();
            Sql::change(db,
                      QStringLiteral("UPDATE %1 SET %2 = ?, yjjine = ?, bcjine = NULL, jqbj = ?, jk_date = ? WHERE id = ?")
                          .arg(entryTable, remarkColumn),
                      {remark, paid, cleared ? 0 : 1, open ? stamp : s.date, s.id});
        }
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return failed;
    }
}
