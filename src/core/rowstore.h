#pragma once

#include <QStringList>
#include <QVariant>

#include <vector>

// The rows of a query result, held compactly: one column at a time, numbers as plain numbers
// and texts in one character buffer per column, so a list of 50,000 parts costs a few MiB, not
// a QVariant per cell. Values read back as the QVariant the query gave (NULL included).
class RowStore
{
public:
    explicit RowStore(QStringList fields = {});
    static RowStore fromRows(const QStringList &fields, const QList<QVariantList> &rows);

    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &field) const { return int(m_fields.indexOf(field)); }
    int rowCount() const { return m_rows; }
    QVariant value(int row, int field) const;
    // Compares two rows by one field: NULL first, numbers as numbers, texts as given.
    int compare(int a, int b, int field) const;
    bool isText(int field) const;

    void append(const QVariantList &row);
    void clear();

private:
    struct Column
    {
        enum Kind { Empty, Int, Real, Text, Mixed } kind = Empty;
        std::vector<qint64> ints;
        std::vector<double> reals;
        QString chars;
        std::vector<quint32> ends; // text i is chars[ends[i-1], ends[i])
        std::vector<QVariant> mixed;
        std::vector<bool> nulls;
        int type = 0; // the QMetaType of Int and Real values
    };
    static void put(Column &c, const QVariant &v, int rowsBefore);
    static void toMixed(Column &c, int rows);
    static QVariant get(const Column &c, int row);

    QStringList m_fields;
    std::vector<Column> m_columns;
    int m_rows = 0;
};
