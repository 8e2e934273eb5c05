#include "core/connection.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "shell/ui/mainwindow.h"
#include "widgets/messageprompt.h"
#include "shell/ui/screens.h"
#include "shell/areas.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Areas::registerAll();
    QApplication::setApplicationName(QStringLiteral("garagedesk"));
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    // Calendars and day names in Chinese ("日" … "六").
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    MessagePrompt prompt;
    Prompt::install(&prompt);
    Screens::registerAll();

    TFrm window;
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        Prompt::error(QStringLiteral("连接错误。"));
    window.start();
    return app.exec();
}
