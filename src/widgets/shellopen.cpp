/*
 * Routes each hand-off to the desktop through one optional hook. While the hook is set, it
 * receives the absolute file path, the link or the whole command line, and its answer is returned.
 * Otherwise Qt's desktop services or a detached process do the work.
 */
#include "widgets/shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace ShellOpen {

namespace {
std::function<bool(const QString &)> &hook()
{
    static std::function<bool(const QString &)> h;
    return h;
}
} // namespace

void setHook(std::function<bool(const QString &)> h) { hook() = std::move(h); }

bool file(const QString &path)
{
    const QFileInfo info(path);
    // A missing path or a directory returns false before the hook is consulted, so tests see the
    // same refusal.
    if (!info.exists() || !info.isFile())
        return false;
    if (hook())
        return hook()(info.absoluteFilePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool url(const QString &link)
{
    if (hook())
        return hook()(link);
    return QDesktopServices::openUrl(QUrl(link));
}

bool program(const QString &commandLine)
{
    // An empty or blank command line returns false even with a hook set; the hook still receives
    // the unsplit line.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    if (hook())
        return hook()(commandLine);
    // The first part is the program and the rest are its arguments; startDetached does not wait
    // for it to finish.
    const QString exe = parts.takeFirst();
    return QProcess::startDetached(exe, parts);
}

} // namespace ShellOpen
