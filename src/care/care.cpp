/*
 * Records customer care for repair orders: follow-up visits after settlement, appointments and
 * complaints. Each complete function checks its input with the matching problem function, then in
 * one write transaction draws a document number and inserts the record; a visit, an appointment
 * booked from a visit, and the processing of a complaint also update a row with a conditional
 * UPDATE that must change exactly one row. The query builders return SQL with its bound values,
 * four of them through saved queries that registerAll defines together with an integrity check on
 * the flags these functions set. reminder counts what is due for the permission codes an operator
 * holds.
 */
#include "care/care.h"

#include "admin/integrity.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/savedqueries.h"
#include "core/sqlfilters.h"

namespace Care {

namespace {
// An invalid day becomes an empty string, which the saved queries receive as empty text rather
// than as no value.
QString day(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
// Reads one field of a picked row as trimmed text; a field the row lacks gives an empty string.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }
} // namespace

QPair<int, int> band(int milestone, int bandWidth)
{
    // A negative milestone means no band: 0 to 999999999, which also admits orders without a
    // reading since the query counts those as 0.
    if (milestone < 0)
        return {0, 999999999};
    // The band ends at the milestone, e.g. milestone 5000 and width 500 give 4500 to 5000;
    // milestone 300 and width 500 give -200 to 300, which also admits orders without a reading.
    return {milestone - bandWidth, milestone};
}

QPair<QString, QVariantList> dueQuery(const VisitFilter &f)
{
    const auto [low, high] = band(f.milestone, f.bandWidth);
    // An invalid day goes in as empty text: in wx_khhf an empty start sets no lower bound, and an
    // empty end becomes just '~', which sorts after the digits stored days begin with, so there is
    // no upper bound either; a valid end day D keeps every value that begins with D.
    return SavedQueries::positional(QStringLiteral("wx_khhf;1"), {{QStringLiteral("@cph"), f.plate.trimmed()},
                                                                  {QStringLiteral("@khm"), f.customer.trimmed()},
                                                                  {QStringLiteral("@vin"), f.vin.trimmed()},
                                                                  {QStringLiteral("@ksrq"), day(f.from)},
                                                                  {QStringLiteral("@jsrq"), day(f.to)},
                                                                  {QStringLiteral("@kslc"), low},
                                                                  {QStringLiteral("@jslc"), high}});
}

// Strictly more than three days: settled Monday 10:00 is late only after Thursday 10:00; an
// invalid settlement time is never late.
bool late(const QDateTime &settled, const QDateTime &now) { return settled.isValid() && settled.addDays(3) < now; }

QString problem(const Visit &v)
{
    // Checked in order, so only the first missing field is reported; whitespace alone counts as
    // empty.
    if (v.hfr.trimmed().isEmpty())
        return QStringLiteral("回访人不能为空。");
    // A visit is what came of it: a half-filled one is not stored.
    if (v.hfjg.trimmed().isEmpty())
        return QStringLiteral("回访结果不能为空。");
    return {};
}

Completion completeVisit(const QSqlDatabase &db, const Visit &v, const QDateTime &now)
{
    // Rejected input returns its message with the fourth field true and opens no transaction;
    // failures further down keep that field false.
    if (const QString p = problem(v); !p.isEmpty())
        return {false, {}, p, true};
    // One failure result serves both the lost race below and any thrown error.
    const Completion failed{false, {}, QStringLiteral("数据提交失败。"), false};
    try {
        WriteTransaction tx(db);
        const QString number = DocumentNumbers::draw(db, QStringLiteral("HF"));
        const QVariantMap &o = v.order;
        // Order details are copied from the picked due-list row, not read again; satisfaction is
        // stored twice, as the text 满意 or 不满意 and as hfbj 0 when satisfied, 1 otherwise, and yy_no
        // starts empty so that completeAppointment can later record a booking on this visit.
        Sql::change(db,
                    QStringLiteral("INSERT INTO ureturn (hf_no, hf_date, wx_no, cpcode, model, khcode, khmc, lxr1, lxphone1, hfr, khyj, hfnr, "
                                   "hfjg, wx_date, js_date, sjjine, recname, myd, vincode, fdjcode, hfbj, yy_no) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                    {number, DateFmt::stampOf(now), text(o, "wx_no"), text(o, "cpcode"), text(o, "model"), text(o, "khcode"), text(o, "khmc"),
                     text(o, "lxr1"), text(o, "lxphone1"), v.hfr.trimmed(), v.khyj, v.hfnr, v.hfjg, text(o, "wx_date"), text(o, "js_date"),
                     o.value(QStringLiteral("sjjine")).toDouble(), text(o, "recname"),
                     v.satisfied ? QStringLiteral("满意") : QStringLiteral("不满意"), text(o, "vincode"), text(o, "fdjcode"),
                     v.satisfied ? 0 : 1});
        // Visited once: another workstation's visit of the same order finds it done.
        if (Sql::change(db, QStringLiteral("UPDATE wx_receive SET hfbj = 0 WHERE wx_no = ? AND hfbj = 1"), {text(o, "wx_no")}) != 1)
            return failed;
        // Reached only when the update changed exactly one row; when no row changed, as when the
        // order was already visited, the function returns before this commit.
        tx.commit();
        return {true, number, {}, false};
    } catch (const std::exception &e) {
        // The exception text goes to the log only; the caller gets the general failure message.
        Log::error(QStringLiteral("visit: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

QPair<QString, QVariantList> visitsQuery(const QDate &from, const QDate &to, const QString &plate, const QString &customer,
                                         const QString &satisfaction)
{
    // The day range applies only when both ends are valid, so a single valid end is ignored;
    // satisfaction is an exact match against the stored text, e.g. 满意.
    SqlFilter w;
    if (from.isValid() && to.isValid())
        w.days(QStringLiteral("hf_date"), from, to);
    w.contains(QStringLiteral("cpcode"), plate.trimmed());
    w.contains(QStringLiteral("khmc"), customer.trimmed());
    if (!satisfaction.trimmed().isEmpty())
        w.add(QStringLiteral("myd = ?"), {satisfaction.trimmed()});
    // where() and values() come from the same filter, so the placeholders and their values stay in
    // step.
    return {QStringLiteral("SELECT * FROM ureturn") + w.where() + QStringLiteral(" ORDER BY hf_date, hf_no"), w.values()};
}

QString problem(const Appointment &a, const QDate &today)
{
    // All three required fields share one message; because the date check comes after this one, a
    // missing date is reported as missing, not as too early.
    if (a.yynr.trimmed().isEmpty() || a.yyr.trimmed().isEmpty() || !a.dzDate.isValid())
        return QStringLiteral("预约内容、预约人、预约来站日期不能空。");
    // Today itself passes; only a day strictly before today is refused.
    if (a.dzDate < today)
        return QStringLiteral("预约来站日期不能早于今天。");
    return {};
}

Completion completeAppointment(const QSqlDatabase &db, const Appointment &a, const QDateTime &now)
{
    // today comes from the now passed in, so the check and the stored yy_date use the same moment.
    if (const QString p = problem(a, now.date()); !p.isEmpty())
        return {false, {}, p, true};
    const Completion failed{false, {}, QStringLiteral("数据提交失败。"), false};
    try {
        WriteTransaction tx(db);
        const QString number = DocumentNumbers::draw(db, QStringLiteral("YY"));
        // A new appointment starts with yybj 1, and the expected arrival day is stored as a stamp
        // at midnight of that day.
        Sql::change(db,
                    QStringLiteral("INSERT INTO useryy (yy_no, yy_date, khmc, lxr1, lxphone1, cpcode, khcode, hf_no, yynr, dz_date, model, wx_no, "
                                   "yyr, yybj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    {number, DateFmt::stampOf(now), a.khmc.trimmed(), a.lxr1.trimmed(), a.lxphone1.trimmed(), a.cpcode.trimmed(), a.khcode.trimmed(),
                     a.hfNo.trimmed(), a.yynr.trimmed(), DateFmt::stampOf(QDateTime(a.dzDate, QTime(0, 0))), a.model.trimmed(), a.wxNo.trimmed(),
                     a.yyr.trimmed()});
        // Booked from a visit: the visit records it, once.
        if (!a.hfNo.trimmed().isEmpty() &&
            Sql::change(db, QStringLiteral("UPDATE ureturn SET hfbj = 0, yy_no = ? WHERE hf_no = ? AND coalesce(yy_no, '') = ''"),
                        {number, a.hfNo.trimmed()}) != 1)
            return failed;
        // Without a visit number the update above is skipped and the appointment commits alone;
        // with one, that visit must exist and have no appointment yet, otherwise the function
        // returns before committing.
        tx.commit();
        return {true, number, {}, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("appointment: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

QPair<QString, QVariantList> appointmentsQuery(const AppointmentFilter &f)
{
    // Days filter only with both ends valid; @rqbj 1 switches the day condition off in wx_yycx, so
    // the empty day texts then do no harm.
    const bool days = f.from.isValid() && f.to.isValid();
    return SavedQueries::positional(QStringLiteral("wx_yycx;1"), {{QStringLiteral("@yyh"), f.number.trimmed()},
                                                                  {QStringLiteral("@khm"), f.customer.trimmed()},
                                                                  {QStringLiteral("@cph"), f.plate.trimmed()},
                                                                  {QStringLiteral("@rqbj"), days ? 0 : 1},
                                                                  {QStringLiteral("@ksrq"), day(f.from)},
                                                                  {QStringLiteral("@jsrq"), day(f.to)}});
}

QPair<QString, QVariantList> vehiclesQuery(const QString &plate)
{
    SqlFilter w;
    // Only the plate filters; the inner join drops vehicles whose customer code has no khinfo row.
    w.contains(QStringLiteral("c.cpcode"), plate.trimmed());
    return {QStringLiteral("SELECT c.cpcode, k.khmc, k.lxr1, k.lxphone1, c.model, c.vincode, c.fdjcode, c.khcode FROM carinfo c "
                           "JOIN khinfo k ON k.khcode = c.khcode") +
                w.where() + QStringLiteral(" ORDER BY c.cpcode"),
            w.values()};
}

QPair<QString, QVariantList> complaintsQuery(const ComplaintFilter &f)
{
    // @bj is passed as 1 here, so the day condition always applies; empty day texts leave it open
    // at both ends, since ts_date >= '' holds and an empty end compares against '~' alone; @cxbj 1
    // keeps only complaints still flagged tsbj 1.
    return SavedQueries::positional(QStringLiteral("wx_khts;1"), {{QStringLiteral("@tsh"), f.number.trimmed()},
                                                                  {QStringLiteral("@cph"), f.plate.trimmed()},
                                                                  {QStringLiteral("@khm"), f.customer.trimmed()},
                                                                  {QStringLiteral("@ksrq"), day(f.from)},
                                                                  {QStringLiteral("@jsrq"), day(f.to)},
                                                                  {QStringLiteral("@bj"), 1},
                                                                  {QStringLiteral("@cxbj"), f.unprocessedOnly ? 1 : 0}});
}

QPair<QString, QVariantList> complaintOrdersQuery(const QString &plate)
{
    // Settled orders matching the plate, newest settlement first, for picking the order a
    // complaint is about.
    return SavedQueries::positional(QStringLiteral("wx_tsclcx;1"), {{QStringLiteral("@cph"), plate.trimmed()}});
}

// Needs the picked order's plate and order number and a non-blank text, all compared trimmed; one
// message covers every missing piece.
QString problem(const Complaint &c)
{
    // Only the order picker fills the plate: no order picked, no complaint.
    if (text(c.order, "cpcode").isEmpty() || text(c.order, "wx_no").isEmpty() || c.tsnr.trimmed().isEmpty())
        return QStringLiteral("请选择车辆并输入投诉内容。");
    return {};
}

Completion completeComplaint(const QSqlDatabase &db, const Complaint &c, const QDateTime &now)
{
    if (const QString p = problem(c); !p.isEmpty())
        return {false, {}, p, true};
    try {
        WriteTransaction tx(db);
        const QString number = DocumentNumbers::draw(db, QStringLiteral("TS"));
        const QVariantMap &o = c.order;
        // Unlike visits and appointments, there is no conditional update: the complaint is
        // inserted and committed alone, unprocessed (tsbj 1) with an empty plan and remark for
        // processComplaint to fill.
        Sql::change(db,
                    QStringLiteral("INSERT INTO userts (ts_no, cpcode, model, vincode, fdjcode, khmc, lxr1, lxphone1, wx_no, wx_date, js_date, "
                                   "sjjine, tsnr, ts_date, khcode, tsbj, tscl, tsremark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '', '')"),
                    {number, text(o, "cpcode"), text(o, "model"), text(o, "vincode"), text(o, "fdjcode"), text(o, "khmc"), text(o, "lxr1"),
                     text(o, "lxphone1"), text(o, "wx_no"), text(o, "wx_date"), text(o, "js_date"), o.value(QStringLiteral("sjjine")).toDouble(),
                     c.tsnr.trimmed(), DateFmt::stampOf(now), text(o, "khcode")});
        tx.commit();
        return {true, number, {}, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("complaint: ") + QString::fromStdString(e.what()));
        // A shorter failure text than the visit and appointment messages.
        return {false, {}, QStringLiteral("提交失败。"), false};
    }
}

Outcome processComplaint(const QSqlDatabase &db, const QString &tsNo, const QString &tscl, const QString &tsremark, const QDate &processed)
{
    // Only the handling plan is required; the remark may be empty and is stored trimmed.
    if (tscl.trimmed().isEmpty())
        return {false, QStringLiteral("请输入处理方案。")};
    try {
        WriteTransaction tx(db);
        // Processed once: a second processing (another workstation, a stale list) changes nothing.
        if (Sql::change(db, QStringLiteral("UPDATE userts SET tscl = ?, tsremark = ?, cl_date = ?, tsbj = 0 WHERE ts_no = ? AND tsbj = 1"),
                        {tscl.trimmed(), tsremark.trimmed(), DateFmt::stampOf(QDateTime(processed, QTime(0, 0))), tsNo}) != 1)
            return {false, QStringLiteral("处理失败。")};
        // Reached only when the complaint was still unprocessed; the processing day is stored as
        // midnight of the given date.
        tx.commit();
        return {true, {}};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("complaint processing: ") + QString::fromStdString(e.what()));
        return {false, QStringLiteral("处理失败。")};
    }
}

// A line appears only for positive counts, so a count left at -1 for a code the operator lacks
// never produces one; the appointment line appears when either of its two counts is positive.
QStringList Reminder::lines() const
{
    QStringList out;
    if (due > 0)
        out << QStringLiteral("需回访用户：%1 个，其中超过3天未回访：%2 个。").arg(due).arg(late);
    if (today > 0 || overdue > 0)
        out << QStringLiteral("今日预约到站客户：%1 个，逾期未到站客户：%2 个。").arg(today).arg(overdue);
    if (complaints > 0)
        out << QStringLiteral("未处理投诉：%1 个。").arg(complaints);
    return out;
}

Reminder reminder(const QSqlDatabase &db, const QStringList &codes, const QDateTime &now)
{
    Reminder r;
    // Each block runs only for its permission code; counts for codes not held stay at -1.
    if (codes.contains(QStringLiteral("X01"))) {
        // Every order still due, however long ago it was settled: none drops out unseen.
        VisitFilter f;
        // With no milestone and empty text filters, this is the due list with only the day range
        // set; the end day includes all of today.
        f.from = QDate(1900, 1, 1);
        f.to = now.date();
        const auto [sql, values] = dueQuery(f);
        // Zeroed before counting, replacing the -1 that marks a code the operator lacks.
        r.due = r.late = 0;
        QSqlQuery q = Sql::exec(db, sql, values);
        // Column 8 of wx_khhf's select list is e.js_date; reordering that list means changing this
        // index.
        const int settled = 8; // js_date
        while (q.next()) {
            ++r.due;
            // Only the first 19 characters are parsed, dropping anything after the seconds; text
            // that does not parse gives an invalid time, which late never counts.
            if (late(QDateTime::fromString(q.value(settled).toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")), now))
                ++r.late;
        }
    }
    if (codes.contains(QStringLiteral("X03"))) {
        // Days as text compared with stored stamps: from today's text up to, but not including,
        // tomorrow's covers every stamp on today.
        const QString today = day(now.date()), tomorrow = day(now.date().addDays(1)), monthAgo = day(now.date().addDays(-30));
        r.today = Sql::value(db, QStringLiteral("SELECT count(*) FROM useryy WHERE dz_date >= ? AND dz_date < ?"), {today, tomorrow}, 0).toInt();
        // Overdue: expected in the 30 days before today, today excluded, with no repair order for
        // the plate received on or after the day the appointment was made.
        r.overdue = Sql::value(db,
                               QStringLiteral("SELECT count(*) FROM useryy y WHERE y.dz_date >= ? AND y.dz_date < ? AND NOT EXISTS "
                                              "(SELECT 1 FROM wx_receive w WHERE w.cpcode = y.cpcode AND w.wx_date >= y.yy_date)"),
                               {monthAgo, today}, 0)
                        .toInt();
    }
    // Counts complaints still flagged unprocessed (tsbj 1).
    if (codes.contains(QStringLiteral("X04")))
        r.complaints = Sql::value(db, QStringLiteral("SELECT count(*) FROM userts WHERE tsbj = 1"), {}, 0).toInt();
    return r;
}

// Registers the care integrity check and the four saved queries the query builders above use.
void registerAll()
{
    // The check only reads and appends one message per inconsistent row to out.
    Integrity::add(QStringLiteral("care"), [](const QSqlDatabase &db, QStringList &out) {
        // A visited order is no longer due; an appointment booked from a visit is recorded on it.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT DISTINCT u.wx_no FROM ureturn u JOIN wx_receive w ON w.wx_no = u.wx_no "
                                                                  "WHERE w.hfbj = 1")))
            out << QStringLiteral("维修单 %1: 已回访仍待回访").arg(r.at(0).toString().trimmed());
        // An appointment naming a visit must be the one that visit records in yy_no; a missing
        // visit, or one recording another appointment, is reported.
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT y.yy_no FROM useryy y WHERE coalesce(y.hf_no, '') <> '' AND NOT EXISTS "
                                                                  "(SELECT 1 FROM ureturn u WHERE u.hf_no = y.hf_no AND u.yy_no = y.yy_no)")))
            out << QStringLiteral("预约单 %1: 回访单未记录此预约").arg(r.at(0).toString().trimmed());
    });
    // Complaints by number, plate, customer and day (@bj 1); @cxbj 1: the unprocessed only.
    SavedQueries::add(QStringLiteral("wx_khts"),
                      QStringLiteral("SELECT t.cpcode, t.model, t.khmc, t.lxr1, t.lxphone1, t.vincode, t.fdjcode, t.ts_no, t.ts_date, t.tsnr, t.wx_no, "
                                     "t.wx_date, (SELECT max(r.recname) FROM wx_receive r WHERE r.wx_no = t.wx_no) AS recname, t.js_date, t.sjjine, "
                                     "t.tscl, t.cl_date, t.tsremark, t.khcode, t.tsbj FROM userts t "
                                     "WHERE coalesce(t.ts_no, '') LIKE '%' || CAST(:tsh AS text) || '%' "
                                     "AND coalesce(t.cpcode, '') LIKE '%' || CAST(:cph AS text) || '%' "
                                     "AND coalesce(t.khmc, '') LIKE '%' || CAST(:khm AS text) || '%' "
                                     "AND (CAST(:bj AS integer) = 0 OR (t.ts_date >= CAST(:ksrq AS text) AND t.ts_date < CAST(:jsrq AS text) || '~')) "
                                     "AND (CAST(:cxbj AS integer) = 0 OR t.tsbj = 1) ORDER BY t.ts_date, t.ts_no"));
    // Settled orders of a plate, for a complaint.
    SavedQueries::add(QStringLiteral("wx_tsclcx"),
                      QStringLiteral("SELECT r.cpcode, r.khmc, r.wx_no, r.recname, e.js_date, e.sjjine, r.model, r.vincode, r.fdjcode, r.lxr1, r.lxphone1, "
                                     "r.wx_date, r.khcode FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no "
                                     "WHERE r.wxjd = '已结' AND coalesce(r.cpcode, '') LIKE '%' || CAST(:cph AS text) || '%' ORDER BY e.js_date DESC"));
    // Settled orders still due for a visit, by settlement day and odometer band (an order without
    // a reading counts as 0). An empty filter is no condition at all, so that PostgreSQL plans
    // the list from the columns' statistics.
    SavedQueries::add(QStringLiteral("wx_khhf"),
                      QStringLiteral("SELECT r.cpcode, r.model, r.khmc, r.lxr1, r.lxphone1, r.bclc, r.wx_date, r.wx_no, e.js_date, e.sjjine, r.recname, "
                                     "r.vincode, r.fdjcode, r.khcode FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no "
                                     "WHERE r.hfbj = 1 AND r.wxjd = '已结' AND e.jszt = '已结' AND e.js_date >= CAST(:ksrq AS text) "
                                     "AND e.js_date < CAST(:jsrq AS text) || '~' "
                                     "AND (r.bclc BETWEEN CAST(:kslc AS integer) AND CAST(:jslc AS integer) "
                                     "OR (r.bclc IS NULL AND CAST(:kslc AS integer) <= 0 AND CAST(:jslc AS integer) >= 0)) "
                                     "AND (CAST(:cph AS text) = '' OR r.cpcode LIKE '%' || CAST(:cph AS text) || '%') "
                                     "AND (CAST(:khm AS text) = '' OR r.khmc LIKE '%' || CAST(:khm AS text) || '%') "
                                     "AND (CAST(:vin AS text) = '' OR r.vincode LIKE '%' || CAST(:vin AS text) || '%') ORDER BY e.js_date"));
    // Appointments (by their day when @rqbj is 0), arrived when a repair order of the plate was
    // received on or after the day the appointment was made.
    SavedQueries::add(QStringLiteral("wx_yycx"),
                      QStringLiteral("SELECT y.yy_no, y.khmc, y.lxr1, y.lxphone1, y.cpcode, y.model, y.yynr, y.yy_date, y.dz_date, "
                                     "(SELECT min(w.wx_date) FROM wx_receive w WHERE w.cpcode = y.cpcode AND w.wx_date >= y.yy_date) "
                                     "AS sjdz_date, y.hf_no, y.wx_no, y.khcode, y.yybj FROM useryy y "
                                     "WHERE coalesce(y.yy_no, '') LIKE '%' || CAST(:yyh AS text) || '%' "
                                     "AND coalesce(y.khmc, '') LIKE '%' || CAST(:khm AS text) || '%' "
                                     "AND coalesce(y.cpcode, '') LIKE '%' || CAST(:cph AS text) || '%' "
                                     "AND (CAST(:rqbj AS integer) = 1 OR (y.yy_date >= CAST(:ksrq AS text) AND y.yy_date < CAST(:jsrq AS text) || '~')) "
                                     "ORDER BY y.yy_date, y.yy_no"));
}

} // namespace Care
