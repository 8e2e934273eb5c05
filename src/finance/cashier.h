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
struct CashierInput
{
    QString wxNo;
    double received = 0;   // 实收金额: everything received, what the card pays included
    QString invoiceType, paymentMethod, agent;
    QString card;          // the member card, empty for none
};

// A member card as the cashier record shows it.
struct MemberCard
{
    QString number;
    double balance = 0;
    int points = 0;
    double carried = 0;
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

// The card for an order: `typed` when the order's customer holds it (any typed card when it is
// his), else his card with the lowest number; empty without one. Throws SqlError.
std::optional<MemberCard> cardFor(const QSqlDatabase &db, const QString &wxNo, const QString &typed);
MemberSettings settings(const QSqlDatabase &db);
std::optional<PointsRule> rule(const QSqlDatabase &db, const QString &category);

// 欠款余额: what is left to pay, never below 0.
double debt(double receivable, double received);
// The checks before the question: "请选择发票类型、付款方式。", "请填写客户经办人。".
QString check(const CashierInput &in, double receivable);

// "收银": the SY record, the receivable, the stock vehicle, the card and the order, in one
// transaction that reads everything it relies on again. "此维修单已结算。" when a record exists,
// "符合条件的改装车辆超过一辆，请核实。", "收银失败。" otherwise.
Completion cash(const QSqlDatabase &db, const CashierInput &in, const QDateTime &now, const QString &operatorName);
// "返回结算": a waiting order without a record back to "竣工", its charges and parts list gone.
// "返结算失败。".
Outcome sendBack(const QSqlDatabase &db, const QString &wxNo);

} // namespace Cashier
