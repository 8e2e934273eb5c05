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

// A vehicle's settled orders (维修档案), newest first; 结算日期 is the cashier record's date, else
// the settlement's. With their labour items and parts, for the vehicle-history window.
QList<RowsModel::Column> historyColumns();
QPair<QString, QVariantList> historyQuery(const QString &plate);
QList<RowsModel::Column> historyItemColumns();
QPair<QString, QVariantList> historyItemsQuery(const QString &wxNo);
QList<RowsModel::Column> historyPartColumns();
QPair<QString, QVariantList> historyPartsQuery(const QString &wxNo);

} // namespace Ledger
