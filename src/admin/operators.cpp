/*
 * Checks logins and maintains the operator table. Each change trims the typed fields, refuses
 * anything that would touch operator 100 or the name reserved for it, and writes inside its own
 * transaction. Any exception becomes a failed Outcome with a message for the user. Passwords are
 * only stored through Password::hash, and a legacy digest is replaced on a successful login.
 */
#include "admin/operators.h"

#include "admin/password.h"

#include <QRegularExpression>

namespace Operators {

namespace {
const QString kAdminNo = QStringLiteral("100");
const QString kAdminName = QStringLiteral("管理员");
const QString kReserved = QStringLiteral("编号不能为100，并且姓名不能为“管理员”。");
const QString kCheckInput = QStringLiteral("检查录入是否有误。");

// Accepts an optional sign and one to nine digits after trimming, so toInt cannot overflow:
// 999999999 fits, while a tenth digit, an empty field or "12a" is refused and the value is left
// untouched.
bool wholeNumber(const QString &text, int *value)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,9}$"));
    if (!re.match(text.trimmed()).hasMatch())
        return false;
    *value = text.trimmed().toInt();
    return true;
}
} // namespace

LoginResult login(const QSqlDatabase &db, const QString &operatorNo, const QString &password)
{
    try {
        const QString xh = operatorNo.trimmed();
        const QList<QVariantList> rows =
            Sql::rows(db, QStringLiteral("SELECT czymm FROM czytab WHERE xh = ?"), {xh});
        if (rows.isEmpty())
            return LoginResult::NoSuchUser;
        const QString stored = rows.first().at(0).toString();
        switch (Password::verify(password, stored)) {
        case Password::Match::No:
            return LoginResult::WrongPassword;
        // The update also requires the old digest to still be there, so a password changed
        // elsewhere meanwhile is not overwritten; it then matches no row and the login still
        // succeeds.
        case Password::Match::YesLegacy: {
            WriteTransaction tx(db);
            Sql::exec(db, QStringLiteral("UPDATE czytab SET czymm = ? WHERE xh = ? AND czymm = ?"),
                      {Password::hash(password), xh, stored});
            tx.commit();
            break;
        }
        case Password::Match::Yes:
            break;
        }
        return LoginResult::Ok;
    } catch (const std::exception &) {
        return LoginResult::Failed;
    }
}

Outcome add(const QSqlDatabase &db, const OperatorRecord &r)
{
    const QString xh = r.xh.trimmed(), czy = r.czy.trimmed();
    if (xh == kAdminNo || czy == kAdminName)
        return {false, kReserved};
    try {
        // The duplicate test comes before the empty test, so an empty number already present is
        // reported as a duplicate.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM czytab WHERE xh = ?"), {xh}).toInt() > 0)
            return {false, QStringLiteral("编号重复。")};
        if (xh.isEmpty() || czy.isEmpty())
            return {false, QStringLiteral("编号、姓名不能为空。")};
        int pjfd = 0;
        if (!wholeNumber(r.pjfd, &pjfd))
            return {false, kCheckInput};
        WriteTransaction tx(db);
        // A new operator starts with the empty password, hashed like any other, and with no
        // permission rows.
        Sql::exec(db,
                  QStringLiteral("INSERT INTO czytab (xh, czy, bmmc, zwmc, czyremark, pjfd, czymm) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {xh, czy, r.bmmc.trimmed(), r.zwmc.trimmed(), r.czyremark.trimmed(), pjfd,
                   Password::hash(QString())});
        tx.commit();
        return {true, {}};
    } catch (const std::exception &) {
        return {false, kCheckInput};
    }
}

Outcome modify(const QSqlDatabase &db, const QString &openedNo, const OperatorRecord &r)
{
    // The number is taken from openedNo, not from the record, so an operator's number never
    // changes here.
    const QString xh = openedNo.trimmed(), czy = r.czy.trimmed();
    if (xh == kAdminNo || czy == kAdminName)
        return {false, kReserved};
    int pjfd = 0;
    if (!wholeNumber(r.pjfd, &pjfd))
        return {false, kCheckInput};
    try {
        WriteTransaction tx(db);
        const int n = Sql::change(
            db,
            QStringLiteral("UPDATE czytab SET czy = ?, bmmc = ?, zwmc = ?, czyremark = ?, pjfd = ? "
                           "WHERE xh = ?"),
            {czy, r.bmmc.trimmed(), r.zwmc.trimmed(), r.czyremark.trimmed(), pjfd, xh});
        // Zero rows means the opened operator is gone; the transaction is left without commit.
        if (n != 1)
            return {false, kCheckInput};
        tx.commit();
        return {true, {}};
    } catch (const std::exception &) {
        return {false, kCheckInput};
    }
}

Outcome remove(const QSqlDatabase &db, const QString &operatorNo)
{
    const QString xh = operatorNo.trimmed();
    if (xh.isEmpty() || xh == kAdminNo)
        return {false, QStringLiteral("管理员不能删除。")};
    try {
        WriteTransaction tx(db);
        // Permissions go first in the same transaction; if the operator row is then not found,
        // returning before commit leaves their deletion uncommitted too.
        Sql::exec(db, QStringLiteral("DELETE FROM czy_qx WHERE xh = ?"), {xh});
        if (Sql::change(db, QStringLiteral("DELETE FROM czytab WHERE xh = ?"), {xh}) != 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const std::exception &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

Outcome changePassword(const QSqlDatabase &db, const QString &operatorNo, const QString &oldPassword,
                       const QString &newPassword, const QString &confirmation)
{
    const QString xh = operatorNo.trimmed();
    try {
        const QList<QVariantList> rows =
            Sql::rows(db, QStringLiteral("SELECT czymm FROM czytab WHERE xh = ?"), {xh});
        // An unknown number gets the same answer as a wrong old password, and a legacy match
        // counts as right. The old password is trimmed here, unlike at login.
        if (rows.isEmpty() ||
            Password::verify(oldPassword.trimmed(), rows.first().at(0).toString()) == Password::Match::No)
            return {false, QStringLiteral("原密码输入错误。")};
        if (newPassword.trimmed() != confirmation.trimmed())
            return {false, QStringLiteral("新密码两次输入不一致。")};
        WriteTransaction tx(db);
        if (Sql::change(db, QStringLiteral("UPDATE czytab SET czymm = ? WHERE xh = ?"),
                        {Password::hash(newPassword.trimmed()), xh}) != 1)
            return {false, QStringLiteral("密码修改失败。")};
        tx.commit();
        return {true, QStringLiteral("密码修改成功。")};
    } catch (const std::exception &) {
        return {false, QStringLiteral("密码修改失败。")};
    }
}

} // namespace Operators
