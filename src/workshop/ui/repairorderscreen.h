#pragma once

#include "workshop/repairorders.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <functional>

class LinesModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class RowsModel;

// 车辆查询: vehicles with their owners; "增加" adds one through the vehicle editor.
class TWX_clcxFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWX_clcxFrm(const QString &plate, QWidget *parent = nullptr);
    void refresh();
    // 确定: the current row; a vehicle without a plate gets one through the plate prompt first.
    void choose();
    void addVehicle();
    QVariantMap chosen() const { return m_chosen; }
    QLineEdit *filter(const char *name) const;
    RowsModel *list() const { return m_model; }
    QTableView *grid() const { return m_grid; }

private:
    QHash<QString, QLineEdit *> m_filters;
    RowsModel *m_model;
    QTableView *m_grid;
    QVariantMap m_chosen;
};

// 请输入车牌号: a plate for a vehicle that has none; 确定 writes it and takes the vehicle.
class TWX_wxdcpFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_wxdcpFrm(const QVariantMap &vehicle, QWidget *parent = nullptr);
    void confirm();
    QLineEdit *plate() const { return m_plate; }

private:
    qlonglong m_id;
    QLineEdit *m_plate;
};

// 维修单列表: the open orders, to open one for modification.
class TWX_dkwxdFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWX_dkwxdFrm(QWidget *parent = nullptr);
    void refresh();
    void choose();
    QString chosen() const { return m_chosen; }
    RowsModel *list() const { return m_model; }

private:
    QLineEdit *m_filter;
    RowsModel *m_model;
    QTableView *m_grid;
    QString m_chosen;
};

// 维修单: a vehicle received into the workshop, or an order shown read-only.
class TWX_wxdFrm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { New, View };
    // `saved` runs after an order was stored (the ledger re-runs its query), before the print question.
    TWX_wxdFrm(Mode mode, const QString &wxNo = {}, std::function<void()> saved = {}, QWidget *parent = nullptr);

    // 单据取消: a new order with a provisional number.
    void reset();
    // 退出制单, Esc or closing: asks first when something entered is not saved.
    void reject() override;
    // The plate's lookup; refused while an order is open for modification.
    void lookUpVehicle();
    void takeVehicle(const QVariantMap &lookupRow);
    // 打开单据 and what it loads.
    void openOrder();
    void load(const QString &wxNo);
    void chooseStandard();
    void addItems();
    void removeItem();
    void resetRates();
    // 完成制单 / 完成修改.
    void save();
    // The 维修档案 page.
    void showHistory();
    // The order's 接待单.
    void print();

    RepairOrder order() const;
    QString stateText() const;
    QLineEdit *edit(const char *column) const;
    QComboBox *combo(const char *name) const;
    LinesModel *items() const { return m_items; }
    QTableView *itemGrid() const { return m_itemGrid; }
    RowsModel *parts() const { return m_parts; }
    QTabWidget *pages() const { return m_pages; }

private:
    void setOrder(const RepairOrder &o);
    void clearVehicle();
    void setModifying(bool on);
    QList<RepairItem> itemList() const;

    Mode m_mode;
    std::function<void()> m_saved;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QComboBox *> m_combos;
    QLabel *m_state;
    QTabWidget *m_pages;
    QWidget *m_historyPage;
    LinesModel *m_items;
    QTableView *m_itemGrid;
    RowsModel *m_parts;
    QAction *m_open, *m_cancel, *m_complete, *m_change, *m_print;
    double m_rate = 0;  // the hourly rate new items take
    QString m_ywflmc;    // kept as loaded
    int m_gzbj = 0;
    bool m_modifying = false;
    OrderItems m_seen; // the order being changed as loaded
    QStringList snapshot() const; // every field and item as shown
    QStringList m_clean;          // the snapshot when the order was reset, loaded or saved
    class StaleNotice *m_stale = nullptr;
};
