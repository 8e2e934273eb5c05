/*
 * Registers the purchasing screens by form name with Screens::add. Each name is paired with a
 * factory that builds the screen for a given parent; TJH_rkcxFrm is built through receiptQuery
 * instead of a constructor.
 */
#include "purchasing/ui/purchasingscreens.h"

#include "widgets/screenregistry.h"
#include "purchasing/ui/heldreceipts.h"
#include "purchasing/ui/purchaseorderscreens.h"
#include "purchasing/ui/supplierreturnscreen.h"
#include "purchasing/ui/receiptscreens.h"

namespace PurchasingScreens {

// Each name must be unique, since it is the key used to find a screen's factory.
void registerAll()
{
    Screens::add(QStringLiteral("TJH_rkFrm"), [](QWidget *p) { return new TJH_rkFrm(p); });
    Screens::add(QStringLiteral("TJH_zxrkFrm"), [](QWidget *p) { return new TJH_zxrkFrm(p); });
    Screens::add(QStringLiteral("TJH_tkFrm"), [](QWidget *p) { return new TJH_tkFrm(p); });
    Screens::add(QStringLiteral("TJH_cgFrm"), [](QWidget *p) { return new TJH_cgFrm(p); });
    Screens::add(QStringLiteral("TJH_cgcxFrm"), [](QWidget *p) { return new TJH_cgcxFrm(p); });
    Screens::add(QStringLiteral("TJH_rkcxFrm"), [](QWidget *p) { return receiptQuery(p); });
}

} // namespace PurchasingScreens
