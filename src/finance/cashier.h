#pragma once

#include "core/lists.h"
#include "core/result.h"
#include "finance/membership.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QVariantMap>

// The repair cashier: an order settled for the cashier ("待结", charges "未结") is paid, its debt
// becomes a receivable, a member card pays its part and earns points, and the order is "已结".
// A member card as the cashier record shows it.
struct MemberCard
{
    QString number;
    double balance = 0;
    int points = 0;
    double carried = 0;
};

// One waiting order as the cashier sees it: read when its record opens, and again inside the
// write, which compares the two.
struct CashierOrder
{
    QString wxNo, cpcode, khcode, khmc, vin, category;
    qlonglong rev = 0;
    double due = 0;           // 应收金额: the settled amount
    double cost = 0, labour = 0;
    std::optional<MemberCard> card;
    MemberSettings settings;
    std::optional<PointsRule> rule;
};

// What changes hands for one order: due = card + received + owed, always.
// - card: what the member card pays of the due (the card's rules and balance), 0 for a free
//   repair, an order without a card, or a due of 0 or below;
// - toCollect (还需收取) = due − card: what other money must settle;
// - received (实收金额): money other than the card that the shop keeps: what was typed, less the
//   change (找零) handed back when more was typed than is to collect;
// - owed (欠款余额) = toCollect − received, never below 0: it becomes a receivable.
// A free repair (免费维修) charges neither the card nor the customer: all of it 0.
struct Payment
{
    double due = 0, card = 0, toCollect = 0, received = 0, change = 0, owed = 0;
    bool free = false;
};

// What the cashier record holds when it is saved: the order as it was shown (revision, due, the
// card and its part) and what the cashier typed and chose.
struct CashierInput
{
    QString wxNo;
    qlonglong rev = 0;
    double due = 0;
    QString card;          // the member card shown, empty for none
    double cardPart = 0;   // 卡支付 as shown
    bool free = false;     // answered 是 to the free-repair question
    double received = 0;   // 实收金额 as typed: money other than the card
    QString invoiceType, paymentMethod, agent;
};

namespace Cashier {

// Registers the saved queries wxjscx_js;1 and hy_jscx;1 and the cashier's integrity checks.
void registerAll();

// The three lists: orders waiting for the cashier, settled orders, cashier records. Their
// screens always run them through the filtered queries below.
ListDefinition waitingList();
ListDefinition settledList();
ListDefinition recordsList();

// 维修结算收银's list (wxjscx_js;1): orders waiting for the cashier.
QPair<QString, QVariantList> waitingQuery(const QString &wxNo, const QString &plate, const QString &customer, const QString &card);

// 维修单结算查询 (wxdjscx;1).
struct SettledFilter
{
    QString wxNo, plate, customer;
    int open = 0; // 1: a receivable still open, 2: none, 0: all
    bool byReception = false, bySettlement = false;
    QDate receivedFrom, receivedTo, settledFrom, settledTo;
};
QPair<QString, QVariantList> settledQuery(const SettledFilter &f);
// 维修收银查询: the cashier records by number, order and customer, on days from..to.
QPair<QString, QVariantList> recordsQuery(const QString &syNo, const QString &wxNo, const QString &customer, const QDate &from,
                                          const QDate &to);

// "重新结算": a settled order back to "竣工" with its charges, parts list, cashier record,
// receivable, card payments and stock-vehicle changes taken back. Refused while anything has
// been paid on its receivable: "此维修单欠款已有结算记录，不能重新结算。"; "重新结算失败。".
Outcome resettle(const QSqlDatabase &db, const QString &wxNo);

// The card for an order: `typed` (read or typed at the cashier) when the order's customer holds
// it, none when he does not; without a typed card, his card with the lowest number; empty
// without one. Throws SqlError.
std::optional<MemberCard> cardFor(const QSqlDatabase &db, const QString &wxNo, const QString &typed);
// A waiting order ("待结", charges "未结") with its card (as cardFor) and the membership rules;
// none when it is not waiting. Throws SqlError.
std::optional<CashierOrder> order(const QSqlDatabase &db, const QString &wxNo, const QString &card);
// The payment of `order` when `typed` is received in money other than the card.
Payment payment(const CashierOrder &order, bool free, double typed);
// What a record of `order` saves when `typed` is received: the order as shown and the payment's
// card part (invoice type, payment method and agent are the caller's).
CashierInput inputFor(const CashierOrder &order, bool free, double typed);
// The record's order is no longer as it was shown (revision, due, card or card part). Throws SqlError.
bool moved(const QSqlDatabase &db, const CashierInput &shown);
// The points the payment earns and the card's carry after it (none for a free repair, nothing
// due or no card).
Membership::Points points(const CashierOrder &order, const Payment &p);
MemberSettings settings(const QSqlDatabase &db);
std::optional<PointsRule> rule(const QSqlDatabase &db, const QString &category);

// The checks before the record is saved: "请选择发票类型、付款方式。", "请填写客户经办人。".
QString check(const CashierInput &in, const Payment &p);

// "收银": the SY record, the receivable, the stock vehicle, the card and the order, in one
// transaction that reads everything it relies on again: an order whose revision, due, card or
// card part is no longer what the record showed is refused with Revision::movedMessage.
// "此维修单已结算。" when a record exists, "符合条件的改装车辆超过一辆，请核实。", "收银失败。" otherwise.
Completion cash(const QSqlDatabase &db, const CashierInput &in, const QDateTime &now, const QString &operatorName);
// "返回结算": a waiting order without a record back to "竣工", its charges and parts list gone.
// "返结算失败。".
Outcome sendBack(const QSqlDatabase &db, const QString &wxNo);

} // namespace Cashier
