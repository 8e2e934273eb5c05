/*
 * Builds the receivables and payables enquiry: each page lists the parties matching a filter and,
 * for the party under the cursor, its ledger entries with a totals row. query loads the parties
 * and selects the first, and the grid's row change then calls showParty to fill the entries;
 * exportEntries exports whatever entries are shown. The outer screen puts one page per ledger in
 * tabs and closes when either page's exit button is pressed.
 */
#include "finance/ui/ledgerenquiry.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "widgets/exportrunner.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

LedgerEnquiryPage::LedgerEnquiryPage(const PartyLedger &ledger, bool customers, QWidget *parent)
    : QWidget(parent), m_ledger(ledger)
{
    using F = RowsModel::Format;
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("edtfilter"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(customers ? QStringLiteral("客户：") : QStringLiteral("供应商：")));
    top->addWidget(m_filter, 1);
    auto button = [top](const char *name, const QString &caption) { return addButton(top, name, caption); };
    connect(button("btnquery", QStringLiteral("查询")), &QPushButton::clicked, this, &LedgerEnquiryPage::query);
    connect(button("btnexport", QStringLiteral("导出")), &QPushButton::clicked, this, &LedgerEnquiryPage::exportEntries);
    // Exit only emits closeRequested, since the page sits inside a tab; the owning screen decides
    // to close.
    connect(button("btnexit", QStringLiteral("退出")), &QPushButton::clicked, this, &LedgerEnquiryPage::closeRequested);

    // The party columns come from the ledger, so one page class serves customers and suppliers
    // alike.
    m_parties = new RowsModel({{ledger.partyColumn, QStringLiteral("代码")},
                               {ledger.nameColumn, customers ? QStringLiteral("客户名称") : QStringLiteral("供应商名称")}},
                              this);
    m_partyGrid = new QTableView;
    m_partyGrid->setObjectName(QStringLiteral("dbgparty"));
    GridView::setup(m_partyGrid, m_parties);
    m_entries = new RowsModel({{QStringLiteral("number"), QStringLiteral("单号")},
                               {QStringLiteral("qk_date"), QStringLiteral("欠款日期")},
                               {QStringLiteral("qkjine"), QStringLiteral("欠款金额"), true, F::Money},
                               {QStringLiteral("yjjine"), QStringLiteral("已结金额"), true, F::Money},
                               {QStringLiteral("jk_date"), QStringLiteral("结款日期")},
                               {QStringLiteral("syqk"), customers ? QStringLiteral("剩余应收") : QStringLiteral("剩余应付"), true, F::Money}},
                              this);
    m_entries->setTotalsRow(true);
    m_entryGrid = new QTableView;
    m_entryGrid->setObjectName(QStringLiteral("dbgentries"));
    GridView::setup(m_entryGrid, m_entries);
    auto *split = new QSplitter;
    split->addWidget(m_partyGrid);
    split->addWidget(m_entryGrid);
    // Only the entries side gets a stretch factor, so it takes the larger share of any added
    // width.
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    connect(m_filter, &QLineEdit::returnPressed, this, &LedgerEnquiryPage::query);
    // Moving the party cursor reloads the entries, which is also how query fills them after
    // selecting row 0.
    connect(m_partyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &LedgerEnquiryPage::showParty);
    onEnter(m_partyGrid, [this] { m_entryGrid->setFocus(); });
}

void LedgerEnquiryPage::query()
{
    const auto [sql, values] = m_ledger.partiesQuery(m_filter->text());
    try {
        m_parties->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        // On a failed load the party list is emptied, so no rows from an earlier search stay
        // visible.
        m_parties->clear();
        Prompt::information(QStringLiteral("查询失败。"));
    }
    // Entries are cleared before reselecting, so an empty result leaves both grids blank.
    m_entries->clear();
    if (m_parties->rowCount() > 0)
        m_partyGrid->selectRow(0);
}

void LedgerEnquiryPage::showParty()
{
    const int row = m_partyGrid->currentIndex().row();
    // A negative row means there is no current party, as after a cleared or empty list.
    if (row < 0) {
        m_entries->clear();
        return;
    }
    const QString code = m_parties->value(row, m_ledger.partyColumn).toString();
    m_entries->setRows(PartyLedger::historyFields(), m_ledger.history(Connection::database(), code));
}

void LedgerEnquiryPage::exportEntries() { ExportRunner::run(this, *m_entries); }

TCW_ysyfcxFrm::TCW_ysyfcxFrm(QWidget *parent) : QWidget(parent)
{
    m_pages = new QTabWidget;
    // Both pages start without a parent; addTab reparents them into the tab widget.
    auto *receivables = new LedgerEnquiryPage(PartyLedger::receivables(), true);
    auto *payables = new LedgerEnquiryPage(PartyLedger::payables(), false);
    m_pages->addTab(receivables, QStringLiteral("应收结算明细查询"));
    m_pages->addTab(payables, QStringLiteral("应付结算明细查询"));
    for (LedgerEnquiryPage *p : {receivables, payables})
        connect(p, &LedgerEnquiryPage::closeRequested, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

// Tab 0 holds receivables and tab 1 payables; an index outside these gives a null page.
LedgerEnquiryPage *TCW_ysyfcxFrm::page(int i) const { return static_cast<LedgerEnquiryPage *>(m_pages->widget(i)); }
