#pragma once

#include "masterdata/vehicles.h"
#include "widgets/listscreen.h"
#include "widgets/recordeditor.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 车辆信息编辑: one vehicle and its owner. Modes: add (JB, stays open for the next vehicle),
// modify (XG), view, and add from the repair order's vehicle lookup (WXD, closes after saving).
class TGX_carbjFrm : public RecordEditor
{
    Q_OBJECT
public:
    TGX_carbjFrm(Mode mode, bool fromRepairOrder = false, QWidget *parent = nullptr);
    // Vehicle and owner fields by column name.
    void setValues(const QVariantMap &values);
    Vehicle vehicle() const;
    QString ownerCode() const;
    // 查询客户: the owner lookup; a chosen or newly added customer fills the owner fields.
    void lookUpOwner();
    void takeOwner(const QVariantMap &customer);
    // 修改车牌 on the vehicle the plate field names.
    void changePlate();

protected:
    Outcome save() override;
    void resetForAdd() override;

private:
    QLineEdit *edit(const char *column);
    QHash<QString, QLineEdit *> m_edits; // vehicle and owner fields by column
    QComboBox *m_make, *m_model;
    bool m_fromRepairOrder;
    qlonglong m_id = 0; // the vehicle's row as loaded
};

// 修改车牌号
class TJB_xgcpFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TJB_xgcpFrm(const QString &plate, QWidget *parent = nullptr);
    void confirm();
    QString newPlate() const { return m_changed; }

private:
    QString m_plate, m_changed;
    QLineEdit *m_new;
};

// 车辆信息管理
class TJB_carFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TJB_carFrm(QWidget *parent = nullptr);
    void openEditor(RecordEditor::Mode mode);
    void removeCurrent();

private:
    QLineEdit *m_plate, *m_name, *m_vin, *m_driver;
};
