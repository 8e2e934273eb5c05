#pragma once

#include "admin/operators.h"

#include <QSqlDatabase>
#include <QStringList>

// The one-row settings tables softsetup and softcheck, read fresh every time.
struct SystemSettings
{
    bool kcbj = false;   // stock alarm at start-up
    bool gxtx = true;    // customer-care reminder at start-up
    bool jhyfbj = false; // receipts add to payables
    bool xsysbj = false; // sales add to receivables
    int rksjfs = 0;      // selling-price rule of receipts: 0 keep, 1 new, 2 moving average
    bool jdjt = false;   // endless page
    int jzrq = 0;        // carry-over day
    bool tcbf = false;   // backup on exit
    QString bflj;        // backup folder
    QString dx, zx, jg, dj, yj, zf; // colours of the repair states
    QString tzts;        // days the repair ledger shows, as typed
};

namespace Settings {

SystemSettings read(const QSqlDatabase &db); // throws SqlError
// All or nothing; "设置保存成功。" or "设置保存失败。".
Outcome save(const QSqlDatabase &db, const SystemSettings &s);

int integer(const QSqlDatabase &db, const QString &table, const QString &column, int fallback = 0);
double real(const QSqlDatabase &db, const QString &table, const QString &column, double fallback = 0);

} // namespace Settings

// The shop's own data (qyxx), printed on every document.
struct CompanyInfo
{
    QString xingh, qymc, address, province, city, dh, chz, ybian, lxr, khh, yhzh, shh;
};

namespace Company {

// Throws SqlError when qyxx cannot be read.
bool exists(const QSqlDatabase &db);
// The stored row (address = the stored qydz); an empty record without a row.
CompanyInfo read(const QSqlDatabase &db);
// province + city + address, unless the address already begins with province + city.
QString fullAddress(const CompanyInfo &c);
// Validates, then updates the row or appends the first one; "编辑成功。" or the message to show.
Outcome save(const QSqlDatabase &db, const CompanyInfo &c);

QStringList provinces(const QSqlDatabase &db);
QStringList cities(const QSqlDatabase &db, const QString &province);

} // namespace Company
