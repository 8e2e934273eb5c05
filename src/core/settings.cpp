#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

namespace AppSettings {

QString programDir()
{
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString &dir) { programDirOverride() = dir; }

QString programFile(const QString &name) { return QDir(programDir()).filePath(name); }

QString iniPath() { return programFile(QStringLiteral("garagedesk.ini")); }

QString defaultDatabasePassword() { return QStringLiteral("kpvhrwna51947"); }

ConnectionSettings connection()
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ConnectionSettings s;
    ini.beginGroup(QStringLiteral("database"));
    s.driver = ini.value(QStringLiteral("driver"), s.driver).toString().trimmed();
    s.host = ini.value(QStringLiteral("host"), s.host).toString();
    s.port = ini.value(QStringLiteral("port"), s.port).toInt();
    s.database = ini.value(QStringLiteral("database"), s.database).toString();
    s.user = ini.value(QStringLiteral("user"), s.user).toString();
    s.password = ini.value(QStringLiteral("password"), defaultDatabasePassword()).toString();
    return s;
}

QString calculatorCommand()
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("tools/calculator"), QStringLiteral("gnome-calculator")).toString();
}

QString chatLinkPrefix()
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("tools/chatlink"),
                     QStringLiteral("im://chat?uin="))
        .toString();
}

} // namespace AppSettings
