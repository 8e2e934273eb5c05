#include "inventory/inventory.h"

#include "inventory/stockmaintenance.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/money.h"

namespace Inventory {

void registerAll()
{
    StockMaintenance::registerAll();
    Integrity::add(QStringLiteral("inventory"), [](const QSqlDatabase &db, QStringList &out) {
        // One stock row per part, origin and warehouse, unless stock is kept by cost lot.
        if (Sql::value(db, QStringLiteral("SELECT pjdatasetup FROM softsetup"), {}, 0).toInt() != 1)
            for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT pjcode, parea, kfcode, count(*) FROM pjkctabx "
                                                                      "GROUP BY pjcode, parea, kfcode HAVING count(*) > 1")))
                out << QStringLiteral("库存 %1/%2 仓库 %3: %4 行")
                           .arg(r.at(0).toString(), r.at(1).toString())
                           .arg(r.at(2).toInt())
                           .arg(r.at(3).toInt());
        for (const QVariantList &r :
             Sql::rows(db, QStringLiteral("SELECT pjcode, parea, kfcode, qty FROM pjkctabx WHERE qty < -0.000001")))
            out << QStringLiteral("库存 %1/%2 仓库 %3: 数量为负 %4")
                       .arg(r.at(0).toString(), r.at(1).toString())
                       .arg(r.at(2).toInt())
                       .arg(Quantity::text(r.at(3).toDouble()));
    });
}

} // namespace Inventory
