/*
 * Writes files so that a reader sees either the old content or the whole new one. writeWhole()
 * writes into a free name beside the target and hands the finished temporary to commit(). commit()
 * fsyncs it, renames it over the target with rename(2) and fsyncs the folder. Any failure on the
 * way removes the temporary and fills the optional error text. namesShopFile() tells whether a
 * path points at the program's own database, settings or log files.
 */
#include "core/safefile.h"

#include "core/connection.h"
#include "core/log.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace SafeFile {

namespace {
// Opens the path read-only, with O_DIRECTORY for a folder, only to fsync it. Returns false when it
// cannot be opened or synced.
bool syncPath(const QString &path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

QString temporaryBeside(const QString &target, const QString &tag)
{
    // Counts up from 1 until neither the name nor its "-journal" companion exists. For "out.csv"
    // and tag "part" the first try is "out.csv.part-1".
    for (int n = 1;; ++n) {
        const QString candidate = target + QLatin1Char('.') + tag + QLatin1Char('-') + QString::number(n);
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + QStringLiteral("-journal")))
            return candidate;
    }
}

bool sync(const QString &path) { return syncPath(path, false); }

bool commit(const QString &temp, const QString &target, bool replace, QString *error)
{
    auto failed = [&](const QString &why) {
        removeWithJournal(temp);
        if (error)
            *error = why;
        return false;
    };
    // The data is synced before the rename, so the target name never points at content still held
    // in caches.
    if (!sync(temp))
        return failed(QStringLiteral("cannot sync ") + temp);
    if (!replace && QFileInfo::exists(target))
        return failed(QStringLiteral("文件已存在：") + target);
    // rename(2) puts the whole file in place in one step, replacing what was there.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return failed(QStringLiteral("cannot rename to ") + target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    // The folder sync makes the rename itself durable; its result does not change the return
    // value.
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

void removeWithJournal(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

bool namesShopFile(const QString &path)
{
    const QFileInfo out(path);
    const QString data = Connection::dataFilePath();
    for (const QString &shop : QStringList{data, data + QStringLiteral("-journal"), data + QStringLiteral("-wal"), data + QStringLiteral("-shm"),
                                AppSettings::dataFile(QStringLiteral("garagedesk.ini")), AppSettings::dataFile(QStringLiteral("sset.ini")),
                                Log::path(), Log::path() + QStringLiteral(".1")}) {
        const QFileInfo file(shop);
        // When both files exist, canonical paths are compared, so links and relative spellings
        // still match; otherwise the cleaned absolute paths are compared.
        if (out.exists() && file.exists() ? out.canonicalFilePath() == file.canonicalFilePath()
                                          : QDir::cleanPath(out.absoluteFilePath()) == QDir::cleanPath(file.absoluteFilePath()))
            return true;
    }
    return false;
}

bool writeWhole(const QString &target, const std::function<bool(QIODevice &)> &write, QString *error)
{
    const QString temp = temporaryBeside(target, QStringLiteral("part"));
    QFile file(temp);
    const auto failed = [&](const QString &why) {
        file.close();
        QFile::remove(temp);
        if (error)
            *error = why;
        return false;
    };
    // Unbuffered: a write the disk refuses fails at once, never later in a flush nobody checks.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return failed(QStringLiteral("无法写入文件：") + target);
    // Both the callback's own result and the device's error state are checked, because a failed
    // write can show in either.
    if (!write(file) || file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("无法写入文件：%1（%2）").arg(target, file.errorString()));
    // Synced before close; commit() syncs the temporary once more before renaming it.
    if (::fsync(file.handle()) != 0)
        return failed(QStringLiteral("无法写入文件：%1（%2）").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("无法写入文件：%1（%2）").arg(target, file.errorString()));
    return commit(temp, target, true, error);
}

} // namespace SafeFile
