#include "inventory/ui/inventoryscreens.h"

#include "inventory/ui/stockscreens.h"
#include "widgets/screenregistry.h"

namespace InventoryScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TKC_kcwhFrm"), [](QWidget *p) { return new TKC_kcwhFrm(p); });
    Screens::add(QStringLiteral("TKC_kcbjFrm"), [](QWidget *p) { return new TKC_kcbjFrm(p); });
}

} // namespace InventoryScreens
