#include "core/savedqueries.h"

#include "core/connection.h"

#include <QHash>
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

QStringList parameters(const QString &sql)
{
    // ":name" outside quoted text; "::" is a cast, not a parameter.
    QStringList out;
    const qsizetype n = sql.size();
    auto identifier = [](QChar c, bool first) {
        return c == QLatin1Char('_') || (c.unicode() < 128 && (c.isLetter() || (!first && c.isDigit())));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n; ++i)
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i; // a doubled quote stays inside
                    else
                        break;
                }
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && identifier(sql.at(j), j == i + 1))
                ++j;
            if (j > i + 1 && !out.contains(sql.mid(i + 1, j - i - 1)))
                out << sql.mid(i + 1, j - i - 1);
            i = j - 1;
        }
    }
    return out;
}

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
    for (const QString &name : parameters(sql)) {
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
