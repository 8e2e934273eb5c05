/*
 * Declares three operator dialogs: a list that reloads its RowsModel into a table and has private
 * add, modify and remove actions; an editor built in Add or Modify mode and filled through
 * setRecord; and a password-change dialog that overrides showEvent.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class RowsModel;

// 操作员信息: the operator list.
class TXT_czyFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_czyFrm(QWidget *parent = nullptr);
    void reload();

private:
    void addOperator();
    void modifyOperator();
    void removeOperator();

    RowsModel *m_model;
    QTableView *m_grid;
};

// 新增操作员: the operator editor, in add or modify mode.
class TXT_czyxzFrm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Add, Modify };
    explicit TXT_czyxzFrm(Mode mode, QWidget *parent = nullptr);
    void setRecord(const QString &xh, const QString &czy, const QString &bmmc, const QString &zwmc,
                   const QString &pjfd, const QString &remark);
    // Returns m_saved, which is false at construction and can change only through the dialog's own
    // members.
    bool saved() const { return m_saved; }

private:
    void confirm();
    void clearFields();

    Mode m_mode;
    bool m_saved = false;
    QString m_openedNo;
    QLineEdit *m_xh, *m_czy, *m_bmmc, *m_zwmc, *m_pjfd, *m_remark;
};

// 修改密码
class TXT_xgmmFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_xgmmFrm(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    QLineEdit *m_no, *m_name, *m_old, *m_new, *m_confirm;
};
