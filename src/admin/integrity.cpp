/*
 * Keeps an ordered registry of named checks that each area adds, and runs them all against one
 * database, collecting every problem text into one list; wholeDocuments builds one such check for
 * a header table and its line table.
 */
#include "admin/integrity.h"

#include "core/connection.h"

#include <QList>
#include <QPair>

namespace Integrity {

namespace {
QList<QPair<QString, Check>> &checks()
{
    // A function-local static is built on first use, so checks added from other files' start-up
    // code find it ready.
    static QList<QPair<QString, Check>> all;
    return all;
}
} // namespace

void add(const QString &name, Check check)
{
    // A name already present keeps its place in the order; only its check changes.
    for (auto &c : checks())
        if (c.first == name) {
            c.second = std::move(check);
            return;
        }
    checks() << qMakePair(name, std::move(check));
}

QStringList problems(const QSqlDatabase &db)
{
    QStringList out;
    for (const auto &c : checks())
        c.second(db, out);
    return out;
}

Check wholeDocuments(const QString &headerTable, const QString &lineTable, const QString &numberColumn, const QString &what)
{
    // Captures the four texts by value, so the check stays valid after the caller's strings are
    // gone.
    return [=](const QSqlDatabase &db, QStringList &out) {
        for (const QVariantList &r :
             Sql::rows(db, QStringLiteral("SELECT h.%1 FROM %2 h WHERE NOT EXISTS (SELECT 1 FROM %3 l WHERE l.%1 = h.%1)")
                               .arg(numberColumn, headerTable, lineTable)))
            out << QStringLiteral("%1 %2: 有单头无明细").arg(what, r.at(0).toString().trimmed());
        // DISTINCT means a number with five headerless lines is reported once.
        for (const QVariantList &r :
             Sql::rows(db, QStringLiteral("SELECT DISTINCT l.%1 FROM %3 l WHERE NOT EXISTS (SELECT 1 FROM %2 h WHERE h.%1 = l.%1)")
                               .arg(numberColumn, headerTable, lineTable)))
            out << QStringLiteral("%1 %2: 有明细无单头").arg(what, r.at(0).toString().trimmed());
    };
}

} // namespace Integrity
