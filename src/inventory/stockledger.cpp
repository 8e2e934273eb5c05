/*
 * Posts stock movements to pjkctabx rows keyed by part code, origin and warehouse. Each batch
 * entry point checks every line first, loads the affected rows once into Positions, and applies
 * the lines in memory in order, so later lines see earlier ones. write then sends inserts, plus
 * updates that succeed only while each row still holds the quantity read; a mismatch throws
 * SqlError, and a shortfall throws StockRefused. The mode decides whether incoming units join a
 * position's first row (Ordinary) or only the row of their cost (CostLot). The single-line
 * overloads wrap the batch ones.
 */
#include "inventory/stockledger.h"

#include "purchasing/receipts.h"

#include <QHash>
#include <QSet>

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

// Tolerance for comparing quantities and costs held as doubles.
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
    // The update matches the row only while qty still equals lot.qty. If another writer changed
    // it, no row changes and SqlError is thrown.
    if (Sql::change(db, QStringLiteral("UPDATE pjkctabx SET qty = ? WHERE id = ? AND qty = ?"),
                    {StockLedger::roundQty(qty), lot.id, lot.qty}) != 1)
        throw SqlError(QStringLiteral("stock row changed meanwhile"));
}

// The stock rows of a document's positions, read in one statement per 500 parts, changed in
// memory line after line as postings one by one would change them, then written at once.
struct Position
{
    qlonglong id = 0; // 0: a row the document makes
    // readQty is the value loaded and serves as the WHERE guard when the row is written; qty is
    // the working value changed in memory.
    double readQty = 0, qty = 0, cost = 0;
    StockPrices prices;
    StockKey key;
    QString rkNo; // of a row the document makes
    // changed marks rows to write; pricesChanged asks for a full price update rather than a
    // quantity-only one.
    bool changed = false, pricesChanged = false;
};
} // namespace

