#include "core/sqlfilters.h"

void SqlFilter::contains(const QStringList &columns, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // One escape character of our own on both engines, so that a typed backslash is an
    // ordinary character on PostgreSQL as on SQLite; a typed "!" is doubled to stay one.
    const QString pattern = QLatin1Char('%') + QString(t).replace(QLatin1Char('!'), QStringLiteral("!!")) + QLatin1Char('%');
    QStringList any;
    for (const QString &c : columns) {
        any << QStringLiteral("upper(%1) LIKE upper(?) ESCAPE '!'").arg(c);
        m_values << pattern;
    }
    m_conditions << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void SqlFilter::add(const QString &condition, const QVariantList &values)
{
    m_conditions << QLatin1Char('(') + condition + QLatin1Char(')');
    m_values << values;
}

QString SqlFilter::where() const
{
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

void SqlFilter::days(const QString &column, const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid()) {
        add(QStringLiteral("1 = 0"));
        return;
    }
    add(QStringLiteral("%1 >= ? AND %1 < ?").arg(column), {from.toString(QStringLiteral("yyyy-MM-dd")),
                                                          to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
}

void SqlFilter::containsEach(const QList<QPair<QString, QString>> &columnTexts)
{
    for (const auto &[column, text] : columnTexts)
        contains(column, text);
}
