#include "core/safefile.h"

#include "core/connection.h"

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
    if (!sync(temp))
        return failed(QStringLiteral("cannot sync ") + temp);
    if (!replace && QFileInfo::exists(target))
        return failed(QStringLiteral("文件已存在：") + target);
    // rename(2) puts the whole file in place in one step, replacing what was there.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return failed(QStringLiteral("cannot rename to ") + target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

void removeWithJournal(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

bool namesDatabase(const QString &path)
{
    const QFileInfo out(path), db(Connection::dataFilePath());
    if (out.exists() && db.exists())
        return out.canonicalFilePath() == db.canonicalFilePath();
    return QDir::cleanPath(out.absoluteFilePath()) == QDir::cleanPath(db.absoluteFilePath());
}

} // namespace SafeFile
