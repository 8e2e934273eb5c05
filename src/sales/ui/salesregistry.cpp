/*
 * Registers the sales area's screens with Screens under their class names, each as a factory that
 * builds the screen on a given parent; the two query names are served by salesQuery and
 * requisitionQuery, which return configured DocumentQueryScreen objects.
 */
#include "sales/ui/salesregistry.h"

#include "sales/ui/quotationscreens.h"
#include "sales/ui/salesqueries.h"
#include "sales/ui/salesreturnscreen.h"
#include "sales/ui/salesscreens.h"
#include "widgets/screenregistry.h"

namespace SalesScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TXH_pjxsFrm"), [](QWidget *p) { return new TXH_pjxsFrm(p); });
    Screens::add(QStringLiteral("TXH_pjthFrm"), [](QWidget *p) { return new TXH_pjthFrm(p); });
    Screens::add(QStringLiteral("TXH_bjFrm"), [](QWidget *p) { return new TXH_bjFrm(p); });
    Screens::add(QStringLiteral("TXH_bjdcxFrm"), [](QWidget *p) { return new TXH_bjdcxFrm(p); });
    Screens::add(QStringLiteral("TXH_xscxFrm"), [](QWidget *p) { return salesQuery(p); });
    Screens::add(QStringLiteral("TXH_llcxFrm"), [](QWidget *p) { return requisitionQuery(p); });
}

} // namespace SalesScreens
