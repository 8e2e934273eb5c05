#include "core/connection.h"
#include "core/money.h"
#include "core/rowsmodel.h"
#include "core/texthelpers.h"

#include <QAbstractItemModelTester>

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QtTest>

namespace {
// An independent reading of an amount, the way a cashier writes it: digits with their place
// (拾佰仟, 万 in front of 亿 for ten thousand 亿), 万 and 亿 after a group that holds a figure,
// one 零 for any run of zeros between two figures, 整 when there are no fen.
QString slowCapitals(qint64 cents)
{
    static const QString D = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString place[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    const QString integer = QString::number(cents / 100);
    const int jiao = int(cents % 100 / 10), fen = int(cents % 10);

    QString out;
    if (integer != "0") {
        bool zeros = false, groupHasFigure = false;
        const int n = int(integer.size());
        for (int i = 0; i < n; ++i) {
            const int p = n - 1 - i; // power of ten
            const int d = integer.at(i).digitValue();
            if (d == 0) {
                zeros = true;
            } else {
                if (zeros && !out.isEmpty())
                    out += D.at(0);
                zeros = false;
                groupHasFigure = true;
                out += D.at(d) + (p == 12 ? QStringLiteral("万") : place[p % 4]);
            }
            if ((p == 8 || p == 4) && groupHasFigure) {
                out += p == 8 ? QStringLiteral("亿") : QStringLiteral("万");
                groupHasFigure = false;
            }
        }
        out += QStringLiteral("元");
    }
    if (jiao)
        out += D.at(jiao) + QStringLiteral("角");
    if (fen) {
        if (!jiao && integer != "0")
            out += D.at(0);
        return out + D.at(fen) + QStringLiteral("分");
    }
    return out + QStringLiteral("整");
}
} // namespace

class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moneyText_data();
    void moneyText();
    void rowStoreKeepsValues();
    void rowsModelSortsAndShows();
    void rowsModelShowsTheFirstScreenFirst();
    void capitals_data();
    void capitals();
    void capitalsAgreeWithAnIndependentReading();
    void pinyin_data();
    void pinyin();
};

void TestText::capitals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    const struct
    {
        double amount;
        const char *text;
    } cases[] = {
        {0, "整"},
        {0.01, "壹分"},
        {0.05, "伍分"},
        {0.5, "伍角整"},
        {1, "壹元整"},
        {15, "壹拾伍元整"},
        {100.5, "壹佰元伍角整"},
        {1005, "壹仟零伍元整"},
        {1050, "壹仟零伍拾元整"},
        {3.07, "叁元零柒分"},
        {10010, "壹万零壹拾元整"},
        {120000.08, "壹拾贰万元零捌分"},
        {200500, "贰拾万零伍佰元整"},
        {1234.56, "壹仟贰佰叁拾肆元伍角陆分"},
        {1000000, "壹佰万元整"},
        {1200000, "壹佰贰拾万元整"},
        {100000000, "壹亿元整"},
        {10000000000, "壹佰亿元整"},
        {100010000, "壹亿零壹万元整"},
        {1.005, "壹元零壹分"},   // rounded half up from four decimals
        {0.125, "壹角叁分"},
        {0.3 - 0.1, "贰角整"},
        {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {1000000000000, "壹万亿元整"},
        {1000100000000, "壹万零壹亿元整"},
        {1000000000001, "壹万亿零壹元整"},
        {10000000000000, "10000000000000.00"}, // beyond the unit table: the plain number
    };
    for (const auto &c : cases)
        QTest::newRow(qPrintable(QString::number(c.amount, 'f', 4))) << c.amount << QString::fromUtf8(c.text);
}

void TestText::capitals()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountInCapitals(amount), text);
}

void TestText::capitalsAgreeWithAnIndependentReading()
{
    QRandomGenerator rng(20130506);
    for (int i = 0; i < 5000; ++i) {
        // Mostly amounts with zeros in interesting places, across every magnitude.
        const int digits = 1 + int(rng.bounded(15));
        qint64 cents = 0;
        for (int d = 0; d < digits; ++d)
            cents = cents * 10 + (rng.bounded(3) == 0 ? 0 : int(rng.bounded(10)));
        const QString got = AmountInCapitals(Currency::fromUnits(cents * 100));
        QVERIFY2(got == slowCapitals(cents),
                 qPrintable(QStringLiteral("%1: %2 / %3").arg(cents).arg(got, slowCapitals(cents))));
    }
}

void TestText::pinyin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("name") << "张三" << "ZS";
    QTest::newRow("mixed ascii") << "丰田A6" << "FTA6";
    QTest::newRow("part") << "机油滤清器" << "JYLQQ";
    QTest::newRow("blank and brackets") << "李四 (1)" << "LS (1)";
    QTest::newRow("second level") << "鑫源" << "Y";
    QTest::newRow("GBK only, mid-name") << "王䶮明" << "WM";     // 䶮 is GBK, not GB2312
    QTest::newRow("not in GBK") << "刘😀德" << "LD";
    QTest::newRow("range edges") << "啊座" << "AZ";             // first and last first-level characters
    QTest::newRow("symbols") << "（配件）" << "PJ";
    QTest::newRow("empty") << "" << "";
}

void TestText::pinyin()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(PinyinInitials(text), initials);
}

