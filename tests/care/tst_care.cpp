/*
 * Runs the Care module's queries and completion functions against a fresh TestDb in each test.
 * shop() seeds repair orders and charges, filter structs turn into SQL and bound values, and the
 * Sql helpers run them so the rows, Completion messages and written tables can be checked. In
 * visitAndAppointment the steps must run in order: a dueQuery row feeds completeVisit, and its
 * returned number feeds the appointment. A second connection from t.open("other") checks that
 * completing the same record again is refused.
 */
#include "care/care.h"
#include "core/connection.h"
#include "shell/areas.h"
#include "support/testdb.h"

#include <QSqlRecord>
#include <QtTest>

namespace {
// Fixed clock passed to every call that takes a time, so date windows, lateness and the "not
// before today" rule don't depend on the day the tests run.
const QDateTime kNow(QDate(2026, 3, 20), QTime(9, 0));

// W1 settled and due (odometer 9000), W2 settled then reversed (竣工, charges 未结), W3 due at
// 20000 km, W4 visited already.
void shop(const QSqlDatabase &db)
{
    Sql::exec(db, "INSERT INTO wx_receive (wx_no, cpcode, khmc, khcode, wxjd, hfbj, bclc, wx_date) VALUES "
                  "('W1', '京A1', '张三', 'KH_1', '已结', 1, 9000, '2026-03-10 08:00:00'), ('W2', '京A2', '李四', 'KH_2', '竣工', 1, 9000, '2026-03-10 08:00:00'), "
                  "('W3', '京A3', '王五', 'KH_3', '已结', 1, 20000, '2026-03-11 08:00:00'), ('W4', '京A4', '赵六', 'KH_4', '已结', 0, 9000, '2026-03-11 08:00:00')");
    // Each order gets one charge row. W2's is 未结 while its order is 竣工, and every js_date falls
    // inside the 30-day window dueAndLate uses (2026-02-18 to 2026-03-20).
    Sql::exec(db, "INSERT INTO wx_expense (wx_no, jszt, js_date, sjjine) VALUES ('W1', '已结', '2026-03-16 10:00:00', 300), "
                  "('W2', '未结', '2026-03-16 10:00:00', 100), ('W3', '已结', '2026-03-18 10:00:00', 80), ('W4', '已结', '2026-03-18 10:00:00', 50)");
}

// Reads through Connection::database() rather than a passed handle, so it only sees rows the tests
// wrote if that is the same database t.db() returns. It yields column c of each row as text.
QStringList column(const QPair<QString, QVariantList> &q, int c)
{
    QStringList out;
    for (const QVariantList &r : Sql::rows(Connection::database(), q.first, q.second))
        out << r.at(c).toString();
    return out;
}
} // namespace

class TestCare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once, before any test function.
    void initTestCase() { Areas::registerAll(); }
    void bands_data();
    void bands();
    void dueAndLate();
    void visitAndAppointment();
    void appointmentArrival_data();
    void appointmentArrival();
    void complaints();
};

void TestCare::bands_data()
{
    QTest::addColumn<int>("milestone");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // A milestone of 10000 with width 5000 gives the band from milestone minus width up to the
    // milestone, here 5000 to 10000.
    QTest::newRow("10000 by 5000") << 10000 << 5000 << 10000;
    // A milestone of -1 stands for 全部 and spans 0 to 999999999.
    QTest::newRow("全部") << -1 << 0 << 999999999;
}

void TestCare::bands()
{
    QFETCH(int, milestone);
    QFETCH(int, low);
    QFETCH(int, high);
    QCOMPARE(Care::band(milestone, 5000), qMakePair(low, high));
}

void TestCare::dueAndLate()
{
    TestDb t;
    shop(t.db());
    Care::VisitFilter f;
    f.from = kNow.date().addDays(-30);
    f.to = kNow.date();
    f.bandWidth = 5000;
    // Column 7 of a dueQuery row holds wx_no, and W1 is listed before W3.
    QCOMPARE(column(Care::dueQuery(f), 7), (QStringList{"W1", "W3"})); // not the reversed order, not the visited one
    // An order without odometer reading or plate: due under 全部 (its reading counts as 0), not
    // in a band above 0 nor under a typed plate.
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, khmc, khcode, wxjd, hfbj, wx_date) VALUES ('W5', '钱七', 'KH_5', '已结', 1, '2026-03-12 08:00:00')");
    // W5 also gets a settled charge inside the window, like the seeded due orders.
    Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, jszt, js_date, sjjine) VALUES ('W5', '已结', '2026-03-19 10:00:00', 60)");
    QCOMPARE(column(Care::dueQuery(f), 7), (QStringList{"W1", "W3", "W5"}));
    // With width 5000 the band is 5000 to 10000: W1 at 9000 stays, while W3 at 20000 and W5 at 0
    // drop out.
    f.milestone = 10000;
    QCOMPARE(column(Care::dueQuery(f), 7), QStringList{"W1"});
    // Setting -1 returns to 全部. The plate "A3" matches 京A3 by substring.
    f.milestone = -1;
    f.plate = "A3";
    QCOMPARE(column(Care::dueQuery(f), 7), QStringList{"W3"});
    f.plate.clear();
    // The customer filter matches 钱七 by its first character alone.
    f.customer = "钱";
    QCOMPARE(column(Care::dueQuery(f), 7), QStringList{"W5"});
    // Four days old counts as late and two days does not, so the threshold lies between them.
    QVERIFY(Care::late(kNow.addDays(-4), kNow));
    QVERIFY(!Care::late(kNow.addDays(-2), kNow));
}

