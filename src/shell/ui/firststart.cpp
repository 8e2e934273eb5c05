/*
 * Decides whether the first-start question is due, and asks it. needed checks the saved connection
 * settings and the data file. offer loops on a four-button question until the folder in use holds
 * a shop or the user quits. An empty shop comes from DatabaseSetup, and a demo shop from DemoShop
 * with a progress dialog fed by its callback. A failure is logged and shown, and the question is
 * then asked again.
 */
#include "shell/ui/firststart.h"

#include "admin/databasesetup.h"
#include "core/connection.h"
#include "core/log.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "demo/demoshop.h"
#include "widgets/filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace FirstStart {

namespace {
// A folder counts as holding a shop when either the data file or the settings file is there, so a
// folder with only a settings file also ends the question.
bool holdsAShop()
{
    return QFileInfo::exists(Connection::dataFilePath()) || QFileInfo::exists(AppSettings::iniPath());
}

// The dialog starts with range 0 to 0, which shows a busy bar, and has no cancel button because
// the cancel text is a null string. The callback sets the real maximum and value and processes
// events, so the dialog repaints while the file is written. The counts DemoShop reports in made
// are not used here.
bool makeDemo(QWidget *parent, QString *error)
{
    QProgressDialog progress(QStringLiteral("正在生成演示账套……"), QString(), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("演示账套"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();
    // Lets the dialog appear before the first callback arrives.
    QApplication::processEvents();
    DemoShop::Summary made;
    return DemoShop::createSqliteFile(Connection::dataFilePath(), DemoShop::Size::small(), 20130506, &made, error,
                                      [&](int done, int total) {
                                          progress.setMaximum(total);
                                          progress.setValue(done);
                                          QApplication::processEvents();
                                      });
}
} // namespace

bool needed()
{
    // A portable copy keeps its own rule (the data file beside the program); a server needs no file.
    const ConnectionSettings s = AppSettings::connection();
    // True only when the settings are sound, the data is a local file rather than a server, the
    // data folder was not chosen by the portable rule, and that file does not exist yet.
    return s.problem.isEmpty() && !s.isPostgres() && AppSettings::dataDirSource() != AppSettings::DataDirSource::Portable &&
           !QFileInfo::exists(Connection::dataFilePath());
}

bool offer(QWidget *parent)
{
    for (;;) {
        // Each pass builds a fresh box, so its text shows the data folder as it stands after a
        // folder change.
        QMessageBox box(parent);
        box.setWindowTitle(QStringLiteral("首次启动"));
        box.setIcon(QMessageBox::Question);
        box.setText(QStringLiteral("账套文件夹中还没有数据文件：\n%1\n\n要在这里新建账套吗？").arg(QDir::toNativeSeparators(AppSettings::dataDir())));
        box.setInformativeText(QStringLiteral("空白账套从零开始录入；演示账套带有一年的示例单据，便于熟悉本程序。"));
        QPushButton *empty = box.addButton(QStringLiteral("新建空白账套(&N)"), QMessageBox::AcceptRole);
        QPushButton *demo = box.addButton(QStringLiteral("新建演示账套(&D)"), QMessageBox::AcceptRole);
        QPushButton *other = box.addButton(QStringLiteral("选择其他文件夹(&F)…"), QMessageBox::ActionRole);
        QPushButton *quit = box.addButton(QStringLiteral("退出"), QMessageBox::RejectRole);
        box.setDefaultButton(empty);
        box.setEscapeButton(quit);
        box.exec();
        QString error;
        // A cancelled folder dialog leaves the setting as it was. Either way, the question ends
        // when the folder in use now holds a shop; otherwise it is asked again for that folder.
        if (box.clickedButton() == other) {
            const QString folder = FileDialogs::folder(parent, QStringLiteral("选择账套文件夹"));
            if (!folder.isEmpty())
                AppSettings::setDataDir(QDir::cleanPath(folder), AppSettings::DataDirSource::Option);
            if (holdsAShop())
                return true;
            continue;
        }
        if (box.clickedButton() == empty) {
            if (DatabaseSetup::createSqliteFile(Connection::dataFilePath(), &error)) {
                Prompt::information(QStringLiteral("账套已建好。请用操作员 100 登录，初始密码为空。"));
                return true;
            }
        } else if (box.clickedButton() == demo) {
            if (makeDemo(parent, &error)) {
                Prompt::information(QStringLiteral("演示账套已建好。请用操作员 100 登录，初始密码为空。"));
                return true;
            }
        } else {
            // The quit button, and Escape through setEscapeButton, end here with false.
            return false;
        }
        // Reached only after a failed create; the loop then offers the same choices again.
        Log::error(QStringLiteral("first start: ") + error);
        Prompt::error(QStringLiteral("新建账套失败：") + error);
    }
}

} // namespace FirstStart
