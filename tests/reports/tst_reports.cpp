#include "core/connection.h"
#include "reports/outflow.h"
#include "reports/repairs.h"
#include "reports/summaries.h"
#include "shell/areas.h"
#include "support/testdb.h"

#include <QtTest>

using Outflow::Way;

namespace {
// Warehouse 1 in March 2026: sales to 张三 (one line at a loss, one returned), a sale at 23:59:59 on
// the last day and one at 00:00:00 the next, a sale of another warehouse, a part sold and fully
// returned to 王五, requisitions for 张三 and a free one (warranty) for 赵六.
void shop(const QSqlDatabase &db)
{
    Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc) VALUES ('XS1', '2026-03-02 10:00:00', '张三'), "
                  "('XS2', '2026-03-31 23:59:59', '张三'), ('XS3', '2026-04-01 00:00:00', '张三'), ('XS4', '2026-03-05 10:00:00', '张三'), "
                  "('XS5', '2026-03-06 10:00:00', '李四'), ('XS6', '2026-03-07 10:00:00', '王五'), ('XS7', '2026-03-08 10:00:00', '王五')");
    Sql::exec(db, "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, pjname, chexi, xsqty, costprice, xsjine) VALUES "
                  "('XS1', 1, 'P1', '国产', '机滤', '大众', 2, 10, 30), ('XS1', 1, 'P2', '国产', '空滤', NULL, 1, 5, 4), "
                  "('XS2', 1, 'P1', '国产', '机滤', '大众', 1, 10, 15), ('XS3', 1, 'P1', '国产', '机滤', '大众', 1, 10, 15), "
                  "('XS4', 1, 'P1', '国产', '机滤', '大众', -1, 10, -15), ('XS5', 2, 'P1', '国产', '机滤', '大众', 1, 10, 15), "
                  "('XS6', 1, 'P3', '国产', '火花塞', '丰田', 1, 8, 12), ('XS7', 1, 'P3', '国产', '火花塞', '丰田', -1, 8, -12)");
    Sql::exec(db, "INSERT INTO pjllmxsum (ll_no, ll_date, khmc) VALUES ('LL1', '2026-03-03 10:00:00', '张三'), ('LL2', '2026-03-04 10:00:00', '赵六')");
    Sql::exec(db, "INSERT INTO pjllmx (ll_no, kfcode, pjcode, parea, pjname, chexi, llqty, costprice, lljine) VALUES "
                  "('LL1', 1, 'P1', '国产', '机滤', '大众', 1, 10, 14), ('LL2', 1, 'P4', '国产', '刹车片', '大众', 2, 3, 0)");
}

// Report rows by their key (the first text columns), figures as numbers; NULL as -999.
QMap<QString, QList<double>> rows(const QPair<QString, QVariantList> &q, int keys)
{
    QMap<QString, QList<double>> out;
    for (const QVariantList &r : Sql::rows(Connection::database(), q.first, q.second)) {
        QStringList key;
        for (int i = 1; i <= keys; ++i)
            key << r.at(i).toString();
        QList<double> figures;
        for (int i = keys + 1; i < r.size(); ++i)
            figures << (r.at(i).isNull() ? -999 : r.at(i).toDouble());
        out.insert(key.join('/'), figures);
    }
    return out;
}

using Figures = QMap<QString, QList<double>>;

