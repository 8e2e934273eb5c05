/*
 * Tests the report engine from band layout to the printer. It covers how a template's bands fill
 * fixed or endless pages, JSON storage of templates and the errors for bad ones, choosing and
 * filling print templates, PDF output, the designer canvas, updating shipped templates, the
 * template dialog and a CUPS queue. The helpers build a 100 mm slip and sale data sets so page
 * breaks and sums can be worked out by hand. Printing tests capture output through
 * DocumentPrinter::setSink and clear it afterwards; the CUPS test installs a real sink and puts
 * noPrinters() back on exit.
 */
#include "core/connection.h"
#include "printing/paint/reportpainter.h"
#include "printing/basetemplates.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "printing/ui/printjob.h"
#include "printing/ui/reportdesigner.h"
#include "printing/ui/templatedialog.h"
#include "core/log.h"
#include "support/noprinters.h"
#include "support/scriptedprompt.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include <QScopeGuard>

#include <cups/cups.h>

using namespace Report;

namespace {

// Text items are 5 mm tall at the top of their band. x and w are millimetres across the band, and
// name lets memo texts replace the item's text.
Item textItem(double x, double w, const QString &text, const QString &name = {})
{
    Item i;
    i.rect = QRectF(x, 0, w, 5);
    i.text = text;
    i.name = name;
    return i;
}

// dataset names the data set a data band repeats over; the slip sets it only on its master band.
Band band(Band::Kind kind, double height, QList<Item> items, const QString &dataset = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.items = std::move(items);
    b.dataset = dataset;
    return b;
}

// A small slip: 100 mm high pages, so a few lines fill one.
Template slip()
{
    Template t;
    t.pageWidth = 100;
    t.pageHeight = 100;
    // Bands are listed in page order. Bracketed text is filled from the data sets, line and page
    // numbers and sums, and Memo1 and Memo28 are the items memo texts replace.
    t.bands << band(Band::Kind::ReportTitle, 10, {textItem(0, 80, "TITLE", "Memo1")})
            << band(Band::Kind::PageHeader, 5, {textItem(0, 80, "No. [frxsum.\"xs_no\"]")})
            << band(Band::Kind::ColumnHeader, 5, {textItem(0, 80, "COLUMNS")})
            << band(Band::Kind::MasterData, 10,
                    {textItem(0, 10, "[Line#]"), textItem(10, 40, "[frxmx.\"pjname\"]"), [] {
                         // The amount prints with two decimals, so 7.5 shows as 7.50.
                         Item i = textItem(50, 30, "[frxmx.\"xsjine\"]");
                         i.decimals = 2;
                         return i;
                     }()},
                    "frxmx")
            << band(Band::Kind::Summary, 10,
                    {textItem(0, 50, "SUM [SUM(<frxmx.\"xsjine\">)]"), textItem(50, 30, "", "Memo28")})
            << band(Band::Kind::PageFooter, 5, {textItem(0, 80, "page [Page#] of [TotalPages#]")});
    return t;
}

DataSets saleData(int lines)
{
    // One header record feeds the page header. Line amounts are 1.5 times the line number, so 14
    // lines sum to 1.5 × 105 = 157.5.
    DataSet header = DataSet::fromRecord({"xs_no", "khmc"}, {"XS2013050001", "张三"});
    DataSet mx;
    mx.fields = {"pjname", "xsjine"};
    for (int i = 0; i < lines; ++i)
        mx.rows << QVariantList{QString("part %1").arg(i + 1), 1.5 * (i + 1)};
    return {{"frxsum", header}, {"frxmx", mx}};
}

// Collects the texts of a page's items in page order; the footer's text comes last.
QStringList texts(const Page &p)
{
    QStringList out;
    for (const PageItem &i : p.items)
        out << i.text;
    return out;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesSplitAcrossPages();
    void endlessPageIsAsLongAsItsContent();
    void templatesRoundTrip();
    void brokenTemplatesAreRefused_data();
    void brokenTemplatesAreRefused();
    void printingPicksTemplateAndSetsTexts();
    void missingTemplatePrintsNothingAndCorruptOneFails();
    void pdfHoldsCompanyAndCapitals();
    void designerKeepsItemsInTheirBands();
    void shippedSlipsAreRefreshedUnlessChanged();
    void templateDialog();
    void printSystemTakesAndRefusesJobs();
};

void TestReport::linesSplitAcrossPages()
{
    // Page 100 mm less 20 mm margins and a 5 mm footer: 75 mm of bands. Page 1 holds title 10,
    // header 5, columns 5 and five 10 mm lines; later pages header, columns and six lines.
    const QList<Page> pages = layout(slip(), saleData(14), {false, {{"Memo1", "销 售 单"}}, "2013-05-06"});
    // Later pages have 75 − 10 = 65 mm, room for six lines, so 14 lines split 5 + 6 + 3 over three
    // pages. The 10 mm summary fits on the last page.
    QCOMPARE(pages.size(), 3);
    int lines = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList t = texts(pages.at(p));
        QCOMPARE(t.count("No. XS2013050001"), 1);
        QCOMPARE(t.count("COLUMNS"), 1);
        QCOMPARE(t.last(), QString("page %1 of 3").arg(p + 1));
        QCOMPARE(t.contains("销 售 单"), p == 0);
        // Line texts are checked in order across pages, so no line is dropped or repeated at a
        // page break.
        for (const QString &s : t)
            if (s.startsWith("part "))
                QCOMPARE(s, QString("part %1").arg(++lines));
        // Nothing runs into the footer.
        for (const PageItem &i : pages.at(p).items)
            if (i.text != t.last())
                QVERIFY(i.rect.bottom() <= 85 + 1e-6);
    }
    QCOMPARE(lines, 14);
    QVERIFY(texts(pages.first()).contains("7.50")); // line 5 of page 1, with its two decimals
    QVERIFY(texts(pages.last()).contains("SUM 157.50"));
    // The footer sits at the bottom of every page.
    QCOMPARE(pages.first().items.last().rect.top(), 85.0);
}

