/*
 * Draws document numbers, a prefix plus ten digits, from the datedh flag row and the highest
 * number stored in each prefix's header table. nextNumber reads the flag and the stored month,
 * finds the highest well-formed number with a pattern suited to the engine, and passes both to
 * nextFrom, which holds the arithmetic. next only forecasts; draw also sets the flag, so it
 * belongs inside the saving WriteTransaction. resetMonthFlags clears every flag once per new month
 * at start-up.
 */
#include "core/documentnumbers.h"

#include "core/connection.h"
#include "core/datetimefmt.h"

#include <QRegularExpression>

namespace DocumentNumbers {

namespace {
const QString kAllFlagsZero = QStringLiteral(
    "UPDATE datedh SET cg_bj = 0, rk_bj = 0, bj_bj = 0, xs_bj = 0, db_bj = 0, wx_bj = 0, ll_bj = 0, "
    "sy_bj = 0, hf_bj = 0, yy_bj = 0, ts_bj = 0, year_month = ?");

// A number counts only at twelve characters, the two-letter prefix and then ten digits; anything
// else is ignored by nextFrom.
bool wellFormed(const QString &prefix, const QString &number)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{10}$"));
    return number.size() == 12 && number.startsWith(prefix) && digits.match(number.mid(2)).hasMatch();
}

// "column is `stem` + `digits` digits" as each engine says it, with the pattern to bind. The
// column is compared as stored, so the index on it serves the search.
QString wellFormedCondition(const QSqlDatabase &db, const QString &column, const QString &stem, int digits,
                            QVariant *pattern)
{
    // Both forms must match the whole value: stem "RK" with 10 digits gives the regex
    // "^RK[0-9]{10}$" on PostgreSQL, and on SQLite a GLOB of "RK" followed by ten "[0-9]" classes.
    if (Connection::engine(db) == Engine::Postgres) {
        *pattern = QStringLiteral("^%1[0-9]{%2}$").arg(stem).arg(digits);
        return QStringLiteral("%1 ~ ?").arg(column);
    }
    *pattern = QString(stem + QStringLiteral("[0-9]").repeated(digits));
    return QStringLiteral("%1 GLOB ?").arg(column);
}
} // namespace

const QList<Prefix> &prefixes()
{
    static const QList<Prefix> all = {
        {"RK", "rk_bj", "rkmxsum", "rk_no"},    {"XS", "xs_bj", "pjxsmxsum", "xs_no"},
        {"LL", "ll_bj", "pjllmxsum", "ll_no"},  {"WX", "wx_bj", "wx_receive", "wx_no"},
        {"BJ", "bj_bj", "bjmxsum", "bj_no"},    {"CG", "cg_bj", "stockordermx", "cg_no"},
        {"DB", "db_bj", "dbmx", "db_no"},       {"SY", "sy_bj", "wx_sygl", "sy_no"},
        {"HF", "hf_bj", "ureturn", "hf_no"},    {"YY", "yy_bj", "useryy", "yy_no"},
        {"TS", "ts_bj", "userts", "ts_no"},
    };
    return all;
}

const Prefix *find(const QString &prefix)
{
    for (const Prefix &p : prefixes())
        if (p.prefix == prefix)
            return &p;
    return nullptr;
}

QString nextFrom(const QString &prefix, bool flag, const QString &yearMonth, const QString &highest, const QString &monthHighest)
{
    const QString top = highest.trimmed(), monthTop = monthHighest.trimmed();
    // With the flag set, "RK1234569999" gives 1234569999 + 1 = "RK1234570000": the sequence
    // carries into the month digits rather than wrapping.
    if (flag && wellFormed(prefix, top))
        return prefix + QString::number(top.mid(2).toLongLong() + 1);
    // Numbers of this month already taken by the last one's run past 9,999: go on after them.
    if (wellFormed(prefix, monthTop) && monthTop.mid(2, 6) == yearMonth.trimmed())
        return prefix + QString::number(monthTop.mid(2).toLongLong() + 1);
    // The first number of a month: month "123456" gives "RK1234560001", while a stored
    // "RK1234560042" would have taken the branch above and given "RK1234560043".
    return prefix + yearMonth.trimmed() + QStringLiteral("0001");
}

