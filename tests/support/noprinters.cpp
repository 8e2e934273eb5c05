/*
 * Provides a print sink without printers: it reports no default printer, and any job submitted to
 * it fails the current test.
 */
#include "support/noprinters.h"

#include "printing/ui/printjob.h"

#include <QTest>

namespace {
class NoPrinters : public PrintSink
{
public:
    QString defaultPrinter(QString *) override { return {}; }
    Outcome submit(const QString &printer, const PrintJob &job) override
    {
        QTest::qFail(qPrintable(QStringLiteral("a test sent %1 to printer %2").arg(job.name, printer)), __FILE__, __LINE__);
        return {false, QStringLiteral("test")};
    }
};

// Runs during static initialization, so the sink is installed before any test starts.
const bool installed = [] {
    PrintSink::install(&noPrinters());
    return true;
}();
} // namespace

PrintSink &noPrinters()
{
    static NoPrinters sink;
    return sink;
}
