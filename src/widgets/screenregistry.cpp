/*
 * Keeps one process-wide table from class name to factory, created on first use. add replaces any
 * factory already under that name. create returns nullptr for an unknown name.
 */
#include "widgets/screenregistry.h"

#include <QHash>

namespace Screens {

namespace {
QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> all;
    return all;
}
} // namespace

void add(const QString &className, Factory factory) { factories().insert(className, std::move(factory)); }

bool has(const QString &className) { return factories().contains(className); }

QWidget *create(const QString &className, QWidget *parent)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *w = (*it)(parent);
    // An unnamed widget is given the class name as its object name; a name the factory set is
    // kept.
    if (w && w->objectName().isEmpty())
        w->setObjectName(className);
    return w;
}

} // namespace Screens
