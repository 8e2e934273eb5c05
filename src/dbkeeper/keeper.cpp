#include "dbkeeper/keeper.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

KeeperSettings KeeperSettings::load(const QString &iniPath)
{
    KeeperSettings s;
    QSettings ini(iniPath, QSettings::IniFormat);
    s.database = ini.value(QStringLiteral("database/name"), s.database).toString();
    s.dataFile = ini.value(QStringLiteral("database/dataFile"), s.dataFile).toString();
    s.logFile = ini.value(QStringLiteral("database/logFile"), s.logFile).toString();
    s.timeoutSeconds = ini.value(QStringLiteral("database/timeout"), s.timeoutSeconds).toInt();
    // The local default instance with the workstation's own (integrated) login; ODBC driver and
    // server are the site's choice.
    const QString base = QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=(local);Trusted_Connection=yes;"
                                        "TrustServerCertificate=yes;DATABASE=");
    s.masterConnection = ini.value(QStringLiteral("database/master"), QString(base + QStringLiteral("master"))).toString();
    s.shopConnection = ini.value(QStringLiteral("database/shop"), QString(base + s.database)).toString();
    return s;
}

Keeper::Keeper(SqlRunner &runner, KeeperUi &ui, KeeperSettings settings)
    : m_runner(runner), m_ui(ui), m_settings(std::move(settings))
{
}

QString Keeper::proposedName(const QDate &today) { return QStringLiteral("XL_") + today.toString(QStringLiteral("yyyyMMdd")); }

// Names and paths travel as parameters, never inside the text.
QString Keeper::backupStatement() { return QStringLiteral("BACKUP DATABASE @db TO DISK = @file"); }

QString Keeper::restoreStatement()
{
    return QStringLiteral("RESTORE DATABASE @db FROM DISK = @file WITH REPLACE, MOVE @da1 TO @dataPath, MOVE @lo1 TO @logPath");
}

QString Keeper::freshName(const QString &name)
{
    // Another program's ".part" file is not ours to touch: take a name nobody has.
    for (int n = 1;; ++n) {
        const QString candidate = name + QStringLiteral(".%1.part").arg(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool Keeper::backup()
{
    const QString name = m_ui.saveFile(proposedName(QDate::currentDate())).trimmed();
    if (name.isEmpty())
        return false;
    const bool replacing = QFileInfo::exists(name);
    if (replacing && !m_ui.confirm(QStringLiteral("存在同名文件，是否覆盖？"), false))
        return false;
    // Over an existing backup the server writes a new file under a fresh name of its own; it
    // replaces the old one in one step only when complete, so there is always one of the two.
    const QString target = replacing ? freshName(name) : name;
    m_ui.busy(QStringLiteral("正在备份业务数据，请稍后……"));
    QString error;
    const bool ok = m_runner.execute(SqlRunner::Catalog::Master, backupStatement(),
                                     {{QStringLiteral("@db"), m_settings.database}, {QStringLiteral("@file"), target}},
                                     m_settings.timeoutSeconds, &error) &&
                    (!replacing || std::rename(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0);
    m_ui.busy(QString());
    if (!ok) {
        if (replacing)
            QFile::remove(target);
        m_ui.error(QStringLiteral("备份失败。"));
        return false;
    }
    m_ui.information(QStringLiteral("备份成功。"));
    return true;
}

bool Keeper::restore()
{
    const QString file = m_ui.openFile().trimmed();
    if (file.isEmpty())
        return false;
    QList<QVariantMap> found;
    QString error;
    if (!m_runner.query(SqlRunner::Catalog::Master, QStringLiteral("SELECT name FROM sysdatabases WHERE name = @djk"),
                        {{QStringLiteral("@djk"), m_settings.database}}, &found, &error)) {
        m_ui.error(QStringLiteral("恢复失败。")); // the server cannot be reached
        return false;
    }
    if (found.isEmpty())
        return false; // no such database on this server: nothing to restore over
    if (!m_ui.confirm(QStringLiteral("警告：数据库已存在，是否覆盖，覆盖后不可恢复。"), false))
        return false;
    m_ui.busy(QStringLiteral("正在恢复业务数据，请稍后……"));
    QList<QVariantMap> files;
    bool ok = m_runner.query(SqlRunner::Catalog::Shop, QStringLiteral("SELECT filename FROM sysfiles"), {}, &files, &error) &&
              files.size() >= 2;
    // The restore needs the database to itself: our own session leaves it first, the restore runs
    // from master, and the shop connection opens again afterwards.
    m_runner.close(SqlRunner::Catalog::Shop);
    if (ok)
        ok = m_runner.execute(SqlRunner::Catalog::Master, restoreStatement(),
                              {{QStringLiteral("@db"), m_settings.database},
                               {QStringLiteral("@file"), file},
                               {QStringLiteral("@da1"), m_settings.dataFile},
                               {QStringLiteral("@lo1"), m_settings.logFile},
                               {QStringLiteral("@dataPath"), files.at(0).value(QStringLiteral("filename")).toString().trimmed()},
                               {QStringLiteral("@logPath"), files.at(1).value(QStringLiteral("filename")).toString().trimmed()}},
                              m_settings.timeoutSeconds, &error);
    if (ok) {
        QList<QVariantMap> again;
        m_runner.query(SqlRunner::Catalog::Shop, QStringLiteral("SELECT name FROM sysfiles"), {}, &again, &error);
    }
    m_ui.busy(QString());
    if (!ok) {
        m_ui.error(QStringLiteral("恢复失败。"));
        return false;
    }
    m_ui.information(QStringLiteral("恢复成功。"));
    return true;
}
