/*
 * Reads and writes the employee table for the master-data screens: a grid definition, the next
 * free code, one record by code, and add, modify and remove, each reporting an Outcome with a
 * message instead of throwing. Each write runs inside a WriteTransaction that is committed only
 * after its statement succeeds, so every early return leaves it uncommitted. Employee carries
 * codes as text while queries bind them as integers, so add and modify convert the trimmed code.
 */
#include "masterdata/employees.h"

#include "core/connection.h"

namespace Employees {

ListDefinition list()
{
    return {QStringLiteral("employees"),
            QStringLiteral("员工记录数："),
            {{"rycode", "编号"},
             {"ryname", "姓名"},
             {"rysex", "性别"},
             {"IDCard", "身份证号"},
             {"ryPhone", "电话"},
             {"dept", "部门"},
             {"ryduty", "职务"},
             {"team", "班组"},
             {"remark", "备注"}},
            QStringLiteral("SELECT rycode, ryname, rysex, IDCard, ryPhone, dept, ryduty, team, remark FROM employee "
                           "ORDER BY rycode")};
}

int nextNumber(const QSqlDatabase &db)
{
    const QVariant top = Sql::value(db, QStringLiteral("SELECT max(rycode) FROM employee"));
    // An empty table gives a null max, hence 1001; with 1050 stored the next code is 1051.
    return top.isNull() ? 1001 : top.toInt() + 1;
}

Employee read(const QSqlDatabase &db, int rycode, bool *found)
{
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT rycode, ryname, rysex, IDCard, ryPhone, dept, team, ryduty, remark FROM employee "
                           "WHERE rycode = ?"),
        {rycode});
    *found = !rows.isEmpty();
    Employee e;
    if (rows.isEmpty())
        return e;
    const QVariantList &r = rows.first();
    // The pointer order follows the SELECT above, where team comes before ryduty; the two must
    // change together.
    QString *fields[] = {&e.rycode, &e.ryname, &e.rysex, &e.IDCard, &e.ryPhone, &e.dept, &e.team, &e.ryduty, &e.remark};
    for (int i = 0; i < 9; ++i)
        *fields[i] = r.at(i).toString().trimmed();
    return e;
}

namespace {
QVariantList values(const Employee &e)
{
    // The order matches the SET and INSERT placeholders; callers append the code as the last bound
    // value.
    return {e.ryname.trimmed(), e.rysex.trimmed(), e.IDCard.trimmed(), e.ryPhone.trimmed(), e.dept.trimmed(),
            e.team.trimmed(), e.ryduty.trimmed(), e.remark.trimmed()};
}
} // namespace

Outcome add(const QSqlDatabase &db, const Employee &e)
{
    bool ok = false;
    const int code = e.rycode.trimmed().toInt(&ok);
    // Blank fields are reported first; only then does a non-numeric code fail, as a plain insert
    // failure.
    if (e.rycode.trimmed().isEmpty() || e.ryname.trimmed().isEmpty())
        return {false, QStringLiteral("编号，姓名不能为空。")};
    try {
        if (!ok)
            return {false, QStringLiteral("新增失败。")};
        WriteTransaction tx(db);
        // Checked inside the same transaction as the insert; a duplicate returns before commit.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM employee WHERE rycode = ?"), {code}).toInt() > 0)
            return {false, QStringLiteral("编号重复。")};
        Sql::exec(db,
                  QStringLiteral("INSERT INTO employee (ryname, rysex, IDCard, ryPhone, dept, team, ryduty, remark, "
                                 "rycode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values(e) << code);
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("新增失败。")};
    }
}

Outcome modify(const QSqlDatabase &db, const Employee &e)
{
    if (e.rycode.trimmed().isEmpty() || e.ryname.trimmed().isEmpty())
        return {false, QStringLiteral("编号，姓名不能为空。")};
    try {
        WriteTransaction tx(db);
        const int n = Sql::change(db,
                                  QStringLiteral("UPDATE employee SET ryname = ?, rysex = ?, IDCard = ?, ryPhone = ?, "
                                                 "dept = ?, team = ?, ryduty = ?, remark = ? WHERE rycode = ?"),
                                  values(e) << e.rycode.trimmed().toInt());
        // Zero rows changed, as when no employee has this code, is reported as a failure and
        // nothing is committed.
        if (n != 1)
            return {false, QStringLiteral("修改失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("修改失败。")};
    }
}

Outcome remove(const QSqlDatabase &db, int rycode)
{
    try {
        WriteTransaction tx(db);
        // Any count other than one, such as for an unknown code, counts as failure.
        if (Sql::change(db, QStringLiteral("DELETE FROM employee WHERE rycode = ?"), {rycode}) != 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

QStringList names(const QSqlDatabase &db)
{
    QStringList out;
    // Same rycode order as the list query.
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT ryname FROM employee ORDER BY rycode")))
        out << r.at(0).toString().trimmed();
    return out;
}

} // namespace Employees
