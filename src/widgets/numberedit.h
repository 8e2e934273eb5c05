#pragma once

#include <QLineEdit>

// A number field as the shop types it: digits and one "." (optionally at most `decimals`
// after it); "0" is cleared on entering the field and an empty field shows "0" on leaving.
class NumberEdit : public QLineEdit
{
public:
    explicit NumberEdit(int decimals = -1, QWidget *parent = nullptr);
    double value() const { return text().toDouble(); }
    void setValue(double v);
    // An amount of money, shown as the money formatter writes it.
    void setAmount(double v);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};
