/*
 * Holds the switch between the installed test sink and the CUPS-backed sink, plus that sink
 * itself. current returns the installed sink when one is set, otherwise a single static CupsSink.
 * defaultPrinter asks CUPS for its destinations and picks the default. submit first reads the
 * named queue's state options. When the queue refuses jobs or is stopped, it asks the server why.
 * Otherwise it renders the pages to a temporary PDF and sends that with cupsPrintFile2.
 */
#include "printing/ui/printjob.h"

#include "printing/paint/reportpainter.h"

#include <QTemporaryDir>

#include <cups/cups.h>

namespace {
PrintSink *&installed()
{
    // Null means no test sink is installed; install(nullptr) brings back the CUPS sink.
    static PrintSink *sink = nullptr;
    return sink;
}

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

// The destination's options as CUPS reports them (state, accepting, reasons).
QString option(const cups_dest_t *dest, const char *name)
{
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}
// What the administrator said when stopping or rejecting the queue (printer-state-message).
QString stateMessage(const cups_dest_t *dest)
{
    const QByteArray uri = option(dest, "printer-uri-supported").toUtf8();
    if (uri.isEmpty())
        return {};
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    const char *wanted[] = {"printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    // cupsDoRequest frees request itself, so only the response is deleted below.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(a, 0, nullptr));
    ippDelete(response);
    return message;
}
} // namespace

PrintSink &PrintSink::current()
{
    static CupsSink cups;
    return installed() ? *installed() : cups;
}

void PrintSink::install(PrintSink *sink) { installed() = sink; }

QString CupsSink::defaultPrinter(QString *problem)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // Captured straight after cupsGetDests2, so the status belongs to that call.
    const ipp_status_t status = cupsLastError();
    QString name;
    if (const cups_dest_t *d = cupsGetDest(nullptr, nullptr, count, dests))
        name = QString::fromUtf8(d->name);
    else if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND && problem)
        *problem = QStringLiteral("无法连接打印服务（%1）").arg(lastCupsError());
    cupsFreeDests(count, dests);
    return name;
}

Outcome CupsSink::submit(const QString &printer, const PrintJob &job)
{
    const QByteArray queue = printer.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return {false, QStringLiteral("打印机“%1”不可用（%2）").arg(printer, lastCupsError())};
    const QString state = option(dest, "printer-state"), accepting = option(dest, "printer-is-accepting-jobs");
    QString reasons;
    // The reason is looked up only for a queue that will be refused. The server's state message
    // comes first; if that is empty, the printer-state-reasons keywords are used instead.
    if (accepting == QLatin1String("false") || state == QLatin1String("5")) {
        reasons = stateMessage(dest);
        if (reasons.isEmpty())
            reasons = option(dest, "printer-state-reasons");
    }
    // Freed before any return below; only the QString copies are used after this.
    cupsFreeDests(1, dest);
    if (accepting == QLatin1String("false"))
        return {false, QStringLiteral("打印机“%1”不接受打印任务（%2）").arg(printer, reasons)};
    if (state == QLatin1String("5")) // IPP_PSTATE_STOPPED: a job would wait there unseen
        return {false, QStringLiteral("打印机“%1”已停止（%2）").arg(printer, reasons)};
    // The directory and its PDF are removed when dir goes out of scope; by then cupsPrintFile2 has
    // already sent the file.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/job.pdf");
    QString error;
    if (!dir.isValid() || !ReportPainter::writePdf(path, job.pages, &error))
        return {false, error.isEmpty() ? QStringLiteral("无法生成打印文件") : error};
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), path.toLocal8Bit().constData(), job.name.toUtf8().constData(), 0,
                                  nullptr);
    // CUPS returns job id 0 on failure.
    if (id == 0)
        return {false, lastCupsError()};
    return {true, {}};
}
