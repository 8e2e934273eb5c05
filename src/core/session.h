#pragma once

#include <QString>

// Program-wide values of one run: who is logged in, and the values an opener leaves for the
// shared editor it opens.
class Session
{
public:
    static Session &instance();

    QString currentOperatorNo;   // czytab.xh
    QString currentOperatorName; // czytab.czy
    double labourRate = 0;       // hourly rate of the labour standard in use

    void clear() { *this = Session(); }
};
