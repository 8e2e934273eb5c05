#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;

// 准备登陆……: picks the operator and checks his password. Rejected means: end the program.
class TXT_dlFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_dlFrm(QWidget *parent = nullptr);

    // False when the dialog cannot work (animation or operator list missing): the program ends.
    bool prepare();
    QStringList grantedCodes() const { return m_granted; }

private:
    void operatorPicked(int index);
    void login();

    QComboBox *m_operators;
    QLineEdit *m_password;
    QLabel *m_picture;
    QMovie *m_movie = nullptr;
    QStringList m_granted;
};
