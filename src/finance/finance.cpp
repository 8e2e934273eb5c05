/*
 * Registers a "finance" integrity check that compares each customer's and supplier's stored
 * balance with the sum of its open entries, lists open entries whose party record is gone, and
 * tests every receivable and payable entry's paid amount and settled flag against its owed amount.
 * Each finding is appended as a line of text to the list the check is given.
 */
#include "finance/finance.h"

#include "admin/integrity.h"
#include "core/connection.h"
#include "core/money.h"

namespace Finance {

namespace {
// For each party row, the stored total is compared with the sum of owed less paid over its
// entries, and only gaps of at least 0.005 are reported: a total of 100 against entries 60 and 40
// with nothing paid yields no line.
void totals(const QSqlDatabase &db, QStringList &out, const char *party, const char *key, const char *total,
            const char *entries, const char *entryKey, const char *what)
{
    const QString sql = QStringLiteral(
        "SELECT p.%2, coalesce(p.%3, 0), coalesce((SELECT sum(e.qkjine - coalesce(e.yjjine, 0)) FROM %4 e "
        "WHERE e.%5 = p.%2), 0) FROM %1 p");
    for (const QVariantList &r : Sql::rows(db, sql.arg(QLatin1String(party), QLatin1String(key), QLatin1String(total),
                                                       QLatin1String(entries), QLatin1String(entryKey))))
        if (qAbs(r.at(1).toDouble() - r.at(2).toDouble()) >= 0.005)
            out << QStringLiteral("%1 %2: 合计 %3，明细余额 %4")
                       .arg(QString::fromUtf8(what), r.at(0).toString().trimmed(), Money::text(r.at(1).toDouble()),
                            Money::text(r.at(2).toDouble()));
    // Entries whose party is gone.
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT DISTINCT %1 FROM %2 e WHERE NOT EXISTS "
                                                              "(SELECT 1 FROM %3 p WHERE p.%4 = e.%1) AND "
                                                              "abs(e.qkjine - coalesce(e.yjjine, 0)) >= 0.005")
                                                   .arg(QLatin1String(entryKey), QLatin1String(entries),
                                                        QLatin1String(party), QLatin1String(key))))
        out << QStringLiteral("%1 %2: 有未结明细但无此档案").arg(QString::fromUtf8(what), r.at(0).toString().trimmed());
}

void entries(const QSqlDatabase &db, QStringList &out, const char *table, const char *number)
{
    const QString sql = QStringLiteral("SELECT %1, qkjine, yjjine, jqbj FROM %2").arg(QLatin1String(number), QLatin1String(table));
    for (const QVariantList &r : Sql::rows(db, sql)) {
        const double owed = r.at(1).toDouble(), paid = r.at(2).toDouble();
        const QString no = QString::fromLatin1(table) + QLatin1Char(' ') + r.at(0).toString().trimmed();
        // Paid must lie between 0 and owed, with 0.005 of slack, mirrored when owed is negative:
        // owed −50 accepts paid from −50 up to 0.
        const bool within = owed >= 0 ? (paid > -0.005 && paid < owed + 0.005) : (paid < 0.005 && paid > owed - 0.005);
        if (!within)
            out << no + QStringLiteral(": 已结金额超出欠款金额");
        // A jqbj of 0 means settled: it must be 0 when owed is 0, and 0 exactly when paid equals
        // owed, so owed 100, paid 100 with flag 1 is reported as a mismatch.
        if (r.at(3).isNull())
            out << no + QStringLiteral(": 结清标记为空");
        else if (qAbs(owed) < 0.005 && r.at(3).toInt() != 0)
            out << no + QStringLiteral(": 金额为0却未结清");
        else if ((r.at(3).toInt() == 0) != (qAbs(owed - paid) < 0.005))
            out << no + QStringLiteral(": 结清标记与金额不符");
    }
}
} // namespace



void registerAll()
{
    Integrity::add(QStringLiteral("finance"), [](const QSqlDatabase &db, QStringList &out) {
        totals(db, out, "khinfo", "khcode", "khysk", "cw_yskmx", "khcode", "客户");
        totals(db, out, "gysinfo", "gcode", "gysyfk", "cw_yfkmx", "gcode", "供应商");
        entries(db, out, "cw_yskmx", "ys_no");
        entries(db, out, "cw_yfkmx", "yf_no");
    });
}

} // namespace Finance
