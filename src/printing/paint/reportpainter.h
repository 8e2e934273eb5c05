#pragma once

#include "printing/reportlayout.h"

class QPagedPaintDevice;
class QPainter;

// The one paint routine for laid-out pages: printer, PDF and preview all come through here.
namespace ReportPainter {

// Paints one page; the painter's unit is one device pixel at `dotsPerMm`.
void paintPage(QPainter &painter, const Report::Page &page, double dotsPerMm);
// Every page on a printer or PDF writer, each with its own page size (an endless page is as
// long as its content). False when the device cannot be painted on.
bool render(QPagedPaintDevice &device, const QList<Report::Page> &pages);
bool writePdf(const QString &path, const QList<Report::Page> &pages, QString *error);

} // namespace ReportPainter
