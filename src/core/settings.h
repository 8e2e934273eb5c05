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

// The shop's folder: the data file, garagedesk.ini, sset.ini, garagedesk.log and the card
// reader's settings. Found in this order: `--dir DIR`, the environment variable GARAGEDESK_DIR,
// the program's own folder when it holds the data file or garagedesk.ini (a portable copy), and
// otherwise the user's data folder (~/.local/share/garagedesk).
enum class DataDirSource { Option, Environment, Portable, User };
struct DataDirChoice
{
    QString dir;
    DataDirSource source = DataDirSource::User;
};
DataDirChoice findDataDir(const QString &option);
// The folder in use: the one set, else the one found without an option. Tests point it at a
// scratch folder.
QString dataDir();
void setDataDir(const QString &dir, DataDirSource source = DataDirSource::Option);
DataDirSource dataDirSource();
QString dataFile(const QString &name);

// A file the program ships (the import samples, the login animation, the manual): beside the
// executable in a build or a portable copy, else in share/garagedesk beside its bin folder.
QString shippedFile(const QString &name);
// Tests point the shipped files at a scratch folder (empty: as found).
void setShippedDir(const QString &dir);

// "1.2.0 (commit 1a2b3c4)": the project's version and the commit it was built from.
QString version();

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
