#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// The built-in calculator, for a desktop without one: an expression of + − × ÷ and brackets.
class Calculator : public QDialog
{
    Q_OBJECT
public:
    explicit Calculator(QWidget *parent = nullptr);
    // The value of an expression ("12.5*3+(4-1)/2"); false in *ok when it is none.
    static double evaluate(const QString &expression, bool *ok);

private:
    QLineEdit *m_input;
    QLabel *m_result;
};
