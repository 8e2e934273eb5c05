/*
 * Opens an existing local file with the desktop's default handler, or starts a command line as a
 * detached process whose first word is the program; each returns false when nothing could be
 * started.
 */
#include "app/ui/shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace ShellOpen {

bool file(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool program(const QString &commandLine)
{
    // splitCommand honours quotes, so a quoted path with spaces stays one word.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString exe = parts.takeFirst();
    return QProcess::startDetached(exe, parts);
}

} // namespace ShellOpen
