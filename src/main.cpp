#include "app/connection.h"
#include "app/prompt.h"
#include "app/settings.h"
#include "app/ui/mainwindow.h"
#include "app/ui/messageprompt.h"
#include "app/ui/screens.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
