#pragma once

#include "core/rowsmodel.h"

#include <QIODevice>
#include <QStringList>

#include <functional>
#include <optional>

// Column titles as header rows: "a|b" stands in two rows, a above b.
namespace GridTitle {
// Rows needed: 1 + the most "|" in any title (hidden columns count too).
int rowCount(const QList<RowsModel::Column> &columns);
// Title cells of the visible columns, one list per header row.
QList<QStringList> cells(const QList<RowsModel::Column> &columns);
} // namespace GridTitle

// A list written as a spreadsheet file: .xls in the BIFF record format with text in code page
// 936, .xlsx (Office Open XML: Unicode text, numbers, dates), or .csv (RFC 4180, UTF-8 with a
// byte order mark).
namespace GridExport {

constexpr int kMaxRows = 65535;

enum class Format { Xls, Xlsx, Csv };

struct Result
{
    bool ok = false;
    QString message; // the text to show when not ok
    // .xls: cells that hold less than their text (a character code page 936 lacks, a text cut
    // at the record's limit); .xlsx: characters XML cannot hold.
    int altered = 0;
};

using Progress = std::function<void(int done, int total)>;

// The format a file name says by its extension, case ignored; none for any other.
std::optional<Format> formatOf(const QString &path);
// False when the rows and the title rows do not fit into one sheet of the format.
bool fits(Format format, const QList<RowsModel::Column> &columns, int rows);
// "数据超过65535行，无法导出。" and its like for the format.
QString tooManyRows(Format format);

// One sheet column per field of the store: the grid's columns first in grid order under their
// titles, then the fields no column shows; hidden ones stay empty. Rows in `order` (store rows;
// empty: store order). A text longer than a record holds is cut at the record's limit.
Result write(QIODevice &out, Format format, const QList<RowsModel::Column> &columns, const RowStore &rows,
             const std::vector<int> &order = {}, const Progress &progress = {});
// To a file in the format its extension says (any other is refused), under a temporary name
// renamed over the target only when whole: a failure leaves an old file of that name as it was.
Result writeFile(const QString &path, const QList<RowsModel::Column> &columns, const RowStore &rows,
                 const std::vector<int> &order = {}, const Progress &progress = {});
inline Result writeFile(const QString &path, const RowsModel &model, const Progress &progress = {})
{
    return writeFile(path, model.columns(), model.store(), model.order(), progress);
}

// The code page 936 bytes of a text ("?" for what it cannot hold).
QByteArray toGbk(const QString &text);

} // namespace GridExport
