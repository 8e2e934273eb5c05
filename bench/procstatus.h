#pragma once

#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 where there is none.
inline long procStatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(prefix))
            return l.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return 0;
}
