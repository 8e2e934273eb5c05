/*
 * Two dialogs settle what customers owe or what is owed to suppliers, with one customers flag
 * choosing receivables or payables throughout. PartyPicker lists parties from khinfo or gysinfo
 * with a balance above 0, narrows them by the typed filter, and on choose keeps the row's code,
 * name and balance. SettlementDialog opens the picker from lookUp, and setParty loads the chosen
 * party's outstanding entries from its PartyLedger into the grid. Each typed payment passes
 * through setPayment's cap, and settle totals the capped payments, checks them against the party
 * total and hands them to the ledger in one call.
 */
#include "finance/ui/settlementdialogs.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/sqlfilters.h"
#include "widgets/busyload.h"
#include "widgets/exportrunner.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Grid column indexes in header order: Payment (4) is the only editable column, and Owed onward
// are right-aligned.
enum Column { Number, Date, Owed, Paid, Payment };
} // namespace

// ---- picker ----

PartyPicker::PartyPicker(bool customers, const QString &text, QWidget *parent) : QDialog(parent), m_customers(customers)
{
    setObjectName(customers ? QStringLiteral("TCW_khyscxFrm") : QStringLiteral("TCW_gysyfcxFrm"));
    setWindowTitle(customers ? QStringLiteral("客户查询") : QStringLiteral("供应商查询"));
    resize(560, 420);
    m_filter = new QLineEdit(text);
    m_filter->setObjectName(QStringLiteral("edtfilter"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_filter);
    top->addWidget(new QLabel(customers ? QStringLiteral("<--输入客户代码、名称、拼音码。") : QStringLiteral("<--输入供应商代码、名称、拼音码。")));
    // choose reads these columns by position (0 code, 1 name, 2 balance), so their order is part
    // of the contract.
    m_model = new RowsModel(customers ? QList<RowsModel::Column>{{"khcode", "客户代码"}, {"khmc", "客户名称"}, {"khysk", "应收款", true, RowsModel::Format::Money}}
                                      : QList<RowsModel::Column>{{"gcode", "供应商代码"}, {"gname", "供应商名称"}, {"gysyfk", "应付款", true, RowsModel::Format::Money}},
                            this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setup(m_grid, m_model);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = addButton(buttons, "btnok", QStringLiteral("确定"));
    ok->setDefault(true); // Enter in the filter or the grid takes the current row
    connect(ok, &QPushButton::clicked, this, &PartyPicker::choose);
    connect(addButton(buttons, "btncancel", QStringLiteral("取消")), &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton(buttons, "btnexport", QStringLiteral("导出")), &QPushButton::clicked, this,
            [this] { ExportRunner::run(this, *m_model); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Each change to the filter text reruns refresh through BusyLoad::onTyped.
    BusyLoad::onTyped(m_filter, [this] { refresh(); });
    connect(m_grid, &QTableView::doubleClicked, this, &PartyPicker::choose);
    // The first query runs in the constructor, so lookUp can test rowCount before the dialog is
    // ever shown.
    refresh();
}

void PartyPicker::refresh()
{
    SqlFilter f;
    if (m_customers) {
        // Only parties with a positive balance are listed; the typed text is matched against the
        // code, name and pinyin columns.
        f.add(QStringLiteral("khysk > 0"));
        f.contains({QStringLiteral("khcode"), QStringLiteral("khmc"), QStringLiteral("khpinyin")}, m_filter->text());
    } else {
        f.add(QStringLiteral("gysyfk > 0"));
        f.contains({QStringLiteral("gcode"), QStringLiteral("gname"), QStringLiteral("gpinyin")}, m_filter->text());
    }
    const QString sql = m_customers ? QStringLiteral("SELECT khcode, khmc, khysk FROM khinfo") : QStringLiteral("SELECT gcode, gname, gysyfk FROM gysinfo");
    // A failing query leaves the list empty rather than propagating, and lookUp then reports that
    // as no debt.
    try {
        m_model->load(Connection::database(), sql + f.where() + QStringLiteral(" ORDER BY id"), f.values());
    } catch (const SqlError &) {
        m_model->clear();
    }
    // The first row is selected so that Enter or 确定 takes it without a click.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

int PartyPicker::rowCount() const { return m_model->rowCount(); }

void PartyPicker::choose()
{
    // With no current index the first row is taken; with no rows at all nothing is chosen and the
    // dialog stays open.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : (rowCount() > 0 ? 0 : -1);
    if (row < 0)
        return;
    const RowsModel::Column *cols = m_model->columns().constData();
    m_code = m_model->value(row, cols[0].field).toString().trimmed();
    m_name = m_model->value(row, cols[1].field).toString().trimmed();
    m_total = m_model->value(row, cols[2].field).toDouble();
    accept();
}

// ---- settlement ----

SettlementDialog::SettlementDialog(bool customers, QWidget *parent)
    : QDialog(parent), m_customers(customers),
      m_ledger(customers ? PartyLedger::receivables() : PartyLedger::payables())
{
    setWindowTitle(customers ? QStringLiteral("应收款结算") : QStringLiteral("应付款结算"));
    resize(760, 520);
    auto *box = new QGroupBox(customers ? QStringLiteral("客户信息") : QStringLiteral("供应商信息"));
    auto *form = new QFormLayout(box);
    m_party = new QLineEdit;
    m_party->setObjectName(QStringLiteral("edtparty"));
    auto *look = new QToolButton;
    look->setObjectName(QStringLiteral("btnlookup"));
    look->setText(QStringLiteral("…"));
    auto *partyRow = new QHBoxLayout;
    partyRow->addWidget(m_party);
    partyRow->addWidget(look);
    form->addRow(customers ? QStringLiteral("客户名称：") : QStringLiteral("供应商名："), partyRow);
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("edtremark"));
    form->addRow(QStringLiteral("备注信息："), m_remark);
    m_total = new QLineEdit;
    m_total->setObjectName(QStringLiteral("edttotal"));
    m_total->setReadOnly(true);
    form->addRow(customers ? QStringLiteral("应收合计：") : QStringLiteral("应付合计："), m_total);
    m_invoice = new QComboBox;
    m_invoice->setObjectName(QStringLiteral("cbfplx"));
    // Both choices start unselected (index -1), and settle refuses to run until the user picks
    // each one.
    m_invoice->addItems(FormGrid::choices(QStringLiteral("SELECT fplb FROM fplbxx ORDER BY id")));
    m_invoice->setCurrentIndex(-1);
    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("cbjsfs"));
    m_method->addItems(FormGrid::choices(QStringLiteral("SELECT jsfs FROM jsfsxx ORDER BY id")));
    m_method->setCurrentIndex(-1);
    form->addRow(QStringLiteral("发票类型："), m_invoice);
    form->addRow(QStringLiteral("付款方式："), m_method);
    // The settlement time is fixed when the dialog opens and cannot be edited; settle parses it
    // back with the same DateFmt::stamp format.
    m_when = new QLineEdit(DateFmt::stampOf(QDateTime::currentDateTime()));
    m_when->setObjectName(QStringLiteral("edtwhen"));
    m_when->setReadOnly(true);
    form->addRow(QStringLiteral("结款日期："), m_when);

    m_grid = new QTableWidget(0, 5);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("单号"), QStringLiteral("欠款日期"),
                                       customers ? QStringLiteral("欠款金额") : QStringLiteral("外欠金额"), QStringLiteral("已结金额"),
                                       customers ? QStringLiteral("本次收款金额") : QStringLiteral("本次付款金额")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only edits in the Payment column matter. setPayment blocks the grid's signals while it
    // rewrites the cell, so its own setText does not re-enter here.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == Payment)
            setPayment(item->row(), item->text().toDouble());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(buttons, "btnall", QStringLiteral("全部结清")), &QPushButton::clicked, this, &SettlementDialog::settleAll);
    connect(addButton(buttons, "btnsettle", QStringLiteral("单项结算")), &QPushButton::clicked, this, &SettlementDialog::settle);
    connect(addButton(buttons, "btnexit", QStringLiteral("退出结算")), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(look, &QToolButton::clicked, this, &SettlementDialog::lookUp);
    connect(m_party, &QLineEdit::returnPressed, this, &SettlementDialog::lookUp);
}

void SettlementDialog::lookUp()
{
    // The picker's constructor has already run its query, so an empty result gives a warning
    // without the picker ever opening.
    PartyPicker picker(m_customers, m_party->text().trimmed(), this);
    if (picker.rowCount() == 0) {
        Prompt::warning(m_customers ? QStringLiteral("此客户无欠款。") : QStringLiteral("此供应商无欠款。"));
        return;
    }
    if (picker.exec() == QDialog::Accepted)
        setParty(picker.code(), picker.name(), picker.total());
}

void SettlementDialog::setParty(const QString &code, const QString &name, double total)
{
    // m_code is what loadEntries and settle use; the name field is only displayed.
    m_code = code;
    m_party->setText(name);
    m_total->setText(Money::text(total));
    loadEntries();
}

void SettlementDialog::loadEntries()
{
    try {
        // A failing query clears the entries, and the grid below is emptied to match.
        m_entries = m_ledger.outstanding(Connection::database(), m_code);
    } catch (const SqlError &) {
        m_entries.clear();
    }
    // Signals are blocked so that filling the Payment cells does not trigger setPayment.
    QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(m_entries.size()));
    for (int r = 0; r < m_entries.size(); ++r) {
        const PartyLedger::Entry &e = m_entries.at(r);
        // Row r shows m_entries[r], and its Payment cell starts blank.
        const QStringList texts = {e.number, e.date, Money::text(e.owed), Money::text(e.paid), QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            if (c != Payment)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= Owed)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void SettlementDialog::setPayment(int row, double typed)
{
    // Rows outside the loaded entries are ignored.
    if (row < 0 || row >= m_entries.size())
        return;
    // The cap: never more than the entry still owes.
    const double pay = PartyLedger::clamp(m_entries.at(row), typed);
    QSignalBlocker block(m_grid);
    // A typed 0, or text that reads as 0, leaves the cell blank when the cap is also 0; any other
    // value shows the capped amount through Money::text.
    m_grid->item(row, Payment)->setText(pay == 0 && typed == 0 ? QString() : Money::text(pay));
}

void SettlementDialog::settleAll()
{
    // Each entry by its full remainder, sign included, so a credit entry clears as well.
    for (int r = 0; r < m_entries.size(); ++r)
        setPayment(r, m_entries.at(r).remaining());
    // settle still runs its own checks and confirmation, so settling everything can be refused or
    // cancelled after the cells are filled.
    settle();
}

void SettlementDialog::settle()
{
    // With no party loaded there is nothing to settle.
    if (m_entries.isEmpty())
        return;
    if (m_invoice->currentIndex() < 0 || m_method->currentIndex() < 0) {
        Prompt::information(QStringLiteral("请选择发票类型、付款方式。"));
        return;
    }
    QList<QPair<qlonglong, double>> payments;
    double sum = 0;
    for (int r = 0; r < m_entries.size(); ++r) {
        // Each cell is capped again from its text, so a value put there without setPayment still
        // goes through clamp. Zero payments are passed along as well.
        const double pay = PartyLedger::clamp(m_entries.at(r), m_grid->item(r, Payment)->text().toDouble());
        payments << qMakePair(m_entries.at(r).id, pay);
        sum += pay;
    }
    sum = Money::round2(sum);
    // The rounded sum must be above 0 and at most 1 above the shown total. With a total of
    // 1000.00, a sum of 1000.80 passes and 1001.50 is refused. A NaN sum fails the !(sum > 0)
    // test.
    if (!(sum > 0) || sum > m_total->text().toDouble() + 1) {
        Prompt::information(m_ledger.amountMessage);
        return;
    }
    if (!Prompt::confirm(QStringLiteral("本次结款总金额：") + Money::text(sum) + QStringLiteral(" 元，确定结算吗？")))
        return;
    // The stamp fixed when the dialog opened is the settlement time given to the ledger.
    const Outcome o = m_ledger.settle(Connection::database(), m_code, payments, m_remark->text().trimmed(),
                                      QDateTime::fromString(m_when->text(), DateFmt::stamp));
    if (o.ok) {
        Prompt::information(QStringLiteral("结算成功。"));
        accept();
        return;
    }
    // Never shown as settled when it was not: read the entries as they now stand.
    Prompt::information(o.message);
    try {
        // The total is read again from the ledger; if that query fails, the old total stays.
        m_total->setText(Money::text(m_ledger.total(Connection::database(), m_code)));
    } catch (const SqlError &) {
    }
    loadEntries();
}
