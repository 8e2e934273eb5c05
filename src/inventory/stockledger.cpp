#include "inventory/stockledger.h"

#include "purchasing/receipts.h"

#include <cmath>

StockRefused::StockRefused(QString code, QString area, QString end)
    : std::runtime_error("stock refused"), pjcode(std::move(code)), parea(std::move(area)), ending(std::move(end))
{
}

QString StockRefused::message() const
{
    return QStringLiteral("配件编号：") + pjcode + QLatin1Char('\n') + QStringLiteral("配件产地：") + parea +
           QLatin1Char('\n') + ending;
}

namespace {

constexpr double kEps = 1e-6;

struct Lot
{
    qlonglong id;
    double qty, cost;
};

QList<Lot> lots(const QSqlDatabase &db, const StockKey &k)
{
    QList<Lot> out;
    for (const QVariantList &r : Sql::rows(db,
                                           QStringLiteral("SELECT id, qty, costprice FROM pjkctabx WHERE pjcode = ? "
                                                          "AND parea = ? AND kfcode = ? ORDER BY id"),
                                           {k.pjcode, k.parea, k.kfcode}))
        out << Lot{r.at(0).toLongLong(), r.at(1).toDouble(), r.at(2).toDouble()};
    return out;
}

// The stored quantity changes only from the value read in this transaction.
void writeQty(const QSqlDatabase &db, const Lot &lot, double qty)
{
    if (Sql::change(db, QStringLiteral("UPDATE pjkctabx SET qty = ? WHERE id = ? AND qty = ?"),
                    {StockLedger::roundQty(qty), lot.id, lot.qty}) != 1)
        throw SqlError(QStringLiteral("stock row changed meanwhile"));
}

} // namespace

StockLedger::StockLedger(QSqlDatabase db) : m_db(std::move(db))
{
    m_mode = Sql::value(m_db, QStringLiteral("SELECT pjdatasetup FROM softsetup"), {}, 0).toInt() == 1
                 ? StockMode::CostLot
                 : StockMode::Ordinary;
}

StockLedger::StockLedger(QSqlDatabase db, StockMode mode) : m_db(std::move(db)), m_mode(mode) {}

double StockLedger::roundQty(double q) { return std::round(q * 1e6) / 1e6; }

void StockLedger::checkQuantity(double q) const
{
    if (!std::isfinite(q) || q <= 0)
        throw SqlError(QStringLiteral("quantity must be above 0"));
}

double StockLedger::quantity(const StockKey &key) const
{
    return Sql::value(m_db,
                      QStringLiteral("SELECT coalesce(sum(qty), 0) FROM pjkctabx WHERE pjcode = ? AND parea = ? AND kfcode = ?"),
                      {key.pjcode, key.parea, key.kfcode})
        .toDouble();
}

void StockLedger::inbound(const StockKey &key, const QString &rkNo, double q, double p, double amount,
                          const StockPrices &prices, bool withRequisitionPrice)
{
    checkQuantity(q);
    if (!std::isfinite(p) || !std::isfinite(amount))
        throw SqlError(QStringLiteral("price must be a number"));
    const QList<Lot> all = lots(m_db, key);
    std::optional<Lot> row;
    for (const Lot &l : all)
        if (m_mode == StockMode::Ordinary || std::abs(l.cost - p) < kEps) {
            row = l;
            break;
        }
    const double llprice = withRequisitionPrice ? prices.llprice : 0;
    if (!row) {
        QString sql = QStringLiteral("INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice, "
                                     "pfprice, dlprice%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?%2)");
        QVariantList values = {key.pjcode, key.parea, key.kfcode, rkNo, roundQty(q), p, prices.xsprice, prices.pfprice,
                               prices.dlprice};
        if (withRequisitionPrice) {
            sql = sql.arg(QStringLiteral(", llprice"), QStringLiteral(", ?"));
            values << llprice;
        } else {
            sql = sql.arg(QString(), QString());
        }
        Sql::change(m_db, sql, values);
        return;
    }
    if (row->qty < -kEps)
        throw StockRefused(key.pjcode, key.parea, StockEndings::receipt);
    const double qty = row->qty < 0 ? 0 : row->qty;
    const double cost = m_mode == StockMode::CostLot ? p : (qty * row->cost + amount) / (qty + q);
    QString sql = QStringLiteral("UPDATE pjkctabx SET qty = ?, costprice = ?, xsprice = ?, pfprice = ?, dlprice = ?%1 "
                                 "WHERE id = ? AND qty = ?");
    QVariantList values = {roundQty(row->qty + q), cost, prices.xsprice, prices.pfprice, prices.dlprice};
    if (withRequisitionPrice) {
        sql = sql.arg(QStringLiteral(", llprice = ?"));
        values << llprice;
    } else {
        sql = sql.arg(QString());
    }
    values << row->id << row->qty;
    if (Sql::change(m_db, sql, values) != 1)
        throw SqlError(QStringLiteral("stock row changed meanwhile"));
}

