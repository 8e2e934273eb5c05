#pragma once

// dbkeeper: backup and restore of the shop's database on the local SQL Server.
// A program of its own; it shares nothing with garagedesk.

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// Where statements go: the server, or a test double.
class SqlRunner
{
public:
    enum class Catalog { Master, Shop };
    virtual ~SqlRunner() = default;
    // Runs a statement batch with named parameters ("@name" in the text, bound by name).
    virtual bool execute(Catalog catalog, const QString &sql, const QVariantMap &params, int timeoutSeconds,
                         QString *error) = 0;
    // Runs a query and reads its rows (column name → value).
    virtual bool query(Catalog catalog, const QString &sql, const QVariantMap &params, QList<QVariantMap> *rows,
                       QString *error) = 0;
    // Closes and forgets the connection to a catalog; the next statement opens it again.
    virtual void close(Catalog catalog) = 0;
};

struct KeeperSettings
{
    QString masterConnection;
    QString shopConnection;
    QString database = QStringLiteral("zavazi");
    QString dataFile = QStringLiteral("veskholt_data");
    QString logFile = QStringLiteral("veskholt_log");
    int timeoutSeconds = 300;

    // dbkeeper.ini beside the program; every value has its default.
    static KeeperSettings load(const QString &iniPath);
};

// The messages and dialogs the keeper shows; the window provides them, tests script them.
class KeeperUi
{
public:
    virtual ~KeeperUi() = default;
    virtual QString saveFile(const QString &proposed) = 0; // empty: cancelled
    virtual QString openFile() = 0;
    virtual bool confirm(const QString &text, bool warning) = 0;
    virtual void information(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    virtual void busy(const QString &text) = 0; // empty text: hide the panel
};

class Keeper
{
public:
    Keeper(SqlRunner &runner, KeeperUi &ui, KeeperSettings settings);

    // "备份数据"; true when a backup was written.
    bool backup();
    // "恢复数据"; true when the database was restored.
    bool restore();

    static QString proposedName(const QDate &today);
    static QString backupStatement();
    static QString restoreStatement();
    // "<name>.<n>.part" for the first n that names no file.
    static QString freshName(const QString &name);

private:
    SqlRunner &m_runner;
    KeeperUi &m_ui;
    KeeperSettings m_settings;
};