void TestReport::endlessPageIsAsLongAsItsContent()
{
    // Endless paper puts everything on one page as tall as its content. The width stays at the
    // template's 100 mm.
    const QList<Page> pages = layout(slip(), saleData(2), {true, {}, {}});
    QCOMPARE(pages.size(), 1);
    // margins 10 + title 10 + header 5 + columns 5 + 2 lines 20 + summary 10 + footer 5 + margin 10
    QCOMPARE(pages.first().size.height(), 75.0);
    QCOMPARE(pages.first().size.width(), 100.0);
    const QList<Page> many = layout(slip(), saleData(40), {true, {}, {}});
    QCOMPARE(many.size(), 1);
    // With 40 lines the height is 10 + 10 + 5 + 5 + 400 + 10 + 5 + 10 = 455 mm, still a single
    // page.
    QCOMPARE(many.first().size.height(), 455.0);
}

void TestReport::templatesRoundTrip()
{
    // Every shipped template must survive a JSON round trip unchanged. Each one except 盘点表 has a
    // Memo1 item.
    for (const auto &[name, t] : baseTemplates()) {
        Template back;
        QString error;
        QVERIFY2(fromJson(toJson(t), &back, &error), qPrintable(name + error));
        QCOMPARE(toJson(back), toJson(t));
        QVERIFY2(back.findItem("Memo1") || name == "盘点表", qPrintable(name));
    }
    Template t;
    // The sixth shipped template, 结算单, has two data bands, each bound to its own data set.
    QVERIFY(fromJson(toJson(baseTemplates().at(5).second), &t, nullptr));
    QCOMPARE(baseTemplates().at(5).first, QString("结算单"));
    QVERIFY(t.band(Band::Kind::MasterData) && t.band(Band::Kind::DetailData));
    QCOMPARE(t.band(Band::Kind::MasterData)->dataset, QString("frxwxxm"));
    QCOMPARE(t.band(Band::Kind::DetailData)->dataset, QString("frxwxpj"));
}

