#include "admin/backupcopy.h"

#include "core/datetimefmt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace BackupCopy {

namespace {
QString sqliteMessage(sqlite3 *db, int rc)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}
} // namespace

Result toFile(const QString &databaseFile, const QString &target)
{
    Result r;
    if (!QFileInfo::exists(databaseFile)) {
        r.error = QStringLiteral("database file missing");
        return r;
    }
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);

    sqlite3 *src = nullptr, *dst = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &src, SQLITE_OPEN_READONLY,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, 10000);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            rc = sqlite3_errcode(dst);
            r.error = sqliteMessage(dst, rc);
        } else {
            do {
                rc = sqlite3_backup_step(b, 256);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            else
                r.error = sqliteMessage(dst, rc);
        }
    } else {
        r.error = sqliteMessage(dst ? dst : src, rc);
    }
    sqlite3_close(src);
    if (dst && sqlite3_close(dst) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        r.error = QStringLiteral("could not close the copy");
    }
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        return r;
    }
    // rename(2) replaces an existing file in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        r.error = QStringLiteral("could not rename the copy");
        return r;
    }
    r.ok = true;
    r.target = target;
    return r;
}

Result toFolder(const QString &databaseFile, const QString &folder, const QDateTime &now)
{
    QString dir = folder.trimmed();
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QDir::separator();
    return toFile(databaseFile, dir + now.toString(DateFmt::fileStamp) + QStringLiteral(".bak"));
}

} // namespace BackupCopy
