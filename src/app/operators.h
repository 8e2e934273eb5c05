#pragma once

#include "app/connection.h"

#include <QSqlDatabase>
#include <QString>

struct OperatorRecord
{
    QString xh, czy, bmmc, zwmc, pjfd, czyremark; // as typed
};

// Outcome of an operation: empty message on plain success, otherwise the text to show.
struct Outcome
{
    bool ok = false;
    QString message;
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
