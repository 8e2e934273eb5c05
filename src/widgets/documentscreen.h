#pragma once

#include <QWidget>

// A tab page that gathers a document's lines before its dialog completes it. What was entered
// is kept until the user lets it go: closing the page, or discarding the lines, asks first.
class DocumentScreen : public QWidget
{
    Q_OBJECT
public:
    // `discardQuestion`: "确定作废此入库单吗？" and the like.
    explicit DocumentScreen(QString discardQuestion, QWidget *parent = nullptr);

    virtual bool holdsUnsavedWork() const = 0;
    // True when there is nothing to lose or the user said to let it go.
    bool mayDiscard();

    // Any open document screen below `top` holding unsaved work.
    static bool anyUnsaved(const QWidget *top);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_question;
};
