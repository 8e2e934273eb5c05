#pragma once

#include "core/rowsmodel.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <QVariantMap>

// The lines of a document not yet completed: held on the client, shown and edited in a grid.
class LinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        bool editable = false;
        RowsModel::Format format = RowsModel::Format::Auto; // Money and Quantity columns hold numbers
    };

    explicit LinesModel(QList<Column> columns, QObject *parent = nullptr);

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    QVariantMap row(int i) const { return m_rows.value(i); }
    void append(const QVariantMap &row);
    void removeAt(int i);
    void setValue(int row, const QString &field, const QVariant &value);
    void clear() { setRows({}); }
    // A row's text colour from its values (invalid: the default).
    void setRowColour(std::function<QColor(const QVariantMap &row)> colour) { m_colour = std::move(colour); }

    // The lines as a document's own type, and back.
    template <typename T>
    QList<T> typed(T (*from)(const QVariantMap &)) const
    {
        QList<T> out;
        for (const QVariantMap &r : m_rows)
            out << from(r);
        return out;
    }
    template <typename T>
    void setTyped(const QList<T> &lines, QVariantMap (*to)(const T &))
    {
        QList<QVariantMap> rows;
        for (const T &l : lines)
            rows << to(l);
        setRows(rows);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // A cell the user typed into.
    void edited(int row, const QString &field);

private:
    QList<Column> m_columns;
    QList<QVariantMap> m_rows;
    std::function<QColor(const QVariantMap &)> m_colour;
};
