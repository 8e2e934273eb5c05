/*
 * Keeps a process-wide registry of list definitions, filled by add at start-up and searched by
 * name in find; names returns them in the order they were registered.
 */
#include "core/lists.h"


namespace Lists {

namespace {
QList<ListDefinition> &registry()
{
    static QList<ListDefinition> lists;
    return lists;
}
} // namespace

void add(const ListDefinition &def)
{
    for (ListDefinition &d : registry())
        if (d.name == def.name) {
            // A duplicate name replaces the definition in place, keeping its position.
            d = def;
            return;
        }
    registry() << def;
}

const ListDefinition *find(const QString &name)
{
    for (const ListDefinition &d : registry())
        if (d.name == name)
            return &d;
    return nullptr;
}

QStringList names()
{
    QStringList out;
    for (const ListDefinition &d : registry())
        out << d.name;
    return out;
}

QString statusText(const ListDefinition &def, int rows)
{
    return def.label + QString::number(rows) + QStringLiteral(" 条。");
}

} // namespace Lists
