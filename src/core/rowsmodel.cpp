#include "core/rowsmodel.h"

#include "core/connection.h"

#include <QSqlRecord>

RowsModel::RowsModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowsModel::load(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = Sql::exec(db, sql, params);
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.append(q.value(i));
        rows.append(std::move(row));
    }
    q.finish();

    beginResetModel();
    m_fields = fields;
    m_rows = std::move(rows);
    m_columnIndex.clear();
    for (const Column &c : m_columns)
        m_columnIndex << m_fields.indexOf(c.field, 0);
    endResetModel();
}

void RowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVariant RowsModel::value(int row, const QString &field) const
{
    const int i = m_fields.indexOf(field);
    if (row < 0 || row >= m_rows.size() || i < 0)
        return {};
    return m_rows.at(row).at(i);
}

int RowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const int i = m_columnIndex.value(index.column(), -1);
    if (i < 0)
        return {};
    const QVariant &v = m_rows.at(index.row()).at(i);
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return QString(m_columns.at(section).title).replace(QLatin1Char('|'), QLatin1Char('\n'));
    return QAbstractTableModel::headerData(section, orientation, role);
}
