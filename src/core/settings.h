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

    bool isPostgres() const { return driver.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0; }
};

namespace AppSettings {

// The folder of the running program; tests point it at a scratch folder.
QString programDir();
void setProgramDir(const QString &dir);
QString programFile(const QString &name);

QString iniPath();
ConnectionSettings connection();
QString defaultDatabasePassword();

// Command started by the toolbar's calculator button.
QString calculatorCommand();
// Prefix of the chat link opened for a customer's or supplier's account number.
QString chatLinkPrefix();

} // namespace AppSettings
