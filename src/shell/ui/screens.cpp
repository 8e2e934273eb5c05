/*
 * Fills the screen registry by calling each room's own registration in turn, plus one printing
 * screen added here directly. That screen is registered as a factory that builds a TXT_dyszFrm
 * under whatever parent widget it is given.
 */
#include "shell/ui/screens.h"

#include "admin/ui/adminscreens.h"
#include "care/ui/carescreens.h"
#include "finance/ui/financescreens.h"
#include "inventory/ui/inventoryscreens.h"
#include "masterdata/ui/masterdatascreens.h"
#include "printing/ui/templatedialog.h"
#include "purchasing/ui/purchasingscreens.h"
#include "reports/ui/reportscreens.h"
#include "sales/ui/salesregistry.h"
#include "widgets/screenregistry.h"
#include "workshop/ui/workshopscreens.h"

namespace Screens {

void registerAll()
{
    AdminScreens::registerAll();
    // Printing's own screen: its room stands below the registry's.
    add(QStringLiteral("TXT_dyszFrm"), [](QWidget *p) { return new TXT_dyszFrm(p); });
    MasterDataScreens::registerAll();
    FinanceScreens::registerAll();
    InventoryScreens::registerAll();
    PurchasingScreens::registerAll();
    SalesScreens::registerAll();
    WorkshopScreens::registerAll();
    ReportsScreens::registerAll();
    CareScreens::registerAll();
}

} // namespace Screens
