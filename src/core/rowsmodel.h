#pragma once

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

// A read-only grid model: runs its query, copies the rows and lets the query go, so no read
// cursor holds off another workstation's writes.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        bool visible = true;
    };

    explicit RowsModel(QList<Column> columns, QObject *parent = nullptr);

    // Throws SqlError; the model keeps its old rows then.
    void load(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
    void clear();

    const QList<Column> &columns() const { return m_columns; }
    // Everything the query returned, grid columns or not (the export writes them all).
    const QStringList &fields() const { return m_fields; }
    const QList<QVariantList> &rows() const { return m_rows; }
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    QStringList m_fields; // every field the query returned
    QList<QVariantList> m_rows;
    QList<int> m_columnIndex; // column -> index into a row
};
