#include "inventory/inventory.h"

#include "inventory/movements.h"
#include "inventory/stockmaintenance.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/money.h"

namespace Inventory {

void registerAll()
{
    StockMaintenance::registerAll();
    Movements::registerAll();
    Integrity::add(QStringLiteral("transfers"), [](const QSqlDatabase &db, QStringList &out) {
        // A transfer is executed whole or not at all; its amounts are its lines' rounded products.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT db_no FROM dbmx GROUP BY db_no HAVING min(bj) <> max(bj)")))
            out << QStringLiteral("调拨单 %1: 部分明细已执行").arg(r.at(0).toString().trimmed());
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT db_no, pjcode FROM dbmx WHERE abs(coalesce(dbhj, 0) - round2(dbqty * dbjg)) >= 0.005 "
                                                                  "OR abs(coalesce(dbjine, 0) - round2(dbqty * dbdj)) >= 0.005 OR ykfcode = xkfcode")))
            out << QStringLiteral("调拨单 %1: 配件 %2 金额或仓库不符").arg(r.at(0).toString().trimmed(), r.at(1).toString());
        // A transfer's number is on its lines only: two transfers under one number differ in
        // their time or their warehouses.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT db_no FROM dbmx GROUP BY db_no HAVING count(DISTINCT db_date) > 1 "
                                                                  "OR count(DISTINCT ykfcode) > 1 OR count(DISTINCT xkfcode) > 1")))
            out << QStringLiteral("调拨单 %1: 一个单号用于多张调拨单").arg(r.at(0).toString().trimmed());
    });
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
