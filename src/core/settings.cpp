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

int intSetting(const QString &key, int fallback, int min, int max, QString *problem)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    if (!ini.contains(key))
        return fallback;
    const QString text = ini.value(key).toString().trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok && v >= min && v <= max)
        return v;
    if (problem && problem->isEmpty())
        *problem = QStringLiteral("garagedesk.ini：%1 的值“%2”不是 %3 到 %4 之间的整数。").arg(key, text).arg(min).arg(max);
    return fallback;
}

ConnectionSettings connection()
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ConnectionSettings s;
    ini.beginGroup(QStringLiteral("database"));
    s.driver = ini.value(QStringLiteral("driver"), s.driver).toString().trimmed();
    s.host = ini.value(QStringLiteral("host"), s.host).toString();
    s.database = ini.value(QStringLiteral("database"), s.database).toString();
    s.user = ini.value(QStringLiteral("user"), s.user).toString();
    s.password = ini.value(QStringLiteral("password"), defaultDatabasePassword()).toString();
    ini.endGroup();
    // A typo is said, never read as "the local file".
    if (s.driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0 && !s.isPostgres())
        s.problem = QStringLiteral("garagedesk.ini：driver 的值“%1”无效，只能是 sqlite 或 postgresql。").arg(s.driver);
    s.port = intSetting(QStringLiteral("database/port"), s.port, 1, 65535, &s.problem);
    s.connectTimeoutSeconds = intSetting(QStringLiteral("database/connectTimeout"), s.connectTimeoutSeconds, 1, 3600, &s.problem);
    s.lockTimeoutMs = intSetting(QStringLiteral("database/lockTimeout"), s.lockTimeoutMs, 0, 3600000, &s.problem);
    s.statementTimeoutMs = intSetting(QStringLiteral("database/statementTimeout"), s.statementTimeoutMs, 0, 3600000, &s.problem);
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
