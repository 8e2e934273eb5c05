#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Document numbers: prefix + "yyyyMM" + four-digit sequence, continued from the highest number
// stored in the prefix's header table. datedh holds one flag per prefix: has this month had one?
namespace DocumentNumbers {

struct Prefix
{
    QString prefix; // "RK"
    QString flag;   // datedh column, "rk_bj"
    QString table;  // header table, "rkmxsum"
    QString column; // number column, "rk_no"
};

const QList<Prefix> &prefixes();
const Prefix *find(const QString &prefix);

// The rule itself: flag 1 continues the highest well-formed number (its ten digits as one
// integer, so 9999 carries into the month); otherwise the month starts at 0001, or after
// `monthHighest`, the highest number of the month already stored (which only a month of more
// than 9,999 documents before it leaves): a number never names two documents.
QString nextFrom(const QString &prefix, bool flag, const QString &yearMonth, const QString &highest, const QString &monthHighest = {});

// The next number. Shown when a screen opens it is only a forecast; the stored number is drawn
// inside the saving transaction (under its write lock). Throws SqlError.
QString next(const QSqlDatabase &db, const QString &prefix);
// Sets the prefix's month flag; run inside the saving transaction. Throws SqlError.
void markUsed(const QSqlDatabase &db, const QString &prefix);
// The number a saving transaction stores, with the month flag set (written only when it was 0).
QString draw(const QSqlDatabase &db, const QString &prefix);

// At start-up: when the stored month is before `today`'s, every month flag goes back to 0
// and the month becomes today's. Returns false (and changes nothing) on any error.
bool resetMonthFlags(const QSqlDatabase &db, const QDate &today);
// All flags 0 and the month set to `today`'s, unconditionally (inside the caller's transaction).
void resetAll(const QSqlDatabase &db, const QDate &today);
// The same for the documents of `prefixes` only (the month is set for all): what a shop made up
// of several passes through its months needs, each pass numbering its own documents.
void resetFor(const QSqlDatabase &db, const QDate &today, const QStringList &prefixes);

} // namespace DocumentNumbers