// March 2026: W1 (保养) settled with labour by two mechanics, W2 (保养) settled in April, W3 (事故)
// handed to the cashier, not paid, with a requisition; W4 settled without a category; W5 (事故)
// in repair, its requisition returned in full; W6 (保养) void with a requisition.
void workshop(const QSqlDatabase &db)
{
    Sql::exec(db, "INSERT INTO wx_receive (wx_no, flmc, wxjd, cpcode) VALUES ('W1', '保养', '已结', '京A1'), ('W2', '保养', '已结', '京A2'), "
                  "('W3', '事故', '待结', '京A3'), ('W4', NULL, '已结', '京A4'), ('W5', '事故', '在修', '京A5'), ('W6', '保养', '作废', '京A6')");
    Sql::exec(db, "INSERT INTO wx_expense (wx_no, jszt, js_date, gsf, llf, wjgf, qtfy, she, yhjine, sum_jine, cbe, sjjine) VALUES "
                  "('W1', '已结', '2026-03-10 10:00:00', 100, 50, 0, 10, 0, 5, 155, 30, 155), "
                  "('W2', '已结', '2026-04-02 10:00:00', 70, 0, 0, 0, 0, 0, 70, 0, 70), "
                  "('W3', '未结', '2026-03-11 10:00:00', 80, 20, 0, 0, 0, 0, 100, 12, 0), "
                  "('W4', '已结', '2026-03-31 23:59:59', 20, 0, 0, 0, 0, 0, 20, 0, 20)");
    Sql::exec(db, "INSERT INTO pjllmxsum (ll_no, ll_date, wx_no) VALUES ('LL1', '2026-03-05 10:00:00', 'W3'), ('LL2', '2026-03-06 10:00:00', 'W5'), "
                  "('LL3', '2026-03-07 10:00:00', 'W5'), ('LL4', '2026-03-08 10:00:00', 'W6'), ('LL5', '2026-03-09 10:00:00', 'W1')");
    Sql::exec(db, "INSERT INTO pjllmx (ll_no, llqty, llprice, costprice) VALUES ('LL1', 2, 10, 6), ('LL2', 1, 8, 5), ('LL3', -1, 8, 5), "
                  "('LL4', 1, 9, 4), ('LL5', 1, 50, 30)");
    Sql::exec(db, "INSERT INTO wx_xmtab (wx_no, xmdm, wx_man, man_haur, wxgsjine) VALUES ('W1', 'A', '张师傅', 2, 40), ('W1', 'B', '张师傅', 1, 20), "
                  "('W1', 'C', '李师傅', 1, 40), ('W4', 'D', '张师傅', 0.5, 20), ('W3', 'E', '张师傅', 3, 60), ('W2', 'F', '李师傅', 1, 70)");
}
} // namespace

class TestReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void byCustomer_data();
    void byCustomer();
    void byPart_data();
    void byPart();
    void repairCategories();
    void mechanics();
    void salespeople();
    void partsSummary();
};

void TestReports::byCustomer_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<Figures>("expected");
    // sl, cb, je, lr, lrl
    QTest::newRow("sales and requisitions") << int(Way::Both) << QDate(2026, 3, 31)
                                            << Figures{{"张三", {4, 35, 48, 13, 27.08}},
                                                       {"王五", {0, 0, 0, 0, 0}}, // returned in full: margin 0
                                                       {"赵六", {2, 6, 0, -6, 0}},
                                                       {"合计", {-999, 41, 48, 7, 15}}};
    QTest::newRow("sales") << int(Way::Sales) << QDate(2026, 3, 31)
                           << Figures{{"张三", {3, 25, 34, 9, 26.47}}, {"王五", {0, 0, 0, 0, 0}}, {"合计", {-999, 25, 34, 9, 26}}};
    QTest::newRow("requisitions") << int(Way::Requisitions) << QDate(2026, 3, 31)
                                  << Figures{{"张三", {1, 10, 14, 4, 28.57}}, {"赵六", {2, 6, 0, -6, 0}}, {"合计", {-999, 16, 14, -2, -14}}};
    QTest::newRow("nothing moved") << int(Way::Both) << QDate(2026, 2, 28) << Figures{{"合计", {-999, -999, -999, -999, -999}}};
}

void TestReports::byCustomer()
{
    QFETCH(int, way);
    QFETCH(QDate, to);
    QFETCH(Figures, expected);
    TestDb t;
    shop(t.db());
    Outflow::Filter f;
    f.kfcode = 1;
    f.from = QDate(2026, 3, 1);
    f.to = to;
    f.way = Way(way);
    if (to < f.from)
        f.from = to.addDays(-27);
    const auto q = Outflow::byCustomer(f);
    QCOMPARE(rows(q, 1), expected);
    // "合计" comes last.
    QCOMPARE(Sql::rows(t.db(), q.first, q.second).last().at(1).toString(), QString("合计"));
}

