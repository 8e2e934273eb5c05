/*
 * Converts report templates to and from the JSON stored in the database. toJson writes a format
 * number, the page size and margins, and each band with its items. fromJson checks the same shape
 * while filling a fresh Template. Reader keeps the first error message together with a path such
 * as "bands[2].items[0].x" and clamps optional item values into fixed ranges. kBandNames maps band
 * kinds to their JSON names in both directions.
 */
#include "printing/reporttemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Report {

namespace {

struct Names
{
    Band::Kind kind;
    const char *name;
};
// Read by bandKindName when writing and by fromJson when reading.
constexpr Names kBandNames[] = {
    {Band::Kind::ReportTitle, "reportTitle"}, {Band::Kind::PageHeader, "pageHeader"},
    {Band::Kind::ColumnHeader, "columnHeader"}, {Band::Kind::MasterData, "masterData"},
    {Band::Kind::DetailData, "detailData"},    {Band::Kind::Summary, "summary"},
    {Band::Kind::PageFooter, "pageFooter"},
};

QString alignName(Align a)
{
    return a == Align::Center ? QStringLiteral("center") : a == Align::Right ? QStringLiteral("right") : QStringLiteral("left");
}

QString itemKindName(Item::Kind k)
{
    return k == Item::Kind::Line      ? QStringLiteral("line")
           : k == Item::Kind::Rect    ? QStringLiteral("rect")
           : k == Item::Kind::Picture ? QStringLiteral("picture")
                                      : QStringLiteral("text");
}

QJsonObject itemToJson(const Item &i)
{
    QJsonObject o{{"type", itemKindName(i.kind)}, {"x", i.rect.x()}, {"y", i.rect.y()}, {"w", i.rect.width()},
                  {"h", i.rect.height()}};
    // The name is written for any kind, since named pictures and texts are looked up by it.
    if (!i.name.isEmpty())
        o["name"] = i.name;
    if (i.kind == Item::Kind::Text) {
        o["text"] = i.text;
        o["font"] = QJsonObject{{"family", i.font.family}, {"size", i.font.size}, {"bold", i.font.bold}};
        o["align"] = alignName(i.align);
        o["frame"] = i.frame;
        // Only a set decimals count is written; the unset value -1 is left out and read back as
        // -1.
        if (i.decimals >= 0)
            o["decimals"] = i.decimals;
    } else {
        // Lines, rectangles and pictures keep only their line width; their text, font, alignment
        // and frame are not written.
        o["lineWidth"] = i.lineWidth;
    }
    return o;
}

// Reads with a path for messages: "bands[2].items[0].x".
class Reader
{
public:
    // The first failure message; later ones are dropped by fail.
    QString error;

    bool number(const QJsonObject &o, const char *key, const QString &path, double *out, bool required = true)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // An absent optional key leaves *out unchanged; every call shown uses the default,
        // required.
        if (v.isUndefined() && !required)
            return true;
        if (!v.isDouble())
            return fail(path + QLatin1Char('.') + QLatin1String(key) + QStringLiteral("：应为数字"));
        *out = v.toDouble();
        // Any number from 0 to 10000 passes; negative or larger values fail with the key's path.
        if (*out < 0 || *out > 10000)
            return fail(path + QLatin1Char('.') + QLatin1String(key) + QStringLiteral("：超出范围"));
        return true;
    }

    bool fail(const QString &message)
    {
        // Keeping only the first message makes the reported path the place where reading first
        // went wrong.
        if (error.isEmpty())
            error = message;
        return false;
    }

    bool item(const QJsonValue &value, const QString &path, Item *out)
    {
        if (!value.isObject())
            return fail(path + QStringLiteral("：应为对象"));
        const QJsonObject o = value.toObject();
        const QString type = o.value("type").toString();
        // An unknown or missing type fails, quoting the type as read.
        if (type == QLatin1String("text"))
            out->kind = Item::Kind::Text;
        else if (type == QLatin1String("line"))
            out->kind = Item::Kind::Line;
        else if (type == QLatin1String("rect"))
            out->kind = Item::Kind::Rect;
        else if (type == QLatin1String("picture"))
            out->kind = Item::Kind::Picture;
        else
            return fail(path + QStringLiteral(".type：未知的类型“") + type + QStringLiteral("”"));
        double x = 0, y = 0, w = 0, h = 0;
        if (!number(o, "x", path, &x) || !number(o, "y", path, &y) || !number(o, "w", path, &w) ||
            !number(o, "h", path, &h))
            return false;
        out->rect = QRectF(x, y, w, h);
        out->name = o.value("name").toString();
        out->text = o.value("text").toString();
        const QJsonObject font = o.value("font").toObject();
        // An absent family or size keeps the Font's own default; a present size is clamped, so 0
        // becomes 1 and 500 becomes 200.
        if (font.contains("family"))
            out->font.family = font.value("family").toString();
        if (font.contains("size"))
            out->font.size = qBound(1.0, font.value("size").toDouble(10), 200.0);
        out->font.bold = font.value("bold").toBool();
        const QString align = o.value("align").toString();
        out->align = align == QLatin1String("center") ? Align::Center : align == QLatin1String("right") ? Align::Right : Align::Left;
        out->frame = o.value("frame").toBool();
        // Missing or out-of-range values are clamped rather than refused: decimals to -1..10, and
        // line width to 0.05..5 with 0.2 when absent.
        out->decimals = qBound(-1, o.value("decimals").toInt(-1), 10);
        out->lineWidth = qBound(0.05, o.value("lineWidth").toDouble(0.2), 5.0);
        return true;
    }
};

} // namespace

