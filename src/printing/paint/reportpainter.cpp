/*
 * Paints laid-out report pages on a QPagedPaintDevice and writes them as a PDF. render sets zero
 * margins and each page's own size, then paintPage maps every item's millimetre rectangle to
 * device units and draws lines, rectangles, pictures and text. writePdf renders through a
 * QPdfWriter at 300 dpi into an in-memory buffer, and only after a successful render writes those
 * bytes with SafeFile.
 */
#include "printing/paint/reportpainter.h"

#include "core/safefile.h"

#include <QImage>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QBuffer>
#include <QPdfWriter>

namespace ReportPainter {

namespace {
QPageSize pageSizeOf(const Report::Page &page)
{
    // ExactMatch keeps the page's exact millimetre size instead of snapping to a nearby named
    // size.
    return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}
} // namespace

void paintPage(QPainter &painter, const Report::Page &page, double dotsPerMm)
{
    // At 300 dpi dotsPerMm is about 11.81, so 190 mm becomes about 2244 device units.
    auto toDevice = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    for (const Report::PageItem &item : page.items) {
        const QRectF r = toDevice(item.rect);
        QPen pen(Qt::black);
        // At least one device unit wide, so thin lines still show at low resolution; 0.3 mm at 300
        // dpi is about 3.5.
        pen.setWidthF(qMax(1.0, item.lineWidth * dotsPerMm));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case Report::Item::Kind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Report::Item::Kind::Rect:
            painter.drawRect(r);
            break;
        case Report::Item::Kind::Picture: {
            // Empty or undecodable data gives a null image, and the item is skipped.
            const QImage image = QImage::fromData(item.picture);
            if (!image.isNull()) {
                const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                // Scaled to fit while keeping its aspect ratio, centred across and top-aligned.
                painter.drawImage(QRectF(r.topLeft() + QPointF((r.width() - fitted.width()) / 2, 0), fitted), image);
            }
            break;
        }
        case Report::Item::Kind::Text: {
            // The frame is drawn first with a 0.2 mm pen, then the pen is reset for the text.
            if (item.frame) {
                QPen thin(Qt::black);
                thin.setWidthF(qMax(1.0, 0.2 * dotsPerMm));
                painter.setPen(thin);
                painter.drawRect(r);
                painter.setPen(Qt::black);
            }
            QFont font(item.font.family);
            // Points to device pixels: 1 pt = 25.4 / 72 mm.
            font.setPixelSize(qMax(1, qRound(item.font.size * 25.4 / 72.0 * dotsPerMm)));
            font.setBold(item.font.bold);
            painter.setFont(font);
            int flags = Qt::AlignVCenter | Qt::TextWordWrap;
            flags |= item.align == Report::Align::Center ? Qt::AlignHCenter
                     : item.align == Report::Align::Right ? Qt::AlignRight
                                                           : Qt::AlignLeft;
            // 0.8 mm padding on each side. Clipping to the unpadded rectangle stops wrapped text
            // spilling out, and save/restore drops the clip afterwards.
            const double pad = 0.8 * dotsPerMm;
            painter.save();
            painter.setClipRect(r);
            painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
            painter.restore();
            break;
        }
        }
    }
}

bool render(QPagedPaintDevice &device, const QList<Report::Page> &pages)
{
    // An empty page list fails before the device is touched.
    if (pages.isEmpty())
        return false;
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device.setPageSize(pageSizeOf(pages.first()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        // The first page takes the size set before begin(). Each later page's size is set before
        // newPage(), so portrait and landscape pages can be mixed.
        if (i > 0) {
            device.setPageSize(pageSizeOf(pages.at(i)));
            device.newPage();
        }
        paintPage(painter, pages.at(i), dotsPerMm);
    }
    return painter.end();
}

bool writePdf(const QString &path, const QList<Report::Page> &pages, QString *error)
{
    // Painted in memory, then written through a temporary file that replaces the old one only
    // when every byte is on the disk: a full disk leaves the old file, never a torn one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    {
        // The writer lives in its own scope, so it is destroyed before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("garagedesk"));
        ok = render(writer, pages);
    }
    if (ok)
        ok = SafeFile::writeWhole(path, [&](QIODevice &file) { return file.write(buffer.data()) == buffer.size(); }, nullptr);
    // The message is set only when a pointer is given. It is the same for a failed render and a
    // failed write.
    if (!ok && error)
        *error = QStringLiteral("无法写入文件：") + path;
    return ok;
}

} // namespace ReportPainter
