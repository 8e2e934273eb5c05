#pragma once

#include "exchange/spreadsheet.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// Master data brought over from spreadsheets: customers, vehicles (each with a new customer),
// suppliers and parts. Every row is checked first; only a file without faults is written, in one
// transaction, so that either every row is stored or none.
namespace Imports {

enum class Kind { Customers, Vehicles, Suppliers, Parts };

struct Column
{
    enum Type { Text, Number, Date, Ignored };
    const char *field;
    QString title;
    Type type = Text;
    double low = -1e12, high = 1e12; // a Number's range
};

// The sheet's columns in order (row 1 holds these titles; data start in row 2).
QList<Column> layout(Kind kind);
// "客户信息导入样式.xls" and the like: beside the program.
QString sampleName(Kind kind);

struct Result
{
    bool ok = false;
    int stored = 0;
    int skipped = 0;             // rows without a name (customers, vehicles, suppliers)
    QStringList errors;          // "第3行第10列（行驶里程）：不是数值。" …
    QList<QStringList> duplicates; // parts already in the catalog or earlier in the file: code, name, origin
    // What the dialog says: "数据导入成功!…" or "数据导入失败…" with the first row errors.
    QString message() const;
};

// done, total
using Progress = std::function<void(int, int)>;

// Checks every row and, unless `checkOnly`, writes them in one transaction (the batch code drawn
// inside it). An unreadable sheet fails with no row errors.
Result run(const QSqlDatabase &db, Kind kind, const Spreadsheet::Sheet &sheet, const QDateTime &now, bool checkOnly = false,
           const Progress &progress = {});

} // namespace Imports
