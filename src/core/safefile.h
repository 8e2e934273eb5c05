#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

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
// True when `path` names one of the shop's own files: the database and its journal, WAL and
// shared-memory files, the settings files and the log. No output ever goes there.
bool namesShopFile(const QString &path);
// The whole output of `write` at `target`, or nothing: written without buffering into a
// temporary file beside it, every write checked (`write` returns false when one failed), synced
// and renamed into place. On any failure (a full disk, a read-only folder) the old file stays as
// it was, no temporary is left, and `error` says why.
bool writeWhole(const QString &target, const std::function<bool(QIODevice &)> &write, QString *error);

} // namespace SafeFile
