#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Reading the first worksheet of a spreadsheet file: .xls (a compound file, or the raw record
// stream our export writes), .xlsx, and .csv (UTF-8 or GBK). The format is told by the content;
// a name ending in ".csv" is what lets plain text through. A damaged or hostile file gives
// "unreadable", never a crash, a hang or unbounded memory.
namespace Spreadsheet {

struct Cell
{
    // Unresolved: a formula without a usable result (an error value such as "#DIV/0!" in
    // `text`, or none at all); an import refuses it rather than read 0 or nothing.
    enum Kind { Empty, Text, Number, Date, Unresolved };
    Kind kind = Empty;
    QString text;      // Text, Unresolved
    double number = 0; // Number
    QDateTime date;    // Date (a date alone at 00:00)
};
using Row = QList<Cell>;

struct Limits
{
    int rows = 1'000'000;          // sheet rows read at most
    int columns = 64;              // columns read of each row
    qint64 fileBytes = 64 << 20;   // the file
    qint64 entryBytes = 256 << 20; // each unpacked entry of a workbook
    qint64 stringBytes = 64 << 20; // the shared strings together
    int cellChars = 32767;         // one cell's text
    // The rows read take at most a constant and a few times the file's size (a workbook's
    // packed size: a few bytes there may stand for a cell).
    qint64 memoryBase = 96 << 20;
    qint64 memoryPerFileByte = 8;
    qint64 memoryBytes = 512 << 20;
};

struct Sheet
{
    bool readable = false;
    QString why; // when not readable: what the reader should know beyond "unreadable", if anything
    QList<Row> rows; // sheet row 1 first; rows past the last one holding anything are dropped
};

Sheet read(const QString &path, const Limits &limits = {});
// The same over bytes in memory; `name` decides only whether plain text is read as CSV.
Sheet readBytes(const QByteArray &bytes, const QString &name, const Limits &limits = {});

// False for a text holding characters no name or remark holds: NUL and the other control
// characters (tab and line breaks aside), broken UTF-16, the non-characters U+FFFE and U+FFFF.
bool validText(const Cell &c);
// A formula cell without a usable result: the words for a row error ("公式没有计算结果" or
// "公式结果为错误值 #DIV/0!"); empty for any other cell.
QString unresolved(const Cell &c);
// A cell of a text column: texts trimmed; a whole number below 10^15 as plain digits, another
// number in its shortest form; a date as "yyyy-MM-dd".
QString asText(const Cell &c);
// A cell of a number column: a number, or a text that reads wholly as a decimal number. An
// empty cell reads as 0 and is true.
bool asNumber(const Cell &c, double *out);
// A cell of a date column: a date, or a text "yyyy-M-d" with "-", "/" or "." and an optional
// time. An empty cell is true with an invalid date.
bool asDate(const Cell &c, QDateTime *out);
// The cell of row `r` (0-based, sheet row r + 1), column `c` (0-based); empty past the end.
const Cell &cell(const Sheet &s, int r, int c);

} // namespace Spreadsheet
