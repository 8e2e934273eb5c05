/*
 * Turns a template and named data sets into finished pages of items positioned in millimetres.
 * DataSet holds a query result as field names and copied rows. expand substitutes bracketed
 * expressions in one text from those sets, and formatValue renders each value. layout walks the
 * bands from top to bottom on a running y and starts a new page when a band would reach the page
 * footer. Page-number markers are replaced only after the last page, since the total is unknown
 * until then.
 */
#include "printing/reportlayout.h"

#include "core/connection.h"
#include "core/datetimefmt.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace Report {

QVariant DataSet::value(int row, const QString &field) const
{
    // A missing field, a negative row or a row past the end all give an invalid QVariant, which
    // formatValue prints as empty.
    const int col = int(fields.indexOf(field));
    if (col < 0 || row < 0 || row >= rows.size())
        return {};
    return rows.at(row).value(col);
}

double DataSet::sum(const QString &field) const
{
    // Sums over every row; an unknown field gives 0, and a value that does not convert adds 0.
    const int col = int(fields.indexOf(field));
    double total = 0;
    if (col >= 0)
        for (const QVariantList &r : rows)
            total += r.value(col).toDouble();
    return total;
}

DataSet DataSet::fromQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &params, int limit)
{
    QSqlQuery q = Sql::exec(db, sql, params);
    DataSet d;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        d.fields << rec.fieldName(i);
    // A negative limit reads every row; with a limit of 50, reading stops after the 50th row
    // without fetching more.
    while ((limit < 0 || d.rows.size() < limit) && q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        d.rows << row;
    }
    // Finishing releases the query's result set once the rows are copied into the DataSet.
    q.finish();
    return d;
}

DataSet DataSet::fromRecord(const QStringList &fields, const QVariantList &values)
{
    return DataSet{fields, {values}};
}

namespace {

QString formatValue(const QVariant &v, int decimals)
{
    if (!v.isValid() || v.isNull())
        return {};
    const int type = v.typeId();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                         type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (numeric) {
        if (decimals >= 0)
            return QString::number(v.toDouble(), 'f', decimals);
        // Floating values print with six decimals and trailing zeros removed: 1.5 gives "1.500000"
        // and then "1.5", and 2.0 ends as "2" once the dot goes too. A tiny negative such as
        // -0.0000001 becomes "-0", which is returned as "0".
        if (type == QMetaType::Double || type == QMetaType::Float) {
            QString s = QString::number(v.toDouble(), 'f', 6);
            while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
                s.chop(1);
            return s == QLatin1String("-0") ? QStringLiteral("0") : s;
        }
        return v.toString();
    }
    // Text that parses as a number still honours the decimals, so "12.3" with 2 decimals prints
    // "12.30"; other text is returned trimmed.
    if (decimals >= 0) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return QString::number(d, 'f', decimals);
    }
    return v.toString().trimmed();
}

// Markers for [Page#] and [TotalPages#] that layout replaces once every page exists.
const QString kPage = QStringLiteral("\x01PAGE\x01");
const QString kPages = QStringLiteral("\x01PAGES\x01");

} // namespace

