#pragma once

#include "printing/reporttemplate.h"

#include <QHash>
#include <QLineF>
#include <QSizeF>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace Report {

// Rows a template reads by the data set's user name (frxsum, frxmx, …).
struct DataSet
{
    QStringList fields;
    QList<QVariantList> rows;

    QVariant value(int row, const QString &field) const;
    double sum(const QString &field) const;
    // A query result, copied (the query is finished). Throws SqlError.
    static DataSet fromQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {},
                             int limit = -1);
    // One row from field/value pairs: a document header held on screen.
    static DataSet fromRecord(const QStringList &fields, const QVariantList &values);
};

using DataSets = QHash<QString, DataSet>;

// What a page shows: plain positioned items, ready to paint on any device.
struct PageItem
{
    Item::Kind kind = Item::Kind::Text;
    QRectF rect; // millimetres from the page's top-left corner
    QString text;
    Font font;
    Align align = Align::Left;
    bool frame = false;
    double lineWidth = 0.2;
    QByteArray picture; // Picture: the image file's bytes (PNG)
};

struct Page
{
    QSizeF size; // millimetres
    QList<PageItem> items;
};

struct LayoutOptions
{
    bool endless = false;            // one page as long as the content
    QHash<QString, QString> texts;   // named text objects set by the printing screen
    QString today;                   // [Date]; empty: the current date
    QHash<QString, QByteArray> pictures; // named picture items set by the printing screen (PNG)
};

QList<Page> layout(const Template &t, const DataSets &data, const LayoutOptions &options = {});

// One expression text with the row in context (exposed for the designer's preview).
QString expand(const QString &text, const DataSets &data, const QString &rowDataset, int row, int decimals,
               const QString &today);

} // namespace Report
