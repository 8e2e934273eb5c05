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
    bool moved = false;          // another workstation changed the order: reload it
    OrderItems stored;           // the order's revision and items as written
};

// `seen` is the order as the screen loaded it, `items` what the screen holds now (its edits and
// added rows), `current` the item a single-item command works on. Only what changed is written,
// and only while the order is at the revision seen: Revision::movedMessage otherwise. Messages:
// "请指定维修人员。", "请输入维修项目。", "请输入工时，并指定维修人员。", "请首先派工。"; a failed write
// (the order closed meanwhile, a database error) says "提交失败。" and changes nothing. The order
// becomes "竣工" when, inside the write, every one of its items stands "竣工".
Result run(const QSqlDatabase &db, const QString &wxNo, const OrderItems &seen, QList<RepairItem> items, int current,
           Command command, const QDateTime &now, const QString &operatorName);

} // namespace Dispatch
