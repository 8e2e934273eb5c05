#include "finance/ui/financescreens.h"

#include "widgets/screenregistry.h"
#include "finance/ui/ledgerenquiry.h"
#include "finance/ui/settlementdialogs.h"

namespace FinanceScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TCW_yskFrm"), [](QWidget *p) { return new TCW_yskFrm(p); });
    Screens::add(QStringLiteral("TCW_yfkFrm"), [](QWidget *p) { return new TCW_yfkFrm(p); });
    Screens::add(QStringLiteral("TCW_ysyfcxFrm"), [](QWidget *p) { return new TCW_ysyfcxFrm(p); });
}

} // namespace FinanceScreens
