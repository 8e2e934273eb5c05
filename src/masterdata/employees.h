#pragma once

#include "core/lists.h"
#include "admin/operators.h"

struct Employee
{
    QString rycode, ryname, rysex, IDCard, ryPhone, dept, team, ryduty, remark;
};

namespace Employees {

ListDefinition list();
// max(rycode) + 1; 1001 for the first employee.
int nextNumber(const QSqlDatabase &db);
Employee read(const QSqlDatabase &db, int rycode, bool *found);
Outcome add(const QSqlDatabase &db, const Employee &e);
// "修改失败。" when the employee is gone.
Outcome modify(const QSqlDatabase &db, const Employee &e);
Outcome remove(const QSqlDatabase &db, int rycode);
QStringList names(const QSqlDatabase &db);

} // namespace Employees
