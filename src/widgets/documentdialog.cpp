/*
 * Builds the completion dialog that document kinds share. The constructor lays out a caption, a
 * header grid built from the shape's fields, an editable or fixed line grid and a button row, and
 * remembers the invoice-type box and rate field it creates. Choosing an invoice type reads its
 * rate from fplbxx and asks the subclass's invoiceTypeChosen for the totals line; deleting a line
 * clears that choice. finish runs check, the question and the subclass's complete, and the number
 * it returns switches the dialog to its completed state, which every editing path tests. print and
 * preview both go through printJob and catch its SqlError.
 */
#include "widgets/documentdialog.h"

#include "core/connection.h"
#include "core/documentnumbers.h"
#include "core/money.h"
#include "core/prompt.h"
#include "printing/ui/documentprinter.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DocumentDialog::DocumentDialog(Shape shape, QWidget *parent) : QDialog(parent), m_shape(std::move(shape))
{
    setWindowTitle(m_shape.title);
    resize(960, 580);
    // An empty heading falls back to the window title, so the big caption always shows something.
    auto *caption = new QLabel(m_shape.heading.isEmpty() ? m_shape.title : m_shape.heading);
    caption->setObjectName(QStringLiteral("labtitle"));
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    caption->setFont(big);
    caption->setAlignment(Qt::AlignCenter);

    // The number: a held document's own, or a provisional one, drawn again at completion.
    QString number = m_shape.number;
    // A prefix marks a new document: the next number is read for display only. If that read throws
    // SqlError, the shape's own number stays, which may be empty. finish later replaces it with
    // the number complete() returns.
    if (!m_shape.prefix.isEmpty()) {
        try {
            number = DocumentNumbers::next(Connection::database(), m_shape.prefix);
        } catch (const SqlError &) {
        }
    }
    m_numberField = FormGrid::readOnly(number, m_shape.numberName);
    // The number is always the first cell of the header grid, and the shape's header fields follow
    // in their given order.
    QList<QPair<QString, QWidget *>> fields = {{m_shape.numberCaption, m_numberField}};
    for (const Field &f : m_shape.header) {
        QWidget *w = nullptr;
        switch (f.kind) {
        case Field::Shown:
        // Shown and TaxRate both become read-only line edits. Only a TaxRate edit is kept, so
        // chooseInvoiceType can write the rate into it; with several TaxRate fields the last one
        // is kept.
        case Field::TaxRate: {
            QLineEdit *e = FormGrid::readOnly(f.value, f.name);
            if (f.kind == Field::TaxRate)
                m_rateField = e;
            w = e;
            break;
        }
        case Field::Custom:
            w = f.make();
            // The field's name overrides any object name that make gave the widget, so field() and
            // text() find it by that name.
            w->setObjectName(QString::fromLatin1(f.name));
            break;
        case Field::Text: {
            auto *e = new QLineEdit(f.value);
            e->setObjectName(QString::fromLatin1(f.name));
            w = e;
            break;
        }
        case Field::List:
        case Field::EditableList:
        // All three list kinds share one combo box, and only EditableList lets the user type.
        case Field::InvoiceType: {
            auto *c = new QComboBox;
            c->setObjectName(QString::fromLatin1(f.name));
            c->setEditable(f.kind == Field::EditableList);
            c->setMinimumWidth(120);
            // Items are gathered in this order: the fixed items, then itemsFrom's, then for
            // InvoiceType each fplb of fplbxx in id order, trimmed.
            QStringList items = f.items;
            try {
                if (f.itemsFrom)
                    items << f.itemsFrom();
                if (f.kind == Field::InvoiceType) {
                    // The box is recorded as the invoice box before the query runs, so it stays
                    // the invoice box even when the query throws. A SqlError only stops the
                    // gathering, and the items already gathered are still added below.
                    m_invoice = c;
                    for (const QVariantList &r : Sql::rows(Connection::database(), QStringLiteral("SELECT fplb FROM fplbxx ORDER BY id")))
                        items << r.at(0).toString().trimmed();
                }
            } catch (const SqlError &) {
            }
            c->addItems(items);
            // A fixed list selects f.value's position, or index -1 (blank) when f.value is not
            // among the items. An editable list starts unselected and shows f.value as typed text.
            c->setCurrentIndex(f.kind == Field::EditableList ? -1 : int(items.indexOf(f.value)));
            if (f.kind == Field::EditableList)
                c->setCurrentText(f.value);
            w = c;
            break;
        }
        }
        // Widgets are keyed by name. A repeated name replaces the earlier widget here, although
        // both stay in the grid.
        m_fields.insert(QString::fromLatin1(f.name), w);
        fields << qMakePair(f.caption, w);
    }

    m_lines = new LinesModel(m_shape.columns, this);
    m_lines->setRows(m_shape.rows);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setupLines(m_grid, m_lines);
    // With fixedLines the grid cannot be edited and gets no delete action at all.
    if (m_shape.fixedLines) {
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
        // The line-delete action: context menu and the Delete key.
        auto *remove = new QAction(m_shape.deleteCaption, this);
        remove->setObjectName(QStringLiteral("mndelete"));
        // WidgetShortcut makes Delete act only while the grid has focus, so Delete in a header
        // edit never removes a line.
        remove->setShortcut(QKeySequence::Delete);
        remove->setShortcutContext(Qt::WidgetShortcut);
        connect(remove, &QAction::triggered, this, &DocumentDialog::removeCurrent);
        // ActionsContextMenu turns the grid's actions, here the single delete action, into its
        // right-click menu.
        m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_grid->addAction(remove);
    }

    m_totals = new QLabel;
    m_totals->setObjectName(QStringLiteral("labtotals"));
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_totals, 1);
    m_complete = new QPushButton(m_shape.completeCaption);
    m_complete->setObjectName(QStringLiteral("btncomplete"));
    m_reprint = new QPushButton(QStringLiteral("重新打印"));
    m_reprint->setObjectName(QStringLiteral("btnreprint"));
    // Reprint and preview stay hidden until finish completes the document.
    m_reprint->hide();
    m_preview = new QPushButton(QStringLiteral("预览"));
    m_preview->setObjectName(QStringLiteral("btnpreview"));
    m_preview->hide();
    m_cancel = new QPushButton(m_shape.cancelCaption);
    m_cancel->setObjectName(QStringLiteral("btncancel"));
    for (QPushButton *b : {m_complete, m_reprint, m_preview, m_cancel}) {
        // Without auto-default, Enter in a header field does not press one of these buttons.
        b->setAutoDefault(false);
        m_buttons->addWidget(b);
    }
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(caption);
    m_layout->addLayout(FormGrid::rows(fields, m_shape.perRow));
    m_layout->addWidget(m_grid, 1);
    m_layout->addLayout(m_buttons);
    m_complete->setShortcut(QKeySequence(Qt::Key_F12));
    m_complete->setToolTip(QStringLiteral("F12"));
    connect(m_complete, &QPushButton::clicked, this, &DocumentDialog::finish);
    connect(m_reprint, &QPushButton::clicked, this, &DocumentDialog::reprint);
    connect(m_preview, &QPushButton::clicked, this, &DocumentDialog::preview);
    // Once completed, closing counts as accepted; before completion it rejects, so the caller can
    // tell a booked document from an abandoned one.
    connect(m_cancel, &QPushButton::clicked, this, [this] { completed() ? accept() : reject(); });
    // activated fires only on the user's choice, not on the setCurrentIndex calls made in
    // construction or in clearInvoiceType.
    if (m_invoice)
        connect(m_invoice, &QComboBox::activated, this, &DocumentDialog::chooseInvoiceType);
    // The cursor starts in the first field that takes input.
    for (const Field &f : m_shape.header)
        if (f.kind != Field::Shown && f.kind != Field::TaxRate) {
            // Focus goes to the first header field that takes input (Text, a list, or Custom). If
            // there is none, no focus is set.
            field(f.name)->setFocus();
            break;
        }
}

