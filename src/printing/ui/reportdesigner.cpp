/*
 * Provides a dialog that edits a report template on a QGraphicsScene. Each band is drawn as a
 * caption above a white area, four pixels per millimetre, and its items appear as movable,
 * resizable rectangles; a form on the right edits the selected band or item. Every edit goes into
 * m_template, and the scene is rebuilt from it after each change, so the canvas items only mirror
 * the model. The selection is the pair m_band and m_item, where -1 means none. Canvas items report
 * presses and drops back by band and item index. Preview lays out the edited template against the
 * sample data sets.
 */
#include "printing/ui/reportdesigner.h"

#include "printing/ui/documentprinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr double kScale = 4.0;      // scene pixels per millimetre
constexpr double kBandCaption = 16; // pixels above each band for its name

// Returns the kind's name, with the data set appended after a colon for bands that repeat over
// one, e.g. 主数据：frxmx.
QString bandTitle(const Report::Band &b)
{
    static const QHash<Report::Band::Kind, QString> names = {
        {Report::Band::Kind::ReportTitle, QStringLiteral("报表标题")},
        {Report::Band::Kind::PageHeader, QStringLiteral("页眉")},
        {Report::Band::Kind::ColumnHeader, QStringLiteral("列标题")},
        {Report::Band::Kind::MasterData, QStringLiteral("主数据")},
        {Report::Band::Kind::DetailData, QStringLiteral("明细数据")},
        {Report::Band::Kind::Summary, QStringLiteral("汇总")},
        {Report::Band::Kind::PageFooter, QStringLiteral("页脚")},
    };
    QString t = names.value(b.kind);
    if (!b.dataset.isEmpty())
        t += QStringLiteral("：") + b.dataset;
    return t;
}

// A text, line or rectangle on the canvas; dragging moves it, dragging its lower right corner
// resizes it.
class CanvasItem : public QGraphicsRectItem
{
public:
    // Geometry is the item's millimetres times kScale, with each side at least 2 px so that empty
    // items stay clickable. The item is a child of its band area, so positions are band-relative.
    CanvasItem(ReportDesigner *designer, int band, int index, const Report::Item &item, QGraphicsItem *parent)
        : QGraphicsRectItem(parent), m_designer(designer), m_band(band), m_index(index)
    {
        setRect(0, 0, qMax(2.0, item.rect.width() * kScale), qMax(2.0, item.rect.height() * kScale));
        setPos(item.rect.x() * kScale, item.rect.y() * kScale);
        setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
        // Framed items get a solid black border, as they will print; the others get a dashed
        // grey-blue guide. A pen width of 0 is a cosmetic one-pixel pen.
        setPen(QPen(item.frame ? Qt::black : QColor(160, 160, 200), 0, item.frame ? Qt::SolidLine : Qt::DashLine));
        if (item.kind == Report::Item::Kind::Text) {
            auto *label = new QGraphicsSimpleTextItem(item.name.isEmpty() ? item.text : item.name + QStringLiteral("：") + item.text, this);
            QFont f(item.font.family);
            // Points become pixels as size × 25.4 / 72 mm × kScale. For example, 10 pt → 3.53 mm →
            // 14.1 → 14 px, and never below 6 px.
            f.setPixelSize(qMax(6, qRound(item.font.size * 25.4 / 72.0 * kScale)));
            f.setBold(item.font.bold);
            label->setFont(f);
            // This is the width left after the label and 4 px of padding. It is negative when the
            // text is too wide; x is then clamped to 0, and the shape clips the overflow.
            const double free = rect().width() - label->boundingRect().width() - 4;
            const double x = item.align == Report::Align::Center  ? free / 2
                             : item.align == Report::Align::Right ? free
                                                                   : 0;
            label->setPos(2 + qMax(0.0, x), 1);
            setFlag(ItemClipsChildrenToShape);
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        m_designer->select(m_band, m_index);
        const QPointF p = e->pos();
        // A press within 8 px of the lower-right corner starts a resize instead of a move.
        m_resizing = p.x() > rect().width() - 8 && p.y() > rect().height() - 8;
        m_start = e->scenePos();
        // Records the position and size at the press; a resize adds the scene-space mouse delta to
        // this size.
        m_startRect = QRectF(pos(), rect().size());
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_resizing) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        const QPointF d = e->scenePos() - m_start;
        // A resize keeps at least 8 px per side; the model is not touched until the release.
        setRect(0, 0, qMax(8.0, m_startRect.width() + d.x()), qMax(8.0, m_startRect.height() + d.y()));
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        QGraphicsRectItem::mouseReleaseEvent(e);
        // Passes scenePos rather than pos, so itemDropped can tell which band the top edge landed
        // in and move the item there.
        m_designer->itemDropped(m_band, m_index, QRectF(scenePos(), rect().size()));
    }

private:
    ReportDesigner *m_designer;
    int m_band, m_index;
    bool m_resizing = false;
    QPointF m_start;
    QRectF m_startRect;
};

