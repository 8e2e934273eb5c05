/*
 * Reads and advances the rev column of a header row chosen by its key, with the table and key
 * column formatted into the SQL.
 */
#include "core/revision.h"

#include "core/connection.h"

namespace Revision {

qlonglong read(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QString &key)
{
    return Sql::value(db, QStringLiteral("SELECT coalesce(rev, 0) FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key}, 0).toLongLong();
}

void advance(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QString &key, qlonglong seen)
{
    // A compare-and-increment: zero rows changed means the row is gone or its rev differs from
    // seen, and either case throws Moved.
    if (Sql::change(db, QStringLiteral("UPDATE %1 SET rev = coalesce(rev, 0) + 1 WHERE %2 = ? AND coalesce(rev, 0) = ?").arg(table, keyColumn),
                    {key, seen}) != 1)
        throw Moved{};
}

void touch(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QString &key)
{
    Sql::change(db, QStringLiteral("UPDATE %1 SET rev = coalesce(rev, 0) + 1 WHERE %2 = ?").arg(table, keyColumn), {key});
}

} // namespace Revision
