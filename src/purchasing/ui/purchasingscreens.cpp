#include "purchasing/ui/purchasingscreens.h"

#include "widgets/screenregistry.h"
#include "purchasing/ui/heldreceipts.h"
#include "purchasing/ui/purchaseorderscreens.h"
#include "purchasing/ui/supplierreturnscreen.h"
#include "purchasing/ui/receiptscreens.h"
#include "sales/ui/quotationscreens.h"
#include "sales/ui/salesqueries.h"
#include "sales/ui/salesreturnscreen.h"
#include "sales/ui/salesscreens.h"

namespace PurchasingScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TJH_rkFrm"), [](QWidget *p) { return new TJH_rkFrm(p); });
    Screens::add(QStringLiteral("TJH_zxrkFrm"), [](QWidget *p) { return new TJH_zxrkFrm(p); });
    Screens::add(QStringLiteral("TJH_tkFrm"), [](QWidget *p) { return new TJH_tkFrm(p); });
    Screens::add(QStringLiteral("TJH_cgFrm"), [](QWidget *p) { return new TJH_cgFrm(p); });
    Screens::add(QStringLiteral("TJH_cgcxFrm"), [](QWidget *p) { return new TJH_cgcxFrm(p); });
    Screens::add(QStringLiteral("TJH_rkcxFrm"), [](QWidget *p) { return receiptQuery(p); });
    Screens::add(QStringLiteral("TXH_xscxFrm"), [](QWidget *p) { return salesQuery(p); });
    Screens::add(QStringLiteral("TXH_pjthFrm"), [](QWidget *p) { return new TXH_pjthFrm(p); });
    Screens::add(QStringLiteral("TXH_bjFrm"), [](QWidget *p) { return new TXH_bjFrm(p); });
    Screens::add(QStringLiteral("TXH_bjdcxFrm"), [](QWidget *p) { return new TXH_bjdcxFrm(p); });
    Screens::add(QStringLiteral("TXH_llcxFrm"), [](QWidget *p) { return requisitionQuery(p); });
    Screens::add(QStringLiteral("TXH_pjxsFrm"), [](QWidget *p) { return new TXH_pjxsFrm(p); });
}

} // namespace PurchasingScreens
