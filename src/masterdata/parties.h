#pragma once

#include "core/lists.h"
#include "admin/operators.h"

#include <QDateTime>
#include <QVariantMap>

// Customers (khinfo) and suppliers (gysinfo): coded from their creation time, searched by name
// and pinyin initials, carrying the balance their documents move.
struct PartyField
{
    QString column;
    QString label; // editor label
    QString group; // editor group
    enum class Kind { Text, Date, Choice } kind = Kind::Text;
    QStringList choices;
};

struct PartyKind
{
    QString table, key, name, pinyin, balance, entries, prefix;
    QString addFailed;
    QString statusLabel;
    QList<PartyField> fields; // editor fields, code and name first
    ListDefinition list;
};

namespace Parties {

const PartyKind &customers();
const PartyKind &suppliers();

// "KH_"/"GYS_" + yyyyMMddHHmmss.
QString newCode(const PartyKind &kind, const QDateTime &now);
QVariantMap read(const QSqlDatabase &db, const PartyKind &kind, const QString &code);
// Values by column; the code and name must be there. "编号，名称不能为空。", "编号重复。".
Outcome add(const QSqlDatabase &db, const PartyKind &kind, const QVariantMap &values);
Outcome modify(const QSqlDatabase &db, const PartyKind &kind, const QVariantMap &values);
// Refused while the party owes or is owed anything, so no entry is left without its party; a
// failed write says `failed`.
Outcome remove(const QSqlDatabase &db, const PartyKind &kind, const QString &code,
               const QString &failed = QStringLiteral("删除失败。"));

// The code a typed name stands for: an exact name first, else a "contains" match (name or
// pinyin initials) only when there is exactly one. Empty when it stands for none or several.
QString resolveName(const QSqlDatabase &db, const PartyKind &kind, const QString &text);

// The chat link for an account number (5 to 12 digits), empty when it is not one.
QString chatLink(const QString &account);

} // namespace Parties
