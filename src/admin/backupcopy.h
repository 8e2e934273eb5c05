#pragma once

#include <QDateTime>
#include <QString>

namespace BackupCopy {

struct Result
{
    bool ok = false;
    QString target; // the finished copy
    QString error;
};

// Copies the live SQLite file with SQLite's online backup into a temporary name in `folder`,
// then renames it to "yyyyMMddHHmmss.bak". A folder text without a trailing separator gets one.
Result toFolder(const QString &databaseFile, const QString &folder, const QDateTime &now);

// The same online copy to an exact path (temporary name beside it, renamed over it at the end).
Result toFile(const QString &databaseFile, const QString &target);

} // namespace BackupCopy
