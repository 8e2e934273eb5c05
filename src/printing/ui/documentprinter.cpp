/*
 * Sends finished report pages either to a Qt print preview or to the default printer of the
 * current PrintSink. A test sink can capture them instead. print builds a job from a named
 * template and its data, then hands the pages to output. preview sends pages the program built
 * itself along the same route. printOrOfferPreview asks the user before retrying a failed print as
 * a preview. The sink is one process-wide function; print checks it only for the printer target,
 * and preview always checks it.
 */
#include "printing/ui/documentprinter.h"

#include "core/connection.h"
#include "core/log.h"
#include "core/prompt.h"
#include "printing/paint/reportpainter.h"
#include "printing/ui/printjob.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace DocumentPrinter {

namespace {
std::function<void(const QString &, const QList<Report::Page> &)> &sink()
{
    // A function-local static, so the sink exists on first use; an empty function means no sink is
    // set.
    static std::function<void(const QString &, const QList<Report::Page> &)> s;
    return s;
}
} // namespace

void setSink(std::function<void(const QString &, const QList<Report::Page> &)> s) { sink() = std::move(s); }

Outcome output(const QList<Report::Page> &pages, QWidget *parent, Target target, const QString &jobName)
{
    if (target == Target::Preview) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(jobName); // printed from the preview, the queue shows it by name
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QStringLiteral("打印预览"));
        // The lambda holds pages by reference; pages outlives the dialog because exec below blocks
        // until the dialog closes.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&pages](QPrinter *p) { ReportPainter::render(*p, pages); });
        preview.resize(1000, 800);
        preview.exec();
        return {true, {}};
    }
    PrintSink &printSystem = PrintSink::current();
    QString problem;
    const QString printer = printSystem.defaultPrinter(&problem);
    if (printer.isEmpty() && problem.isEmpty())
        return {false, QStringLiteral("未找到可用的打印机。")};
    const Outcome o = printer.isEmpty() ? Outcome{false, problem} : printSystem.submit(printer, {jobName, pages});
    if (o.ok)
        return o;
    Log::error(QStringLiteral("print job %1 on %2: %3").arg(jobName, printer.isEmpty() ? QStringLiteral("-") : printer, o.message));
    return {false, QStringLiteral("打印失败：") + o.message};
}

Outcome print(const QString &templateName, const Report::DataSets &data, const QHash<QString, QString> &texts,
              QWidget *parent, Target target)
{
    try {
        const Printing::Job job = Printing::prepare(Connection::database(), templateName, data, texts);
        // A template that is not found returns ok with no message, so callers count it as done.
        if (!job.found)
            return {true, {}};
        const QList<Report::Page> pages = job.pages();
        // The sink only takes printer output; a preview request still opens the dialog.
        if (sink() && target == Target::Printer) {
            sink()(templateName, pages);
            return {true, {}};
        }
        return output(pages, parent, target, Printing::jobName(templateName, data));
    } catch (const SqlError &) {
        return {false, QStringLiteral("打印失败：打印模版“%1”或单据读取失败。").arg(templateName)};
    }
}

Outcome preview(const QString &name, const QList<Report::Page> &pages, QWidget *parent)
{
    if (sink()) {
        sink()(name, pages);
        return {true, {}};
    }
    return output(pages, parent, Target::Preview, name);
}

bool printOrOfferPreview(const QString &templateName, const Report::DataSets &data,
                         const QHash<QString, QString> &texts, QWidget *parent)
{
    const Outcome o = print(templateName, data, texts, parent);
    if (o.ok)
        return true;
    // Reached only after a failed print. A failed preview is reported, but the function still
    // returns false because nothing was printed.
    if (Prompt::confirm(o.message + QStringLiteral("\n是否打印预览？"))) {
        const Outcome shown = print(templateName, data, texts, parent, Target::Preview);
        if (!shown.ok)
            Prompt::information(shown.message);
    }
    return false;
}

} // namespace DocumentPrinter
