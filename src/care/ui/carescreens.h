#pragma once

#include "care/care.h"
#include "widgets/listscreen.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class RowsModel;

// 维修预约客户查询: a vehicle and its owner for the appointment.
class TWX_yykhcxFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_yykhcxFrm(const QString &plate, QWidget *parent = nullptr);
    QVariantMap chosen() const { return m_chosen; }
    RowsModel *list() const { return m_model; }
    void take();

private:
    RowsModel *m_model;
    class QTableView *m_grid;
    QVariantMap m_chosen;
};

// 维修客户预约: a new appointment (mode YY), or one booked from a visit (mode HF).
class TWX_ksyyFrm : public QDialog
{
    Q_OBJECT
public:
    // `fromVisit`: the visit's plate, model, customer, contact, phone, code, visitor, numbers.
    explicit TWX_ksyyFrm(const Care::Appointment &fromVisit = {}, QWidget *parent = nullptr);
    void lookUp();
    void finish();
    QLineEdit *field(const char *name) const;
    QDateEdit *arrival() const { return m_arrival; }
    QString number() const { return m_number; }

private:
    Care::Appointment m_appointment;
    bool m_fromVisit;
    QDateEdit *m_arrival;
    QPlainTextEdit *m_content;
    QString m_number;
};

// 客户回访: the call recorded; an unhappy customer may be booked at once.
class TWX_kshfFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_kshfFrm(const QVariantMap &order, QWidget *parent = nullptr);
    void finish();
    QLineEdit *visitor() const { return m_visitor; }
    QComboBox *satisfaction() const { return m_satisfaction; }
    QString number() const { return m_number; }

private:
    QVariantMap m_order;
    QLineEdit *m_visitor, *m_content, *m_opinion;
    QPlainTextEdit *m_result;
    QComboBox *m_satisfaction;
    QString m_number;
};

// 维修客户回访: the orders due for a call, by mileage band; late ones red.
class TWX_hfFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TWX_hfFrm(QWidget *parent = nullptr);
    void search();
    void startVisit();
    QTreeWidget *milestones() const { return m_tree; }
    QDateEdit *from() const { return m_from; }

private:
    QTreeWidget *m_tree;
    QLineEdit *m_plate, *m_customer, *m_vin;
    QDateEdit *m_from, *m_to;
};

// 维修客户回访查询及预约: past visits; a visit not yet booked can be booked.
class TWX_hfcxFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TWX_hfcxFrm(QWidget *parent = nullptr);
    void search();
    void book();

private:
    QDateEdit *m_from, *m_to;
    QLineEdit *m_plate, *m_customer;
    QComboBox *m_satisfaction;
};

// 维修客户预约管理: appointments and who came.
class TWX_khyyFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TWX_khyyFrm(QWidget *parent = nullptr);
    void search();
    void add();

private:
    QLineEdit *m_number, *m_customer, *m_plate;
    QDateEdit *m_from, *m_to;
};

// 维修客户投诉: a complaint about a settled order picked through 车辆查询 (TWX_tsclcxFrm).
class TWX_kstsFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWX_kstsFrm(QWidget *parent = nullptr);
    void lookUp();
    // Takes the picked order (as the picker's row).
    void take(const QVariantMap &order);
    void finish();
    QLineEdit *field(const char *name) const;
    QPlainTextEdit *content() const { return m_content; }

private:
    QVariantMap m_order;
    QPlainTextEdit *m_content;
    RowsModel *m_items, *m_parts;
};

// 投诉处理: the resolution of an unprocessed complaint.
class TWX_tsclFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_tsclFrm(const QVariantMap &complaint, QWidget *parent = nullptr);
    void finish();
    QLineEdit *solution() const { return m_solution; }

private:
    QString m_number;
    QLineEdit *m_solution, *m_remark;
    QDateEdit *m_day;
};

// 维修客户投诉管理: complaints, processed and not.
class TWX_khtsFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TWX_khtsFrm(QWidget *parent = nullptr);
    void search();
    void add();
    void process();
    void view();
    class QCheckBox *unprocessedOnly() const { return m_open; }

private:
    QLineEdit *m_number, *m_plate, *m_customer;
    QDateEdit *m_from, *m_to;
    class QCheckBox *m_open;
};

// 客户关怀提醒: what is due today, each line with the button that opens its screen.
class TWX_gxtxFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_gxtxFrm(const Care::Reminder &r, QWidget *parent = nullptr);

Q_SIGNALS:
    // A menu command to open ("khhf", "khyy", "khts").
    void openCommand(const QString &command);
};

namespace CareScreens {
void registerAll();
}