// The area of one band; a press on its empty part selects the band alone (item -1).
class BandArea : public QGraphicsRectItem
{
public:
    BandArea(ReportDesigner *designer, int band, const QRectF &r) : QGraphicsRectItem(r), m_designer(designer), m_band(band) {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *) override { m_designer->select(m_band, -1); }

private:
    ReportDesigner *m_designer;
    int m_band;
};

// Builds a millimetre spin box for 0 to 1000 mm, with two decimals and half-millimetre steps.
QDoubleSpinBox *mmBox(const char *name)
{
    auto *b = new QDoubleSpinBox;
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, 1000);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" mm"));
    return b;
}

} // namespace

ReportDesigner::ReportDesigner(const Report::Template &t, Report::DataSets samples, QWidget *parent)
    : QDialog(parent), m_template(t), m_samples(std::move(samples))
{
    setObjectName(QStringLiteral("frxDes"));
    setWindowTitle(QStringLiteral("报表设计"));
    resize(1200, 800);

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->setObjectName(QStringLiteral("canvas"));
    m_view->setBackgroundBrush(QColor(230, 230, 230));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *props = new QWidget;
    auto *form = new QFormLayout(props);
    m_what = new QLabel;
    form->addRow(m_what);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("edtname"));
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("edttext"));
    m_text->setToolTip(QStringLiteral("数据字段写作 [frxsum.\"xs_no\"]，合计 [SUM(<frxmx.\"xsjine\">)]，页码 [Page#] / [TotalPages#]，日期 [Date]，行号 [Line#]"));
    m_x = mmBox("edtx");
    m_y = mmBox("edty");
    m_w = mmBox("edtw");
    m_h = mmBox("edth");
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(QStringLiteral("edtsize"));
    m_size->setRange(4, 72);
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_bold->setObjectName(QStringLiteral("chcbold"));
    m_frame = new QCheckBox(QStringLiteral("边框"));
    m_frame->setObjectName(QStringLiteral("chcframe"));
    m_align = new QComboBox;
    m_align->setObjectName(QStringLiteral("cbalign"));
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_decimals = new QSpinBox;
    m_decimals->setObjectName(QStringLiteral("edtdecimals"));
    // The value -1 shows the special text, matching Item::decimals, where -1 leaves numbers as
    // they are.
    m_decimals->setRange(-1, 6);
    m_decimals->setSpecialValueText(QStringLiteral("原样"));
    m_bandHeight = mmBox("edtbandheight");
    m_dataset = new QLineEdit;
    m_dataset->setObjectName(QStringLiteral("edtdataset"));
    form->addRow(QStringLiteral("名称："), m_name);
    form->addRow(QStringLiteral("内容："), m_text);
    form->addRow(QStringLiteral("左："), m_x);
    form->addRow(QStringLiteral("上："), m_y);
    form->addRow(QStringLiteral("宽："), m_w);
    form->addRow(QStringLiteral("高："), m_h);
    form->addRow(QStringLiteral("字号："), m_size);
    form->addRow(QStringLiteral("对齐："), m_align);
    form->addRow(QStringLiteral("小数位："), m_decimals);
    form->addRow(m_bold);
    form->addRow(m_frame);
    form->addRow(QStringLiteral("区域高度："), m_bandHeight);
    form->addRow(QStringLiteral("数据集："), m_dataset);

    // Text and number fields apply on editingFinished rather than on each keystroke; each apply
    // rebuilds the whole scene.
    for (QLineEdit *e : {m_name, m_text, m_dataset})
        connect(e, &QLineEdit::editingFinished, this, &ReportDesigner::applyProperties);
    for (QDoubleSpinBox *b : {m_x, m_y, m_w, m_h, m_size, m_bandHeight})
        connect(b, &QDoubleSpinBox::editingFinished, this, &ReportDesigner::applyProperties);
    connect(m_decimals, &QSpinBox::editingFinished, this, &ReportDesigner::applyProperties);
    // Check boxes and the alignment combo apply at once. showProperties sets them while m_loading
    // is true, so loading a selection does not write back.
    for (QCheckBox *c : {m_bold, m_frame})
        connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
    connect(m_align, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);

    auto *tools = new QHBoxLayout;
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        tools->addWidget(b);
        return b;
    };
    connect(button("btnaddtext", QStringLiteral("添加文本")), &QPushButton::clicked, this, &ReportDesigner::addTextItem);
    connect(button("btndelete", QStringLiteral("删除")), &QPushButton::clicked, this, &ReportDesigner::deleteSelected);
    connect(button("btnpreview", QStringLiteral("预览")), &QPushButton::clicked, this,
            [this] { (void)DocumentPrinter::output(previewPages(), this, DocumentPrinter::Target::Preview, windowTitle()); });
    tools->addStretch();
    connect(button("btnclose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QDialog::accept);

    auto *split = new QSplitter;
    split->addWidget(m_view);
    split->addWidget(props);
    split->setStretchFactor(0, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    auto *hint = new QLabel(QStringLiteral("拖动移动，拖动右下角改变大小；方向键微调（Shift 加大步长），Delete 删除。"));
    hint->setStyleSheet(QStringLiteral("color: gray"));
    layout->addWidget(hint);

    // Keys on the canvas: arrows nudge the selected object, Shift+arrows move it further.
    const struct
    {
        QKeySequence key;
        double dx, dy;
    } nudges[] = {{Qt::Key_Left, -0.25, 0}, {Qt::Key_Right, 0.25, 0}, {Qt::Key_Up, 0, -0.25}, {Qt::Key_Down, 0, 0.25},
                  {Qt::SHIFT | Qt::Key_Left, -2, 0}, {Qt::SHIFT | Qt::Key_Right, 2, 0},
                  {Qt::SHIFT | Qt::Key_Up, 0, -2}, {Qt::SHIFT | Qt::Key_Down, 0, 2}};
    // Steps are in millimetres: 0.25 mm matches the quarter-millimetre snap of itemDropped, and
    // Shift moves 2 mm.
    for (const auto &n : nudges) {
        auto *shortcut = new QShortcut(n.key, m_view);
        // These shortcuts fire only while the canvas or its children have focus, so arrow keys in
        // the form fields keep their usual meaning.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const double dx = n.dx, dy = n.dy;
        connect(shortcut, &QShortcut::activated, this, [this, dx, dy] { moveSelected(dx, dy); });
    }
    auto *del = new QShortcut(QKeySequence::Delete, m_view);
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, &ReportDesigner::deleteSelected);

    // Draws the template first; select(-1, -1) then disables the form until something is picked.
    rebuild();
    select(-1, -1);
}

// Deletes every scene item, including the canvas item that reported a change, and redraws from
// m_template. m_bandAreas is rebuilt in step and holds each area in scene coordinates for
// itemDropped.
void ReportDesigner::rebuild()
{
    m_scene->clear();
    m_bandAreas.clear();
    // Uses the printable width, e.g. 210 − 10 − 10 = 190 mm → 760 px.
    const double width = (m_template.pageWidth - m_template.marginLeft - m_template.marginRight) * kScale;
    double y = 0;
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const Report::Band &band = m_template.bands.at(b);
        auto *caption = m_scene->addSimpleText(bandTitle(band));
        caption->setPos(0, y);
        caption->setBrush(QColor(60, 60, 120));
        y += kBandCaption;
        auto *area = new BandArea(this, b, QRectF(0, 0, width, band.height * kScale));
        area->setPos(0, y);
        // A band area is tinted only when its band is selected with no item.
        area->setBrush(b == m_band && m_item < 0 ? QColor(255, 255, 220) : Qt::white);
        area->setPen(QPen(QColor(120, 120, 120)));
        m_scene->addItem(area);
        m_bandAreas << QRectF(0, y, width, band.height * kScale);
        for (int i = 0; i < band.items.size(); ++i) {
            auto *item = new CanvasItem(this, b, i, band.items.at(i), area);
            if (b == m_band && i == m_item)
                item->setSelected(true);
        }
        // Leaves a 6 px gap before the next band's caption.
        y += band.height * kScale + 6;
    }
    // Adds a 10 px margin around the drawn content.
    m_scene->setSceneRect(QRectF(-10, -10, width + 20, y + 20));
}

