#pragma once

#include "core/result.h"
#include "printing/reportlayout.h"

// One job for the print system: its name (the document number or the report's title, as the
// queue shows it) and its pages.
struct PrintJob
{
    QString name;
    QList<Report::Page> pages;
};

// Where printed jobs go. The program's is the print system (CUPS); the tests install their own,
// so that no test reaches a real printer.
class PrintSink
{
public:
    virtual ~PrintSink() = default;
    // The default destination; empty when there is none. `problem` is set when the print system
    // could not be asked.
    virtual QString defaultPrinter(QString *problem) = 0;
    // Hands the job to `printer`; on refusal the print system's reason.
    virtual Outcome submit(const QString &printer, const PrintJob &job) = 0;

    static PrintSink &current();
    // Replaces the sink (tests); null brings back the print system.
    static void install(PrintSink *sink);
};

// The print system through libcups: the default destination as CUPS names it, the job as a PDF
// under its name; a queue that is stopped or refuses says why.
class CupsSink : public PrintSink
{
public:
    QString defaultPrinter(QString *problem) override;
    Outcome submit(const QString &printer, const PrintJob &job) override;
};