Item *Template::findItem(const QString &name)
{
    // The first item of that name in band order; the pointer is into bands and stays valid only
    // while they are not changed.
    for (Band &b : bands)
        for (Item &i : b.items)
            if (i.name == name)
                return &i;
    return nullptr;
}

const Band *Template::band(Band::Kind kind) const
{
    // The first band of that kind; a second band of the same kind is never returned here.
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QString bandKindName(Band::Kind kind)
{
    for (const Names &n : kBandNames)
        if (n.kind == kind)
            return QString::fromLatin1(n.name);
    // Empty for a kind missing from kBandNames.
    return {};
}

QByteArray toJson(const Template &t)
{
    QJsonArray bands;
    for (const Band &b : t.bands) {
        QJsonArray items;
        for (const Item &i : b.items)
            items.append(itemToJson(i));
        QJsonObject o{{"type", bandKindName(b.kind)}, {"height", b.height}, {"items", items}};
        if (!b.dataset.isEmpty())
            o["dataset"] = b.dataset;
        bands.append(o);
    }
    const QJsonObject root{
        {"format", Template::kFormat},
        {"page", QJsonObject{{"width", t.pageWidth}, {"height", t.pageHeight},
                             {"margins", QJsonArray{t.marginLeft, t.marginTop, t.marginRight, t.marginBottom}}}},
        {"bands", bands}};
    // QJsonObject writes keys in sorted order, so equal templates give equal bytes, which
    // refreshShippedTemplates relies on when comparing.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool fromJson(const QByteArray &bytes, Template *out, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    Reader r;
    // Every exit goes through done, which prefixes the message and writes it to *error when one
    // was given.
    auto done = [&](bool ok) {
        if (!ok && error)
            *error = QStringLiteral("不是有效的报表模版：") + r.error;
        return ok;
    };
    if (parse.error != QJsonParseError::NoError)
        return done(r.fail(QStringLiteral("第 %1 个字符处：%2").arg(parse.offset).arg(parse.errorString())));
    if (!doc.isObject())
        return done(r.fail(QStringLiteral("内容不是对象")));
    const QJsonObject root = doc.object();
    const int format = root.value("format").toInt(0);
    // A missing or non-integer format reads as 0 and is refused, as is any number above kFormat.
    if (format < 1 || format > Template::kFormat)
        return done(r.fail(QStringLiteral("format：不支持的版本 %1").arg(format)));
    // Filled locally and assigned to *out only after every band is read, so a failed read leaves
    // the caller's template untouched.
    Template t;
    const QJsonObject page = root.value("page").toObject();
    if (!r.number(page, "width", QStringLiteral("page"), &t.pageWidth) ||
        !r.number(page, "height", QStringLiteral("page"), &t.pageHeight))
        return done(false);
    const QJsonArray margins = page.value("margins").toArray();
    // Margins are read only as exactly four values, in left, top, right, bottom order; a
    // non-number entry becomes 10, and any other count keeps the Template's defaults.
    if (margins.size() == 4) {
        t.marginLeft = margins.at(0).toDouble(10);
        t.marginTop = margins.at(1).toDouble(10);
        t.marginRight = margins.at(2).toDouble(10);
        t.marginBottom = margins.at(3).toDouble(10);
    }
    // Checked after the 0..10000 range, so each side of the page must be at least 20.
    if (t.pageWidth < 20 || t.pageHeight < 20)
        return done(r.fail(QStringLiteral("page：纸张太小")));
    const QJsonValue bandsValue = root.value("bands");
    if (!bandsValue.isArray())
        return done(r.fail(QStringLiteral("bands：应为数组")));
    const QJsonArray bands = bandsValue.toArray();
    for (int b = 0; b < bands.size(); ++b) {
        const QString path = QStringLiteral("bands[%1]").arg(b);
        // A band that is not an object reads as empty and fails on its missing type.
        const QJsonObject o = bands.at(b).toObject();
        Band band;
        const QString type = o.value("type").toString();
        bool known = false;
        for (const Names &n : kBandNames)
            if (type == QLatin1String(n.name)) {
                band.kind = n.kind;
                known = true;
            }
        if (!known)
            return done(r.fail(path + QStringLiteral(".type：未知的区域“") + type + QStringLiteral("”")));
        if (!r.number(o, "height", path, &band.height))
            return done(false);
        // Optional; layout reads it only for data bands.
        band.dataset = o.value("dataset").toString();
        // A missing items key gives an empty list, so a band may have no items.
        const QJsonArray items = o.value("items").toArray();
        for (int i = 0; i < items.size(); ++i) {
            Item item;
            if (!r.item(items.at(i), path + QStringLiteral(".items[%1]").arg(i), &item))
                return done(false);
            band.items.append(item);
        }
        t.bands.append(band);
    }
    *out = t;
    return done(true);
}

} // namespace Report
