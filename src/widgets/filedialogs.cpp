#include "widgets/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QSettings>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTreeView>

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

// The dialog's size and date columns in the program's language: the file model writes them in
// the system locale's ("16 bytes", "24 Jan"), whatever the program speaks.
class InProgramLocale : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == 3)
            return QLocale().toString(files->lastModified(source), QStringLiteral("yyyy-MM-dd HH:mm"));
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    }
};

// Qt's own dialog, so that it speaks the program's language throughout.
QString run(QWidget *parent, const QString &caption, const QString &filter, QFileDialog::FileMode mode, bool save,
            QString *chosenFilter)
{
    QFileDialog dialog(parent, caption, startFolder(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new InProgramLocale(&dialog));
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) { // room for "1.5 MiB" and a whole date
        details->header()->resizeSection(1, 90);
        details->header()->resizeSection(3, 130);
    }
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite); // the caller asks in its own words
    }
    if (chosenFilter && !chosenFilter->isEmpty())
        dialog.selectNameFilter(*chosenFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return remember(dialog.selectedFiles().first(), mode == QFileDialog::Directory);
}
} // namespace

void setHook(OpenHook h) { hook() = std::move(h); }

QString openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (hook())
        return hook()(caption, filter);
    return run(parent, caption, filter, QFileDialog::ExistingFile, false, nullptr);
}

QString saveFile(QWidget *parent, const QString &caption, const QString &filter, QString *chosenFilter)
{
    if (hook())
        return hook()(caption, filter);
    return run(parent, caption, filter, QFileDialog::AnyFile, true, chosenFilter);
}

QString folder(QWidget *parent, const QString &caption)
{
    if (hook())
        return hook()(caption, QString());
    return run(parent, caption, QString(), QFileDialog::Directory, false, nullptr);
}

} // namespace FileDialogs