void TestReports::byPart_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<Figures>("expected");
    // sl, cb, je, lr, lrl; P3 was returned in full and is absent; P4 went out free and keeps its cost.
    QTest::newRow("all") << QString() << Figures{{"P1/机滤/国产", {3, 30, 44, 14, 31.82}}, {"P2/空滤/国产", {1, 5, 4, -1, -25}},
                                                 {"P4/刹车片/国产", {2, 6, 0, -6, 0}}, {"合计//", {-999, 41, 48, 7, 15}}};
    QTest::newRow("one series") << QString("大众") << Figures{{"P1/机滤/国产", {3, 30, 44, 14, 31.82}}, {"P4/刹车片/国产", {2, 6, 0, -6, 0}},
                                                          {"合计//", {-999, 36, 44, 8, 18}}};
}

void TestReports::byPart()
{
    QFETCH(QString, series);
    QFETCH(Figures, expected);
    TestDb t;
    shop(t.db());
    Outflow::Filter f;
    f.kfcode = 1;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    f.series = series;
    QCOMPARE(rows(Outflow::byPart(f), 3), expected);
}

void TestReports::repairCategories()
{
    TestDb t;
    workshop(t.db());
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // lc, gsf, llf, wjgf, qtfy, she, yhjine, ysjine, cbe, ssjine: only orders paid in the range.
    QCOMPARE(rows(RepairReports::settled(from, to), 1), (Figures{{"保养", {1, 100, 50, 0, 10, 0, 5, 155, 30, 155}},
                                                                 {"", {1, 20, 0, 0, 0, 0, 0, 20, 0, 20}},
                                                                 {"合计", {2, 120, 50, 0, 10, 0, 5, 175, 30, 175}}}));
    // Open: the unpaid order and the one whose parts came back; not the settled nor the void one.
    QCOMPARE(rows(RepairReports::open(from, to), 1), (Figures{{"事故", {2, 20, 12}}, {"合计", {2, 20, 12}}}));
    const auto orders = [&](const QPair<QString, QVariantList> &q) {
        QStringList out;
        for (const QVariantList &r : Sql::rows(t.db(), q.first, q.second))
            out << r.at(0).toString();
        return out;
    };
    QCOMPARE(orders(RepairReports::settledOrders("保养", from, to)), QStringList{"W1"});
    QCOMPARE(orders(RepairReports::settledOrders("", from, to)), QStringList{"W4"});
    QCOMPARE(orders(RepairReports::openOrders("事故", from, to)), (QStringList{"W3", "W5"}));
    QVERIFY(orders(RepairReports::settledOrders("合计", from, to)).isEmpty());
}

void TestReports::mechanics()
{
    TestDb t;
    workshop(t.db());
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // gshj, gsfhj, wxtc: two items of one order count once; 合计 counts mechanic–order pairs.
    QCOMPARE(rows(RepairReports::mechanics(from, to), 1),
             (Figures{{"张师傅", {3.5, 80, 2}}, {"李师傅", {1, 40, 1}}, {"合计", {4.5, 120, 3}}}));
    QCOMPARE(Sql::rows(t.db(), RepairReports::mechanicItems("张师傅", from, to).first, RepairReports::mechanicItems("张师傅", from, to).second).size(), 3);
}

