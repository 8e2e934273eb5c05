/*
 * Registers every master-data screen with the screen registry under its dialog name, so a screen
 * can later be built from that name and a parent widget. Each fixed screen gets its own factory,
 * and each lookup list gets a factory that finds its list again by name when the screen opens.
 */
#include "masterdata/ui/masterdatascreens.h"

#include "widgets/screenregistry.h"
#include "masterdata/ui/employeescreens.h"
#include "masterdata/ui/lookupdialogs.h"
#include "masterdata/ui/partscreens.h"
#include "masterdata/ui/partyscreens.h"
#include "masterdata/ui/vehiclescreens.h"

namespace MasterDataScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TJB_ygFrm"), [](QWidget *p) { return new TJB_ygFrm(p); });
    Screens::add(QStringLiteral("TJB_ckFrm"), [](QWidget *p) { return new TJB_ckFrm(p); });
    Screens::add(QStringLiteral("TJB_khFrm"), [](QWidget *p) { return new TJB_khFrm(p); });
    Screens::add(QStringLiteral("TJB_gysFrm"), [](QWidget *p) { return new TJB_gysFrm(p); });
    Screens::add(QStringLiteral("TJB_pjzlFrm"), [](QWidget *p) { return new TJB_pjzlFrm(p); });
    Screens::add(QStringLiteral("TJB_carFrm"), [](QWidget *p) { return new TJB_carFrm(p); });
    for (const LookupList &l : LookupLists::all()) {
        // The name is copied so that the lambda holds its own value, not a reference into the
        // loop's list.
        const QString dialog = l.dialog;
        Screens::add(dialog, [dialog](QWidget *p) { return new LookupDialog(*LookupLists::find(dialog), p); });
    }
}

} // namespace MasterDataScreens
