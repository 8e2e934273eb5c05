// The memory of garagedesk itself: the main window just logged in, then with the parts catalog
// open. Prints "rows rss-before-KiB rss-after-KiB". Run by garagebench; not a test.
#include "admin/permissions.h"
#include "core/connection.h"
#include "core/session.h"
#include "core/settings.h"
#include "shell/areas.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/screens.h"
#include "widgets/listscreen.h"

#include "procstatus.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

namespace {
// Runs twenty passes of the event loop so the show, layout and paint events queued by the previous
// step are handled before memory is read. The count is fixed; it does not wait until no events
// remain.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}
} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, because the platform plugin is chosen at construction;
    // with offscreen the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The argument after --dir names the data directory. When --dir is absent or last, value()
    // gives an empty string and findDataDir receives that.
    AppSettings::setDataDir(AppSettings::findDataDir(args.contains("--dir") ? args.value(args.indexOf("--dir") + 1) : QString()).dir);
    QString error;
    // Returns 1 with nothing printed, so the caller gets no numbers.
    if (!Connection::open(AppSettings::connection(), &error))
        return 1;
    Areas::registerAll();
    Screens::registerAll();
    // The operator is set directly on the session in place of a login.
    Session::instance().currentOperatorNo = QStringLiteral("100");
    Session::instance().currentOperatorName = QStringLiteral("管理员");
    TFrm window;
    window.applyPermissions(Permissions::codes());
    window.resize(1400, 900);
    window.show();
    settle();
    const long before = procStatusKb("VmRSS");
    window.openCommand(QStringLiteral("pjzlgl"));
    settle();
    const long after = procStatusKb("VmRSS");
    // qobject_cast yields null when the screen is not a ListScreen, and the row count is then
    // printed as -1.
    auto *list = qobject_cast<ListScreen *>(window.openScreen(QStringLiteral("TJB_pjzlFrm")));
    QTextStream(stdout) << (list ? list->model()->rowCount() : -1) << ' ' << before << ' ' << after << Qt::endl;
    return 0;
}
