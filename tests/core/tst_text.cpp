#include "core/texthelpers.h"

#include <QRandomGenerator>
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

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
