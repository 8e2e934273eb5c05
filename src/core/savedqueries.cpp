#include "core/savedqueries.h"

#include "core/connection.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>

namespace SavedQueries {

namespace {
QHash<QString, QString> &registry()
{
    static QHash<QString, QString> all;
    return all;
}

QString baseName(const QString &call)
{
    const int semi = call.indexOf(QLatin1Char(';'));
    return (semi < 0 ? call : call.left(semi)).trimmed();
}
} // namespace

void add(const QString &name, const QString &sql) { registry().insert(baseName(name), sql); }

bool contains(const QString &call) { return registry().contains(baseName(call)); }

QString text(const QString &call) { return registry().value(baseName(call)); }

QSqlQuery run(const QSqlDatabase &db, const QString &call, const QVariantMap &params)
{
    const QString sql = text(call);
    if (sql.isEmpty())
        throw SqlError(QStringLiteral("no saved query ") + call);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw SqlError(q.lastError().text());
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = placeholder.globalMatch(sql);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        const QString key = QLatin1Char('@') + name;
        if (!params.contains(key))
            throw SqlError(QStringLiteral("parameter missing: ") + key);
        q.bindValue(QLatin1Char(':') + name, params.value(key));
    }
    if (!q.exec())
        throw SqlError(q.lastError().text());
    return q;
}

} // namespace SavedQueries
