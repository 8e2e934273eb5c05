#pragma once

#include "core/documenttotals.h"
#include "core/result.h"
#include "printing/reportlayout.h"
#include "widgets/linesmodel.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The shape of every document dialog. A document describes itself (header fields, line
// columns, captions) and supplies its completion and its print job; the shape builds the header
// grid, the line grid with its delete key and context action, the invoice type with its tax
// rate, the totals line, the provisional number replaced by the final one, and the completed
// state in which the dialog only reprints and closes, so a document can never be booked twice.
class DocumentDialog : public QDialog
{
    Q_OBJECT
public:
    struct Field
    {
        // InvoiceType: the invoice types of fplbxx; TaxRate: the chosen type's rate, read-only.
        // Custom: the document's own widget, made by `make` (a party box).
        enum Kind { Shown, Text, List, EditableList, InvoiceType, TaxRate, Custom };
        QString caption;
        const char *name;
        Kind kind = Shown;
        QString value;
        QStringList items;
        std::function<QStringList()> itemsFrom = {}; // read when the dialog opens (a database error: none)
        std::function<QWidget *()> make = {};
    };
    struct Shape
    {
        QString title;
        QString heading;   // the big title over the header; empty: the title
        QString prefix;    // a new document's number prefix, drawn provisionally; empty: `number`
        QString number;    // the number of a held document
        QString numberCaption;
        const char *numberName = "edtno";
        QList<Field> header;
        int perRow = 3;
        QList<LinesModel::Column> columns;
        QList<QVariantMap> rows;
        QString deleteCaption = QStringLiteral("删除当前行配件");
        QString completeCaption = QStringLiteral("完成");
        QString cancelCaption = QStringLiteral("取消返回");
        QString question = QStringLiteral("确定完成吗？");
        bool closeWhenEmpty = false; // deleting the last line closes the dialog
        bool fixedLines = false;     // the lines were chosen in the window: none changed or removed here
        // Checked before the question: the party field (by name) and the invoice type must be
        // filled, else this message.
        const char *partyName = nullptr;
        QString partyMissing;
    };
    struct PrintJob
    {
        QString templateName;
        Report::DataSets data;
        QHash<QString, QString> texts;
    };

    DocumentDialog(Shape shape, QWidget *parent = nullptr);

    QWidget *field(const char *name) const;
    // The text of a header field (a line edit's or a list's current text).
    QString text(const char *name) const;
    LinesModel *lines() const { return m_lines; }
    QTableView *grid() const { return m_grid; }
    QString invoiceType() const;
    double taxRate() const { return m_rate; }
    void setTotals(const QString &text);
    QString totals() const;
    QString number() const { return m_number; }
    bool completed() const { return !m_number.isEmpty(); }
    QPushButton *completeButton() const { return m_complete; }
    // A button of the document's own, before the completion.
    QPushButton *addButton(const char *name, const QString &caption);
    // A panel of the document's own, below the lines.
    void addPanel(QWidget *panel);

    // The completion: checks, the question, the completion, the print question.
    void finish();
    void reprint();
    // The completed document in the print preview (from which it can be saved as PDF).
    void preview();
    // The line-delete action: asks, removes the current line, clears the invoice type.
    void removeCurrent();
    void chooseInvoiceType(int index);
    // Invoice type, rate and totals cleared: amounts changed, the type must be chosen again.
    void clearInvoiceType();

Q_SIGNALS:
    void documentCompleted(const QString &number);

protected:
    virtual Completion complete() = 0;
    // The template, data and texts of the completed document. May throw SqlError.
    virtual PrintJob printJob() = 0;
    // Checks before the question; the message to show, or empty. By default: lines, then the
    // party and the invoice type.
    virtual QString check();
    // The invoice type was chosen: apply the rate to the lines and return the totals line.
    // The totals line once the invoice type (rate) is chosen; a dialog without an invoice type
    // gives its totals line of the lines as they are.
    virtual QString invoiceTypeChosen(double rate) = 0;

private:
    // Prints; when it cannot, says why and offers the preview. False when it did not print.
    bool print();

    Shape m_shape;
    QHash<QString, QWidget *> m_fields;
    QComboBox *m_invoice = nullptr;
    QLineEdit *m_numberField, *m_rateField = nullptr;
    double m_rate = 0;
    LinesModel *m_lines;
    QTableView *m_grid;
    QLabel *m_totals;
    class QHBoxLayout *m_buttons;
    class QVBoxLayout *m_layout;
    QPushButton *m_complete, *m_reprint, *m_preview, *m_cancel;
    QList<QPushButton *> m_own; // the document's own buttons, off once it is completed
    QString m_number;
};
