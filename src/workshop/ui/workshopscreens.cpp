#include "workshop/ui/workshopscreens.h"

#include "widgets/screenregistry.h"
#include "workshop/ui/dispatchscreen.h"
#include "workshop/ui/ledgerscreen.h"
#include "workshop/ui/repairorderscreen.h"
#include "workshop/ui/settlementscreen.h"

#include <QPointer>

namespace WorkshopScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TWX_ywcxFrm"), [](QWidget *p) { return new TWX_ywcxFrm(p); });
    Screens::add(QStringLiteral("TWX_wxpgFrm"), [](QWidget *p) { return new TWX_wxpgFrm(p); });
    // 维修单结算 from the menu: the ledger's current order, with the ledger's own check.
    Screens::add(QStringLiteral("TWX_jsdFrm"), [](QWidget *p) -> QWidget * {
        auto *ledger = p ? p->findChild<TWX_ywcxFrm *>() : nullptr;
        return ledger ? ledger->settlementScreen(p) : nullptr;
    });
    // 维修单 from the menu: the ledger, opened first, shows the stored order.
    Screens::add(QStringLiteral("TWX_wxdFrm"), [](QWidget *p) {
        QPointer<TWX_ywcxFrm> ledger = p ? p->findChild<TWX_ywcxFrm *>() : nullptr;
        return new TWX_wxdFrm(TWX_wxdFrm::Mode::New, {}, [ledger] {
            if (ledger)
                ledger->search();
        }, p);
    });
}

} // namespace WorkshopScreens
