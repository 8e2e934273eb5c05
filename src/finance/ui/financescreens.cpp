/*
 * Registers a factory for each finance screen under its form name, so the screens can be built by
 * name, then puts a card reader in place. The reader is a function-local static, so it lives until
 * the program ends.
 */
#include "finance/ui/financescreens.h"

#include "widgets/screenregistry.h"
#include "finance/ui/ledgerenquiry.h"
#include "finance/ui/reconciliationscreens.h"
#include "finance/ui/settlementdialogs.h"
#include "finance/ui/cashierscreens.h"
#include "finance/ui/serialcardreader.h"

namespace FinanceScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TCW_yskFrm"), [](QWidget *p) { return new TCW_yskFrm(p); });
    Screens::add(QStringLiteral("TCW_djdzFrm"), [](QWidget *p) { return new TCW_djdzFrm(p); });
    Screens::add(QStringLiteral("TCW_cbqdFrm"), [](QWidget *p) { return new TCW_cbqdFrm(p); });
    Screens::add(QStringLiteral("TCW_yfkFrm"), [](QWidget *p) { return new TCW_yfkFrm(p); });
    Screens::add(QStringLiteral("TCW_ysyfcxFrm"), [](QWidget *p) { return new TCW_ysyfcxFrm(p); });
    Screens::add(QStringLiteral("TCW_wxsyFrm"), [](QWidget *p) { return new TCW_wxsyFrm(p); });
    Screens::add(QStringLiteral("TCW_wxdjscxFrm"), [](QWidget *p) { return new TCW_wxdjscxFrm(p); });
    Screens::add(QStringLiteral("TCW_wxsycxFrm"), [](QWidget *p) { return new TCW_wxsycxFrm(p); });
    // The card reader at the serial port, unless another one (a test's) is in place.
    static SerialCardReader reader;
    // A reader installed before this runs is kept; calling registerAll again finds the static
    // already installed and leaves it as it is.
    if (!CardReader::instance())
        CardReader::install(&reader);
}

} // namespace FinanceScreens
