#pragma once

#include "masterdata/parties.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class RowsModel;

// 客户查询 / 供应商查询 of the document screens: every change of the text lists the parties whose
// code, name or pinyin initials contain it; "新增" opens the editor and takes the new party.
class PartyLookup : public QDialog
{
    Q_OBJECT
public:
    PartyLookup(const PartyKind &kind, bool allowNew, QWidget *parent = nullptr);
    void setText(const QString &text);
    void choose();
    void addNew();
    QVariantMap chosen() const { return m_chosen; }

private:
    void refresh();

    const PartyKind &m_kind;
    QLineEdit *m_filter;
    RowsModel *m_model;
    QTableView *m_grid;
    QVariantMap m_chosen;
};