// Changes only the selection and the form; the canvas highlight is not redrawn until the next
// rebuild.
void ReportDesigner::select(int band, int item)
{
    m_band = band;
    m_item = item;
    showProperties();
}

void ReportDesigner::showProperties()
{
    // m_loading stops the setValue and setChecked calls below from calling applyProperties, which
    // would write half-loaded values into the template.
    m_loading = true;
    const bool hasBand = m_band >= 0 && m_band < m_template.bands.size();
    const bool hasItem = hasBand && m_item >= 0 && m_item < m_template.bands.at(m_band).items.size();
    // Item fields are enabled only when an item is selected; the band fields whenever a band is.
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_text, m_x, m_y, m_w, m_h, m_size, m_bold, m_frame, m_align, m_decimals})
        w->setEnabled(hasItem);
    m_bandHeight->setEnabled(hasBand);
    m_dataset->setEnabled(hasBand);
    if (hasBand) {
        const Report::Band &b = m_template.bands.at(m_band);
        m_bandHeight->setValue(b.height);
        m_dataset->setText(b.dataset);
        m_what->setText(hasItem ? QStringLiteral("所选对象（%1）").arg(bandTitle(b)) : QStringLiteral("所选区域：") + bandTitle(b));
    } else {
        m_what->setText(QStringLiteral("请选择区域或对象"));
    }
    if (hasItem) {
        const Report::Item &i = m_template.bands.at(m_band).items.at(m_item);
        m_name->setText(i.name);
        m_text->setText(i.text);
        m_x->setValue(i.rect.x());
        m_y->setValue(i.rect.y());
        m_w->setValue(i.rect.width());
        m_h->setValue(i.rect.height());
        m_size->setValue(i.font.size);
        m_bold->setChecked(i.font.bold);
        m_frame->setChecked(i.frame);
        m_align->setCurrentIndex(int(i.align));
        m_decimals->setValue(i.decimals);
    }
    m_loading = false;
}

