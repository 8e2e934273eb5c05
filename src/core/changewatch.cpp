#include "core/changewatch.h"

#include "core/connection.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QTimer>

namespace {
const QString kChannel = QStringLiteral("garagedesk");
constexpr int kPollMs = 400;
constexpr int kGapMs = 1000; // at most one change a second reaches the screens
} // namespace

// The emit timer is single-shot, so pending notices merge into one signal; its timeout stores the
// time of emission for the next delay.
ChangeWatch::ChangeWatch()
{
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &ChangeWatch::poll);
    m_emit = new QTimer(this);
    m_emit->setSingleShot(true);
    connect(m_emit, &QTimer::timeout, this, [this] {
        m_lastEmit = QDateTime::currentMSecsSinceEpoch();
        Q_EMIT changed();
    });
}

ChangeWatch *ChangeWatch::instance()
{
    static ChangeWatch *watch = new ChangeWatch; // lives as long as the program
    const QSqlDatabase db = Connection::database();
    // A different driver object under the same name means the connection was reopened, so the
    // watch must follow it again.
    if (db.isOpen() && (db.connectionName() != watch->m_connection || db.driver() != watch->m_driver))
        watch->follow(db);
    return watch;
}

void ChangeWatch::follow(const QSqlDatabase &db)
{
    // Only the PostgreSQL path ever connected to the driver's notification signal.
    if (m_driver && !m_sqlite)
        disconnect(m_driver, nullptr, this, nullptr);
    m_connection = db.connectionName();
    m_driver = db.driver();
    m_sqlite = Connection::engine(db) == Engine::Sqlite;
    // Reset to -1 so the first reading only sets the baseline.
    m_version = -1;
    if (m_sqlite) {
        poll(); // the version to compare with
        m_poll->start();
        return;
    }
    m_poll->stop();
    m_driver->subscribeToNotification(kChannel);
    connect(m_driver, &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource source, const QVariant &) {
                // `SelfSource` is dropped because the program's own commit announces itself too.
                if (name == kChannel && source != QSqlDriver::SelfSource)
                    noticed();
            });
}

void ChangeWatch::poll()
{
    if (!m_sqlite)
        return;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen() || db.driver() != m_driver) {
        m_poll->stop(); // closed: the next instance() follows the new one
        m_connection.clear();
        return;
    }
    qlonglong version = -1;
    try {
        version = Sql::value(db, QStringLiteral("PRAGMA data_version"), {}, -1).toLongLong();
    } catch (const SqlError &) {
        return; // busy or gone: the next tick looks again
    }
    // With no earlier reading, nothing is signalled.
    if (m_version >= 0 && version != m_version)
        noticed();
    m_version = version;
}

void ChangeWatch::noticed()
{
    // A pending emission already covers this change.
    if (m_emit->isActive())
        return;
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - m_lastEmit;
    // Delay is the rest of the gap: last emit 300 ms ago gives 700 ms; 2000 ms ago gives a
    // negative value, bounded to 0.
    m_emit->start(int(qBound<qint64>(0, qint64(kGapMs) - since, qint64(kGapMs))));
}