void TestReport::brokenTemplatesAreRefused_data()
{
    // Each row gives bytes that must be refused and a fragment the error must contain. The
    // fragment is a character position for text that does not parse, or the key path for a wrong
    // format, band or item.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("not json") << QByteArray("PK\x03\x04 binary") << "个字符处";
    QTest::newRow("cut short") << QByteArray("{\"format\": 1, \"page\": {\"width\": 210,") << "个字符处";
    QTest::newRow("future format") << QByteArray("{\"format\": 9}") << "format";
    QTest::newRow("bad band") << QByteArray(R"({"format":1,"page":{"width":210,"height":297},"bands":[{"type":"x","height":5}]})")
                              << "bands[0].type";
    QTest::newRow("bad item") << QByteArray(R"({"format":1,"page":{"width":210,"height":297},"bands":[{"type":"summary","height":5,"items":[{"type":"text","x":"a"}]}]})")
                              << "bands[0].items[0].x";
}

void TestReport::brokenTemplatesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mentions);
    Template t;
    QString error;
    // Every refusal starts with the same prefix, whatever the cause.
    QVERIFY(!fromJson(bytes, &t, &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QVERIFY(error.startsWith("不是有效的报表模版"));
}

void TestReport::printingPicksTemplateAndSetsTexts()
{
    TestDb t;
    // The tax rate picks the variant: 0 the ordinary one and 0.17 the VAT one. The capitals line
    // drops the sign of a negative amount.
    QCOMPARE(Printing::invoiceTemplate("销售单", 0), QString("销售单（普通票）"));
    QCOMPARE(Printing::invoiceTemplate("销售单", 0.17), QString("销售单（增值票）"));
    QCOMPARE(Printing::capitalsLine(-1234.5), QString("※壹仟贰佰叁拾肆元伍角整"));

    Sql::exec(t.db(), "INSERT INTO qyxx (xingh, qymc) VALUES ('1001', '宏达汽修')");
    QString printed;
    QList<Page> pages;
    // The sink receives the template name and the laid-out pages instead of a printer.
    DocumentPrinter::setSink([&](const QString &name, const QList<Page> &p) {
        printed = name;
        pages = p;
    });
    const DataSets data = saleData(3);
    const QHash<QString, QString> memo = {{"Memo1", "销 售 单"}, {"Memo28", Printing::capitalsLine(9)}};
    QVERIFY(DocumentPrinter::print(Printing::invoiceTemplate("销售单", 0.17), data, memo).ok);
    QCOMPARE(printed, QString("销售单（增值票）"));
    QStringList all = texts(pages.first());
    // The company name comes from qyxx and memo texts fill Memo1 and Memo28. Only the VAT variant
    // prints the 价税合计 label.
    QVERIFY(all.contains("宏达汽修"));
    QVERIFY(all.contains("销 售 单"));
    QVERIFY(all.contains("※玖元整"));
    QVERIFY(all.contains("价税合计"));
    QVERIFY(DocumentPrinter::print(Printing::invoiceTemplate("销售单", 0), data, memo).ok);
    QCOMPARE(printed, QString("销售单（普通票）"));
    QVERIFY(!texts(pages.first()).contains("价税合计"));
    // Without endless paper the pages are 297 mm high. With jdjt set to 1 the same slip comes out
    // as one short page.
    QCOMPARE(pages.first().size.height(), 297.0);

    Sql::exec(t.db(), "UPDATE softsetup SET jdjt = 1"); // endless paper
    QVERIFY(DocumentPrinter::print("销售单（普通票）", data, memo).ok);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().size.height() < 150);
    DocumentPrinter::setSink({});
}

