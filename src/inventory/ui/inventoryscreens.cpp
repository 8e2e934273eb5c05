/*
 * Registers the nine inventory screens with the screen registry, each under its class name as a
 * string.
 */
#include "inventory/ui/inventoryscreens.h"

#include "inventory/ui/movementscreens.h"
#include "inventory/ui/stockscreens.h"
#include "inventory/ui/transferscreens.h"
#include "widgets/screenregistry.h"

namespace InventoryScreens {

// Each factory lambda builds its screen with the parent it is given, so nothing is constructed
// until the registry calls that factory.
void registerAll()
{
    Screens::add(QStringLiteral("TKC_kcwhFrm"), [](QWidget *p) { return new TKC_kcwhFrm(p); });
    Screens::add(QStringLiteral("TKC_kcbjFrm"), [](QWidget *p) { return new TKC_kcbjFrm(p); });
    Screens::add(QStringLiteral("TKC_kcpdFrm"), [](QWidget *p) { return new TKC_kcpdFrm(p); });
    Screens::add(QStringLiteral("TKC_xzcxFrm"), [](QWidget *p) { return new TKC_xzcxFrm(p); });
    Screens::add(QStringLiteral("TKC_dbFrm"), [](QWidget *p) { return new TKC_dbFrm(p); });
    Screens::add(QStringLiteral("TKC_dbqrFrm"), [](QWidget *p) { return new TKC_dbqrFrm(p); });
    Screens::add(QStringLiteral("TKC_dbcxFrm"), [](QWidget *p) { return new TKC_dbcxFrm(p); });
    Screens::add(QStringLiteral("TKC_crhzFrm"), [](QWidget *p) { return new TKC_crhzFrm(p); });
    Screens::add(QStringLiteral("TKC_zcxcxFrm"), [](QWidget *p) { return new TKC_zcxcxFrm(p); });
}

} // namespace InventoryScreens
