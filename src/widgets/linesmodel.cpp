#include "widgets/linesmodel.h"

LinesModel::LinesModel(QList<Column> columns, QObject *parent) : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void LinesModel::setRows(QList<QVariantMap> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void LinesModel::append(const QVariantMap &row)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
}

void LinesModel::removeAt(int i)
{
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
    if (role == Qt::DisplayRole) {
        if (c.decimals >= 0 && v.isValid())
            return QString::number(v.toDouble(), 'f', c.decimals);
        return v;
    }
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::TextAlignmentRole && c.decimals >= 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool LinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_columns.at(index.column()).editable)
        return false;
    const Column &c = m_columns.at(index.column());
    QVariant v = value;
    if (c.decimals >= 0) {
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

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
