#pragma once

#include <QSqlDatabase>
#include <QString>

// A document that a screen holds open and edits over time carries a revision (the integer
// column `rev` of its header row). The screen remembers the revision it loaded; every write
// compares it inside its transaction and moves it on, so a write never lands on a document that
// another workstation changed since the screen read it.
namespace Revision {

// What the screen says when the document moved under it.
inline const QString movedMessage = QStringLiteral("单据已被其他操作员修改，请重新打开。");

// Thrown inside a write whose document moved (or vanished); the write rolls back.
struct Moved
{
};

// The header's revision now (0 for a row written before revisions were kept, or none).
// `table` and `keyColumn` are the program's own names, never typed input. Throws SqlError.
qlonglong read(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QString &key);
// Inside a write: the row must still stand at `seen`; it moves on by one. Throws Moved.
void advance(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QString &key, qlonglong seen);
// Inside a write that changes the document without a screen's copy of it: moves it on.
void touch(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QString &key);

} // namespace Revision
