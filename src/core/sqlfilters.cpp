#include "core/sqlfilters.h"

void SqlFilter::contains(const QStringList &columns, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    QStringList any;
    for (const QString &c : columns) {
        any << QStringLiteral("upper(%1) LIKE upper(?)").arg(c);
        m_values << QString(QLatin1Char('%') + t + QLatin1Char('%'));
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