void TestReport::missingTemplatePrintsNothingAndCorruptOneFails()
{
    TestDb t;
    int printed = 0;
    DocumentPrinter::setSink([&](const QString &, const QList<Page> &) { ++printed; });
    // A template other than the base ones can be removed; 结算单 is a base template and cannot.
    QVERIFY(Printing::remove(t.db(), "报价单").ok);
    QCOMPARE(Printing::remove(t.db(), "结算单").message, QString("基础报表不能删除。"));
    // Printing a removed template succeeds without printing anything.
    QVERIFY(DocumentPrinter::print("报价单", saleData(1), {}).ok);
    QCOMPARE(printed, 0);
    // Bytes that are not a template make the print fail with a prefixed message, still without
    // reaching the sink.
    Sql::exec(t.db(), "UPDATE zprin SET bbmb = ? WHERE bbmc = '领料单'", {QByteArray("\x00\x01 not a template", 17)});
    const Outcome broken = DocumentPrinter::print("领料单", saleData(1), {});
    QVERIFY(!broken.ok);
    QVERIFY(broken.message.startsWith("打印失败："));
    QCOMPARE(printed, 0);
    DocumentPrinter::setSink({});
    // No printer on this machine: the cause is named.
    const Outcome none = DocumentPrinter::print("销售单（普通票）", saleData(1), {});
    QCOMPARE(none.message, QString("未找到可用的打印机。"));
}

void TestReport::pdfHoldsCompanyAndCapitals()
{
    // The PDF's text is read back with pdftotext, so the test is skipped where that tool is
    // missing.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO qyxx (xingh, qymc, qydz) VALUES ('1001', '宏达汽车维修', '浙江省杭州市文三路8号')");
    // prepare loads the template and lays it out without printing; found tells whether the name
    // exists.
    const Printing::Job job = Printing::prepare(t.db(), "销售单（普通票）", saleData(2),
                                                {{"Memo1", "销 售 单"}, {"Memo28", Printing::capitalsLine(1005)}});
    QVERIFY(job.found);
    const QString pdf = t.dir() + "/slip.pdf";
    QString error;
    QVERIFY2(ReportPainter::writePdf(pdf, job.pages(), &error), qPrintable(error));
    QProcess p;
    // -layout keeps the page's arrangement and - sends the text to standard output. The process
    // gets up to 30 s.
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains("宏达汽车维修"), qPrintable(text));
    QVERIFY2(text.contains("※壹仟零伍元整"), qPrintable(text));
    QVERIFY(text.contains("XS2013050001"));
}

void TestReport::designerKeepsItemsInTheirBands()
{
    TestDb t;
    ReportDesigner d(slip(), saleData(2));
    d.show();
    // A text of the title, let go over the summary band: it moves into that band, relative to it.
    const QRectF summary = d.bandArea(4);
    const QRectF firstItem(0, d.bandArea(0).top(), 60 * 4.0, 5 * 4.0);
    // The arguments are a band index, an item index and the dropped rectangle. The item moves into
    // the band under the rectangle, positioned relative to that band.
    d.itemDropped(0, 0, firstItem.translated(12, summary.top() - firstItem.top() + 8)); // 3 mm right, 2 mm down
    // Pending events are run before result() is read.
    QCoreApplication::processEvents();
    QCOMPARE(d.result().bands.at(0).items.size(), 0);
    QCOMPARE(d.result().bands.at(4).items.size(), 3);
    QCOMPARE(d.result().bands.at(4).items.last().rect.topLeft(), QPointF(3, 2));
    // The preview shows it in the summary, after the lines, where the canvas shows it.
    const QList<Page> pages = d.previewPages();
    double title = -1, sum = -1;
    for (const PageItem &i : pages.last().items) {
        if (i.text == "TITLE")
            title = i.rect.y();
        if (i.text.startsWith("SUM "))
            sum = i.rect.y();
    }
    QVERIFY(sum >= 0 && title >= 0);
    // The moved title sits 2 mm below the SUM text, which is at the summary band's top.
    QCOMPARE(title - sum, 2.0);
    // Past the page's right edge or below its band it stays inside.
    d.itemDropped(4, 2, QRectF(summary.left() + 500 * 4.0, summary.top() + 8 * 4.0, 60 * 4.0, 5 * 4.0));
    QCoreApplication::processEvents();
    const QRectF kept = d.result().bands.at(4).items.last().rect;
    QCOMPARE(kept.right(), 100.0 - d.result().marginLeft - d.result().marginRight);
    QCOMPARE(kept.bottom(), 10.0);
}

