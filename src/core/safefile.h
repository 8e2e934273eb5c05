#pragma once

#include <QString>

// Files that appear whole or not at all: written under a temporary name in the target's folder,
// synced, and renamed into place in one step.
namespace SafeFile {

// A name beside `target` that no file has yet ("<target>.<tag>-<n>").
QString temporaryBeside(const QString &target, const QString &tag);
// Flushes a written file to the disk.
bool sync(const QString &path);
// Syncs `temp` and renames it to `target` in one step, then syncs the folder. Without `replace`
// an existing target is left alone and the call fails. On failure `temp` is removed.
bool commit(const QString &temp, const QString &target, bool replace, QString *error);
// Removes a temporary SQLite file and the journal beside it.
void removeWithJournal(const QString &path);
// True when `path` names the shop's own database file: no output ever goes there.
bool namesDatabase(const QString &path);

} // namespace SafeFile
