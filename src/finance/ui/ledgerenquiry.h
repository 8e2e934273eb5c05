#pragma once

#include "finance/partyledger.h"

#include <QWidget>

class QLineEdit;
class QTabWidget;
class QTableView;
class RowsModel;

// One page of the enquiry: the parties with entries, and the chosen party's entries.
class LedgerEnquiryPage : public QWidget
{
    Q_OBJECT
public:
    LedgerEnquiryPage(const PartyLedger &ledger, bool customers, QWidget *parent = nullptr);
    void query();
    void showParty();
    void exportEntries();
    RowsModel *parties() const { return m_parties; }
    RowsModel *entries() const { return m_entries; }
    QTableView *partyGrid() const { return m_partyGrid; }

Q_SIGNALS:
    void closeRequested();

private:
    const PartyLedger &m_ledger;
    QLineEdit *m_filter;
    RowsModel *m_parties, *m_entries;
    QTableView *m_partyGrid, *m_entryGrid;
};

// 应收/应付结算情况查询: both ledgers, every entry settled or not.
class TCW_ysyfcxFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TCW_ysyfcxFrm(QWidget *parent = nullptr);
    LedgerEnquiryPage *page(int i) const;

private:
    QTabWidget *m_pages;
};
