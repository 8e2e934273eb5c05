#include "widgets/filedialogs.h"

#include <QFileDialog>

namespace FileDialogs {

namespace {
OpenHook &hook()
{
    static OpenHook h;
    return h;
}
} // namespace

void setHook(OpenHook h) { hook() = std::move(h); }

QString openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (hook())
        return hook()(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString saveFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (hook())
        return hook()(caption, filter);
    // The caller asks about replacing a file in its own words.
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString folder(QWidget *parent, const QString &caption)
{
    if (hook())
        return hook()(caption, QString());
    return QFileDialog::getExistingDirectory(parent, caption);
}

} // namespace FileDialogs