void TestReport::shippedSlipsAreRefreshedUnlessChanged()
{
    TestDb t;
    // Returns a stored template as JSON, or an empty array when it cannot be loaded, so contains()
    // checks its labels.
    const auto labels = [&](const QString &name) {
        Template stored;
        if (!Printing::load(t.db(), name, &stored, nullptr))
            return QByteArray();
        return Report::toJson(stored);
    };
    QVERIFY(labels("接待单").contains("油量："));
    QVERIFY(!labels("接待单").contains("故障描述："));

    // An old database: the reception slip as first shipped, the dispatch slip changed by the user.
    // The settlement sheet as shipped before its money had two decimals: brought up to date.
    const auto former = [](const QString &name) {
        for (const auto &[n, t] : Report::formerTemplates())
            if (n == name)
                return t; // the first, oldest shape
        return Template();
    };
    Template reception = former("接待单"), dispatch = former("派工单");
    // A 1 mm change in height makes the dispatch slip differ from its shipped shape, and refresh
    // must then leave it alone.
    dispatch.bands.first().height += 1;
    Sql::exec(t.db(), "UPDATE zprin SET bbmb = ? WHERE bbmc = '接待单'", {Report::toJson(reception)});
    Sql::exec(t.db(), "UPDATE zprin SET bbmb = ? WHERE bbmc = '派工单'", {Report::toJson(dispatch)});
    Sql::exec(t.db(), "UPDATE zprin SET bbmb = ? WHERE bbmc = '结算单'", {Report::toJson(former("结算单"))});
    // The reception slip as first shipped gains its 工时费合计 label and the settlement sheet loses
    // units. The changed dispatch slip keeps its exact JSON.
    Printing::refreshShippedTemplates(t.db());
    QVERIFY(labels("接待单").contains("油量："));
    QVERIFY(labels("接待单").contains("工时费合计："));
    QCOMPARE(labels("派工单"), Report::toJson(dispatch));
    QVERIFY(!labels("结算单").contains("units"));
}

void TestReport::templateDialog()
{
    TestDb t;
    ScriptedPrompt prompt;
    TXT_dyszFrm dialog;
    auto *grid = dialog.findChild<QTableView *>("DBGrid1");
    // The database starts with twelve templates.
    QCOMPARE(grid->model()->rowCount(), 12);
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // An empty name and an existing name are both refused, each with its own prompt.
    dialog.addTemplate();
    QCOMPARE(prompt.last(), QString("必须输入报表名称才能新增。"));
    dialog.findChild<QLineEdit *>("edtbbmc")->setText("销售单（普通票）");
    dialog.addTemplate();
    QCOMPARE(prompt.last(), QString("报表名称已存在。"));

    // A new template: one text item added in the designer, saved on OK.
    TXT_dyszFrm::setDesignerHook([](ReportDesigner &d) {
        d.select(0, -1);
        d.addTextItem();
        d.findChild<QLineEdit *>("edttext")->setText("[frxgsxx.\"qymc\"] 出门证");
        // editingFinished is emitted directly, since setText alone does not emit it.
        Q_EMIT d.findChild<QLineEdit *>("edttext")->editingFinished();
        d.moveSelected(5, 2);
    });
    dialog.findChild<QLineEdit *>("edtbbmc")->setText(" 出门证 ");
    // The name is stored trimmed. With no scripted answer the save question goes ahead, so the
    // template is stored and a row is added.
    dialog.addTemplate();
    QCOMPARE(prompt.last(), QString("是否保存报表？"));
    QCOMPARE(grid->model()->rowCount(), 13);
    Template saved;
    QVERIFY(Printing::load(t.db(), "出门证", &saved, nullptr));
    QCOMPARE(saved.bands.first().items.size(), 1);
    QCOMPARE(saved.bands.first().items.first().text, QString("[frxgsxx.\"qymc\"] 出门证"));
    QCOMPARE(saved.bands.first().items.first().rect.topLeft(), QPointF(5, 2));

    // Changes that are not saved leave the stored template alone.
    grid->selectRow(12);
    TXT_dyszFrm::setDesignerHook([](ReportDesigner &d) {
        d.select(0, 0);
        d.deleteSelected();
    });
    // A rejected save answer leaves the stored item in place. The second modify asks again and
    // saves the deletion.
    prompt.answer(Prompt::Rejected);
    dialog.modifyTemplate();
    QCOMPARE(prompt.last(), QString("是否保存修改的报表？"));
    QVERIFY(Printing::load(t.db(), "出门证", &saved, nullptr));
    QCOMPARE(saved.bands.first().items.size(), 1);
    dialog.modifyTemplate(); // now saved
    QVERIFY(Printing::load(t.db(), "出门证", &saved, nullptr));
    QCOMPARE(saved.bands.first().items.size(), 0);
    TXT_dyszFrm::setDesignerHook({});

    grid->selectRow(5);
    // Row 5 is a base template and cannot be deleted; row 12, the template added above, can.
    dialog.deleteTemplate();
    QCOMPARE(prompt.last(), QString("基础报表不能删除。"));
    grid->selectRow(12);
    dialog.deleteTemplate();
    QCOMPARE(prompt.last(), QString("确定删除当前报表吗？"));
    QCOMPARE(grid->model()->rowCount(), 12);
}

