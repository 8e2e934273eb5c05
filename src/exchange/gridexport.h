#pragma once

#include "core/rowsmodel.h"

#include <QIODevice>
#include <QStringList>

#include <functional>

// Column titles as header rows: "a|b" stands in two rows, a above b.
namespace GridTitle {
// Rows needed: 1 + the most "|" in any title (hidden columns count too).
int rowCount(const QList<RowsModel::Column> &columns);
// Title cells of the visible columns, one list per header row.
QList<QStringList> cells(const QList<RowsModel::Column> &columns);
} // namespace GridTitle

// A list written as a spreadsheet file in the BIFF record format, text in code page 936.
namespace GridExport {

constexpr int kMaxRows = 65535;

struct Result
{
    bool ok = false;
    QString message; // the text to show when not ok
};

// One sheet column per field: the grid's columns first in grid order under their titles, then
// the fields no column shows; hidden ones stay empty. Progress gets (rows written, total).
Result write(QIODevice &out, const QList<RowsModel::Column> &columns, const QStringList &fields,
             const QList<QVariantList> &rows, const std::function<void(int, int)> &progress = {});
// To a file; a failure removes what was written.
Result writeFile(const QString &path, const QList<RowsModel::Column> &columns, const QStringList &fields,
                 const QList<QVariantList> &rows, const std::function<void(int, int)> &progress = {});

// The code page 936 bytes of a text ("?" for what it cannot hold).
QByteArray toGbk(const QString &text);
// "name" → "name.xls" unless it already ends in ".xls" (case as typed).
QString withXlsSuffix(const QString &name);

} // namespace GridExport
