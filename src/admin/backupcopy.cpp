#include "admin/backupcopy.h"

#include "core/datetimefmt.h"
#include "core/safefile.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>

namespace BackupCopy {

namespace {
QString sqliteMessage(sqlite3 *db, int rc)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// What a backup killed on its way left in `folder`: temporaries named `<name>.part-N` (and their
// journals) for a `name` that `names` matches, untouched for a while: a running backup gives up
// waiting within a minute and copies and checks in one go, so it is never taken for one of these.
void removeStaleParts(const QString &folder, const QString &names)
{
    const QRegularExpression part(QStringLiteral("^(%1)\\.part-\\d+(-journal)?$").arg(names));
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (part.match(f.fileName()).hasMatch() && f.lastModified().secsTo(now) > staleAfterSeconds)
            QFile::remove(f.absoluteFilePath());
}
} // namespace

Result toFile(const QString &databaseFile, const QString &target, int timeLimitMs)
{
    Result r;
    if (!QFileInfo::exists(databaseFile)) {
        r.error = QStringLiteral("database file missing");
        return r;
    }
    if (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() == QFileInfo(databaseFile).canonicalFilePath()) {
        r.error = QStringLiteral("the copy would overwrite the database itself");
        return r;
    }
    removeStaleParts(QFileInfo(target).absolutePath(), QRegularExpression::escape(QFileInfo(target).fileName()));
    const QString temp = SafeFile::temporaryBeside(target, QStringLiteral("part"));
    QElapsedTimer clock;
    clock.start();

    sqlite3 *src = nullptr, *dst = nullptr;
    // Opened for writing though only read: a journal left by a crashed workstation is rolled back
    // on the first read (a read-only connection would fail as "readonly database"). A file that
    // cannot be written is still copied read-only.
    int rc = sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &src, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(src);
        src = nullptr;
        rc = sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, 1000);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            rc = sqlite3_errcode(dst);
            r.error = sqliteMessage(dst, rc);
        } else {
            // Every page in one step, under one read lock: another workstation's commits wait
            // for it instead of restarting it. Waiting for a writer has an end.
            for (;;) {
                rc = sqlite3_backup_step(b, -1);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || clock.elapsed() > timeLimitMs)
                    break;
                sqlite3_sleep(50);
            }
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            else
                r.error = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QStringLiteral("timed out waiting for other workstations")
                                                                   : sqliteMessage(dst, rc);
        }
    } else {
        r.error = sqliteMessage(dst ? dst : src, rc);
    }
    // A copy that is not sound is no backup.
    if (rc == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        const bool sound = sqlite3_prepare_v2(dst, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                           sqlite3_step(check) == SQLITE_ROW &&
                           qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") == 0;
        sqlite3_finalize(check);
        if (!sound) {
            rc = SQLITE_CORRUPT;
            r.error = QStringLiteral("the copy failed its check");
        }
    }
    sqlite3_close(src);
    if (dst && sqlite3_close(dst) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        r.error = QStringLiteral("could not close the copy");
    }
    if (rc != SQLITE_OK) {
        SafeFile::removeWithJournal(temp);
        return r;
    }
    if (!SafeFile::commit(temp, target, true, &r.error))
        return r;
    r.ok = true;
    r.target = target;
    return r;
}

Result toFolder(const QString &databaseFile, const QString &folder, const QDateTime &now)
{
    QString dir = folder.trimmed();
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QDir::separator();
    // Earlier backups into the folder have names of their own moments.
    removeStaleParts(dir, QStringLiteral("\\d{14}\\.bak"));
    return toFile(databaseFile, dir + now.toString(DateFmt::fileStamp) + QStringLiteral(".bak"));
}

} // namespace BackupCopy
