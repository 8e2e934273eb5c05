#pragma once

#include "core/lists.h"
#include "admin/operators.h"

// One warehouse is one or more depot rows of one code and name, each a price band with its
// markup rates. The code −1 is reserved and never shown here.
struct WarehouseBand
{
    int kfcode = 0;
    QString kfname;
    double ks_je = 0, js_je = 999999;
    double xsjjv = 0, pfjjv = 0, lljjv = 0, dljjv = 0;
};

namespace Warehouses {

ListDefinition list();

// The code a band with this name belongs to: the name's own code, or max(kfcode) + 1
// (1 for the first warehouse). `exists` tells which.
int codeForName(const QSqlDatabase &db, const QString &name, bool *exists);

// A new band (of a new or an existing warehouse, by name).
Outcome add(const QSqlDatabase &db, const WarehouseBand &band);
// The band (code, start) gets the values of `band`; a new name renames the whole warehouse.
Outcome modify(const QSqlDatabase &db, int kfcode, double oldStart, const WarehouseBand &band);
// Refused while the warehouse holds stock.
Outcome remove(const QSqlDatabase &db, int kfcode, double start);
bool holdsStock(const QSqlDatabase &db, int kfcode);

// Warehouse names and codes, one per warehouse, for the drop-downs of other screens.
QList<QPair<int, QString>> names(const QSqlDatabase &db);

QString explanation();

} // namespace Warehouses
