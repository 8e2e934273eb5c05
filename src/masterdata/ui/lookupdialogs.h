#pragma once

#include "masterdata/lookuplists.h"
#include "masterdata/warehouses.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class RowsModel;

// The shared dialog of the small name tables: grid, fields, "增加", "删除", "退出".
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LookupDialog(const LookupList &list, QWidget *parent = nullptr);

    void refresh();
    void add();
    void removeCurrent();
    // The field widgets in order (QLineEdit, or QComboBox for a choice).
    QList<QWidget *> fields() const { return m_fields; }

private:
    void clearFields();
    QString fieldText(int i) const;

    LookupList m_list;
    RowsModel *m_model;
    QTableView *m_grid;
    QList<QWidget *> m_fields;
};

// 仓库信息管理: warehouses and their price bands.
class TJB_ckFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TJB_ckFrm(QWidget *parent = nullptr);

    void refresh();
    void nameLeft();
    void addBand();
    void startModify();
    void confirmModify();
    void removeCurrent();

private:
    WarehouseBand band() const;
    void resetFields();

    RowsModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_name, *m_start, *m_end, *m_wholesale, *m_retail, *m_requisition, *m_agent, *m_code;
    QPushButton *m_confirmModify;
    int m_editCode = 0;
    double m_editStart = 0;
};
