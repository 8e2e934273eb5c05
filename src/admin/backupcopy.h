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

// A temporary of a killed backup beside the target is removed by the next backup once it has
// stood untouched this long.
constexpr int staleAfterSeconds = 600;

// The same online copy to an exact path: every page in one step under one read lock, waiting for
// other workstations' writes no longer than `timeLimitMs` in all; checked with quick_check;
// under a temporary name beside the target, renamed over it only when whole and sound. A
// failure leaves no file of its own behind.
Result toFile(const QString &databaseFile, const QString &target, int timeLimitMs = 60000);

} // namespace BackupCopy
