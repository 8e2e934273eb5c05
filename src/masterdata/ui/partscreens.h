#pragma once

#include "widgets/listscreen.h"
#include "widgets/recordeditor.h"

#include <QHash>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLineEdit;

// 配件编辑, the shared part editor. Its opener says why it opens: "JB" add from the catalog,
// "XG" modify, view, "RK" add from an inbound receipt, "CG" add from a purchase order; the new
// part is handed back through `saved` / values().
class TGX_pjbjFrm : public RecordEditor
{
    Q_OBJECT
public:
    TGX_pjbjFrm(Mode mode, const QString &purpose, QWidget *parent = nullptr);
    void setValues(const QVariantMap &values);
    QVariantMap values() const;
    QString purpose() const { return m_purpose; }

protected:
    Outcome save() override;
    void resetForAdd() override;

private:
    QString m_purpose;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QComboBox *> m_combos;
};

// 配件资料信息管理
class TJB_pjzlFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TJB_pjzlFrm(QWidget *parent = nullptr);
    void openEditor(RecordEditor::Mode mode);
    void removeCurrent();

private:
    QComboBox *m_series, *m_model, *m_origin;
    QLineEdit *m_code, *m_name;
    QCheckBox *m_all;
};
