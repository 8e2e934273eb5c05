#include "core/connection.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "shell/areas.h"
#include "shell/ui/firststart.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/screens.h"
#include "widgets/guardedapplication.h"
#include "widgets/messageprompt.h"

#include <QCommandLineParser>
#include <QFont>
#include <QIcon>
#include <QLocale>

namespace {
// --dir, --help and --version; help and version are printed and the program ends there.
void readArguments(const QCoreApplication &app)
{
    QCoreApplication::setApplicationVersion(AppSettings::version());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "garagedesk：汽车维修厂的配件进销存、维修、收银与客户关怀。\n\n"
        "账套文件夹（数据文件 VEVevuve.zid、garagedesk.ini、garagedesk.log）依次为：--dir 指定的文件夹；"
        "环境变量 GARAGEDESK_DIR；程序所在文件夹（其中有数据文件或 garagedesk.ini 时）；否则 ~/.local/share/garagedesk。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("dir"), QStringLiteral("账套文件夹。"), QStringLiteral("DIR")});
    parser.process(app);
    const AppSettings::DataDirChoice shop = AppSettings::findDataDir(parser.value(QStringLiteral("dir")));
    AppSettings::setDataDir(shop.dir, shop.source);
}
} // namespace

int main(int argc, char *argv[])
{
    // Help and version need no screen.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version") {
            QCoreApplication plain(argc, argv);
            readArguments(plain);
        }
    }
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zavaviro"));
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/icons/garagedesk-256.png")));
    // Calendars and day names in Chinese ("日" … "六"), and Qt's own dialogs too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    GuardedApplication::loadTranslations(app);
    readArguments(app);

    MessagePrompt prompt;
    Prompt::install(&prompt);
    Areas::registerAll();
    Screens::registerAll();

    // An installed program without a shop yet offers to make one; declining goes on as without
    // a data file.
    if (FirstStart::needed())
        FirstStart::offer();

    TFrm window;
    QString error;
    const ConnectionSettings settings = AppSettings::connection();
    if (!Connection::open(settings, &error))
        Prompt::error(settings.problem.isEmpty() ? QStringLiteral("连接错误。") : settings.problem);
    window.start();
    return app.exec();
}
