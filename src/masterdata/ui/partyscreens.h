#pragma once

#include "widgets/listscreen.h"
#include "widgets/recordeditor.h"
#include "masterdata/parties.h"

#include <QHash>
#include <QVariantMap>

class QLineEdit;

// The customer or supplier editor, built from the kind's fields.
class PartyEditor : public RecordEditor
{
    Q_OBJECT
public:
    PartyEditor(const PartyKind &kind, Mode mode, QWidget *parent = nullptr);
    void setValues(const QVariantMap &values);
    QVariantMap values() const;

protected:
    Outcome save() override;

private:
    const PartyKind &m_kind;
    QHash<QString, QWidget *> m_fields;
    QVariantMap m_stored; // choices as stored, kept when they match no item
};

// Lists of customers (客户信息管理) and suppliers (供应商信息管理).
class PartyList : public ListScreen
{
    Q_OBJECT
public:
    PartyList(const PartyKind &kind, QWidget *parent = nullptr);
    void openEditor(RecordEditor::Mode mode);
    void removeCurrent();
    void chat();

private:
    const PartyKind &m_kind;
    QLineEdit *m_name, *m_contact, *m_address;
};

class TJB_khFrm : public PartyList
{
    Q_OBJECT
public:
    explicit TJB_khFrm(QWidget *parent = nullptr) : PartyList(Parties::customers(), parent) {}
};

class TJB_gysFrm : public PartyList
{
    Q_OBJECT
public:
    explicit TJB_gysFrm(QWidget *parent = nullptr) : PartyList(Parties::suppliers(), parent) {}
};
