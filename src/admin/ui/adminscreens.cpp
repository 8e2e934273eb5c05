/*
 * Registers the five administration dialogs with the screen registry, each under its class name.
 */
#include "admin/ui/adminscreens.h"

#include "admin/ui/operatordialogs.h"
#include "admin/ui/permissioneditor.h"
#include "admin/ui/settingsdialogs.h"
#include "widgets/screenregistry.h"

namespace AdminScreens {

void registerAll()
{
    // Each factory makes a new dialog parented to the widget it receives.
    Screens::add(QStringLiteral("TXT_czyFrm"), [](QWidget *p) { return new TXT_czyFrm(p); });
    Screens::add(QStringLiteral("TXT_xgmmFrm"), [](QWidget *p) { return new TXT_xgmmFrm(p); });
    Screens::add(QStringLiteral("TXT_qxFrm"), [](QWidget *p) { return new TXT_qxFrm(p); });
    Screens::add(QStringLiteral("TXT_csszFrm"), [](QWidget *p) { return new TXT_csszFrm(p); });
    Screens::add(QStringLiteral("TXT_qyxxFrm"), [](QWidget *p) { return new TXT_qyxxFrm(p); });
}

} // namespace AdminScreens
