#pragma once

#include "core/result.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QVariantMap>

// Customer care: follow-up visits after settlement and appointments.
namespace Care {

// ---- follow-up visits ----

struct VisitFilter
{
    QString plate, customer, vin;
    QDate from, to;            // settlement days
    int milestone = -1;        // a mileage milestone; -1: 全部
    int bandWidth = 0;         // softcheck.bylc
};
// The odometer band of a milestone: m − width … m; 全部: 0 … 999999999.
QPair<int, int> band(int milestone, int bandWidth);
// wx_khhf;1: settled orders (order and settlement "已结") still due for a visit.
QPair<QString, QVariantList> dueQuery(const VisitFilter &f);
// A visit is late when the order was settled more than three days ago.
bool late(const QDateTime &settled, const QDateTime &now);

struct Visit
{
    QVariantMap order; // the due list's row: wx_no, cpcode, model, khcode, khmc, lxr1, lxphone1, wx_date, js_date, sjjine, recname, vincode, fdjcode
    QString hfr, khyj, hfnr, hfjg;
    bool satisfied = true;
};
// What keeps a visit from being recorded ("回访人不能为空。"), or empty.
QString problem(const Visit &v);
// "完成回访": the problem above; the number drawn, the visit written and the order's flag cleared
// in one transaction — only while the order is still due ("数据提交失败。").
Completion completeVisit(const QSqlDatabase &db, const Visit &v, const QDateTime &now);
// 客户回访查询: past visits by day, plate, customer and satisfaction.
QPair<QString, QVariantList> visitsQuery(const QDate &from, const QDate &to, const QString &plate, const QString &customer,
                                         const QString &satisfaction);

// ---- appointments ----

struct Appointment
{
    QString khmc, lxr1, lxphone1, cpcode, model, khcode, yynr, yyr;
    QDate dzDate;          // 预约来站日期
    QString hfNo, wxNo;    // booked from a visit (mode HF); empty otherwise
};
// "预约内容、预约人、预约来站日期不能空。", "预约来站日期不能早于今天。" (a booking is for today or
// later), or empty.
QString problem(const Appointment &a, const QDate &today);
// "完成预约": the problem above; the number drawn and the appointment written,
// a visit's booking recorded on it while it has none ("数据提交失败。").
Completion completeAppointment(const QSqlDatabase &db, const Appointment &a, const QDateTime &now);

struct AppointmentFilter
{
    QString number, customer, plate;
    QDate from, to; // both valid: by the appointment's day
};
// wx_yycx;1 with the arrival day read from the first repair order of the plate received on or
// after the day the appointment was made.
QPair<QString, QVariantList> appointmentsQuery(const AppointmentFilter &f);
// The vehicles whose plate contains the text, with their owner (the picker).
QPair<QString, QVariantList> vehiclesQuery(const QString &plate);

// ---- complaints ----

struct ComplaintFilter
{
    QString number, plate, customer;
    QDate from, to;
    bool unprocessedOnly = false; // @cxbj 1
};
// wx_khts;1 with the order's receptionist; the counts are those of the rows.
QPair<QString, QVariantList> complaintsQuery(const ComplaintFilter &f);
// wx_tsclcx;1: settled orders whose plate contains the text.
QPair<QString, QVariantList> complaintOrdersQuery(const QString &plate);

struct Complaint
{
    QVariantMap order; // the picked order: wx_no, cpcode, model, vincode, fdjcode, khmc, lxr1, lxphone1, wx_date, js_date, sjjine, khcode
    QString tsnr;
};
// "请选择车辆并输入投诉内容。" without a picked order or a text, or empty.
QString problem(const Complaint &c);
// "完成投诉": the problem above; the number drawn inside
// the transaction; "提交失败。".
Completion completeComplaint(const QSqlDatabase &db, const Complaint &c, const QDateTime &now);
// "完成处理": "请输入处理方案。"; only while the complaint is unprocessed ("处理失败。").
Outcome processComplaint(const QSqlDatabase &db, const QString &tsNo, const QString &tscl, const QString &tsremark, const QDate &day);

// ---- 客户关怀提醒 ----

struct Reminder
{
    int due = -1, late = -1;          // X01: visits due (the follow-up list's default selection), late ones
    int today = -1, overdue = -1;     // X03: expected today; expected in the last 30 days and not arrived
    int complaints = -1;              // X04: unprocessed
    QStringList lines() const;        // the lines that have something, in order
};
// What is due for an operator holding `codes` (a line without its code stays -1). Throws SqlError.
Reminder reminder(const QSqlDatabase &db, const QStringList &codes, const QDateTime &now);

void registerAll();

} // namespace Care
