#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// What must hold in the data after any document. Each area registers the checks of its own
// tables (party totals equal their open entries, no negative stock, …).
namespace Integrity {

using Check = std::function<void(const QSqlDatabase &db, QStringList &problems)>;
// A check of the same name is replaced.
void add(const QString &name, Check check);

QStringList problems(const QSqlDatabase &db); // empty when all is well; throws SqlError

// A check for a document's two tables: headers without lines and lines without a header, the
// marks a torn document would leave.
Check wholeDocuments(const QString &headerTable, const QString &lineTable, const QString &numberColumn,
                     const QString &what);

} // namespace Integrity
