#include "dbkeeper/keeperwindow.h"
#include "dbkeeper/odbcrunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dbkeeper"));
    QApplication::setApplicationDisplayName(QStringLiteral("数据备份及恢复"));
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    // Its settings beside the program (a portable copy), else in the user's configuration folder
    // (an installed program's folder is not the user's to write).
    QString ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbkeeper.ini"));
    if (!QFileInfo::exists(ini))
        ini = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("garagedesk/dbkeeper.ini"));
    const KeeperSettings settings = KeeperSettings::load(ini);
    OdbcRunner runner(settings);
    TForm1 window(runner, settings);
    window.show();
    return app.exec();
}
