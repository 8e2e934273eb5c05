#pragma once

#include "core/connection.h"

#include <QString>

#include <optional>
#include <stdexcept>

// The stock on hand (pjkctabx) and every posting that changes it. Postings run inside the
// document's own write transaction and never begin or commit one: a refusal throws, the
// caller rolls the whole document back and shows the refusal.
enum class StockMode { Ordinary = 0, CostLot = 1 };

struct StockKey
{
    QString pjcode, parea;
    int kfcode = 0;
};

struct StockPrices
{
    double xsprice = 0, pfprice = 0, llprice = 0, dlprice = 0;
};

// "配件编号：…\n配件产地：…\n" + the calling document's ending; caption "提示", warning icon.
class StockRefused : public std::runtime_error
{
public:
    StockRefused(QString pjcode, QString parea, QString ending);
    QString message() const;
    QString pjcode, parea, ending;
};

namespace StockEndings {
inline const QString receipt = QStringLiteral("的配件，库存数<0，请修正后退库。");
inline const QString supplierReturn = QStringLiteral("的配件，库存数小于退库数，请修正后退库。");
inline const QString sale = QStringLiteral("的配件，库存数小于销售数，请修正后销售。");
inline const QString requisition = QStringLiteral("的配件，库存数小于领料数，请修正后领料。");
inline const QString transfer = QStringLiteral("的配件，库存数小于调拨数，请修正后调拨。");
} // namespace StockEndings

class StockLedger
{
public:
    // Reads the stock-keeping mode (softsetup.pjdatasetup) itself.
    explicit StockLedger(QSqlDatabase db);
    StockLedger(QSqlDatabase db, StockMode mode);

    StockMode mode() const { return m_mode; }

    // Receive q > 0 at unit price p; `amount` is the line amount (q × p). Ordinary mode keeps a
    // moving average cost; cost-lot mode a row per cost. `withRequisitionPrice` false: the
    // pending-execution variant that leaves llprice alone.
    void inbound(const StockKey &key, const QString &rkNo, double q, double p, double amount,
                 const StockPrices &prices, bool withRequisitionPrice = true);
    // A whole document's receipts with the same rules, line after line, in three statements
    // whatever the line count: the positions read at once, every changed row written by one
    // statement (each only while it holds what was read), every new row inserted by one.
    struct Inbound
    {
        StockKey key;
        double q = 0, p = 0, amount = 0;
        StockPrices prices;
    };
    void inbound(const QList<Inbound> &lines, const QString &rkNo, bool withRequisitionPrice = true);
    // Take q out, refused with `ending` when short. `cost`: the cost-lot row to draw from
    // (otherwise first in, first out across the lots).
    void issue(const StockKey &key, double q, const QString &ending, std::optional<double> cost = {});
    // A whole document's issues with the same rules, line after line, in two statements whatever
    // the line count: the positions read at once, every row drawn from written by one.
    struct Outbound
    {
        StockKey key;
        double q = 0;
        std::optional<double> cost;
    };
    void issue(const QList<Outbound> &lines, const QString &ending);
    // Return q; a missing row is created with the line's cost and rk_no (not in warehouse −1).
    void putBack(const StockKey &key, double q, double cost, const QString &rkNo);
    // A whole document's returns with the same rules, in a handful of statements.
    struct Return
    {
        StockKey key;
        double q = 0, cost = 0;
        QString rkNo;
    };
    void putBack(const QList<Return> &lines);
    // Issue from the source, then add to (or create) the target row at the transfer price.
    // In cost-lot mode `sourceCost` names the lot the units leave.
    void transfer(const StockKey &from, int toKfcode, double q, double price, const StockPrices &prices,
                  const QString &rkNo, const QString &ending, std::optional<double> sourceCost = {});
    // A whole transfer's lines with the same rules, in a handful of statements.
    struct Move
    {
        StockKey from;
        int toKfcode = 0;
        double q = 0, price = 0;
        StockPrices prices;
        QString rkNo;
        std::optional<double> sourceCost;
    };
    void transfer(const QList<Move> &lines, const QString &ending);
    void setQuantity(const StockKey &key, double qty);
    void setPrices(const StockKey &key, double xsprice, double pfprice, double dlprice);
    void deleteEmpty(const StockKey &key);
    // "价格通调": every row of the warehouse with a cost above 0 (and, where given, of the catalog
    // series and model) gets base × factor as its three selling prices and no requisition price;
    // the base is the row's cost, or the catalog's reference price. Products are stored unrounded.
    int bulkReprice(int kfcode, bool fromReferencePrice, double retail, double wholesale, double agent,
                    const QString &series = {}, const QString &model = {});

    // Quantity on hand of a position (all lots).
    double quantity(const StockKey &key) const;

    static bool enough(double onHand, double wanted) { return wanted <= onHand + 1e-6; }
    static double roundQty(double q);

private:
    class Positions;
    void take(Positions &positions, const StockKey &key, double q, std::optional<double> cost, const QString &ending) const;
    void write(const Positions &positions, bool withRequisitionPrice);
    void writeUpdates(QVariantList &updates, int &updated, bool withRequisitionPrice);
    void writeQuantities(QVariantList &quantities, int &counted);
    void checkQuantity(double q) const;
    QSqlDatabase m_db;
    StockMode m_mode;
};
