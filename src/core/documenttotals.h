#pragma once

#include "core/money.h"

// The totals of a document after its invoice type was chosen.
struct DocumentTotals
{
    double amount = 0, tax = 0, total = 0, cost = 0;

    // "<label>N条，合计金额：…元，税额：…元，总金额：…元。"
    QString line(const QString &label, qsizetype lines) const
    {
        return label + QString::number(lines) + QStringLiteral("条，合计金额：") + Money::text(amount) +
               QStringLiteral("元，税额：") + Money::text(tax) + QStringLiteral("元，总金额：") + Money::text(total) +
               QStringLiteral("元。");
    }
};
