#include "dbkeeper/keeperwindow.h"
#include "dbkeeper/odbcrunner.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dbkeeper"));
    QApplication::setApplicationDisplayName(QStringLiteral("数据备份及恢复"));
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    const KeeperSettings settings = KeeperSettings::load(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbkeeper.ini")));
    OdbcRunner runner(settings);
    TForm1 window(runner, settings);
    window.show();
    return app.exec();
}
