/*
 * Registers the print-settings screen under its name with the screen registry.
 */
#include "printing/ui/printingscreens.h"

#include "printing/ui/templatedialog.h"
#include "widgets/screenregistry.h"

namespace PrintingScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TXT_dyszFrm"), [](QWidget *p) { return new TXT_dyszFrm(p); });
}

} // namespace PrintingScreens
