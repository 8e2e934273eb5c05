#pragma once

#include "widgets/linesmodel.h"
#include "core/result.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QPushButton;
class QTableView;

// The shape of every document dialog: header fields, the lines, the totals, and one "完成"
// that calls the document's completion. Once completed the dialog only reprints and closes, so a
// document can never be booked twice.
class DocumentDialog : public QDialog
{
    Q_OBJECT
public:
    DocumentDialog(const QString &title, QList<LinesModel::Column> columns, QWidget *parent = nullptr);

    QFormLayout *header() const { return m_header; }
    LinesModel *lines() const { return m_lines; }
    QTableView *grid() const { return m_grid; }
    void setTotals(const QString &text);
    QString number() const { return m_number; }
    bool completed() const { return !m_number.isEmpty(); }
    QPushButton *completeButton() const { return m_complete; }
    // A button of the document's own, before "完成".
    QPushButton *addButton(const char *name, const QString &caption);

    // "完成": the question, the completion, the print question.
    void finish();
    void reprint();

Q_SIGNALS:
    void documentCompleted(const QString &number);

protected:
    QString question = QStringLiteral("确定完成吗？");
    virtual Completion complete() = 0;
    // Prints the completed document; false when printing failed.
    virtual bool print() = 0;
    // Checks before the question; the message to show, or empty.
    virtual QString check() { return {}; }

private:
    QFormLayout *m_header;
    LinesModel *m_lines;
    QTableView *m_grid;
    QLabel *m_totals;
    class QHBoxLayout *m_buttons;
    QPushButton *m_complete, *m_reprint, *m_cancel;
    QString m_number;
};
