/*
 * Holds a table of rows as field-to-value maps and shows them to Qt views through a fixed list of
 * columns, each naming the map key it shows. Rows come in whole through setRows, one at a time
 * through append and removeAt, or one cell at a time through setValue, each wrapped in the
 * matching begin/end notifications so attached views stay in step. A column whose format is not
 * Auto is treated as a number: it is displayed through RowsModel::display, right-aligned, parsed
 * from text on edit and compared as a number when sorting.
 */
#include "widgets/linesmodel.h"

#include <algorithm>
#include <numeric>

LinesModel::LinesModel(QList<Column> columns, QObject *parent) : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void LinesModel::setRows(QList<QVariantMap> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void LinesModel::append(const QVariantMap &row)
{
    // The new row's index is the current size, announced before the append; e.g. with 3 rows the
    // range is 3..3.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
}

void LinesModel::removeAt(int i)
{
    // An index out of range is ignored rather than passed to beginRemoveRows.
    if (i < 0 || i >= m_rows.size())
        return;
    beginRemoveRows({}, i, i);
    m_rows.removeAt(i);
    endRemoveRows();
}

void LinesModel::setValue(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The field is stored even when no column shows it, and dataChanged then fires once for each
    // column bound to that field, which may be none; unlike setData, edited is not emitted.
    m_rows[row].insert(field, value);
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field == field)
            Q_EMIT dataChanged(index(row, c), index(row, c));
}

int LinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int LinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant LinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Column &c = m_columns.at(index.column());
    const QVariant v = m_rows.at(index.row()).value(c.field);
    // Any format other than Auto marks the column as a number for display, tooltip and alignment.
    const bool number = c.format != RowsModel::Format::Auto;
    if (role == Qt::DisplayRole) {
        // Empty or null values in a number column pass through unformatted rather than showing as
        // zero.
        if (number && v.isValid() && !v.isNull())
            return RowsModel::display(v.toDouble(), c.format);
        return v;
    }
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::ToolTipRole && !number)
        return v.toString();
    if (role == Qt::ForegroundRole && m_colour) {
        // The colour callback sees the whole row, so every cell in a row gets the same colour; an
        // invalid colour returns an empty variant, leaving the view's default.
        const QColor c = m_colour(m_rows.at(index.row()));
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool LinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_columns.at(index.column()).editable)
        return false;
    const Column &c = m_columns.at(index.column());
    QVariant v = value;
    // Number columns take only text that parses as a double and is not negative; e.g. "12.5"
    // stores 12.5, while "-3" or "abc" is refused and the cell keeps its old value.
    if (c.format != RowsModel::Format::Auto) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (!ok || d < 0)
            return false;
        v = d;
    }
    m_rows[index.row()].insert(c.field, v);
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited(index.row(), c.field);
    return true;
}

Qt::ItemFlags LinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

void LinesModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const Column &c = m_columns.at(column);
    // Persistent indexes are captured after views are warned, so they can be moved to wherever
    // their rows land.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // order0 starts as 0..n-1 and is sorted into old row numbers in their new order; the rows
    // themselves are rebuilt only once the order is known.
    QList<int> order0(m_rows.size());
    std::iota(order0.begin(), order0.end(), 0);
    std::stable_sort(order0.begin(), order0.end(), [&](int a, int b) {
        const QVariant x = m_rows.at(a).value(c.field), y = m_rows.at(b).value(c.field);
        // Descending order uses the reversed comparison rather than negating less, so equal keys
        // stay in their old order under stable_sort.
        const bool less = c.format != RowsModel::Format::Auto ? x.toDouble() < y.toDouble() : x.toString() < y.toString();
        const bool more = c.format != RowsModel::Format::Auto ? y.toDouble() < x.toDouble() : y.toString() < x.toString();
        return order == Qt::AscendingOrder ? less : more;
    });
    QList<QVariantMap> rows;
    QList<int> newRow(m_rows.size());
    for (int i = 0; i < order0.size(); ++i) {
        rows << m_rows.at(order0[i]);
        // newRow inverts the order: with rows [A,B,C] sorted to [C,A,B], order0 is [2,0,1] and
        // newRow becomes [1,2,0], so old row 0 now sits at 1.
        newRow[order0[i]] = i;
    }
    m_rows = std::move(rows);
    QModelIndexList after;
    for (const QModelIndex &i : before)
        after << index(newRow[i.row()], i.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from column titles; rows and other roles fall back to
    // the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
