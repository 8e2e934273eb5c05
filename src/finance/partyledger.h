#pragma once

#include "core/money.h"
#include "admin/operators.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVariantList>

// Receivables of customers (cw_yskmx, khinfo.khysk) and payables of suppliers (cw_yfkmx,
// gysinfo.gysyfk): entries left by documents, paid down by settlements. The party's total
// always moves in the same transaction as its entries.
class PartyLedger
{
public:
    static const PartyLedger &receivables();
    static const PartyLedger &payables();

    struct Entry
    {
        qlonglong id = 0;
        QString number; // ys_no / yf_no
        QString date;
        double owed = 0; // qkjine
        double paid = 0; // yjjine
        double remaining() const { return owed - paid; }
    };

    // A document's debt: entry (outstanding, jqbj = 1) and the party's total, inside the
    // caller's transaction; nothing for an amount of 0. Throws SqlError.
    void addEntry(const QSqlDatabase &db, const QString &number, const QString &partyCode, const QString &partyName,
                  const QString &date, double amount) const;
    // A document's entries taken back inside the caller's transaction: deleted, the party's total
    // less what they still owed. False (nothing changed) when anything was paid on them.
    bool takeBack(const QSqlDatabase &db, const QString &number) const;
    // The party's outstanding entries, through the saved query.
    QList<Entry> outstanding(const QSqlDatabase &db, const QString &partyCode) const;
    // What a typed payment comes to: between 0 and what the entry still owes (with its sign).
    static double clamp(const Entry &e, double payment);

    // Pays the entries (entry id → typed payment, each clamped against the entry as stored)
    // in one transaction; every listed entry takes the remark and, while open, the date.
    // Refuses a total that is not above 0 or more than the party's total + 1.
    Outcome settle(const QSqlDatabase &db, const QString &partyCode, const QList<QPair<qlonglong, double>> &payments,
                   const QString &remark, const QDateTime &when) const;

    double total(const QSqlDatabase &db, const QString &partyCode) const;

    // The enquiry: the parties that have entries, by code or name containing `filter`.
    QPair<QString, QVariantList> partiesQuery(const QString &filter) const;
    // Every entry of a party, settled ones too, with what is left (syqk = qkjine − yjjine),
    // then one total row: "记录数：N条" and the sums. Fields: number, qk_date, qkjine, yjjine,
    // jk_date, syqk. Throws SqlError.
    QList<QVariantList> history(const QSqlDatabase &db, const QString &partyCode) const;
    static QStringList historyFields();

    QString entryTable, numberColumn, partyColumn, nameColumn, remarkColumn;
    QString partyTable, partyKey, totalColumn, savedQuery, queryParameter;
    QString amountMessage;
};
