/*
 * Registers each master-data list with Lists in a fixed order: employees, every lookup list,
 * warehouses, parts, customers, suppliers and vehicles.
 */
#include "masterdata/masterdata.h"

#include "core/lists.h"
#include "masterdata/employees.h"
#include "masterdata/lookuplists.h"
#include "masterdata/parties.h"
#include "masterdata/parts.h"
#include "masterdata/vehicles.h"
#include "masterdata/warehouses.h"

namespace MasterData {

void registerAll()
{
    Lists::add(Employees::list());
    for (const ListDefinition &d : LookupLists::listDefinitions())
        Lists::add(d);
    Lists::add(Warehouses::list());
    Lists::add(Parts::list());
    Lists::add(Parties::customers().list);
    Lists::add(Parties::suppliers().list);
    Lists::add(Vehicles::list());
}

} // namespace MasterData