void TestText::moneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grouped");
    QTest::newRow("zero") << 0.0 << "0.00" << "0.00";
    QTest::newRow("half a cent, ties to even") << 0.005 << "0.00" << "0.00";
    QTest::newRow("a cent and a half") << 0.015 << "0.02" << "0.02";
    QTest::newRow("a sum arg() showed as 40098.1") << 34271.92 + 5826.23 << "40098.15" << "40,098.15";
    QTest::newRow("a million, not 1.23457e+06") << 1234567.89 << "1234567.89" << "1,234,567.89";
    QTest::newRow("the largest amount") << 99999999.99 << "99999999.99" << "99,999,999.99";
    QTest::newRow("negative") << -1234.5 << "-1234.50" << "-1,234.50";
    QTest::newRow("no minus zero") << -0.001 << "0.00" << "0.00";
}

void TestText::moneyText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, grouped);
    QCOMPARE(Money::text(value), text);
    QCOMPARE(Money::grouped(value), grouped);
    QCOMPARE(Quantity::text(2), QString("2"));
    QCOMPARE(Quantity::text(0.5), QString("0.5"));
    QCOMPARE(Quantity::text(1234567.125), QString("1234567.125"));
    QCOMPARE(Quantity::text(-0.00001), QString("0"));
}

void TestText::rowStoreKeepsValues()
{
    // NULLs before the first value, integers past 32 bits, a column whose type changes midway.
    const QList<QVariantList> rows = {
        {QVariant(), 1, 1.5, QString("机油")},
        {qlonglong(1) << 40, QVariant(), QVariant(), QString()},
        {7, 3, 2.25, 8},
    };
    const RowStore s = RowStore::fromRows({"a", "b", "c", "d"}, rows);
    QCOMPARE(s.rowCount(), 3);
    for (int r = 0; r < rows.size(); ++r)
        for (int f = 0; f < 4; ++f) {
            const QVariant v = s.value(r, f), want = rows.at(r).at(f);
            QVERIFY2(v.isNull() == want.isNull(), qPrintable(QString("%1/%2").arg(r).arg(f)));
            if (!want.isNull())
                QCOMPARE(v.toString(), want.toString());
        }
    QCOMPARE(s.value(0, 3).typeId(), int(QMetaType::QString));
    QCOMPARE(s.value(1, 3).toString(), QString()); // empty text, not NULL
    QVERIFY(!s.value(1, 3).isNull());
    QVERIFY(s.value(9, 0).isNull() && s.value(0, 9).isNull());
}

void TestText::rowsModelSortsAndShows()
{
    RowsModel m({{"name", "名称"}, {"qty", "数量"}, {"amount", "金额", true, RowsModel::Format::Money}});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setRows({"name", "qty", "amount"}, {{"b", 10.0, 34271.92}, {"a", 2.5, QVariant()}, {"c", 2.0, 1234567.0}});
    QCOMPARE(m.data(m.index(0, 2)).toString(), QString("34271.92"));
    QCOMPARE(m.data(m.index(2, 2)).toString(), QString("1234567.00"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QString("10"));
    QCOMPARE(m.data(m.index(1, 2)).toString(), QString());
    const QPersistentModelIndex kept = m.index(0, 0); // "b"
    m.sort(1); // numbers as numbers: 2 < 2.5 < 10
    QCOMPARE(m.value(0, "name").toString(), QString("c"));
    QCOMPARE(m.value(2, "name").toString(), QString("b"));
    QCOMPARE(kept.row(), 2);
    m.sort(2, Qt::DescendingOrder); // NULL last when descending
    QCOMPARE(m.value(0, "name").toString(), QString("c"));
    QCOMPARE(m.value(2, "name").toString(), QString("a"));
    // The order stays when the rows come again.
    m.setRows({"name", "qty", "amount"}, {{"x", 1.0, 1.0}, {"y", 1.0, 9.0}});
    QCOMPARE(m.value(0, "name").toString(), QString("y"));
    QCOMPARE(m.rowValues(1).value("amount").toDouble(), 1.0);
}

void TestText::rowsModelShowsTheFirstScreenFirst()
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "screen");
    db.setDatabaseName(":memory:");
    QVERIFY(db.open());
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n";
    RowsModel m(QList<RowsModel::Column>{{"i", "序号"}});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.sort(0, Qt::DescendingOrder);
    // A long list: its first screen stands in the query's order while the rest is read, then the
    // whole list sorted as the grid is.
    int shown = -1;
    QVariant top;
    m.load(db, numbers.arg(200), {}, {}, [&] {
        shown = m.rowCount();
        top = m.value(0, "i");
    });
    QCOMPARE(shown, RowsModel::kFirstScreen);
    QCOMPARE(top.toInt(), 1);
    QCOMPARE(m.rowCount(), 200);
    QCOMPARE(m.value(0, "i").toInt(), 200);
    // A list that fits one screen comes whole at once.
    shown = -1;
    m.load(db, numbers.arg(RowsModel::kFirstScreen), {}, {}, [&] { shown = m.rowCount(); });
    QCOMPARE(shown, -1);
    QCOMPARE(m.rowCount(), RowsModel::kFirstScreen);
    // A failure after the first screen leaves no half list standing.
    struct Broke
    {
    };
    QVERIFY_THROWS_EXCEPTION(Broke, m.load(db, numbers.arg(200), {}, {}, [] { throw Broke{}; }));
    QCOMPARE(m.rowCount(), 0);
    // The same list opened again while it is still being read (its statement is kept prepared):
    // each reads every row.
    RowsModel other(QList<RowsModel::Column>{{"i", "序号"}});
    m.load(db, numbers.arg(200), {}, {}, [&] { other.load(db, numbers.arg(200)); });
    QCOMPARE(other.rowCount(), 200);
    QCOMPARE(m.rowCount(), 200);
    Sql::forget("screen");
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("screen");
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
