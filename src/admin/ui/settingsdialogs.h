#pragma once

#include <QComboBox>
#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

// 参数设置: the system settings a user may change.
class TXT_csszFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_csszFrm(QWidget *parent = nullptr);
    void load();
    void save();

private:
    QPushButton *colourButton(const QString &name);
    void setColour(QPushButton *button, const QString &text);

    QCheckBox *m_kcbj, *m_gxtx, *m_jhyfbj, *m_xsysbj, *m_jdjt, *m_tcbf;
    QButtonGroup *m_rksjfs;
    QComboBox *m_jzrq;
    QWidget *m_backupRow;
    QLineEdit *m_bflj, *m_tzts;
    QPushButton *m_dx, *m_zx, *m_jg, *m_dj, *m_yj, *m_zf;
};

// A drop-down that may refuse to open.
class GuardedCombo : public QComboBox
{
public:
    std::function<bool()> beforePopup;
    void showPopup() override
    {
        if (!beforePopup || beforePopup())
            QComboBox::showPopup();
    }
};

// 公司信息: the shop's own name, address and bank data.
class TXT_qyxxFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_qyxxFrm(QWidget *parent = nullptr);
    void load();
    void fetchCode();
    void save();
    // The cities of the chosen province; false (and a message) without one.
    bool fillCities();

private:
    QLineEdit *m_code, *m_name, *m_address, *m_phone, *m_fax, *m_post, *m_contact, *m_bank, *m_account, *m_tax;
    GuardedCombo *m_province, *m_city;
    QPushButton *m_fetch;
};
