#pragma once

#include <QDateTime>
#include <QString>

// The one place for date patterns: stored dates are text "yyyy-MM-dd HH:mm:ss", compared as text.
namespace DateFmt {
inline const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline const QString day = QStringLiteral("yyyy-MM-dd");
inline const QString month = QStringLiteral("yyyyMM");
inline const QString fileStamp = QStringLiteral("yyyyMMddHHmmss");

inline QString stampOf(const QDateTime &t) { return t.toString(stamp); }
inline QString dayOf(const QDate &d) { return d.toString(day); }
inline QString monthOf(const QDate &d) { return d.toString(month); }

// Short weekday names of calendars and "ddd" texts, Sunday first (Qt: 7 = Sunday).
inline QString shortWeekday(int qtDayOfWeek)
{
    static const QString names[7] = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                     QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                     QStringLiteral("六")};
    return names[qtDayOfWeek % 7];
}
} // namespace DateFmt
