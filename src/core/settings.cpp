/*
 * Resolves the shop's folder once and keeps it, with its source and any shipped-files folder, in
 * function-local statics that setDataDir and setShippedDir can overwrite. Every reader of
 * garagedesk.ini opens the file anew through QSettings, so a changed file counts on the next call.
 * connection validates the values it reads and gathers the first fault into its problem text.
 */
#include "core/settings.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSettings>

namespace {
// Empty means no folder has been chosen yet; dataDir resolves one on first use.
QString &dataDirOverride()
{
    static QString dir;
    return dir;
}

AppSettings::DataDirSource &dataDirSourceSet()
{
    static AppSettings::DataDirSource source = AppSettings::DataDirSource::User;
    return source;
}

QString &shippedDirOverride()
{
    static QString dir;
    return dir;
}

bool holdsAShop(const QString &dir)
{
    return QFileInfo::exists(QDir(dir).filePath(QStringLiteral("VEVevuve.zid"))) ||
           QFileInfo::exists(QDir(dir).filePath(QStringLiteral("garagedesk.ini")));
}
} // namespace

namespace AppSettings {

// The option and the environment value are trimmed, made absolute and cleaned; a blank one is
// passed over. The program's own folder counts only when holdsAShop finds either file in it.
DataDirChoice findDataDir(const QString &option)
{
    const auto absolute = [](const QString &dir) { return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); };
    if (!option.trimmed().isEmpty())
        return {absolute(option.trimmed()), DataDirSource::Option};
    const QString env = qEnvironmentVariable("GARAGEDESK_DIR").trimmed();
    if (!env.isEmpty())
        return {absolute(env), DataDirSource::Environment};
    const QString own = QCoreApplication::applicationDirPath();
    if (holdsAShop(own))
        return {own, DataDirSource::Portable};
    return {QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("garagedesk")),
            DataDirSource::User};
}

QString dataDir()
{
    // A folder set earlier wins; otherwise the search runs once without an option and its result
    // is kept for every later call.
    if (dataDirOverride().isEmpty()) {
        const DataDirChoice found = findDataDir({});
        setDataDir(found.dir, found.source);
    }
    return dataDirOverride();
}

void setDataDir(const QString &dir, DataDirSource source)
{
    dataDirOverride() = dir;
    dataDirSourceSet() = source;
}

DataDirSource dataDirSource()
{
    // Called for its effect: it settles the folder, so the source returned is the one that goes
    // with it.
    dataDir();
    return dataDirSourceSet();
}

QString dataFile(const QString &name) { return QDir(dataDir()).filePath(name); }

void setShippedDir(const QString &dir) { shippedDirOverride() = dir; }

// The fallback under ../share/garagedesk is returned whether or not the file exists there.
QString shippedFile(const QString &name)
{
    if (!shippedDirOverride().isEmpty())
        return QDir(shippedDirOverride()).filePath(name);
    const QDir bin(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(bin.filePath(name)))
        return bin.filePath(name);
    return QDir(bin.filePath(QStringLiteral("../share/garagedesk"))).filePath(name);
}

QString version()
{
    return QStringLiteral(GARAGEDESK_VERSION " (commit " GARAGEDESK_COMMIT ")");
}

QString iniPath() { return dataFile(QStringLiteral("garagedesk.ini")); }

QString defaultDatabasePassword() { return QStringLiteral("kpvhrwna51947"); }

// A missing key gives the fallback silently; a present but bad value gives it too, along with a
// message. Only an empty *problem is written, so the first fault stays: with port "80a", toInt
// fails, 5432 comes back, and later bad keys leave the port's text in place.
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
    // Read after the driver check, so an unknown driver's text is the one kept; each key falls
    // back to the ConnectionSettings default.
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
