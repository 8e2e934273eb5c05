#pragma once

#include "core/result.h"
#include "masterdata/parts.h"
#include "printing/reportlayout.h"

#include <QDateTime>
#include <QSqlDatabase>

// Transfers between warehouses (dbmx, prefix "DB"): saved awaiting execution (bj = 1), then
// executed once, moving the stock.
struct TransferLine : PartFields
{
    int from = 0;        // ykfcode
    QString rkNo;
    double dbdj = 0;     // the source lot's cost
    double dbqty = 0, dbjg = 0;
    double xsprice = 0, pfprice = 0, dlprice = 0;
};

namespace Transfers {

QVariantMap toRow(const TransferLine &l);
TransferLine fromRow(const QVariantMap &row);
// "调拨配件记录数：n 条，金额合计：x 元。"
QString totalsLine(int count, double total);

// 调拨编辑: "调拨价格不能为0，调拨价格不能小于成本价。调拨数量不能为空或0，调拨数不能大于库存数。",
// "此配件已存在调拨单中。".
QString checkLine(const QList<TransferLine> &listed, const TransferLine &line, double stock);

// What keeps the lines from going to `target`: "请选择目标库。", "同仓库不能调拨。"; or empty.
QString targetProblem(const QList<TransferLine> &lines, int target);
// "完成" of 调拨单: "请输入配件信息。" and the problem above; the number drawn inside the transaction,
// the lines awaiting execution; no stock moves.
Completion save(const QSqlDatabase &db, const QList<TransferLine> &lines, int target, const QString &remark, const QDateTime &when,
                const QString &operatorName);
// "执行调拨": the document's lines still awaiting, read inside the transaction, each moved out
// of its source lot and into the target; all of them marked executed, or nothing
// ("确认调拨失败。"; a shortage as the stock ledger says).
Outcome execute(const QSqlDatabase &db, const QString &dbNo);
// "信息修改": a line's quantity as the screen loaded it and as the operator left it.
struct QuantityChange
{
    qlonglong id = 0;
    double was = 0, now = 0;
};
// The lines whose quantity the operator changed, while still awaiting, amounts recomputed;
// "数量输入错误，请检查。", "修改失败。"; Revision::movedMessage when another workstation changed
// such a line's quantity since the screen loaded it.
Outcome changeQuantities(const QSqlDatabase &db, const QString &dbNo, const QList<QuantityChange> &changes);

// 执行调拨's list: the documents awaiting execution (db_no, ykfcode, xkfcode).
QPair<QString, QVariantList> pendingQuery();
// One document's lines in saved order, with their id.
QPair<QString, QVariantList> linesOf(const QString &dbNo);
// 调拨查询: lines out of `from` (into `to` unless 0), each text contained in its column, on days
// from..to (no range unless both are valid).
QPair<QString, QVariantList> linesQuery(int from, int to, const QList<QPair<QString, QString>> &contains, const QDate &fromDay,
                                        const QDate &toDay);
// The 调拨单 template's data: frxsum (number, date, both warehouse names, remark, operator,
// count jls and total dbzje) and frxmx (the lines). Throws SqlError.
Report::DataSets printData(const QSqlDatabase &db, const QString &dbNo);

} // namespace Transfers
