/*
 * Hashes passwords with libsodium's crypto_pwhash string form, and verifies typed text against
 * either that form or a 32-digit hex legacy digest, which is an MD4 of the text reduced to ASCII.
 * verify tells the two kinds of match apart so a caller can re-store a legacy one.
 */
#include "admin/password.h"

#include <sodium.h>

#include <QRegularExpression>

#include <cstring>
#include <stdexcept>

namespace Password {

namespace {
void ensureSodium()
{
    // sodium_init runs once; if it failed, every later call throws instead of hashing with an
    // unready library.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// The shifts used here are 3 to 19, so neither shift reaches 32.
inline quint32 rotl(quint32 x, int s) { return (x << s) | (x >> (32 - s)); }
} // namespace

QString hash(const QString &text)
{
    ensureSodium();
    const QByteArray utf8 = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The output is a NUL-terminated ASCII string, read up to that NUL.
    return QString::fromLatin1(out);
}

bool isLegacyDigest(const QString &stored)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex32.match(stored.trimmed()).hasMatch();
}

Match verify(const QString &text, const QString &stored)
{
    const QString s = stored.trimmed();
    if (isLegacyDigest(s))
        return legacyDigest(text) == s ? Match::YesLegacy : Match::No;
    // Stored text of neither form never matches.
    if (!s.startsWith(QLatin1String("$argon2")))
        return Match::No;
    ensureSodium();
    const QByteArray utf8 = text.toUtf8();
    const QByteArray digest = s.toLatin1();
    return crypto_pwhash_str_verify(digest.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0
               ? Match::Yes
               : Match::No;
}

QString legacyDigest(const QString &text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text)
        ascii.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return QString::fromLatin1(md4(ascii).toHex().toUpper());
}

// RFC 1320.
QByteArray md4(const QByteArray &data)
{
    QByteArray msg = data;
    // The bit length is taken before padding and appended little-endian in eight bytes.
    const quint64 bits = quint64(data.size()) * 8;
    msg.append(char(0x80));
    // Pads to 56 bytes past a multiple of 64 so the length completes a block: empty input gives
    // 0x80, 55 zeros and 8 length bytes, one 64-byte block; 56 bytes of input need 128 bytes, two
    // blocks.
    while (msg.size() % 64 != 56)
        msg.append(char(0));
    for (int i = 0; i < 8; ++i)
        msg.append(char((bits >> (8 * i)) & 0xff));

    quint32 a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    const auto *bytes = reinterpret_cast<const unsigned char *>(msg.constData());
    for (qsizetype off = 0; off < msg.size(); off += 64) {
        quint32 x[16];
        // Each block is read as sixteen little-endian 32-bit words.
        for (int i = 0; i < 16; ++i)
            x[i] = quint32(bytes[off + 4 * i]) | quint32(bytes[off + 4 * i + 1]) << 8 |
                   quint32(bytes[off + 4 * i + 2]) << 16 | quint32(bytes[off + 4 * i + 3]) << 24;
        quint32 a = a0, b = b0, c = c0, d = d0;
        auto F = [](quint32 x, quint32 y, quint32 z) { return (x & y) | (~x & z); };
        auto G = [](quint32 x, quint32 y, quint32 z) { return (x & y) | (x & z) | (y & z); };
        auto H = [](quint32 x, quint32 y, quint32 z) { return x ^ y ^ z; };
        static const int r1[4] = {3, 7, 11, 19}, r2[4] = {3, 5, 9, 13}, r3[4] = {3, 9, 11, 15};
        for (int i = 0; i < 16; ++i) {
            const quint32 t = rotl(a + F(b, c, d) + x[i], r1[i % 4]);
            // Rotating the four registers lets one expression serve every step of a round.
            a = d; d = c; c = b; b = t;
        }
        static const int o2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
        for (int i = 0; i < 16; ++i) {
            const quint32 t = rotl(a + G(b, c, d) + x[o2[i]] + 0x5a827999, r2[i % 4]);
            a = d; d = c; c = b; b = t;
        }
        static const int o3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
        for (int i = 0; i < 16; ++i) {
            const quint32 t = rotl(a + H(b, c, d) + x[o3[i]] + 0x6ed9eba1, r3[i % 4]);
            a = d; d = c; c = b; b = t;
        }
        a0 += a; b0 += b; c0 += c; d0 += d;
    }
    QByteArray out;
    for (quint32 v : {a0, b0, c0, d0})
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

} // namespace Password