void TestReports::salespeople()
{
    TestDb t;
    Areas::registerAll();
    Sql::exec(t.db(), "INSERT INTO pjxsmxsum (xs_no, xs_date, jbr) VALUES ('XS1', '2026-03-02 10:00:00', '小王'), "
                      "('XS2', '2026-03-03 10:00:00', '小王'), ('XS3', '2026-03-04 10:00:00', '老李'), ('XS4', '2026-04-04 10:00:00', '小王')");
    Sql::exec(t.db(), "INSERT INTO pjxsmx (xs_no, kfcode, chexi, chexing, xsqty, costprice, xsjine) VALUES "
                      "('XS1', 1, '大众', '捷达', 2, 10, 30), ('XS1', 1, '丰田', '卡罗拉', 1, 20, 25), ('XS2', 1, '大众', '捷达', -1, 10, -15), "
                      "('XS3', 1, '大众', '宝来', 1, 8, 8), ('XS4', 1, '大众', '捷达', 5, 10, 80)");
    Sql::exec(t.db(), "INSERT INTO pjllmxsum (ll_no, ll_date, khmc) VALUES ('LL1', '2026-03-05 10:00:00', 'x')");
    Sql::exec(t.db(), "INSERT INTO pjllmx (ll_no, kfcode, llqty, costprice, lljine) VALUES ('LL1', 1, 1, 100, 200)");
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // xscb, xsje, lr, lrl: returns netted, requisitions left out.
    QCOMPARE(rows(Summaries::salespeople("", from, to), 1),
             (Figures{{"小王", {30, 40, 10, 25}}, {"老李", {8, 8, 0, 0}}, {"合计", {38, 48, 10, 20.83}}}));
    QCOMPARE(rows(Summaries::salespeople("王", from, to), 1).size(), 2);
    // The breakdown adds up to its salesperson.
    QCOMPARE(rows(Summaries::salespersonBreakdown("小王", false, from, to), 2),
             (Figures{{"丰田/丰田", {20, 25, 5, 20}}, {"大众/大众", {10, 15, 5, 33.33}}, {"合计/", {30, 40, 10, 25}}}));
    QCOMPARE(rows(Summaries::salespersonBreakdown("小王", true, from, to), 2).value("捷达/捷达"), (QList<double>{10, 15, 5, 33.33}));
}

void TestReports::partsSummary()
{
    TestDb t;
    Areas::registerAll();
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库'), (1, '总库'), (2, '分库')");
    // A posted receipt, a held one (left out), a supplier return; a sale and a requisition.
    Sql::exec(t.db(), "INSERT INTO rkmxsum (rk_no, rk_date, kfcode, rkjd) VALUES ('RK1', '2026-03-02 10:00:00', 1, 0), "
                      "('RK2', '2026-03-03 10:00:00', 1, 1), ('RK3', '2026-03-04 10:00:00', 1, 0), ('RK4', '2026-03-04 10:00:00', 2, 0)");
    Sql::exec(t.db(), "INSERT INTO rkmx (rk_no, chexi, chexing, rkjine) VALUES ('RK1', '大众', '捷达', 100), ('RK2', '大众', '捷达', 50), "
                      "('RK3', '大众', '捷达', -20), ('RK4', '丰田', '卡罗拉', 30)");
    Sql::exec(t.db(), "INSERT INTO pjxsmxsum (xs_no, xs_date) VALUES ('XS1', '2026-03-05 10:00:00')");
    Sql::exec(t.db(), "INSERT INTO pjxsmx (xs_no, kfcode, chexi, chexing, xsqty, costprice, xsjine) VALUES ('XS1', 1, '大众', '捷达', 2, 10, 30)");
    Sql::exec(t.db(), "INSERT INTO pjllmxsum (ll_no, ll_date) VALUES ('LL1', '2026-03-06 10:00:00')");
    Sql::exec(t.db(), "INSERT INTO pjllmx (ll_no, kfcode, chexi, chexing, llqty, costprice, lljine) VALUES ('LL1', 1, '丰田', '卡罗拉', 1, 5, 10)");
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // kfcode, rkcb, xscb, xsje, llcb, llje, lr, lrl
    QCOMPARE(rows(Summaries::parts(Summaries::By::Warehouse, 0, from, to), 1),
             (Figures{{"总库", {1, 80, 20, 30, 5, 10, 15, 37.5}}, {"分库", {2, 30, 0, 0, 0, 0, 0, 0}}, {"合计", {-999, 110, 20, 30, 5, 10, 15, 37.5}}}));
    // rkcb, xscb, xsje, llcb, llje, lr, lrl of warehouse 1 by series.
    QCOMPARE(rows(Summaries::parts(Summaries::By::Series, 1, from, to), 1),
             (Figures{{"大众", {80, 20, 30, 0, 0, 10, 33.33}}, {"丰田", {0, 0, 0, 5, 10, 5, 50}}, {"合计", {80, 20, 30, 5, 10, 15, 37.5}}}));
    QCOMPARE(rows(Summaries::parts(Summaries::By::Model, 1, from, to), 1).value("卡罗拉"), (QList<double>{0, 0, 0, 5, 10, 5, 50}));
}

GARAGE_CORE_TEST_MAIN(TestReports)
#include "tst_reports.moc"
