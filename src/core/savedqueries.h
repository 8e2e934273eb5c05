#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Named, parameterised SQL texts, called like stored procedures: "name;1" with parameters
// named "@p". The texts use ":p" placeholders; values are always bound, never spliced.
namespace SavedQueries {

void add(const QString &name, const QString &sql);
// The ":name" parameters of a text, in order, each once; quoted text and "::" casts are no
// parameters.
QStringList parameters(const QString &sql);
bool contains(const QString &call);
QString text(const QString &call);
// The call as plain SQL with "?" placeholders and its values in order (a name may stand more than
// once), for the list shape. Throws SqlError for an unknown name or a missing parameter.
QPair<QString, QVariantList> positional(const QString &call, const QVariantMap &params);
// Throws SqlError for an unknown name, a missing parameter or a database error.
QSqlQuery run(const QSqlDatabase &db, const QString &call, const QVariantMap &params = {});

} // namespace SavedQueries
