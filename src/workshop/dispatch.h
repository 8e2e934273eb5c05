#pragma once

#include "workshop/repairorders.h"

// 维修派工: the item commands of the dispatch screen, each on (order, items) in one transaction
// that checks the order is still open ("在修" or "待修").
namespace Dispatch {

enum class Command { DispatchItem, DispatchAll, StopItem, ResumeItem, CompleteItem, CompleteAll, DeleteItem };

struct Result
{
    bool ok = false;
    QString message;             // the information to show, or empty
    bool orderFinished = false;  // the order became "竣工" and leaves the list
    QList<RepairItem> items;     // the items as written
};

// `current` is the item a single-item command works on. Messages: "请指定维修人员。",
// "请输入维修项目。", "请输入工时，并指定维修人员。", "请首先派工。"; a failed write (the order moved on
// meanwhile, a database error) says "提交失败。" and changes nothing.
Result run(const QSqlDatabase &db, const QString &wxNo, QList<RepairItem> items, int current, Command command,
           const QDateTime &now, const QString &operatorName);

} // namespace Dispatch
