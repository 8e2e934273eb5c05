/*
 * Gathers the list definitions of the employee, lookup, warehouse, part, customer and supplier
 * modules into one registry, built on first use and kept for the program's life, and lets callers
 * find a definition by name, list all names and build a status line.
 */
#include "app/lists.h"

#include "masterdata/employees.h"
#include "masterdata/lookuplists.h"
#include "masterdata/parties.h"
#include "masterdata/parts.h"
#include "masterdata/warehouses.h"

namespace Lists {

namespace {
QList<ListDefinition> all()
{
    QList<ListDefinition> out;
    out << Employees::list();
    out << LookupLists::listDefinitions();
    out << Warehouses::list();
    out << Parts::list() << Parties::customers().list << Parties::suppliers().list;
    return out;
}

const QList<ListDefinition> &registry()
{
    // Built on the first call only, so the pointers find hands out stay valid; this order is also
    // the order names returns.
    static const QList<ListDefinition> lists = all();
    return lists;
}
} // namespace

const ListDefinition *find(const QString &name)
{
    // Linear scan; if two definitions share a name, the first in registry order wins.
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