void ReportDesigner::applyProperties()
{
    // Writes the band fields and the item fields back from the form, so the form must hold the
    // current selection's values before any field fires.
    if (m_loading || m_band < 0 || m_band >= m_template.bands.size())
        return;
    Report::Band &b = m_template.bands[m_band];
    b.height = m_bandHeight->value();
    // The data set and item name are trimmed; the item text is stored exactly as typed.
    b.dataset = m_dataset->text().trimmed();
    if (m_item >= 0 && m_item < b.items.size()) {
        Report::Item &i = b.items[m_item];
        i.name = m_name->text().trimmed();
        i.text = m_text->text();
        i.rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
        i.font.size = m_size->value();
        i.font.bold = m_bold->isChecked();
        i.frame = m_frame->isChecked();
        // The combo's index order matches Align: Left, Center, Right.
        i.align = Report::Align(m_align->currentIndex());
        i.decimals = m_decimals->value();
    }
    // Redraws the canvas and leaves the form as it is.
    rebuild();
}

void ReportDesigner::addTextItem()
{
    // With no valid band selected, the text goes into the first band; an empty template first gets
    // a 20 mm report-title band.
    if (m_band < 0 || m_band >= m_template.bands.size())
        m_band = 0;
    if (m_template.bands.isEmpty()) {
        Report::Band b;
        b.kind = Report::Band::Kind::ReportTitle;
        b.height = 20;
        m_template.bands << b;
    }
    Report::Item i;
    // The new item is 40 mm wide and 6 mm high, or as high as the band if that is lower; e.g. in a
    // 4 mm band it is 4 mm high.
    i.rect = QRectF(0, 0, 40, qMin(6.0, m_template.bands[m_band].height));
    i.text = QStringLiteral("文本");
    m_template.bands[m_band].items << i;
    // Selects the new item so the form shows it.
    m_item = int(m_template.bands[m_band].items.size()) - 1;
    rebuild();
    showProperties();
    // Focuses and selects the placeholder text, so typing replaces it.
    m_text->setFocus();
    m_text->selectAll();
}

