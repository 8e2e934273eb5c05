#pragma once

#include <QByteArray>
#include <QString>

// Operator passwords: a salted Argon2id digest of the UTF-8 text. Digests carried over from
// older data files (32 hex digits of MD4 over the text as 7-bit ASCII) still verify.
namespace Password {

QString hash(const QString &text);

enum class Match { No, Yes, YesLegacy }; // YesLegacy: right, but stored in the old form
Match verify(const QString &text, const QString &stored);

bool isLegacyDigest(const QString &stored);
// The old digest: MD4 of the text with every non-ASCII character as "?", upper-case hex.
QString legacyDigest(const QString &text);
QByteArray md4(const QByteArray &data);

} // namespace Password
