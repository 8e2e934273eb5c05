/*
 * Runs the registerAll of each area once per process, in a fixed order from master data to
 * customer care. The function-local static means later calls return at once, and only one thread
 * runs its initialiser even when calls race.
 */
#include "shell/areas.h"

#include "care/care.h"
#include "finance/cashier.h"
#include "finance/finance.h"
#include "inventory/inventory.h"
#include "masterdata/masterdata.h"
#include "purchasing/purchaseorders.h"
#include "purchasing/receipts.h"
#include "reports/summaries.h"
#include "sales/requisitions.h"
#include "sales/quotations.h"
#include "sales/sales.h"
#include "workshop/repairorders.h"
#include "workshop/settlement.h"

#include <QtGlobal>

namespace Areas {

void registerAll()
{
    static const bool done = [] {
        MasterData::registerAll();
        Inventory::registerAll();
        Finance::registerAll();
        Cashier::registerAll();
        Receipts::registerAll();
        PurchaseOrders::registerAll();
        Sales::registerAll();
        Quotations::registerAll();
        Requisitions::registerAll();
        RepairOrders::registerAll();
        Settlement::registerAll();
        Summaries::registerAll();
        Care::registerAll();
        return true;
    }();
    // The flag is never read; all the work happens while it is initialised.
    Q_UNUSED(done);
}

} // namespace Areas
