#include "workshop/ui/workshopscreens.h"

#include "widgets/screenregistry.h"
#include "workshop/ui/dispatchscreen.h"
#include "workshop/ui/ledgerscreen.h"

namespace WorkshopScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TWX_ywcxFrm"), [](QWidget *p) { return new TWX_ywcxFrm(p); });
    Screens::add(QStringLiteral("TWX_wxpgFrm"), [](QWidget *p) { return new TWX_wxpgFrm(p); });
}

} // namespace WorkshopScreens
