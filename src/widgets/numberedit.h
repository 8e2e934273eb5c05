#pragma once

#include <QLineEdit>

// A number field as the shop types it: digits and one "." (optionally at most `decimals`
// after it); "0" is cleared on entering the field and an empty field shows "0" on leaving.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(int decimals = -1, QWidget *parent = nullptr);
    double value() const { return text().toDouble(); }
    void setValue(double v);
    // An amount of money, shown as the money formatter writes it.
    void setAmount(double v);
    // The text reads as a number ("" counts as 0); ".", "-" or "1e5" do not.
    bool isNumber() const;
    // A dialog's confirmation first: the first field open for typing whose text is no number is
    // said ("请输入正确的数字。"), focused and selected, and false returned; nothing is taken.
    static bool allNumbers(QWidget *dialog);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};
