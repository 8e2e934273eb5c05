/*
 * Cuts off PostgreSQL statements that outlive a per-connection limit by shutting their socket from
 * a background thread. A Guard looks up its connection's limit, which is kept by connection name,
 * and finds the libpq socket behind the Qt driver handle. It then arms the process-wide Watch and
 * gets a token back. The Watch thread, started by the first arm, sleeps until the earliest
 * deadline, shuts each expired socket and marks its entry cut; the Guard's destructor disarms the
 * token. One mutex guards all of the Watch's state, and intact and reconnect let callers find and
 * repair a cut connection.
 */
#include "core/serverwatch.h"

#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace ServerWatch {

namespace {
using Clock = std::chrono::steady_clock;

// Only a handle whose type name is one of libpq's two gives a connection; any other driver yields
// nullptr, which Guard treats as not watched and intact treats as intact.
PGconn *pgConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

class Watch
{
public:
    static Watch &instance()
    {
        static Watch w;
        return w;
    }
    // m_stop is set under the lock before the notify, so run cannot test it and then miss the
    // wake; the join keeps the thread from outliving the members it reads.
    ~Watch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void setLimit(const QString &connection, int ms)
    {
        std::lock_guard lock(m_mutex);
        m_limits[connection] = ms;
    }
    int limit(const QString &connection)
    {
        std::lock_guard lock(m_mutex);
        return m_limits.value(connection, 0);
    }
    // Tokens start at 1, so a Guard's 0 always means not armed. The notify wakes run, which may be
    // waiting for a deadline later than this one.
    quint64 arm(int socket, int ms)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        const quint64 token = ++m_next;
        m_armed[token] = {Clock::now() + std::chrono::milliseconds(ms), socket, false};
        m_wake.notify_all();
        return token;
    }
    // True when it had been cut off.
    bool disarm(quint64 token)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_armed.find(token);
        if (it == m_armed.end())
            return false;
        // Read before the erase; a token that is not in the map answers false.
        const bool cut = it->second.cut;
        m_armed.erase(it);
        return cut;
    }
    bool cut(quint64 token)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_armed.find(token);
        return it != m_armed.end() && it->second.cut;
    }

private:
    struct Armed
    {
        Clock::time_point deadline;
        int socket;
        bool cut;
    };
    // Cut entries stay in the map, skipped, until their Guard disarms them, so cut can still
    // answer for them; each wake recomputes the earliest deadline still open.
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            auto next = Clock::time_point::max();
            for (auto &[token, a] : m_armed) {
                if (a.cut)
                    continue;
                if (a.deadline <= Clock::now()) {
                    // Both ways: the waiting read returns at once, and the connection is known broken.
                    ::shutdown(a.socket, SHUT_RDWR);
                    a.cut = true;
                } else {
                    next = std::min(next, a.deadline);
                }
            }
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
    quint64 m_next = 0;
    std::map<quint64, Armed> m_armed;
    QHash<QString, int> m_limits;
};
} // namespace

void setLimit(const QString &connection, int ms) { Watch::instance().setLimit(connection, ms); }

Guard::Guard(const QSqlDatabase &db)
{
    // A limit of 0 or less, or a connection that is not PostgreSQL, leaves m_token at 0, so the
    // destructor and cut do nothing.
    const int ms = Watch::instance().limit(db.connectionName());
    if (ms <= 0)
        return;
    PGconn *conn = pgConnection(db);
    if (!conn || PQsocket(conn) < 0)
        return;
    m_token = Watch::instance().arm(PQsocket(conn), ms);
}

Guard::~Guard()
{
    if (m_token)
        Watch::instance().disarm(m_token);
}

bool Guard::cut() const { return m_token && Watch::instance().cut(m_token); }

QString cutMessage(const QString &connection)
{
    return QStringLiteral("the server did not answer within %1 ms (time-out on this side); the connection is re-established")
        .arg(Watch::instance().limit(connection));
}

bool intact(const QSqlDatabase &db)
{
    PGconn *conn = pgConnection(db);
    return !conn || PQstatus(conn) == CONNECTION_OK;
}

bool reconnect(const QSqlDatabase &db)
{
    PGconn *conn = pgConnection(db);
    if (!conn)
        return false;
    PQreset(conn);
    return PQstatus(conn) == CONNECTION_OK;
}

} // namespace ServerWatch
