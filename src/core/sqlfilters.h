#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Building filtered list queries: the conditions are ours, the typed texts are always bound.
class SqlFilter
{
public:
    // "column contains text" (case-insensitive); an empty text matches every row, NULLs too.
    // Several columns: any of them may contain it.
    void contains(const QStringList &columns, const QString &text);
    void contains(const QString &column, const QString &text) { contains(QStringList{column}, text); }
    // Each (column, text): the column contains the text.
    void containsEach(const QList<QPair<QString, QString>> &columnTexts);
    // The day of a stamp column ("yyyy-MM-dd …") lies from `from` to `to`, both days included; an
    // invalid day matches nothing.
    void days(const QString &column, const QDate &from, const QDate &to);
    // A condition of our own with its values.
    void add(const QString &condition, const QVariantList &values = {});

    QString where() const; // " WHERE …" or empty
    const QVariantList &values() const { return m_values; }

private:
    QStringList m_conditions;
    QVariantList m_values;
};
