#pragma once

#include "core/lists.h"
#include "admin/operators.h"

#include <QVariantMap>

// The parts catalog (pjdata). A part is its code and origin, and its cost price as well when
// the shop keeps stock by cost lot (softsetup.pjdatasetup = 1).
// What every document line copies from the catalog, and its fields in a line row.
struct PartFields
{
    QString pjcode, parea, pjname, units, chexi, chexing;

    void putInto(QVariantMap &row) const;
    static PartFields from(const QVariantMap &row);
};

namespace Parts {

ListDefinition list();
// The catalog list's query: contains-filters and, unless `all`, only parts in use.
QPair<QString, QVariantList> query(const QString &code, const QString &name, const QString &series,
                                   const QString &model, const QString &origin, bool all);

bool costLotMode(const QSqlDatabase &db);
// Values by column (texts as typed, numbers as text). "配件资料重复。" when the key exists.
Outcome add(const QSqlDatabase &db, const QVariantMap &values);
// Every column but the key (code, origin, cost price).
Outcome modify(const QSqlDatabase &db, const QVariantMap &values);
// Inbound lines name the part (it can then only be set out of use).
bool hasInboundHistory(const QSqlDatabase &db, const QString &pjcode, const QString &parea, double costprice);
QString historyMessage();
// Refused while inbound lines name the part.
Outcome remove(const QSqlDatabase &db, const QString &pjcode, const QString &parea, double costprice);

QStringList numberColumns();
QStringList textColumns();

} // namespace Parts