QString expand(const QString &text, const DataSets &data, const QString &rowDataset, int row, int decimals,
               const QString &today)
{
    // Matches one bracketed expression with no brackets inside it; the text between matches is
    // copied unchanged.
    static const QRegularExpression expr(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    static const QRegularExpression field(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\.\"([^\"]+)\"\\s*$"));
    static const QRegularExpression sum(
        QStringLiteral("^\\s*SUM\\(\\s*<([A-Za-z_][A-Za-z0-9_]*)\\.\"([^\"]+)\">\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    auto it = expr.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString inner = m.captured(1);
        if (inner == QLatin1String("Page#")) {
            out += kPage;
        } else if (inner == QLatin1String("TotalPages#")) {
            out += kPages;
        } else if (inner == QLatin1String("Date")) {
            out += today;
        } else if (inner == QLatin1String("Line#")) {
            out += QString::number(row + 1);
        } else if (const auto f = field.match(inner); f.hasMatch()) {
            const DataSet ds = data.value(f.captured(1));
            // A field of the band's own data set reads the current row; a field of any other set
            // reads its first row, so header data prints on every detail line.
            out += formatValue(ds.value(f.captured(1) == rowDataset ? row : 0, f.captured(2)), decimals);
        } else if (const auto s = sum.match(inner); s.hasMatch()) {
            // Sums default to 2 decimals when the item sets none.
            out += formatValue(data.value(s.captured(1)).sum(s.captured(2)), decimals < 0 ? 2 : decimals);
        } else {
            out += m.captured(0); // not an expression: printed as written
        }
    }
    out += text.mid(last);
    return out;
}

QList<Page> layout(const Template &t, const DataSets &data, const LayoutOptions &options)
{
    // A given `today` lets a preview print a fixed date.
    const QString today = options.today.isEmpty() ? DateFmt::dayOf(QDate::currentDate()) : options.today;
    const Band *title = t.band(Band::Kind::ReportTitle);
    const Band *header = t.band(Band::Kind::PageHeader);
    const Band *columns = t.band(Band::Kind::ColumnHeader);
    const Band *summary = t.band(Band::Kind::Summary);
    const Band *footer = t.band(Band::Kind::PageFooter);
    const double footerHeight = footer ? footer->height : 0;
    // The lowest y a band may end at: a 297 mm page with a 10 mm bottom margin and a 15 mm footer
    // gives 272.
    const double bottom = t.pageHeight - t.marginBottom - footerHeight;

    QList<Page> pages;
    double y = 0;

    auto emitBand = [&](const Band &band, const QString &rowDataset, int row) {
        for (const Item &item : band.items) {
            PageItem p;
            p.kind = item.kind;
            p.rect = item.rect.translated(t.marginLeft, y);
            p.font = item.font;
            p.align = item.align;
            p.frame = item.frame;
            p.lineWidth = item.lineWidth;
            if (item.kind == Item::Kind::Picture)
                p.picture = options.pictures.value(item.name);
            if (item.kind == Item::Kind::Text) {
                const auto named = options.texts.constFind(item.name);
                // A named text supplied by the screen replaces the template's text outright, with
                // no expansion; all other text items are expanded.
                p.text = !item.name.isEmpty() && named != options.texts.constEnd()
                             ? named.value()
                             : expand(item.text, data, rowDataset, row, item.decimals, today);
            }
            pages.last().items.append(p);
        }
        y += band.height;
    };
    auto startPage = [&] {
        pages.append(Page{QSizeF(t.pageWidth, t.pageHeight), {}});
        y = t.marginTop;
        // The report title goes only on the first page, above the page header.
        if (pages.size() == 1 && title)
            emitBand(*title, {}, 0);
        if (header)
            emitBand(*header, {}, 0);
    };
    auto finishPage = [&] {
        if (footer) {
            // On a paged layout the footer sits at the page bottom; on an endless page it follows
            // the content directly.
            if (!options.endless)
                y = bottom;
            emitBand(*footer, {}, 0);
        }
    };
    // Moves to a new page unless `height` still fits above the footer.
    auto ensureRoom = [&](double height, bool repeatColumns) {
        // The 1e-9 allowance keeps a band that ends exactly at the bottom from being pushed over
        // by rounding; endless layouts never break.
        if (options.endless || y + height <= bottom + 1e-9)
            return;
        finishPage();
        startPage();
        if (repeatColumns && columns)
            emitBand(*columns, {}, 0);
    };

    startPage();
    bool columnsShown = false;
    for (const Band &band : t.bands) {
        if (band.kind != Band::Kind::MasterData && band.kind != Band::Kind::DetailData)
            continue;
        const DataSet ds = data.value(band.dataset);
        for (int row = 0; row < ds.rows.size(); ++row) {
            if (!columnsShown && columns) {
                // The column header needs room together with the first data row, so it never sits
                // alone at the foot of a page.
                ensureRoom(columns->height + band.height, false);
                emitBand(*columns, {}, 0);
                columnsShown = true;
            }
            // Master and detail bands are laid out the same way: every row of the band's set, with
            // the bands in template order. A page break repeats the column header.
            ensureRoom(band.height, true);
            emitBand(band, band.dataset, row);
        }
    }
    if (summary) {
        ensureRoom(summary->height, false);
        emitBand(*summary, {}, 0);
    }
    finishPage();
    if (options.endless)
        pages.last().size.setHeight(y + t.marginBottom);

    const QString total = QString::number(pages.size());
    for (int i = 0; i < pages.size(); ++i)
        for (PageItem &item : pages[i].items)
            if (item.text.contains(QLatin1Char('\x01')))
                item.text.replace(kPage, QString::number(i + 1)).replace(kPages, total);
    return pages;
}

} // namespace Report
