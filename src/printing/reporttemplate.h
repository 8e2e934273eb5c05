#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// A print template: a page and its bands, each band a strip of fixed height holding items.
// Lengths are millimetres, font sizes points. Stored as versioned JSON in zprin.bbmb.
namespace Report {

enum class Align { Left, Center, Right };

struct Font
{
    QString family = QStringLiteral("宋体");
    double size = 10;
    bool bold = false;
};

struct Item
{
    // Picture: a picture the printing screen sets by name (a chart), drawn to fit the rectangle.
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QString name;    // "Memo1": a text object the printing screen may set
    QRectF rect;     // within the band; a line runs from the top-left to the bottom-right corner
    QString text;    // with expressions: [frxsum."xs_no"], [SUM(<frxmx."xsjine">)], [Page#], [TotalPages#], [Date], [Line#]
    Font font;
    Align align = Align::Left;
    bool frame = false;
    int decimals = -1; // numbers: fixed decimals, -1 as they are
    double lineWidth = 0.2;
};

struct Band
{
    enum class Kind { ReportTitle, PageHeader, ColumnHeader, MasterData, DetailData, Summary, PageFooter };
    Kind kind = Kind::MasterData;
    double height = 8;
    QString dataset; // data bands: the user name of the data set they repeat over
    QList<Item> items;
};

struct Template
{
    static constexpr int kFormat = 1;
    double pageWidth = 210, pageHeight = 297;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<Band> bands;

    Item *findItem(const QString &name);
    const Band *band(Band::Kind kind) const;
};

QString bandKindName(Band::Kind kind);

QByteArray toJson(const Template &t);
// False, with a message naming the position, when the bytes are not a template of ours.
bool fromJson(const QByteArray &bytes, Template *out, QString *error);

} // namespace Report
