#include "widgets/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace FileDialogs {

namespace {
OpenHook &hook()
{
    static OpenHook h;
    return h;
}

// Where the user last opened or saved a file (kept for the user, not the shop), else the
// documents folder: never the program's own folder beside the shop's data.
QSettings &remembered()
{
    static QSettings s(QSettings::UserScope, QStringLiteral("garagedesk"), QStringLiteral("garagedesk"));
    return s;
}

QString startFolder()
{
    const QString last = remembered().value(QStringLiteral("dialogs/folder")).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString remember(const QString &path, bool isFolder)
{
    if (!path.isEmpty())
        remembered().setValue(QStringLiteral("dialogs/folder"), isFolder ? path : QFileInfo(path).absolutePath());
    return path;
}

// Qt's own dialog, so that it speaks the program's language throughout (dates and sizes too).
constexpr QFileDialog::Options kOwnDialog = QFileDialog::DontUseNativeDialog;
} // namespace

void setHook(OpenHook h) { hook() = std::move(h); }

QString openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (hook())
        return hook()(caption, filter);
    return remember(QFileDialog::getOpenFileName(parent, caption, startFolder(), filter, nullptr, kOwnDialog), false);
}

QString saveFile(QWidget *parent, const QString &caption, const QString &filter, QString *chosenFilter)
{
    if (hook())
        return hook()(caption, filter);
    // The caller asks about replacing a file in its own words.
    return remember(QFileDialog::getSaveFileName(parent, caption, startFolder(), filter, chosenFilter,
                                                 kOwnDialog | QFileDialog::DontConfirmOverwrite),
                    false);
}

QString folder(QWidget *parent, const QString &caption)
{
    if (hook())
        return hook()(caption, QString());
    return remember(QFileDialog::getExistingDirectory(parent, caption, startFolder(), kOwnDialog | QFileDialog::ShowDirsOnly), true);
}

} // namespace FileDialogs
