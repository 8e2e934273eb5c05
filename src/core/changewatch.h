#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

class QSqlDriver;
class QTimer;

// What another workstation committed, told to the screens that list it. Every write transaction
// announces itself when it commits (PostgreSQL: NOTIFY on the channel "garagedesk"); on SQLite
// the program's connection watches `PRAGMA data_version`, which moves when another connection
// commits. `changed()` comes at most once a second, within a second of the commit; the
// program's own writes do not raise it (their screens reload themselves).
class ChangeWatch : public QObject
{
    Q_OBJECT
public:
    // The watch of the program's connection, started on it (again, when it was opened anew).
    static ChangeWatch *instance();

    // Looks at once (SQLite), instead of at the next tick.
    void poll();

Q_SIGNALS:
    void changed();

private:
    ChangeWatch();
    void follow(const QSqlDatabase &db);
    void noticed();

    QString m_connection;
    QPointer<QSqlDriver> m_driver;
    bool m_sqlite = false;
    qlonglong m_version = -1;
    QTimer *m_poll, *m_emit;
    qint64 m_lastEmit = 0;
};
