#include "core/connection.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "shell/areas.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/screens.h"
#include "widgets/guardedapplication.h"
#include "widgets/messageprompt.h"

#include <QFont>
#include <QLocale>

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zavaviro"));
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    // Calendars and day names in Chinese ("日" … "六"), and Qt's own dialogs too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    GuardedApplication::loadTranslations(app);

    MessagePrompt prompt;
    Prompt::install(&prompt);
    Areas::registerAll();
    Screens::registerAll();

    TFrm window;
    QString error;
    const ConnectionSettings settings = AppSettings::connection();
    if (!Connection::open(settings, &error))
        Prompt::error(settings.problem.isEmpty() ? QStringLiteral("连接错误。") : settings.problem);
    window.start();
    return app.exec();
}
