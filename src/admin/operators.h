#pragma once

#include "core/connection.h"
#include "core/result.h"

#include <QSqlDatabase>
#include <QString>

struct OperatorRecord
{
    QString xh, czy, bmmc, zwmc, pjfd, czyremark; // as typed
};

namespace Operators {

enum class LoginResult { Ok, NoSuchUser, WrongPassword, Failed };
// Checks the password as typed; a right password stored in the old form is re-stored in the new.
LoginResult login(const QSqlDatabase &db, const QString &operatorNo, const QString &password);

Outcome add(const QSqlDatabase &db, const OperatorRecord &r);
Outcome modify(const QSqlDatabase &db, const QString &openedNo, const OperatorRecord &r);
Outcome remove(const QSqlDatabase &db, const QString &operatorNo);
Outcome changePassword(const QSqlDatabase &db, const QString &operatorNo, const QString &oldPassword,
                       const QString &newPassword, const QString &confirmation);

} // namespace Operators
