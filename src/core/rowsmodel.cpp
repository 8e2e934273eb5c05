/*
 * A table model over a RowStore, read through an order vector: m_order maps each view row to a
 * store row, so sorting permutes indexes and never moves data. load fills a fresh store from a
 * prepared Select and shows the first screen of a long result early as a partial list. reset swaps
 * in a store, rebuilds the order and the column-to-field map, and reapplies the remembered sort.
 * data formats cells by column format and serves the totals and colour roles.
 */
#include "core/rowsmodel.h"

#include "core/connection.h"
#include "core/money.h"

#include <QSqlRecord>

#include <algorithm>
#include <numeric>

RowsModel::RowsModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowsModel::load(const QSqlDatabase &db, const QString &sql, const QVariantList &params,
                     const std::function<void()> &tick, const std::function<void()> &firstScreen)
{
    // tick runs before the query and then every 512 rows (when the count & 511 is 0), e.g. at rows
    // 512 and 1024.
    if (tick)
        tick();
    Sql::Select select(db, sql, params);
    QSqlQuery &q = select.query();
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    RowStore store(fields);
    QVariantList row;
    row.resize(fields.size());
    QList<QVariantList> first;
    // Without a firstScreen callback, the list is never shown early.
    bool shown = !firstScreen;
    try {
        while (q.next()) {
            for (int i = 0; i < fields.size(); ++i)
                row[i] = q.value(i);
            store.append(row);
            if (!shown) {
                // One row past the first screen: the list is longer, show what is there.
                if (first.size() == kFirstScreen) {
                    shown = true;
                    m_partial = true;
                    reset(RowStore::fromRows(fields, first));
                    first.clear();
                    firstScreen();
                } else {
                    first << row;
                }
            }
            if (tick && (store.rowCount() & 511) == 0)
                tick();
        }
    } catch (...) {
        // A partial list would show rows of a result that failed, so it is cleared before the
        // exception goes on.
        if (m_partial)
            clear();
        m_partial = false;
        throw;
    }
    m_partial = false;
    reset(std::move(store));
}

void RowsModel::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    reset(RowStore::fromRows(fields, rows));
}

void RowsModel::reset(RowStore store)
{
    beginResetModel();
    m_store = std::move(store);
    m_order.resize(m_store.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_columnIndex.clear();
    // One entry per view column, holding the store index of its field; data() shows nothing where
    // the entry is negative.
    for (const Column &c : m_columns)
        m_columnIndex << m_store.fieldIndex(c.field);
    sortOrder(); // a grid sorted by a title stays sorted when its query runs again
    endResetModel();
}

void RowsModel::clear()
{
    beginResetModel();
    m_store.clear();
    m_order.clear();
    m_partial = false;
    endResetModel();
}

QVariant RowsModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= int(m_order.size()))
        return {};
    return m_store.value(m_order[row], m_store.fieldIndex(field));
}

QVariantMap RowsModel::rowValues(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= int(m_order.size()))
        return out;
    for (int f = 0; f < m_store.fields().size(); ++f)
        out.insert(m_store.fields().at(f), m_store.value(m_order[row], f));
    return out;
}

int RowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_order.size()); }

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowsModel::display(const QVariant &v, Format format)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    // Text is trimmed; doubles follow the column format, shown as two-decimal money or as Quantity
    // text.
    case QMetaType::QString: return v.toString().trimmed();
    case QMetaType::Double:
    case QMetaType::Float:
        return format == Format::Money ? Money::text(v.toDouble()) : Quantity::text(v.toDouble());
    default: break;
    }
    // Other types in a Money column, such as integers, show as money when they convert to a
    // number.
    if (format == Format::Money) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return Money::text(d);
    }
    return v.toString();
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == TotalsRole) // a totals row stands out (the grid draws it bold)
        return m_totalsRow && m_order[index.row()] == m_store.rowCount() - 1;
    if (role == ColourRole) {
        // The colour callback gets the store row; a negative value means no colour.
        const int rgb = m_colour ? m_colour(m_store, m_order[index.row()]) : -1;
        return rgb >= 0 ? QVariant(rgb) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::ToolTipRole)
        return {};
    const int f = m_columnIndex.value(index.column(), -1);
    if (f < 0)
        return {};
    const QVariant v = m_store.value(m_order[index.row()], f);
    if (role == Qt::ToolTipRole) // the whole text, where a narrow column cuts it
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : QVariant();
    const Format format = m_columns.at(index.column()).format;
    if (role == Qt::TextAlignmentRole) {
        const bool number = format != Format::Auto || v.typeId() == QMetaType::Double;
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    return display(v, format);
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return QString(m_columns.at(section).title).replace(QLatin1Char('|'), QLatin1Char('\n'));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RowsModel::sortOrder()
{
    const int f = m_columnIndex.value(m_sortColumn, -1);
    // Sorting is skipped while a partial first screen is shown, and the final reset sorts the full
    // list. stable_sort keeps the query's order among equal keys.
    if (f < 0 || m_partial)
        return;
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = m_store.compare(a, b, f);
        return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

void RowsModel::sort(int column, Qt::SortOrder order)
{
    // The column and order are stored even when no sort can run now, so the next reset applies
    // them.
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_columnIndex.value(column, -1) < 0 || m_order.empty())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are tied to store rows before sorting, then moved to their new view rows
    // through the inverse permutation newRow.
    const QModelIndexList before = persistentIndexList();
    QList<int> storeRows; // the store row under each persistent index
    for (const QModelIndex &i : before)
        storeRows << m_order[i.row()];
    sortOrder();
    std::vector<int> newRow(m_store.rowCount());
    for (int r = 0; r < int(m_order.size()); ++r)
        newRow[m_order[r]] = r;
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(newRow[storeRows[k]], before[k].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
