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

using Progress = std::function<void(int done, int total)>;

// False when the rows and the title rows do not fit into one sheet ("数据超过65535行，无法导出。").
bool fits(const QList<RowsModel::Column> &columns, int rows);

// One sheet column per field of the store: the grid's columns first in grid order under their
// titles, then the fields no column shows; hidden ones stay empty. Rows in `order` (store rows;
// empty: store order). A text longer than a record holds is cut at the record's limit.
Result write(QIODevice &out, const QList<RowsModel::Column> &columns, const RowStore &rows,
             const std::vector<int> &order = {}, const Progress &progress = {});
// To a file, under a temporary name renamed over the target only when whole: a failure leaves
// an old file of that name as it was.
Result writeFile(const QString &path, const QList<RowsModel::Column> &columns, const RowStore &rows,
                 const std::vector<int> &order = {}, const Progress &progress = {});
inline Result writeFile(const QString &path, const RowsModel &model, const Progress &progress = {})
{
    return writeFile(path, model.columns(), model.store(), model.order(), progress);
}

// The code page 936 bytes of a text ("?" for what it cannot hold).
QByteArray toGbk(const QString &text);
// "name" → "name.xls" unless it already ends in ".xls" (case as typed).
QString withXlsSuffix(const QString &name);

} // namespace GridExport
