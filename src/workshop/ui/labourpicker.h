#pragma once

#include <QDialog>
#include <QVariantMap>

#include <functional>

class QLineEdit;
class QTableView;
class RowsModel;
class NumberEdit;

// 维修项目选择: labour items for a target grid, given as a function that adds one (false when
// the item is on the grid already). The repair order and dispatch screens both use it.
class TWX_wxxmlbFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_wxxmlbFrm(std::function<bool(const QVariantMap &item)> add, QWidget *parent = nullptr);
    void refresh();
    // 项目选中 (stays open), 选中返回 (closes unless the item was on the grid already).
    bool take();
    void takeAndReturn();
    void addNew();
    RowsModel *list() const { return m_model; }

private:
    std::function<bool(const QVariantMap &)> m_add;
    QLineEdit *m_filter;
    RowsModel *m_model;
    QTableView *m_grid;
};

// 维修项目新增
class TWX_xmxzFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWX_xmxzFrm(QWidget *parent = nullptr);
    void confirm();

private:
    QLineEdit *m_code, *m_name;
    NumberEdit *m_hours;
};
