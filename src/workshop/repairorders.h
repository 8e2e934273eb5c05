#pragma once

#include "core/result.h"

#include <QSqlDatabase>
#include <QVariantMap>

// Repair orders (wx_receive) and their labour items (wx_xmtab): a vehicle received into the
// workshop, its items dispatched to mechanics.
struct RepairItem
{
    qlonglong id = 0; // the stored row; 0 for a row not saved yet
    QString xmdm, xmmc, wxMan, remark;
    double manHaur = 0, gsfl = 0, amount = 0;
    bool hoursGiven = true; // false while the hours field is empty
    QString pgDate, wgDate, state;
};

struct RepairOrder
{
    QString wxNo, wxDate;
    QString cpcode, vincode, fdjcode, wxcolor, model, pinpai;
    QString khcode, khmc, kaddress, qq, lxr1, lxphone1;
    QString yxyl, motorman, papercode, flmc, ywflmc, sfbzmc, recname, ywname;
    QString sclc, bclc; // odometers as typed: not whole numbers fail the save
    int gzbj = 0;
    double gsfl = 0; // the order's hourly rate
};

// An order's items as a screen loaded them, with the order's revision read before them.
struct OrderItems
{
    qlonglong rev = 0;
    QList<RepairItem> items;
};

namespace RepairOrders {

// States of an order (wxjd) and of an item (dxwxjd).
inline const QString inRepair = QStringLiteral("在修");
inline const QString waiting = QStringLiteral("待修");
inline const QString finished = QStringLiteral("竣工");
inline const QString voided = QStringLiteral("作废");
inline const QString itemWorking = QStringLiteral("正在修理");

// Labour amount: hours × rate, rounded to two decimals.
double itemAmount(double hours, double rate);
// An item as a grid row (fields of wx_xmtab, with id) and back.
QVariantMap itemRow(const RepairItem &item);
RepairItem itemFromRow(const QVariantMap &row);
// The "请依次输入或选择：…" message when a required header field or every item is missing;
// empty when the order may be saved. The customer code is required with the name.
QString missing(const RepairOrder &order, const QList<RepairItem> &items);
// The first item without a mechanic or hours (-1: none): it stops the save.
int firstIncomplete(const QList<RepairItem> &items);
// Adds a labour item (a wxxm row: xmdm, xmmc, man_haur) at `rate`: nothing when its code is on
// the order already; into the current row when that row has no code or name, else appended.
// Returns the row it went to, or -1.
int addItem(QList<RepairItem> &items, int currentRow, const QVariantMap &labourItem, double rate);

// "完成制单": the number drawn inside the transaction, the order "在修" with every item
// dispatched ("正在修理", now), the vehicle's mileage, the month flag. "提交失败。" on any error
// (an odometer that is no whole number included).
Completion complete(const QSqlDatabase &db, RepairOrder order, QList<RepairItem> items, const QDateTime &now);
// "完成修改" of an order still "在修" or "待修" and still at the revision `seen` was loaded at:
// header and the items the screen changed written, every item dispatched again. "更新失败。" when
// the order has moved on or on any error; Revision::movedMessage when another workstation
// changed it since.
Outcome completeChange(const QSqlDatabase &db, const RepairOrder &order, const OrderItems &seen, QList<RepairItem> items,
                       const QDateTime &now);

// Inside the caller's transaction, what the screen changed between the items it loaded and the
// items it holds now: loaded rows it removed are deleted, rows it changed are updated by id,
// rows without an id inserted. Rows it never saw stay. A row gone meanwhile throws
// Revision::Moved; a database error SqlError.
void writeItemChanges(const QSqlDatabase &db, const QString &wxNo, const QList<RepairItem> &loaded, const QList<RepairItem> &items);
// The order's revision, then its items.
OrderItems loaded(const QSqlDatabase &db, const QString &wxNo);
qlonglong revision(const QSqlDatabase &db, const QString &wxNo);
// Inside a write on the order: it must still stand at `seen`; moves it on (throws Revision::Moved).
void advance(const QSqlDatabase &db, const QString &wxNo, qlonglong seen);

// "单据作废" of the ledger: an order "在修" or "待修" ("请选择维修状态为 在修 单据。"), by an operator
// holding T04 ("没有维修单作废权限。"), without requisitioned parts ("存在领料不能作废。"): its items
// deleted, its state "作废", in one transaction checked again inside ("作废失败。").
Outcome voidOrder(const QSqlDatabase &db, const QString &wxNo, bool mayVoid);
// Those checks without writing, for the screen to run before its irreversible question: the
// message, or empty when the order may be voided. Throws SqlError.
QString voidRefusal(const QSqlDatabase &db, const QString &wxNo, bool mayVoid);

// 维修项目新增: a labour item of the catalogue (wxxm) with its pinyin initials. "代码、名称不能为空。",
// "代码重复。", "增加失败。".
Outcome addLabourItem(const QSqlDatabase &db, const QString &code, const QString &name, double hours);
// The labour item picker's list: code, name or pinyin containing `filter`.
QPair<QString, QVariantList> labourItemsQuery(const QString &filter);

// The open orders (none of "待结", "已结", "竣工", "作废") whose number, plate, customer name or
// pinyin contains `filter`, newest first, with the customer's qqcode: 维修单列表 and dispatch.
QPair<QString, QVariantList> openOrdersQuery(const QString &filter);

// 车辆查询: vehicles with their owners, each filter contained (the name also in the pinyin).
struct VehicleLookup
{
    QString plate, engine, customerCode, customerName, vin, contact;
};
QPair<QString, QVariantList> vehicleLookupQuery(const VehicleLookup &filter);
// A looked-up vehicle onto the order: vehicle and owner fields, the mobile before the landline,
// the last odometer and one more as this visit's.
void takeVehicle(RepairOrder &order, const QVariantMap &lookupRow);

// Registers the workshop's integrity checks.
void registerAll();

RepairOrder read(const QSqlDatabase &db, const QString &wxNo, bool *found);
QList<RepairItem> items(const QSqlDatabase &db, const QString &wxNo);

} // namespace RepairOrders
