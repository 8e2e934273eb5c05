#pragma once

#include <QSqlDatabase>
#include <QStringList>

// What must hold in the data after any document: party totals equal their open entries,
// entries within their bounds, one stock row per position in ordinary mode, no negative stock.
namespace Integrity {
QStringList problems(const QSqlDatabase &db); // empty when all is well; throws SqlError
}
