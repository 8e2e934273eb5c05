/*
 * Appends timestamped lines to the log, opening the file on each call and keeping one ".1" copy
 * once the size limit is reached.
 */
#include "core/log.h"

#include "core/datetimefmt.h"
#include "core/settings.h"

#include <QFile>

namespace Log {

namespace {
constexpr qint64 kLimit = 1 << 20;
}

QString path() { return AppSettings::dataFile(QStringLiteral("garagedesk.log")); }

void error(const QString &text)
{
    const QString file = path();
    // A missing file has size 0. The old ".1" is removed first so the rename can succeed.
    if (QFile(file).size() >= kLimit) {
        QFile::remove(file + QStringLiteral(".1"));
        QFile::rename(file, file + QStringLiteral(".1"));
    }
    QFile f(file);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return; // nowhere to write: the user has been told already
    f.write((DateFmt::stampOf(QDateTime::currentDateTime()) + QStringLiteral("  ") + text + QLatin1Char('\n')).toUtf8());
}

} // namespace Log
