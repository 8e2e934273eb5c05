#pragma once

#include "core/rowsmodel.h"
#include "masterdata/parties.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

// 客户查询 / 供应商查询 of the document screens: every change of the text lists the parties whose
// code, name or pinyin initials contain it; "新增" opens the editor and takes the new party.
class PartyLookup : public QDialog
{
    Q_OBJECT
public:
    PartyLookup(const PartyKind &kind, bool allowNew, QWidget *parent = nullptr);
    // The lookup with columns and captions of its own (the vehicle editor's owner lookup).
    PartyLookup(const PartyKind &kind, const QList<RowsModel::Column> &columns, const QString &objectName,
                const QString &filterCaption, const QString &addCaption, QWidget *parent = nullptr);
    void setText(const QString &text);
    // The hints of the filter (shown while it is empty) and of the grid.
    void setHints(const QString &filterHint, const QString &gridHint);
    void choose();
    void addNew();
    QVariantMap chosen() const { return m_chosen; }

private:
    void build(bool allowNew, const QList<RowsModel::Column> &columns, const QString &filterCaption, const QString &addCaption);
    void refresh();

    const PartyKind &m_kind;
    QLineEdit *m_filter;
    RowsModel *m_model;
    QTableView *m_grid;
    QVariantMap m_chosen;
};
