/*
 * Builds and refills warehouse combo boxes from Warehouses::names. A refill notes the chosen code
 * before clearing, and findData falls back to the empty item (index 0) when that code is gone.
 */
#include "masterdata/ui/warehousebox.h"

#include "core/connection.h"
#include "masterdata/warehouses.h"

#include <QComboBox>

QComboBox *warehouseBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(110);
    fillWarehouses(box);
    return box;
}

void fillWarehouses(QComboBox *box)
{
    const int keep = box->currentData().toInt();
    box->clear();
    box->addItem(QString(), 0);
    try {
        for (const auto &[code, name] : Warehouses::names(Connection::database()))
            box->addItem(name, code);
    } catch (const SqlError &) {
    }
    box->setCurrentIndex(qMax(0, box->findData(keep)));
}
