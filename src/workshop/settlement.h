#pragma once

#include "core/result.h"
#include "printing/reportlayout.h"
#include "workshop/repairorders.h"

#include <QDateTime>
#include <QSqlDatabase>

// Repair settlement: an order's labour and parts become its charges (wx_expense) and its parts
// list (wx_pjmx), collected at once ("收款") or passed to the cashier ("收银").
struct SettlementPart
{
    QString pjcode, parea, pjname, units, chexi, chexing;
    QString zt = QStringLiteral("LL"); // "LL" from requisitions, "XZ" typed on the bill
    double llqty = 0, llprice = 0, lljine = 0;
    double cbe = 0; // cost of the line; a typed line costs nothing
};

// The bill's figures; recalc() fills tax, total and the amount to collect from the rest.
struct SettlementBill
{
    double labour = 0, material = 0, outsourced = 0, other = 0, rate = 0, discount = 0;
    double tax = 0, total = 0, collect = 0;
};

// What the settlement screen holds when it settles: the order as loaded (its revision, items and
// netted requisitions) and the bill as the operator made it.
struct SettlementInput
{
    QString wxNo;
    qlonglong rev = 0;
    QList<RepairItem> loadedItems, items;
    QList<SettlementPart> loadedParts, parts;
    double outsourced = 0, other = 0, discount = 0, rate = 0;
    QString reason;
};

namespace Settlement {

inline const QString settled = QStringLiteral("已结");
inline const QString atCashier = QStringLiteral("待结");

// The order's requisitions netted per part (code and origin); the texts of the latest line; a
// part fully given back is left out. Unit price = amount / quantity, rounded. Throws SqlError.
QList<SettlementPart> parts(const QSqlDatabase &db, const QString &wxNo);

// The order as a settlement screen loads it: revision, items, netted requisitions (the bill's
// lines start as those). Throws SqlError.
SettlementInput load(const QSqlDatabase &db, const QString &wxNo);

// Another workstation changed the order since `loaded` was read: its revision or its netted
// requisitions. Throws SqlError.
bool moved(const QSqlDatabase &db, const SettlementInput &loaded);

// tax = round2(subtotal × rate), total = subtotal + tax, collect = total − discount.
SettlementBill recalc(SettlementBill bill);
// The item walk: each item's amount at its own rate, rounded, and its completion time. The first
// item without hours (-1: none) stops it; the items are then left as they were.
int walkItems(QList<RepairItem> &items, const QDateTime &now);
// Every part line's amount from its quantity and (rounded) unit price.
void passParts(QList<SettlementPart> &parts);
// The bill of the screen's values, after the walk and the pass.
SettlementBill bill(const SettlementInput &in);

// A part typed on the bill ("配件编辑"): "编号、产地不能为空。" unless code, name and origin are
// given and quantity and price are above 0; "数据重复。" when the part is listed already.
QString checkTyped(const QList<SettlementPart> &parts, const SettlementPart &typed);

// "收款": an order "在修" or "竣工" without charges becomes "已结" with its charges. Inside the
// write the order must stand at the revision loaded and its netted requisitions be those loaded,
// else Revision::movedMessage and nothing is written. The messages: "请输入工时。" (nothing
// written), "请选择维修状态为 在修 单据。" (moved on meanwhile), "收款失败，请核对此单据中维修材料是否重复。".
Outcome collect(const QSqlDatabase &db, SettlementInput in, const QDateTime &now);
// "收银": the order goes to the cashier ("待结"), its charges "未结". "转收银失败，请核对此单据中维修材料是否重复。".
Outcome toCashier(const QSqlDatabase &db, SettlementInput in, const QDateTime &now);
// "返修": an order "在修", "竣工" or "待结" back in repair, its parts list and unpaid charges gone,
// every item working again. "返修失败。".
Outcome rework(const QSqlDatabase &db, const QString &wxNo);

// "保存为默认": the remark kept (or not) as the bill's fixed default, in its own short write.
Outcome saveDefaultRemark(const QSqlDatabase &db, bool fixed, const QString &remark);

// A settled order as stored, for the view: its bill, reason, settlement date (the cashier's,
// else the settlement's) and parts. `found` false without charges. Throws SqlError.
struct Stored
{
    bool found = false;
    SettlementBill bill;
    QString reason, date;
    QList<SettlementPart> parts;
};
Stored stored(const QSqlDatabase &db, const QString &wxNo);

// The 结算单's data: the order with its charges, items, parts, and the remark as given.
Report::DataSets printData(const QSqlDatabase &db, const QString &wxNo, const QString &remark);

// Registers the settlement's integrity checks.
void registerAll();

} // namespace Settlement
