#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include "core/connection.h"

struct PermissionEntry
{
    QString code;
    QString group;       // group name, on group entries only
    QString name;
    QString description;
};

namespace Permissions {

// The permission editor's list, in its order.
const QList<PermissionEntry> &entries();
QStringList codes();

// The codes granted to an operator (trimmed, in the order stored).
QStringList granted(const QSqlDatabase &db, const QString &operatorNo);
// The special-permission test: does the operator hold `code`?
bool holds(const QSqlDatabase &db, const QString &operatorNo, const QString &code);
// Same for the logged-in operator.
bool currentHolds(const QString &code);

// Adds the group entry (letter + "00") of every letter that occurs in a checked code.
QStringList withGroups(const QStringList &checked);

// Replaces the operator's codes that the editor lists by `checked` (plus their groups);
// codes the editor cannot show (such as T13) stay. Throws SqlError.
void save(const QSqlDatabase &db, const QString &operatorNo, const QStringList &checked);

} // namespace Permissions