void StockLedger::issue(const StockKey &key, double q, const QString &ending, std::optional<double> cost)
{
    checkQuantity(q);
    QList<Lot> all = lots(m_db, key);
    if (m_mode == StockMode::CostLot && cost) {
        QList<Lot> match;
        for (const Lot &l : all)
            if (std::abs(l.cost - *cost) < kEps)
                match << l;
        all = match;
    }
    double onHand = 0;
    for (const Lot &l : all)
        onHand += qMax(0.0, l.qty);
    if (!enough(onHand, q))
        throw StockRefused(key.pjcode, key.parea, ending);
    double left = q;
    for (const Lot &l : all) {
        if (left <= kEps)
            break;
        if (l.qty <= kEps)
            continue;
        const double take = qMin(l.qty, left);
        writeQty(m_db, l, l.qty - take);
        left -= take;
    }
}

void StockLedger::putBack(const StockKey &key, double q, double cost, const QString &rkNo)
{
    checkQuantity(q);
    const QList<Lot> all = lots(m_db, key);
    std::optional<Lot> row;
    for (const Lot &l : all)
        if (m_mode == StockMode::Ordinary || std::abs(l.cost - cost) < kEps) {
            row = l;
            break;
        }
    if (row) {
        writeQty(m_db, *row, row->qty + q);
        return;
    }
    if (key.kfcode == -1)
        return; // the reserved warehouse keeps no stock
    // The position was deleted meanwhile: the parts come back all the same, priced from the
    // warehouse's bands on their cost as a receipt would price them (else the next sale proposes 0).
    const StockPrices p = Receipts::bandPrices(Receipts::bands(m_db, key.kfcode), cost, cost, {});
    Sql::change(m_db,
              QStringLiteral("INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice, pfprice, "
                             "llprice, dlprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {key.pjcode, key.parea, key.kfcode, rkNo, roundQty(q), cost, p.xsprice, p.pfprice, p.llprice, p.dlprice});
}

void StockLedger::transfer(const StockKey &from, int toKfcode, double q, double price, const StockPrices &prices,
                           const QString &rkNo, const QString &ending, std::optional<double> sourceCost)
{
    issue(from, q, ending, m_mode == StockMode::CostLot ? sourceCost : std::nullopt);
    const StockKey to{from.pjcode, from.parea, toKfcode};
    const QList<Lot> all = lots(m_db, to);
    for (const Lot &l : all)
        if (m_mode == StockMode::Ordinary || std::abs(l.cost - price) < kEps) {
            writeQty(m_db, l, l.qty + q);
            return;
        }
    Sql::change(m_db,
              QStringLiteral("INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice, pfprice, "
                             "llprice, dlprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {to.pjcode, to.parea, to.kfcode, rkNo, roundQty(q), price, prices.xsprice, prices.pfprice, prices.llprice,
               prices.dlprice});
}

void StockLedger::setQuantity(const StockKey &key, double qty)
{
    if (!std::isfinite(qty) || qty < 0)
        throw SqlError(QStringLiteral("a counted quantity is a number of 0 or more"));
    const QList<Lot> all = lots(m_db, key);
    if (all.size() != 1)
        throw SqlError(QStringLiteral("a correction needs exactly one stock row"));
    writeQty(m_db, all.first(), qty);
}

void StockLedger::setPrices(const StockKey &key, double xsprice, double pfprice, double dlprice)
{
    Sql::change(m_db,
              QStringLiteral("UPDATE pjkctabx SET xsprice = ?, pfprice = ?, dlprice = ?, llprice = 0 WHERE pjcode = ? "
                             "AND parea = ? AND kfcode = ?"),
              {xsprice, pfprice, dlprice, key.pjcode, key.parea, key.kfcode});
}

void StockLedger::deleteEmpty(const StockKey &key)
{
    Sql::change(m_db, QStringLiteral("DELETE FROM pjkctabx WHERE pjcode = ? AND parea = ? AND kfcode = ? AND qty = 0"),
              {key.pjcode, key.parea, key.kfcode});
}

int StockLedger::bulkReprice(int kfcode, bool fromReferencePrice, double retail, double wholesale, double agent,
                             const QString &series, const QString &model)
{
    QString part = QStringLiteral("d.pjcode = pjkctabx.pjcode AND d.parea = pjkctabx.parea");
    QVariantList filter;
    if (!series.trimmed().isEmpty()) {
        part += QStringLiteral(" AND d.chexi = ?");
        filter << series.trimmed();
    }
    if (!model.trimmed().isEmpty()) {
        part += QStringLiteral(" AND d.chexing = ?");
        filter << model.trimmed();
    }
    const QString base = fromReferencePrice ? QStringLiteral("(SELECT max(d.wdprice) FROM pjdata d WHERE %1)").arg(part)
                                            : QStringLiteral("costprice");
    QVariantList params;
    for (double factor : {retail, wholesale, agent}) { // "(base) * factor": the base's own values come first
        if (fromReferencePrice)
            params << filter;
        params << factor;
    }
    params << kfcode << filter;
    return Sql::change(m_db,
                       QStringLiteral("UPDATE pjkctabx SET xsprice = %1 * ?, pfprice = %1 * ?, dlprice = %1 * ?, llprice = 0 "
                                      "WHERE kfcode = ? AND costprice > 0 AND EXISTS (SELECT 1 FROM pjdata d WHERE %2)")
                           .arg(base, part),
                       params);
}
