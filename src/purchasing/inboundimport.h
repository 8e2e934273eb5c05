#pragma once

#include "exchange/spreadsheet.h"
#include "purchasing/receipts.h"

#include <functional>

// 入库数据导入: receipt lines from a spreadsheet. Parts the catalog lacks are added to it in one
// transaction; only then do the lines join the pending list, merged with what is there.
namespace InboundImport {

// The 15 titles of row 1, in order.
const QStringList &titles();
QString sampleName(); // "入库信息导入样本.xls"

struct Line : PartFields
{
    double qty = 0, cost = 0, wdprice = 0;
    QString pinpai, hplace;
};

struct Result
{
    bool ok = false;
    QString message;      // what the dialog says when not ok
    QString status;       // the dialog's status line after a fault in the numbers; empty: none
    QList<Line> lines;    // the file's rows, in order
    int added = 0;        // parts new to the catalog
};

// Titles, then every row (code, name and origin required; columns 4 and 6–11 numbers), then the
// unknown parts written in one transaction. Nothing is written unless every row is sound.
// How far it is: checking the rows, then writing them.
enum class Stage { Checking, Writing };
using Progress = std::function<void(Stage stage, int done, int total)>;
Result run(const QSqlDatabase &db, const Spreadsheet::Sheet &sheet, const Progress &progress = {});

// The pending lines with the imported ones: the same code and origin adds its quantity to the
// line there (its price stays), otherwise a new line at the cost, prices 0.
QList<ReceiptLine> merge(const QList<ReceiptLine> &pending, const QList<Line> &imported);

} // namespace InboundImport
