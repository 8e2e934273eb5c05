#pragma once

#include "core/rowstore.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <functional>

// A read-only grid model: runs its query, copies the rows into a compact store and lets the
// query go, so no read cursor holds off another workstation's writes. A click on a column title
// sorts it (sort()); value() and the export follow the order shown.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // How numbers show: Auto as they are (never exponent form), Money with two decimals.
    enum class Format { Auto, Money, Quantity };
    // data(): true on a totals row.
    static constexpr int TotalsRole = Qt::UserRole + 1;
    // data(): the row's text colour as 0xRRGGBB, or nothing.
    static constexpr int ColourRole = Qt::UserRole + 2;
    struct Column
    {
        QString field;
        QString title;
        bool visible = true;
        Format format = Format::Auto;
    };

    explicit RowsModel(QList<Column> columns, QObject *parent = nullptr);

    // Throws SqlError; the model keeps its old rows then, or is empty when the first screen was
    // shown already. `tick` is called every few hundred rows while they are read (a screen keeps
    // painting through it). `firstScreen`, when given, is called once the first rows of a longer
    // list stand in the model, in the query's order (a screen paints them while the rest is
    // read); the whole list then replaces them, sorted as the grid is.
    static constexpr int kFirstScreen = 60;
    void load(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {},
              const std::function<void()> &tick = {}, const std::function<void()> &firstScreen = {});
    void clear();
    // Rows given by hand (a total row, a computed list), in the fields given.
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);

    const QList<Column> &columns() const { return m_columns; }
    // Everything the query returned, grid columns or not (the export writes them all).
    const QStringList &fields() const { return m_store.fields(); }
    const RowStore &store() const { return m_store; }
    // Row i of the grid is row order()[i] of the store.
    const std::vector<int> &order() const { return m_order; }
    QVariant value(int row, const QString &field) const;
    QVariantMap rowValues(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The last row is a totals row and stands out.
    void setTotalsRow(bool on) { m_totalsRow = on; }
    // A row's text colour (0xRRGGBB, or -1 for the default) from its values.
    void setRowColour(std::function<int(const RowStore &store, int storeRow)> colour) { m_colour = std::move(colour); }

    // The text a cell shows.
    static QString display(const QVariant &v, Format format);

private:
    void reset(RowStore store);
    void sortOrder();

    QList<Column> m_columns;
    RowStore m_store;
    std::vector<int> m_order;
    QList<int> m_columnIndex; // column -> field index in the store
    int m_sortColumn = -1;
    bool m_partial = false; // the first screen of a list still being read: not sorted yet
    bool m_totalsRow = false;
    std::function<int(const RowStore &, int)> m_colour;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