void TestCare::visitAndAppointment()
{
    TestDb t;
    shop(t.db());
    Care::VisitFilter f;
    f.from = kNow.date().addDays(-30);
    f.to = kNow.date();
    // Takes the first due row, W1, and copies its fields by column name into the map completeVisit
    // reads.
    const auto [sql, values] = Care::dueQuery(f);
    QSqlQuery q = Sql::exec(t.db(), sql, values);
    QVERIFY(q.next());
    QVariantMap order;
    for (int i = 0; i < q.record().count(); ++i)
        order.insert(q.record().fieldName(i), q.value(i));
    Care::Visit v;
    v.order = order;
    // An unsatisfied visit is stored with myd 不满意, as the ureturn check below shows.
    v.satisfied = false;
    v.hfnr = "询问维修质量";
    // No visitor: refused before any write.
    QCOMPARE(Care::completeVisit(t.db(), v, kNow).message, QString("回访人不能为空。"));
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM ureturn").toInt(), 0);
    v.hfr = "小刘";
    // The visitor is checked before the result, so each message appears only once the earlier
    // field is filled.
    QCOMPARE(Care::completeVisit(t.db(), v, kNow).message, QString("回访结果不能为空。"));
    v.hfjg = "异响未除";
    // On success a ureturn row gets an HF number and W1's hfbj drops to 0, so W1 is no longer due.
    const Completion done = Care::completeVisit(t.db(), v, kNow);
    QVERIFY2(done.ok, qPrintable(done.message));
    QVERIFY(done.number.startsWith("HF"));
    QCOMPARE(Sql::rows(t.db(), "SELECT wx_no, myd, hfbj, hfr, khcode FROM ureturn").value(0),
             (QVariantList{"W1", "不满意", 1, "小刘", "KH_1"}));
    QCOMPARE(Sql::value(t.db(), "SELECT hfbj FROM wx_receive WHERE wx_no = 'W1'").toInt(), 0);
    // The same order visited at another workstation meanwhile: refused, nothing written.
    QCOMPARE(Care::completeVisit(t.open("other"), v, kNow).message, QString("数据提交失败。"));
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM ureturn").toInt(), 1);

    // Booked from the unhappy visit: the appointment carries the visit and the order; the visit its number.
    Care::Appointment a;
    a.cpcode = "京A1";
    a.khmc = "张三";
    a.khcode = "KH_1";
    a.yynr = "返修";
    a.yyr = "小刘";
    a.hfNo = done.number;
    a.wxNo = "W1";
    // dzDate is still unset, so the booking is refused with nothing written.
    QCOMPARE(Care::completeAppointment(t.db(), a, kNow).message, QString("预约内容、预约人、预约来站日期不能空。"));
    a.dzDate = kNow.date().addDays(2);
    // The link runs both ways: useryy gets hf_no, wx_no and yybj 1, and the ureturn row gets yy_no
    // with hfbj 0.
    const Completion booked = Care::completeAppointment(t.db(), a, kNow);
    QVERIFY2(booked.ok, qPrintable(booked.message));
    QCOMPARE(Sql::rows(t.db(), "SELECT hf_no, wx_no, yybj FROM useryy").value(0), (QVariantList{done.number, "W1", 1}));
    QCOMPARE(Sql::rows(t.db(), "SELECT yy_no, hfbj FROM ureturn").value(0), (QVariantList{booked.number, 0}));
    QCOMPARE(Care::completeAppointment(t.db(), a, kNow).message, QString("数据提交失败。")); // that visit is booked
    // A plain appointment without the lookup keeps an empty customer code; arrival comes from a later order.
    Care::Appointment plain = a;
    plain.hfNo.clear();
    plain.wxNo.clear();
    plain.khcode.clear();
    plain.cpcode = "京A3";
    QVERIFY(Care::completeAppointment(t.db(), plain, kNow).ok);
    // W9 for 京A1, received 2026-03-21 09:00, after the booking, is what column 9 reports as the
    // arrival.
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, cpcode, wxjd, wx_date) VALUES ('W9', '京A1', '在修', '2026-03-21 09:00:00')");
    // The default filter returns both appointments, made on 2026-03-20 for 2026-03-22.
    Care::AppointmentFilter af;
    const auto [ysql, yvalues] = Care::appointmentsQuery(af);
    const QList<QVariantList> rows = Sql::rows(t.db(), ysql, yvalues);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(9).toString(), QString("2026-03-21 09:00:00")); // 京A1 came
    QVERIFY(rows.at(1).at(9).isNull());                                    // 京A3 did not
    QCOMPARE(rows.at(1).at(12).toString(), QString());
    // A window covering only 2026-03-21 matches neither appointment, by booking date or by visit
    // date.
    af.from = kNow.date().addDays(1);
    af.to = kNow.date().addDays(1);
    const auto [none, noneValues] = Care::appointmentsQuery(af);
    QCOMPARE(Sql::rows(t.db(), none, noneValues).size(), 0);
}

