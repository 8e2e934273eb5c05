/*
 * Declares the 权限管理 dialog: operators beside checkable permission codes, whose checked codes
 * callers can read and set.
 */
#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// 权限管理: which codes each operator holds.
class TXT_qxFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_qxFrm(QWidget *parent = nullptr);

    QStringList checkedCodes() const;
    void setChecked(const QStringList &codes, bool checked);

private:
    void loadOperators();
    void operatorChosen();
    void setAll(bool checked);
    void partsOnly();
    void save();

    QTreeWidget *m_operators;
    QTreeWidget *m_entries;
};
