#include "inventory/ui/inventoryscreens.h"

#include "inventory/ui/stockscreens.h"
#include "widgets/screenregistry.h"

namespace InventoryScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TKC_kcwhFrm"), [](QWidget *p) { return new TKC_kcwhFrm(p); });
    Screens::add(QStringLiteral("TKC_kcbjFrm"), [](QWidget *p) { return new TKC_kcbjFrm(p); });
    Screens::add(QStringLiteral("TKC_kcpdFrm"), [](QWidget *p) { return new TKC_kcpdFrm(p); });
    Screens::add(QStringLiteral("TKC_xzcxFrm"), [](QWidget *p) { return new TKC_xzcxFrm(p); });
}

} // namespace InventoryScreens
