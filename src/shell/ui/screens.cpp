#include "shell/ui/screens.h"

#include "admin/ui/adminscreens.h"
#include "finance/ui/financescreens.h"
#include "masterdata/ui/masterdatascreens.h"
#include "printing/ui/printingscreens.h"
#include "purchasing/ui/purchasingscreens.h"

namespace Screens {

void registerAll()
{
    AdminScreens::registerAll();
    PrintingScreens::registerAll();
    MasterDataScreens::registerAll();
    FinanceScreens::registerAll();
    PurchasingScreens::registerAll();
}

} // namespace Screens
