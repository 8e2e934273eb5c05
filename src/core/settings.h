#pragma once

#include <QString>

// Values of garagedesk.ini beside the program. Everything has a default, so a missing file
// means: the SQLite data file beside the program.
struct ConnectionSettings
{
    QString driver = QStringLiteral("sqlite"); // sqlite | postgresql
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database = QStringLiteral("garagedesk");
    QString user = QStringLiteral("garagedesk");
    QString password; // defaults to the built-in database password
    // How long a workstation waits: for the server to answer a connection, for a lock another
    // workstation holds, and for one statement of a write (SQLite waits as long for its lock).
    int connectTimeoutSeconds = 10;
    int lockTimeoutMs = 10000;
    int statementTimeoutMs = 10000;
    // Set when garagedesk.ini holds a value that is no value (an unknown driver, a port that is
    // no number): the connection refuses to open with this text.
    QString problem;

    bool isPostgres() const { return driver.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0; }
};

namespace AppSettings {

// The folder of the running program; tests point it at a scratch folder.
QString programDir();
void setProgramDir(const QString &dir);
QString programFile(const QString &name);

QString iniPath();
// A whole number of the ini file: the fallback when the key is missing, and false in *ok (with
// the message in *problem) when it holds no whole number within [min, max].
int intSetting(const QString &key, int fallback, int min, int max, QString *problem);
ConnectionSettings connection();
QString defaultDatabasePassword();

// Command started by the toolbar's calculator button.
QString calculatorCommand();
// Prefix of the chat link opened for a customer's or supplier's account number.
QString chatLinkPrefix();

} // namespace AppSettings
