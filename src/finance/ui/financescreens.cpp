#include "finance/ui/financescreens.h"

#include "widgets/screenregistry.h"
#include "finance/ui/settlementdialogs.h"

namespace FinanceScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TCW_yskFrm"), [](QWidget *p) { return new TCW_yskFrm(p); });
    Screens::add(QStringLiteral("TCW_yfkFrm"), [](QWidget *p) { return new TCW_yfkFrm(p); });
}

} // namespace FinanceScreens