GARAGE_TEST_MAIN(TestReport)
void TestReport::printSystemTakesAndRefusesJobs()
{
    // A throw-away scheduler (scripts/cups-test-server): "garage-pdf" its default, taking jobs,
    // "garage-refusing" rejecting them.
    const QByteArray socket = qgetenv("GARAGEDESK_TEST_CUPS");
    // The scheduler socket comes from the environment; without it the test is skipped.
    if (socket.isEmpty())
        QSKIP("GARAGEDESK_TEST_CUPS not set: no CUPS scheduler for this run (scripts/cups-test-server starts one)");
    TestDb t;
    // Points the CUPS client at the test scheduler for the calls that follow.
    cupsSetServer(socket.constData());
    // Static, so the installed sink stays valid after this function returns.
    static CupsSink cups;
    PrintSink::install(&cups);
    // Whatever fails below, the tests after this one print nowhere again.
    const auto back = qScopeGuard([] { PrintSink::install(&noPrinters()); });
    // Lists the titles of all jobs in the named queue, finished ones included, and frees the array
    // CUPS returns.
    const auto titles = [](const char *queue) {
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QString::fromUtf8(jobs[i].title);
        cupsFreeJobs(n, jobs);
        return out;
    };
    // A sale reaches the default queue named by its number.
    const QString number = QStringLiteral("XS%1").arg(QDateTime::currentMSecsSinceEpoch() % 10000000000LL, 10, 10, QChar('0'));
    DataSets sale = saleData(2);
    sale["frxsum"] = DataSet::fromRecord({"xs_no", "khmc"}, {number, "张三"});
    const Outcome printed = DocumentPrinter::print("销售单（普通票）", sale, {});
    QVERIFY2(printed.ok, qPrintable(printed.message));
    QVERIFY(titles("garage-pdf").contains(number));
    // A queue that rejects jobs, and no scheduler at all: the print system's reason, logged with the job.
    qputenv("PRINTER", "garage-refusing");
    const Outcome refused = DocumentPrinter::print("销售单（普通票）", sale, {});
    qunsetenv("PRINTER");
    // The message names the queue and ends with the scheduler's reason in full-width brackets.
    QVERIFY(refused.message.startsWith("打印失败：打印机“garage-refusing”不接受打印任务"));
    QVERIFY(refused.message.endsWith("（test queue refuses jobs）"));
    QVERIFY(!titles("garage-refusing").contains(number));
    // An unreachable socket gives the connection failure message. The real socket is set back at
    // once.
    cupsSetServer("/nonexistent/cups.sock");
    const Outcome noServer = DocumentPrinter::print("销售单（普通票）", sale, {});
    cupsSetServer(socket.constData());
    QVERIFY(noServer.message.startsWith("打印失败：无法连接打印服务（"));
    // The refused job is logged with its number and its queue.
    QFile log(Log::path());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY(logged.contains("print job " + number + " on garage-refusing"));
}

#include "tst_printing.moc"
