/*
 * Keeps named SQL texts in one process-wide hash, keyed by the part of a call before ';'. It runs
 * them with values from a map whose keys carry an '@' prefix. marks() finds the ':name'
 * placeholders outside quotes. run() binds them by name on a prepared, executed QSqlQuery, while
 * positional() rewrites each one to '?' and lists its value in order.
 */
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

// Both "parts;1" and " parts " give "parts".
QString baseName(const QString &call)
{
    const int semi = call.indexOf(QLatin1Char(';'));
    return (semi < 0 ? call : call.left(semi)).trimmed();
}
} // namespace

namespace {
// Every ":name" outside quoted text, in order, with its position and length; "::" is a cast.
struct Mark
{
    qsizetype at, length;
    QString name;
};
QList<Mark> marks(const QString &sql)
{
    QList<Mark> out;
    const qsizetype n = sql.size();
    auto identifier = [](QChar c, bool first) {
        return c == QLatin1Char('_') || (c.unicode() < 128 && (c.isLetter() || (!first && c.isDigit())));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A quoted run is skipped up to its matching quote; an unterminated quote hides the rest
        // of the text from the scan.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n; ++i)
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i; // a doubled quote stays inside
                    else
                        break;
                }
        } else if (c == QLatin1Char(':')) {
            // Both colons of "::" are consumed, so "x::int" yields no mark.
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            // A name starts with an ASCII letter or '_' and may go on with digits, so ":1" is no
            // parameter. Scanning resumes just after the name.
            while (j < n && identifier(sql.at(j), j == i + 1))
                ++j;
            if (j > i + 1)
                out << Mark{i, j - i, sql.mid(i + 1, j - i - 1)};
            i = j - 1;
        }
    }
    return out;
}
} // namespace

namespace {
// An empty text is bound as '' (a null one would make every comparison with it false).
QVariant bindable(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return v;
}
} // namespace

QStringList parameters(const QString &sql)
{
    QStringList out;
    for (const Mark &m : marks(sql))
        if (!out.contains(m.name))
            out << m.name;
    return out;
}

QPair<QString, QVariantList> positional(const QString &call, const QVariantMap &params)
{
    QString sql = text(call);
    if (sql.isEmpty())
        throw SqlError(QStringLiteral("no saved query ") + call);
    const QList<Mark> found = marks(sql);
    QVariantList values;
    for (const Mark &m : found) {
        const QString key = QLatin1Char('@') + m.name;
        if (!params.contains(key))
            throw SqlError(QStringLiteral("parameter missing: ") + key);
        values << bindable(params.value(key));
    }
    // Replacing from the last mark backwards keeps the earlier positions valid. ":a + :b + :a"
    // becomes "? + ? + ?" with the values of @a, @b and @a.
    for (qsizetype i = found.size() - 1; i >= 0; --i)
        sql.replace(found.at(i).at, found.at(i).length, QStringLiteral("?"));
    return {sql, values};
}

// A second add() under the same base name replaces the text.
void add(const QString &name, const QString &sql) { registry().insert(baseName(name), sql); }

bool contains(const QString &call) { return registry().contains(baseName(call)); }

QString text(const QString &call) { return registry().value(baseName(call)); }

QSqlQuery run(const QSqlDatabase &db, const QString &call, const QVariantMap &params)
{
    const QString sql = text(call);
    // An empty registered text counts as unknown here, as it does in positional().
    if (sql.isEmpty())
        throw SqlError(QStringLiteral("no saved query ") + call);
    QSqlQuery q(db);
    // The query comes back already executed and forward-only, so the caller reads its rows once,
    // in order.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw SqlError(q.lastError().text());
    for (const QString &name : parameters(sql)) {
        const QString key = QLatin1Char('@') + name;
        if (!params.contains(key))
            throw SqlError(QStringLiteral("parameter missing: ") + key);
        q.bindValue(QLatin1Char(':') + name, bindable(params.value(key)));
    }
    if (!q.exec())
        throw SqlError(q.lastError().text());
    return q;
}

} // namespace SavedQueries
