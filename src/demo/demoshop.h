#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// A made-up shop of realistic shape, every document made by the program's own completions, so
// every rule, posting and entry is real. The same seed gives the same shop.
namespace DemoShop {

struct Size
{
    int parts = 300, customers = 200, suppliers = 20, vehicles = 250, employees = 12;
    int receipts = 60, sales = 150;
    int linesPerReceipt = 10, linesPerSale = 5;
    int months = 12; // documents spread over the last months
    int repairs = 60; // repair orders, with their requisitions, returns, dispatch and voids

    static Size small() { return {}; }
    // 50,000 parts, 20,000 customers, 30,000 vehicles and about a million document lines.
    static Size large() { return {50000, 20000, 200, 30000, 60, 40000, 120000, 15, 3, 36, 12000}; }
};

struct Summary
{
    int documents = 0, lines = 0;
};

// Fills an empty database (schema and shipped rows only). Progress: (done, total) documents.
// Throws SqlError.
Summary generate(const QSqlDatabase &db, const Size &size, quint32 seed,
                 const std::function<void(int, int)> &progress = {});

// A demo shop as a new SQLite file at `path`: made in a file of its own beside it with the fast,
// unsafe settings of a generator, and put in place (replacing what is there) only when whole.
// False with the reason in *error.
bool createSqliteFile(const QString &path, const Size &size, quint32 seed, Summary *summary, QString *error,
                      const std::function<void(int, int)> &progress = {});

} // namespace DemoShop