// An unknown name gives nullptr, QHash::value's default.
QWidget *DocumentDialog::field(const char *name) const { return m_fields.value(QString::fromLatin1(name)); }

QString DocumentDialog::text(const char *name) const
{
    QWidget *w = field(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    // Any other widget kind, such as a Custom widget that is neither an edit nor a list, and any
    // unknown name give an empty string.
    return {};
}

QString DocumentDialog::invoiceType() const
{
    // A blank selection (index -1) reads as no type even though the box has items, and so does a
    // dialog without an invoice box.
    return m_invoice && m_invoice->currentIndex() >= 0 ? m_invoice->currentText() : QString();
}

void DocumentDialog::setTotals(const QString &text) { m_totals->setText(text); }

QString DocumentDialog::totals() const { return m_totals->text(); }

QPushButton *DocumentDialog::addButton(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    // Each new button goes just left of the completion button, so own buttons appear in the order
    // they were added. m_own lets finish disable them.
    m_buttons->insertWidget(m_buttons->indexOf(m_complete), b);
    m_own << b;
    return b;
}

// Each panel goes just above the button row, below the grid and below any panel added earlier.
void DocumentDialog::addPanel(QWidget *panel) { m_layout->insertWidget(m_layout->indexOf(m_buttons), panel); }

void DocumentDialog::chooseInvoiceType(int index)
{
    // After completion the type and rate are frozen, and a negative index is ignored.
    if (!m_invoice || index < 0 || completed())
        return;
    // Setting the index lets a direct call from a document act the same as the user's pick.
    m_invoice->setCurrentIndex(index);
    // The rate is fplbxx's shl for the chosen type's text. For example, a shl of 0.13 is shown in
    // the rate field through Quantity::text and passed to invoiceTypeChosen.
    m_rate = Sql::value(Connection::database(), QStringLiteral("SELECT shl FROM fplbxx WHERE fplb = ?"),
                        {m_invoice->itemText(index)}, 0)
                 .toDouble();
    if (m_rateField)
        m_rateField->setText(Quantity::text(m_rate));
    setTotals(invoiceTypeChosen(m_rate));
}

void DocumentDialog::clearInvoiceType()
{
    // Index -1 makes invoiceType() empty, so the default check refuses completion until a type is
    // chosen again.
    if (m_invoice)
        m_invoice->setCurrentIndex(-1);
    if (m_rateField)
        m_rateField->clear();
    m_rate = 0;
    setTotals(QString());
}

void DocumentDialog::removeCurrent()
{
    // Nothing happens after completion, or when GridView reports that no line was removed.
    if (completed() || !GridView::removeCurrentLine(m_grid, m_lines))
        return;
    // With an invoice type it is chosen again; without one the totals follow the lines.
    if (m_invoice)
        clearInvoiceType();
    else
        setTotals(invoiceTypeChosen(m_rate));
    // This runs after the totals update, so the dialog closes as rejected only when the removed
    // line was the last one.
    if (m_shape.closeWhenEmpty && m_lines->rowCount() == 0)
        reject();
}

QString DocumentDialog::check()
{
    // Lines are checked before the party and the invoice type, and those two share the single
    // partyMissing message.
    if (m_lines->rowCount() == 0)
        return QStringLiteral("请输入配件信息。");
    if ((m_shape.partyName && text(m_shape.partyName).trimmed().isEmpty()) || invoiceType().isEmpty())
        return m_shape.partyMissing;
    return {};
}

void DocumentDialog::finish()
{
    // This guard keeps a second F12 or click from booking the same document again.
    if (completed())
        return;
    const QString problem = check();
    if (!problem.isEmpty()) {
        Prompt::warning(problem);
        return;
    }
    // The question is asked only after check passes, and complete() runs only after the user
    // confirms.
    if (!Prompt::confirm(m_shape.question))
        return;
    const Completion c = complete();
    // On failure the dialog stays editable, with its provisional number and the lines untouched.
    if (!c.ok) {
        Prompt::warning(c.message);
        return;
    }
    // A non-empty m_number is what completed() tests, so from here every guard in the dialog
    // treats it as booked.
    m_number = c.number;
    m_numberField->setText(m_number); // the final number replaces the provisional one
    // Completed: nothing here can book it again.
    m_complete->setEnabled(false);
    for (QPushButton *b : m_own)
        b->setEnabled(false);
    m_reprint->show();
    m_preview->show();
    m_cancel->setText(QStringLiteral("关闭"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The signal is sent before the print question, so listeners learn of the completion whether
    // or not printing follows or succeeds.
    Q_EMIT documentCompleted(m_number);
    // If the user declines printing the dialog closes as accepted. If printing fails it stays open
    // in the completed state.
    if (Prompt::confirmWarning(QStringLiteral("是否打印?")) && !print())
        return; // stays open, completed: reprint, preview or close
    accept();
}

bool DocumentDialog::print()
{
    PrintJob job;
    try {
        // printJob may throw SqlError while reading the stored document; that case is reported and
        // counts as not printed.
        job = printJob();
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("打印失败：单据读取失败。"));
        return false;
    }
    return DocumentPrinter::printOrOfferPreview(job.templateName, job.data, job.texts, this);
}

void DocumentDialog::preview()
{
    if (!completed())
        return;
    try {
        const PrintJob job = printJob();
        // Preview failures are shown but do not change the dialog's state.
        const Outcome o = DocumentPrinter::print(job.templateName, job.data, job.texts, this, DocumentPrinter::Target::Preview);
        if (!o.ok)
            Prompt::information(o.message);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("打印失败：单据读取失败。"));
    }
}

void DocumentDialog::reprint()
{
    // print's result is ignored here: the dialog stays open either way.
    if (completed())
        print();
}
