#include "printing/ui/documentprinter.h"

#include "core/connection.h"
#include "printing/paint/reportpainter.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace DocumentPrinter {

namespace {
std::function<void(const QString &, const QList<Report::Page> &)> &sink()
{
    static std::function<void(const QString &, const QList<Report::Page> &)> s;
    return s;
}
} // namespace

void setSink(std::function<void(const QString &, const QList<Report::Page> &)> s) { sink() = std::move(s); }

bool output(const QList<Report::Page> &pages, QWidget *parent, Target target)
{
    if (target == Target::Preview) {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QStringLiteral("打印预览"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&pages](QPrinter *p) { ReportPainter::render(*p, pages); });
        preview.resize(1000, 800);
        preview.exec();
        return true;
    }
    if (QPrinterInfo::defaultPrinter().isNull())
        return false;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return ReportPainter::render(printer, pages);
}

bool print(const QString &templateName, const Report::DataSets &data, const QHash<QString, QString> &texts,
           QWidget *parent, Target target)
{
    try {
        const Printing::Job job = Printing::prepare(Connection::database(), templateName, data, texts);
        if (!job.found)
            return true;
        const QList<Report::Page> pages = job.pages();
        if (sink()) {
            sink()(templateName, pages);
            return true;
        }
        return output(pages, parent, target);
    } catch (const SqlError &) {
        return false;
    }
}

} // namespace DocumentPrinter