class StockLedger::Positions
{
public:
    Positions(const QSqlDatabase &db, const QList<StockKey> &keys)
    {
        // Codes are gathered per warehouse, each code once, so a warehouse with 1200 distinct
        // codes is read in statements of 500, 500 and 200.
        QHash<int, QStringList> codes;
        QSet<QString> seen;
        for (const StockKey &k : keys) {
            // The QChar(0) separator keeps warehouse 1 with code 23 apart from warehouse 12 with
            // code 3.
            const QString code = QString::number(k.kfcode) + QChar(0) + k.pjcode;
            if (!seen.contains(code)) {
                seen.insert(code);
                codes[k.kfcode] << k.pjcode;
            }
        }
        for (auto it = codes.cbegin(); it != codes.cend(); ++it)
            for (qsizetype from = 0; from < it.value().size(); from += 500) {
                const QStringList some = it.value().mid(from, 500);
                QVariantList values;
                for (const QString &c : some)
                    values << c;
                // The warehouse goes last, matching the final placeholder after the IN list.
                values << it.key();
                // Found by their parts: "+kfcode" keeps the planner off the warehouse's index,
                // which would read every row of the warehouse.
                for (const QVariantList &r :
                     Sql::rows(db,
                               QStringLiteral("SELECT id, pjcode, parea, qty, costprice FROM pjkctabx WHERE pjcode IN (%1) AND +kfcode = ? "
                                              "ORDER BY id")
                                   .arg(QStringList(some.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                               values)) {
                    Position row;
                    row.id = r.at(0).toLongLong();
                    // Rows come back for every origin of a code, not just the origins asked for;
                    // of() returns only those of the key asked for.
                    row.key = StockKey{r.at(1).toString(), r.at(2).toString(), it.key()};
                    row.readQty = row.qty = r.at(3).toDouble();
                    row.cost = r.at(4).toDouble();
                    add(row);
                }
            }
    }
    // The rows of a position, in id order.
    QList<Position *> of(const StockKey &k)
    {
        QList<Position *> out;
        for (int i : m_byKey.value(keyOf(k)))
            out << &m_rows[i];
        return out;
    }
    void add(const Position &row)
    {
        // The new row's index is the list's size before the row is appended.
        m_byKey[keyOf(row.key)] << int(m_rows.size());
        m_rows << row;
    }
    const QList<Position> &rows() const { return m_rows; }
    // The row units at `cost` join: the position's first row, or in cost-lot mode its row of
    // that cost; none when the position has no such row.
    Position *joining(const StockKey &k, double cost, StockMode mode)
    {
        // In Ordinary mode the first row wins whatever its cost; in CostLot only a row whose cost
        // is within 1e-6 of `cost` qualifies.
        for (Position *r : of(k))
            if (mode == StockMode::Ordinary || std::abs(r->cost - cost) < kEps)
                return r;
        return nullptr;
    }
    // A row the document makes.
    void make(const StockKey &k, double qty, double cost, const StockPrices &prices, const QString &rkNo)
    {
        Position made;
        made.key = k;
        // id stays 0 and readQty stays 0, so write inserts this row instead of updating one.
        made.qty = StockLedger::roundQty(qty);
        made.cost = cost;
        made.prices = prices;
        made.rkNo = rkNo;
        made.changed = made.pricesChanged = true;
        add(made);
    }

private:
    static QString keyOf(const StockKey &k) { return k.pjcode + QChar(0) + k.parea + QChar(0) + QString::number(k.kfcode); }
    QHash<QString, QList<int>> m_byKey;
    QList<Position> m_rows;
};


StockLedger::StockLedger(QSqlDatabase db) : m_db(std::move(db))
{
    // A pjdatasetup of 1 selects cost-lot stock; any other value gives Ordinary.
    m_mode = Sql::value(m_db, QStringLiteral("SELECT pjdatasetup FROM softsetup"), {}, 0).toInt() == 1
                 ? StockMode::CostLot
                 : StockMode::Ordinary;
}

StockLedger::StockLedger(QSqlDatabase db, StockMode mode) : m_db(std::move(db)), m_mode(mode) {}

// Rounds to six decimals: 2.0000004 becomes 2.0, so float noise from repeated adding and
// subtracting does not pile up in stored quantities.
double StockLedger::roundQty(double q) { return std::round(q * 1e6) / 1e6; }

void StockLedger::checkQuantity(double q) const
{
    // NaN, infinities, zero and negative quantities are refused before any row is read.
    if (!std::isfinite(q) || q <= 0)
        throw SqlError(QStringLiteral("quantity must be above 0"));
}

double StockLedger::quantity(const StockKey &key) const
{
    // Sums all rows of the position, giving 0 when it has none.
    return Sql::value(m_db,
                      QStringLiteral("SELECT coalesce(sum(qty), 0) FROM pjkctabx WHERE pjcode = ? AND parea = ? AND kfcode = ?"),
                      {key.pjcode, key.parea, key.kfcode})
        .toDouble();
}

void StockLedger::inbound(const StockKey &key, const QString &rkNo, double q, double p, double amount,
                          const StockPrices &prices, bool withRequisitionPrice)
{
    inbound(QList<Inbound>{Inbound{key, q, p, amount, prices}}, rkNo, withRequisitionPrice);
}

void StockLedger::inbound(const QList<Inbound> &lines, const QString &rkNo, bool withRequisitionPrice)
{
    // Every line is checked before any row is loaded, so one bad line rejects the whole batch
    // untouched.
    QList<StockKey> keys;
    for (const Inbound &l : lines) {
        checkQuantity(l.q);
        if (!std::isfinite(l.p) || !std::isfinite(l.amount))
            throw SqlError(QStringLiteral("price must be a number"));
        keys << l.key;
    }
    Positions positions(m_db, keys);
    for (const Inbound &l : lines) {
        Position *row = positions.joining(l.key, l.p, m_mode);
        if (!row) {
            positions.make(l.key, l.q, l.p, l.prices, rkNo);
            continue;
        }
        // A clearly negative row refuses the receipt; a value between −1e-6 and 0 is treated as 0.
        if (row->qty < -kEps)
            throw StockRefused(l.key.pjcode, l.key.parea, StockEndings::receipt);
        const double qty = row->qty < 0 ? 0 : row->qty;
        // In CostLot the joined row already has cost p. Otherwise the cost is a weighted average:
        // 10 units at 5 plus 10 received for 70 gives (50 + 70) / 20 = 6. l.q is above 0, so the
        // divisor is never 0.
        row->cost = m_mode == StockMode::CostLot ? l.p : (qty * row->cost + l.amount) / (qty + l.q);
        row->qty = roundQty(row->qty + l.q);
        // The line's prices replace the row's, and pricesChanged sends them in the full update.
        row->prices = l.prices;
        row->changed = row->pricesChanged = true;
    }
    write(positions, withRequisitionPrice);
}

void StockLedger::issue(const QList<Outbound> &lines, const QString &ending)
{
    QList<StockKey> keys;
    for (const Outbound &l : lines) {
        checkQuantity(l.q);
        keys << l.key;
    }
    Positions positions(m_db, keys);
    // Lines are taken in order against the same in-memory rows, so two lines of one part draw on
    // one balance.
    for (const Outbound &l : lines)
        take(positions, l.key, l.q, l.cost, ending);
    write(positions, true);
}

void StockLedger::take(Positions &positions, const StockKey &key, double q, std::optional<double> cost, const QString &ending) const
{
    QList<Position *> all;
    for (Position *r : positions.of(key))
        if (m_mode != StockMode::CostLot || !cost || std::abs(r->cost - *cost) < kEps)
            all << r;
    double onHand = 0;
    // Negative rows add nothing to the stock on hand.
    for (const Position *r : all)
        onHand += qMax(0.0, r->qty);
    if (!enough(onHand, q))
        throw StockRefused(key.pjcode, key.parea, ending);
    double left = q;
    // Rows are drawn down oldest id first: rows holding 3 and 5, taking 6, end at 0 and 2. Rows at
    // or below 1e-6 are skipped.
    for (Position *r : all) {
        if (left <= kEps)
            break;
        if (r->qty <= kEps)
            continue;
        const double taken = qMin(r->qty, left);
        r->qty = roundQty(r->qty - taken);
        r->changed = true;
        left -= taken;
    }
}

void StockLedger::putBack(const QList<Return> &lines)
{
    QList<StockKey> keys;
    for (const Return &l : lines) {
        checkQuantity(l.q);
        keys << l.key;
    }
    Positions positions(m_db, keys);
    QHash<int, QList<WarehouseBand>> bands;
    for (const Return &l : lines) {
        if (Position *row = positions.joining(l.key, l.cost, m_mode)) {
            row->qty = roundQty(row->qty + l.q);
            row->changed = true;
            continue;
        }
        if (l.key.kfcode == -1)
            continue; // the reserved warehouse keeps no stock
        // The position was deleted meanwhile: the parts come back all the same, priced from the
        // warehouse's bands on their cost as a receipt would price them (else the next sale
        // proposes 0).
        if (!bands.contains(l.key.kfcode))
            bands.insert(l.key.kfcode, Receipts::bands(m_db, l.key.kfcode));
        positions.make(l.key, l.q, l.cost, Receipts::bandPrices(bands.value(l.key.kfcode), l.cost, l.cost, {}), l.rkNo);
    }
    write(positions, true);
}

void StockLedger::transfer(const QList<Move> &lines, const QString &ending)
{
    QList<StockKey> keys;
    for (const Move &l : lines) {
        checkQuantity(l.q);
        // The target position is loaded too, so the destination row is found and written in the
        // same batch.
        keys << l.from << StockKey{l.from.pjcode, l.from.parea, l.toKfcode};
    }
    Positions positions(m_db, keys);
    for (const Move &l : lines) {
        // In CostLot, units are taken only from rows of sourceCost when one is given; in Ordinary
        // mode, from any row.
        take(positions, l.from, l.q, m_mode == StockMode::CostLot ? l.sourceCost : std::nullopt, ending);
        const StockKey to{l.from.pjcode, l.from.parea, l.toKfcode};
        // The arriving units join a destination row by the transfer price, or start a new row.
        if (Position *row = positions.joining(to, l.price, m_mode)) {
            row->qty = roundQty(row->qty + l.q);
            row->changed = true;
        } else {
            positions.make(to, l.q, l.price, l.prices, l.rkNo);
        }
    }
    write(positions, true);
}

void StockLedger::write(const Positions &positions, bool withRequisitionPrice)
{
    // Written in statements of at most 500 rows (the engines' limits on parameters).
    constexpr int kChunk = 500;
    QVariantList updates, quantities;
    QList<QVariantList> inserts;
    int updated = 0, counted = 0;
    // flush sends a batch once it reaches 500 rows, and on the last call whatever is left; for
    // example, 1200 quantity-only rows go out as 500, 500 and 200.
    const auto flush = [&](bool last) {
        if (updated > 0 && (last || updated == kChunk))
            writeUpdates(updates, updated, withRequisitionPrice);
        if (counted > 0 && (last || counted == kChunk))
            writeQuantities(quantities, counted);
    };
    for (const Position &r : positions.rows()) {
        if (!r.changed)
            continue;
        // The pending-execution variant leaves the requisition price alone (none on a new row).
        const QVariant ll = withRequisitionPrice ? QVariant(r.prices.llprice) : QVariant(QMetaType(QMetaType::Double));
        // id 0 means a row made by this document, which is inserted. A price change needs the full
        // update; otherwise only qty is written.
        if (r.id == 0) {
            inserts << QVariantList{r.key.pjcode, r.key.parea, r.key.kfcode, r.rkNo, r.qty, r.cost, r.prices.xsprice, r.prices.pfprice,
                                    r.prices.dlprice, ll};
        } else if (r.pricesChanged) {
            updates << r.id << r.readQty << r.qty << r.cost << r.prices.xsprice << r.prices.pfprice << r.prices.dlprice << ll;
            ++updated;
        } else {
            quantities << r.id << r.readQty << r.qty;
            ++counted;
        }
        flush(false);
    }
    flush(true);
    // Inserts go in one call after all updates, with the columns in the order of the lists built
    // above.
    Sql::insertRows(m_db, QStringLiteral("pjkctabx"),
                    {"pjcode", "parea", "kfcode", "rk_no", "qty", "costprice", "xsprice", "pfprice", "dlprice", "llprice"}, inserts);
}

void StockLedger::writeUpdates(QVariantList &updates, int &updated, bool withRequisitionPrice)
{
    // Each row only while it holds what was read: another workstation's posting meanwhile leaves
    // fewer rows changed and the document rolls back.
    const QString row = QStringLiteral(
        "(CAST(? AS bigint), CAST(? AS double precision), CAST(? AS double precision), "
        "CAST(? AS double precision), CAST(? AS double precision), CAST(? AS double precision), "
        "CAST(? AS double precision), CAST(? AS double precision))");
    // The VALUES rows are referred to by their default column names column1 to column8, in the
    // order pushed in write: id, readQty, qty, cost, three prices, then llprice.
    const QString sql =
        QStringLiteral(
            "UPDATE pjkctabx SET qty = v.column3, costprice = v.column4, xsprice = v.column5, "
            "pfprice = v.column6, dlprice = v.column7%1 FROM (VALUES %2) AS v "
            "WHERE pjkctabx.id = v.column1 AND pjkctabx.qty = v.column2")
            .arg(withRequisitionPrice ? QStringLiteral(", llprice = v.column8") : QString(),
                 QStringList(updated, row).join(QStringLiteral(", ")));
    if (Sql::change(m_db, sql, updates) != updated)
        throw SqlError(QStringLiteral("stock row changed meanwhile"));
    // Both are passed by reference, so the caller's batch starts empty again.
    updates.clear();
    updated = 0;
}

void StockLedger::writeQuantities(QVariantList &quantities, int &counted)
{
    // Three values per row: the id, the quantity read as the guard, and the new quantity.
    const QString sql = QStringLiteral("UPDATE pjkctabx SET qty = v.column3 FROM (VALUES %1) AS v "
                                       "WHERE pjkctabx.id = v.column1 AND pjkctabx.qty = v.column2")
                            .arg(QStringList(counted, QStringLiteral("(CAST(? AS bigint), CAST(? AS double precision), "
                                                                     "CAST(? AS double precision))"))
                                     .join(QStringLiteral(", ")));
    // Fewer rows changed than were sent means one of them was changed after it was read.
    if (Sql::change(m_db, sql, quantities) != counted)
        throw SqlError(QStringLiteral("stock row changed meanwhile"));
    quantities.clear();
    counted = 0;
}

void StockLedger::issue(const StockKey &key, double q, const QString &ending, std::optional<double> cost)
{
    issue(QList<Outbound>{Outbound{key, q, cost}}, ending);
}

void StockLedger::putBack(const StockKey &key, double q, double cost, const QString &rkNo)
{
    putBack(QList<Return>{Return{key, q, cost, rkNo}});
}

void StockLedger::transfer(const StockKey &from, int toKfcode, double q, double price, const StockPrices &prices,
                           const QString &rkNo, const QString &ending, std::optional<double> sourceCost)
{
    transfer(QList<Move>{Move{from, toKfcode, q, price, prices, rkNo, sourceCost}}, ending);
}

void StockLedger::setQuantity(const StockKey &key, double qty)
{
    // 0 is allowed here, unlike in postings, since a count may find nothing.
    if (!std::isfinite(qty) || qty < 0)
        throw SqlError(QStringLiteral("a counted quantity is a number of 0 or more"));
    const QList<Lot> all = lots(m_db, key);
    // A position split into several rows, as cost lots are, or with no row at all, cannot be
    // corrected this way.
    if (all.size() != 1)
        throw SqlError(QStringLiteral("a correction needs exactly one stock row"));
    writeQty(m_db, all.first(), qty);
}

void StockLedger::setPrices(const StockKey &key, double xsprice, double pfprice, double dlprice)
{
    // Every row of the position gets the prices and has its requisition price reset to 0; the
    // number of rows changed is not checked.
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
    // The reference base is the highest wdprice among catalog rows that match the part and any
    // series or model filter.
    const QString base = fromReferencePrice ? QStringLiteral("(SELECT max(d.wdprice) FROM pjdata d WHERE %1)").arg(part)
                                            : QStringLiteral("costprice");
    QVariantList params;
    // With the reference price and only a series given, params become series, retail, series,
    // wholesale, series, agent, then kfcode and series for the EXISTS filter. From costprice they
    // are retail, wholesale, agent, kfcode, series.
    for (double factor : {retail, wholesale, agent}) { // "(base) * factor": the base's own values come first
        if (fromReferencePrice)
            params << filter;
        params << factor;
    }
    params << kfcode << filter;
    // Only the warehouse's rows with a cost above 0 whose part matches the filter are repriced,
    // and the count of changed rows is returned.
    return Sql::change(m_db,
                       QStringLiteral("UPDATE pjkctabx SET xsprice = %1 * ?, pfprice = %1 * ?, dlprice = %1 * ?, llprice = 0 "
                                      "WHERE kfcode = ? AND costprice > 0 AND EXISTS (SELECT 1 FROM pjdata d WHERE %2)")
                           .arg(base, part),
                       params);
}
