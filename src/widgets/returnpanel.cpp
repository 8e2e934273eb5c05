/*
 * Builds the shared layout of a return screen and the editor for one return line. ReturnPanel
 * stacks the tool bar, the search conditions, the found rows and the pending lines. The found rows
 * are either its own RowsModel grid or a widget the screen supplies. listed, append and
 * removeCurrent then work only on the pending LinesModel. ReturnLineDialog lays out the read-only
 * rows it is given, such as those from partRows, above a quantity editor and a price editor.
 */
#include "widgets/returnpanel.h"

#include "core/prompt.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

ReturnPanel::ReturnPanel(const Shape &shape, std::function<void()> open, QWidget *parent) : QWidget(parent)
{
    auto *foundBox = new QGroupBox(shape.foundCaption);
    auto *foundLayout = new QVBoxLayout(foundBox);
    // With a foundWidget, m_found and m_foundGrid stay nullptr. found() and foundGrid() then
    // return nullptr, and no double click or Enter runs open.
    if (shape.foundWidget) {
        foundLayout->addWidget(shape.foundWidget);
    } else {
        m_found = new RowsModel(shape.foundColumns, this);
        m_foundGrid = new QTableView;
        m_foundGrid->setObjectName(QString::fromLatin1(shape.foundGridName));
        GridView::setup(m_foundGrid, m_found);
        foundLayout->addWidget(m_foundGrid);
        if (!shape.hint.isEmpty())
            foundLayout->addWidget(new QLabel(shape.hint));
        // open is captured by value, so the handler keeps its own copy after the constructor
        // returns; double click and Enter both run it.
        connect(m_foundGrid, &QTableView::doubleClicked, this, [open] { open(); });
        onEnter(m_foundGrid, open);
    }
    m_pending = new LinesModel(shape.lineColumns, this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QString::fromLatin1(shape.lineGridName));
    GridView::setupLines(m_lineGrid, m_pending);
    auto *linesBox = new QGroupBox(shape.linesCaption);
    (new QVBoxLayout(linesBox))->addWidget(m_lineGrid);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shape.tools);
    // A screen's own conditions layout takes priority, and conditionFields is then ignored.
    if (shape.conditions) {
        layout->addLayout(shape.conditions);
    } else {
        auto *conditions = new QGroupBox(QStringLiteral("查询条件"));
        conditions->setLayout(FormGrid::rows(shape.conditionFields, 4));
        layout->addWidget(conditions);
    }
    // Stretch factors 3 and 2 give the found box three fifths of the spare height and the pending
    // lines two fifths.
    layout->addWidget(foundBox, 3);
    layout->addWidget(linesBox, 2);
}

QLineEdit *ReturnPanel::searchField(const char *name, QObject *context, std::function<void()> search)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    QObject::connect(e, &QLineEdit::returnPressed, context, std::move(search));
    return e;
}

ReturnPanel::Listed ReturnPanel::listed(const QString &pjcode, const QString &parea, int kfcode, const QString &quantity) const
{
    Listed out;
    // Code and origin are compared trimmed, so padded values still match. Every matching line adds
    // its quantity field: two lines holding 2 and 3 give 5. sameRow turns true as soon as any
    // match has the same kfcode.
    for (const QVariantMap &p : m_pending->rows()) {
        if (p.value(QStringLiteral("pjcode")).toString().trimmed() != pjcode.trimmed() ||
            p.value(QStringLiteral("parea")).toString().trimmed() != parea.trimmed())
            continue;
        out.sameRow = out.sameRow || p.value(QStringLiteral("kfcode")).toInt() == kfcode;
        out.quantity += p.value(quantity).toDouble();
    }
    return out;
}

void ReturnPanel::append(const QVariantMap &line)
{
    m_pending->append(line);
    // The appended line becomes the current row of the line grid.
    m_lineGrid->setCurrentIndex(m_pending->index(m_pending->rowCount() - 1, 0));
}

bool ReturnPanel::removeCurrent(const QString &question)
{
    const int row = m_lineGrid->currentIndex().row();
    // With no current line (row -1), it returns false without asking. A declined question also
    // returns false, the same answer as a removal that leaves lines behind.
    if (row < 0 || !Prompt::confirm(question))
        return false;
    m_pending->removeAt(row);
    return m_pending->rowCount() == 0;
}

ReturnLineDialog::ReturnLineDialog(const Shape &shape, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(shape.objectName));
    setWindowTitle(shape.title);
    auto *form = new QFormLayout;
    for (const auto &[caption, field] : shape.shown)
        form->addRow(caption, field);
    // Quantity starts at 0 and price at the shape's price; priceFixed leaves the price visible but
    // not editable.
    m_qty = new NumberEdit;
    m_qty->setObjectName(QStringLiteral("edtqty"));
    m_qty->setValue(0);
    m_price = new NumberEdit;
    m_price->setObjectName(QStringLiteral("edtprice"));
    m_price->setValue(shape.price);
    m_price->setReadOnly(shape.priceFixed);
    form->addRow(shape.quantityCaption, m_qty);
    form->addRow(shape.priceCaption, m_price);
    // The button that finishEntryDialog returns accepts the dialog when clicked.
    connect(finishEntryDialog(this, form, {m_qty, m_price}), &QPushButton::clicked, this, &QDialog::accept);
}

QList<QPair<QString, QWidget *>> ReturnLineDialog::partRows(const QVariantMap &line)
{
    QList<QPair<QString, QWidget *>> out;
    // The rows come in this fixed order, each value trimmed and shown read-only, with the field
    // name passed along to FormGrid::readOnly.
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"kfname", "配件仓库："}, {"chexi", "配件车系："}, {"chexing", "配件车型："}, {"pjcode", "配件编号："},
             {"pjname", "配件名称："}, {"parea", "配件产地："}, {"units", "单位："}})
        out.append({QString::fromUtf8(caption),
                    FormGrid::readOnly(line.value(QString::fromLatin1(field)).toString().trimmed(), field)});
    return out;
}
