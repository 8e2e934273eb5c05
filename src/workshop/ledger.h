#pragma once

#include "core/lists.h"

#include <QDate>
#include <QSqlDatabase>

// The repair ledger (维修台账): orders by reception day and state, and what an order holds.
struct LedgerFilter
{
    QString wxNo, plate, category, model, vin, customer;
    QDate from, to;
    bool inRepair = true, settled = true, voided = true; // "竣工", "待结", "待修" are always listed
};

namespace Ledger {

ListDefinition list();
QPair<QString, QVariantList> query(const LedgerFilter &f);

QList<RowsModel::Column> itemColumns();
QPair<QString, QVariantList> itemsQuery(const QString &wxNo);

// An order's requisition lines (returns negative) and the total row "领料合计", the shared view
// of the repair order, dispatch and the ledger. Fields: ll_no pjcode pjname llqty units llprice
// lljine parea jbr. Throws SqlError.
QList<RowsModel::Column> partColumns();
QStringList partFields();
QList<QVariantList> parts(const QSqlDatabase &db, const QString &wxNo);

} // namespace Ledger
