#pragma once

#include <QSqlDatabase>
#include <QString>

// A PostgreSQL server that stops answering (a frozen backend, a vanished host) ends a statement
// after a limit on this side: the server's own time-outs cannot fire when it does not run. A
// watch thread shuts the connection's socket when a statement outlives its limit; the statement
// fails, and the connection is re-established before its next statement.
namespace ServerWatch {

// The limit for the connection's statements (0: not watched). Called when it opens.
void setLimit(const QString &connection, int ms);
// While one lives, the statement running on `db` is watched.
class Guard
{
public:
    explicit Guard(const QSqlDatabase &db);
    ~Guard();
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    // True when the watch cut the statement off.
    bool cut() const;

private:
    quint64 m_token = 0;
};
// The words for a statement the watch cut off.
QString cutMessage(const QString &connection);
// False when the connection is a PostgreSQL one that is broken (cut by the watch, or lost).
bool intact(const QSqlDatabase &db);
// Connects again with the same parameters; false when the server still does not answer.
bool reconnect(const QSqlDatabase &db);

} // namespace ServerWatch