void ReportDesigner::deleteSelected()
{
    if (m_band < 0 || m_band >= m_template.bands.size() || m_item < 0 || m_item >= m_template.bands[m_band].items.size())
        return;
    m_template.bands[m_band].items.removeAt(m_item);
    // Keeps the band selected; the form then shows the band alone.
    m_item = -1;
    rebuild();
    showProperties();
}

void ReportDesigner::moveSelected(double dx, double dy)
{
    if (m_band < 0 || m_item < 0 || m_item >= m_template.bands[m_band].items.size())
        return;
    QRectF &r = m_template.bands[m_band].items[m_item].rect;
    // Moves the item in millimetres; clampToBand then keeps it inside the band, so a 40 mm item at
    // x = 0 nudged left by 0.25 mm stays at 0.
    r.moveTo(r.x() + dx, r.y() + dy);
    clampToBand(m_band, r);
    rebuild();
    showProperties();
}

// Stores a rectangle given in band-relative millimetres as it is, with no clamping, and selects
// that item.
void ReportDesigner::itemGeometryChanged(int band, int item, const QRectF &rect)
{
    if (band < 0 || band >= m_template.bands.size() || item < 0 || item >= m_template.bands[band].items.size())
        return;
    m_template.bands[band].items[item].rect = rect;
    m_band = band;
    m_item = item;
    // Rebuilt after the mouse event has finished with the canvas item.
    QMetaObject::invokeMethod(this, [this] {
        rebuild();
        showProperties();
    }, Qt::QueuedConnection);
}

// Caps the width at the printable width. It limits left to 0 … width − item width and top to 0 …
// band height − item height, or 0 when the item is taller. Height is not reduced, so a taller item
// sits at the top and overhangs. Example: printable 190 mm, band 8 mm, a 10 × 12 mm item at (185,
// 3) moves to (180, 0).
void ReportDesigner::clampToBand(int band, QRectF &r) const
{
    const double width = m_template.pageWidth - m_template.marginLeft - m_template.marginRight;
    const double height = m_template.bands.at(band).height;
    r.setWidth(qMin(r.width(), width));
    r.moveLeft(qBound(0.0, r.x(), width - r.width()));
    r.moveTop(qBound(0.0, r.y(), qMax(0.0, height - r.height())));
}

void ReportDesigner::itemDropped(int band, int item, const QRectF &sceneRect)
{
    // Gives up when m_bandAreas no longer matches the bands, because the target lookup below
    // depends on it.
    if (band < 0 || band >= m_template.bands.size() || item < 0 || item >= m_template.bands[band].items.size() ||
        m_bandAreas.size() != m_template.bands.size())
        return;
    // The band under the item's top edge; above the first or below the last, the nearest one.
    int target = 0;
    // Areas come in increasing y, and each band whose caption top is at or above the item's top
    // replaces target, so the last one wins. With two 8 mm bands, the areas start at 16 px and 70
    // px, so band 1's threshold is 54 px. A top at 50 px picks band 0; a top at 60 px picks band 1
    // and is clamped to its top.
    for (int b = 0; b < m_bandAreas.size(); ++b)
        if (sceneRect.top() >= m_bandAreas.at(b).top() - kBandCaption)
            target = b;
    const QRectF area = m_bandAreas.at(target);
    // Snap to a quarter millimetre.
    auto mm = [](double px) { return qRound(px / kScale * 4) / 4.0; };
    QRectF r(mm(sceneRect.left() - area.left()), mm(sceneRect.top() - area.top()), mm(sceneRect.width()), mm(sceneRect.height()));
    clampToBand(target, r);
    // A move to another band appends the item there, making it that band's last item; later items
    // in the old band shift down one index.
    if (target != band) {
        Report::Item moved = m_template.bands[band].items.takeAt(item);
        moved.rect = r;
        m_template.bands[target].items << moved;
        item = int(m_template.bands[target].items.size()) - 1;
        band = target;
    } else {
        m_template.bands[band].items[item].rect = r;
    }
    m_band = band;
    m_item = item;
    // Rebuilt after the mouse event has finished with the canvas item.
    QMetaObject::invokeMethod(this, [this] {
        rebuild();
        showProperties();
    }, Qt::QueuedConnection);
}

// Lays out the current, unsaved edits with the sample data sets given at construction.
QList<Report::Page> ReportDesigner::previewPages() const { return Report::layout(m_template, m_samples); }