void TestCare::appointmentArrival_data()
{
    // Booked at 2026-03-20 09:00 for the day after; a repair order of the plate received at:
    QTest::addColumn<QString>("received");
    QTest::addColumn<bool>("arrived");
    // Arrival counts from the booking moment, not from midnight: 08:59 on the booking day precedes
    // the 09:00 booking and is not an arrival.
    QTest::newRow("the same morning, before the booking") << "2026-03-20 08:59:00" << false;
    QTest::newRow("the same day, after the booking") << "2026-03-20 09:30:00" << true;
    QTest::newRow("the day booked") << "2026-03-21 10:00:00" << true;
}

void TestCare::appointmentArrival()
{
    QFETCH(QString, received);
    QFETCH(bool, arrived);
    TestDb t;
    Care::Appointment a;
    a.cpcode = "京A7";
    a.khmc = "张三";
    a.yynr = "保养";
    a.yyr = "小刘";
    a.dzDate = kNow.date().addDays(-1);
    // A visit date of yesterday is refused before any write.
    QCOMPARE(Care::completeAppointment(t.db(), a, kNow).message, QString("预约来站日期不能早于今天。"));
    a.dzDate = kNow.date().addDays(1);
    QVERIFY(Care::completeAppointment(t.db(), a, kNow).ok);
    // The receipt time is bound as a parameter, so each data row places W7 at its own moment.
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, cpcode, wxjd, wx_date) VALUES ('W7', '京A7', '在修', ?)", {received});
    // An empty filter returns the single appointment.
    const auto [sql, values] = Care::appointmentsQuery({});
    const QList<QVariantList> rows = Sql::rows(t.db(), sql, values);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(!rows.first().at(9).isNull(), arrived);
}

void TestCare::complaints()
{
    TestDb t;
    shop(t.db());
    // The plate fragment "A1" finds W1's order, whose fields become the complaint's order map.
    const auto orders = Care::complaintOrdersQuery("A1");
    QSqlQuery q = Sql::exec(t.db(), orders.first, orders.second);
    QVERIFY(q.next());
    QVariantMap order;
    for (int i = 0; i < q.record().count(); ++i)
        order.insert(q.record().fieldName(i), q.value(i));
    QCOMPARE(order.value("wx_no").toString(), QString("W1"));
    Care::Complaint c;
    c.tsnr = "异响未修好";
    QCOMPARE(Care::completeComplaint(t.db(), c, kNow).message, QString("请选择车辆并输入投诉内容。")); // no order picked
    c.order = order;
    const Completion made = Care::completeComplaint(t.db(), c, kNow);
    QVERIFY(made.ok && made.number.startsWith("TS"));
    // A second complaint on the same order is accepted, unlike a repeated visit or booking, so two
    // rows follow.
    QVERIFY(Care::completeComplaint(t.db(), c, kNow).ok);
    Care::ComplaintFilter f;
    f.from = kNow.date();
    f.to = kNow.date();
    QCOMPARE(column(Care::complaintsQuery(f), 7).size(), 2);
    // An empty handling plan is refused before anything is written.
    QCOMPARE(Care::processComplaint(t.db(), made.number, "", "", kNow.date()).message, QString("请输入处理方案。"));
    QVERIFY(Care::processComplaint(t.db(), made.number, "免费返修", "", kNow.date()).ok);
    // Processed once: a second processing is refused and the first stands.
    QCOMPARE(Care::processComplaint(t.open("other"), made.number, "退款", "", kNow.date()).message, QString("处理失败。"));
    QCOMPARE(Sql::value(t.db(), "SELECT tscl FROM userts WHERE ts_no = ?", {made.number}).toString(), QString("免费返修"));
    // Only the second complaint is still unprocessed, so one row remains.
    f.unprocessedOnly = true;
    QCOMPARE(column(Care::complaintsQuery(f), 7).size(), 1);
}

GARAGE_CORE_TEST_MAIN(TestCare)
#include "tst_care.moc"
