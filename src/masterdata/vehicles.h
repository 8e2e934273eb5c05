#pragma once

#include "core/lists.h"
#include "core/result.h"

#include <QSqlDatabase>
#include <QVariantMap>

// Vehicles (carinfo): a customer's car, found by its plate.
struct Vehicle
{
    qlonglong id = 0; // the stored row, as loaded; 0 for a new vehicle
    QString cpcode, khcode, vincode, fdjcode, pinpai, model, wxcolor, cccode, motorman, papercode;
    QString mileage, sbmi;                     // as typed: empty or no number stores 0
    QString ccDate, checkDate, sbDate;         // "yyyy-MM-dd"; 8 characters or fewer store NULL
};

namespace Vehicles {

ListDefinition list();
// The list's query: vehicles whose owner exists, by plate, owner name or pinyin, VIN, driver.
QPair<QString, QVariantList> query(const QString &plate, const QString &name, const QString &vin, const QString &driver);

bool exists(const QSqlDatabase &db, const QString &plate);
// "车牌号，编号，名称不能为空。" (the owner's name is given for the check), "此车牌号已存在。",
// "新增失败。".
Outcome add(const QSqlDatabase &db, const Vehicle &v, const QString &ownerName);
// The vehicle as loaded (its row id; without one, the vehicle of this plate): everything but the
// plate, which only 修改车牌 changes. "车牌号已存在。" when the plate given is another vehicle's,
// "此车记录不存在。" when the row is gone, "修改失败。".
Outcome modify(const QSqlDatabase &db, const Vehicle &v, const QString &ownerName);
// "车牌号不存在，此信息可能已被其他操作员删除。", "删除车辆信息 失败。".
Outcome remove(const QSqlDatabase &db, const QString &plate);
// Only carinfo.cpcode changes. "车牌号不能为空。", "此车牌号已存在。", "更改失败。".
Outcome changePlate(const QSqlDatabase &db, const QString &plate, const QString &newPlate);
// A plate for the vehicle (by its row id) that has none yet; the same messages.
Outcome givePlate(const QSqlDatabase &db, qlonglong id, const QString &newPlate);

} // namespace Vehicles
