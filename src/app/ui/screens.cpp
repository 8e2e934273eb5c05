/*
 * Maps screen class names to factory functions held in one static table. registerAll fills it with
 * the application's own operator, permission, settings and template dialogs and asks the master
 * data, finance and purchasing modules to add theirs; create then builds a widget by name. create
 * returns null for a name nobody added, so screens can be opened by name only after registration.
 */
#include "app/ui/screens.h"

#include "app/ui/operatordialogs.h"
#include "app/ui/permissioneditor.h"
#include "app/ui/settingsdialogs.h"
#include "app/ui/templatedialog.h"
#include "finance/ui/financescreens.h"
#include "masterdata/ui/masterdatascreens.h"
#include "purchasing/ui/purchasingscreens.h"

#include <QHash>

namespace Screens {

namespace {
QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> all;
    return all;
}
} // namespace

// insert replaces an existing entry, so adding a name twice keeps the later factory.
void add(const QString &className, Factory factory) { factories().insert(className, std::move(factory)); }

bool has(const QString &className) { return factories().contains(className); }

QWidget *create(const QString &className, QWidget *parent)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *w = (*it)(parent);
    // A widget its factory left unnamed takes the class name; one that named itself keeps its own
    // name.
    if (w && w->objectName().isEmpty())
        w->setObjectName(className);
    return w;
}

void registerAll()
{
    add(QStringLiteral("TXT_czyFrm"), [](QWidget *p) { return new TXT_czyFrm(p); });
    add(QStringLiteral("TXT_xgmmFrm"), [](QWidget *p) { return new TXT_xgmmFrm(p); });
    add(QStringLiteral("TXT_qxFrm"), [](QWidget *p) { return new TXT_qxFrm(p); });
    add(QStringLiteral("TXT_csszFrm"), [](QWidget *p) { return new TXT_csszFrm(p); });
    add(QStringLiteral("TXT_qyxxFrm"), [](QWidget *p) { return new TXT_qyxxFrm(p); });
    add(QStringLiteral("TXT_dyszFrm"), [](QWidget *p) { return new TXT_dyszFrm(p); });
    MasterDataScreens::registerAll();
    FinanceScreens::registerAll();
    PurchasingScreens::registerAll();
}

} // namespace Screens