namespace {
QString nextNumber(const QSqlDatabase &db, const QString &prefix, bool *flagSet);
}

QString next(const QSqlDatabase &db, const QString &prefix)
{
    bool flag = false;
    return nextNumber(db, prefix, &flag);
}

QString draw(const QSqlDatabase &db, const QString &prefix)
{
    bool flag = false;
    const QString number = nextNumber(db, prefix, &flag);
    // The flag is written only when it read 0, so later draws in the same month skip the UPDATE.
    if (!flag)
        markUsed(db, prefix);
    return number;
}

namespace {
QString nextNumber(const QSqlDatabase &db, const QString &prefix, bool *flagSet)
{
    const Prefix *p = find(prefix);
    if (!p)
        throw SqlError(QStringLiteral("unknown document prefix ") + prefix);
    const QList<QVariantList> state =
        Sql::rows(db, QStringLiteral("SELECT %1, year_month FROM datedh").arg(p->flag));
    if (state.isEmpty())
        throw SqlError(QStringLiteral("datedh has no row"));
    const bool flag = state.first().at(0).toInt() == 1;
    *flagSet = flag;
    const QString yearMonth = state.first().at(1).toString().trimmed();
    // The highest well-formed number (of the month, when the month starts): a backward walk of
    // the number's index.
    QVariant pattern;
    // Flag 1 searches every ten-digit number of the prefix; flag 0 searches only those of the
    // stored month, so a new month ignores last month's top.
    const QString where = flag ? wellFormedCondition(db, p->column, prefix, 10, &pattern)
                               : wellFormedCondition(db, p->column, prefix + yearMonth, 4, &pattern);
    // Matches share one length and hold only digits after the stem, so text order is numeric order
    // and LIMIT 1 gives the highest; no row yields an empty string.
    const QString highest =
        Sql::value(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 DESC LIMIT 1").arg(p->column, p->table, where), {pattern})
            .toString();
    return flag ? nextFrom(prefix, true, yearMonth, highest) : nextFrom(prefix, false, yearMonth, {}, highest);
}
} // namespace

void markUsed(const QSqlDatabase &db, const QString &prefix)
{
    const Prefix *p = find(prefix);
    if (!p)
        throw SqlError(QStringLiteral("unknown document prefix ") + prefix);
    Sql::exec(db, QStringLiteral("UPDATE datedh SET %1 = 1").arg(p->flag));
}

void resetAll(const QSqlDatabase &db, const QDate &today)
{
    Sql::exec(db, kAllFlagsZero, {DateFmt::monthOf(today)});
}

void resetFor(const QSqlDatabase &db, const QDate &today, const QStringList &prefixes)
{
    QStringList flags;
    // Every prefix is checked before the statement is built, so an unknown one throws with nothing
    // written.
    for (const QString &prefix : prefixes) {
        const Prefix *p = find(prefix);
        if (!p)
            throw SqlError(QStringLiteral("unknown document prefix ") + prefix);
        flags << QStringLiteral("%1 = 0").arg(p->flag);
    }
    flags << QStringLiteral("year_month = ?");
    Sql::exec(db, QStringLiteral("UPDATE datedh SET ") + flags.join(QStringLiteral(", ")), {DateFmt::monthOf(today)});
}

bool resetMonthFlags(const QSqlDatabase &db, const QDate &today)
{
    const QString month = DateFmt::monthOf(today);
    try {
        WriteTransaction tx(db);
        const QVariant stored = Sql::value(db, QStringLiteral("SELECT year_month FROM datedh"));
        bool ok = false;
        const int storedMonth = stored.toString().trimmed().toInt(&ok);
        // The months compare as integers, so a stored 123456 against today's 123457 resets, and a
        // stored month that does not parse resets too. Returning here leaves the transaction
        // uncommitted, so it rolls back.
        if (ok && storedMonth >= month.toInt())
            return true;
        resetAll(db, today);
        tx.commit();
        return true;
    } catch (const SqlError &) {
        // Any SqlError, a busy lock included, becomes false, and the uncommitted transaction rolls
        // back.
        return false;
    }
}

} // namespace DocumentNumbers
