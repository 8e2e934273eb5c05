/*
 * Stock maintenance screens and their dialogs. They cover the stock list with price change, bulk
 * repricing and removal of empty positions, the low-stock alarm list, the stocktake sheet with
 * printing, and stock corrections with their history. The list screens derive from ListScreen:
 * each search copies its filter values into a lambda given to setQuery, and refresh runs it. Each
 * dialog calls one StockMaintenance function on confirm and closes with accept only when that call
 * reports success, after which the screen that opened it searches again. pickPosition is a shared
 * chooser that returns the selected row's values, or an empty map.
 */
#include "inventory/ui/stockscreens.h"
#include "masterdata/ui/warehousebox.h"

#include "core/connection.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "printing/ui/documentprinter.h"
#include "widgets/busyload.h"
#include "widgets/gridview.h"
#include "widgets/formgrid.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QToolButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Reads a field as a trimmed string; a missing field gives an empty string.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

// The first item is empty, so currentText can be empty; because the box is editable, it can also
// be typed text that is not in the list.
QComboBox *listBox(const char *name, const QString &sql)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setMinimumWidth(110);
    c->addItem(QString());
    c->addItems(FormGrid::choices(sql));
    return c;
}
} // namespace

// ---- 价格修改 ----

TKC_jgxgFrm::TKC_jgxgFrm(const QVariantMap &row, QWidget *parent) : QDialog(parent), m_row(row)
{
    setObjectName(QStringLiteral("TKC_jgxgFrm"));
    setWindowTitle(QStringLiteral("价格修改"));
    auto *form = new QFormLayout;
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"kfname", "仓库名称："}, {"chexi", "车系名称："}, {"chexing", "车型名称："}, {"pjcode", "配件编号："},
             {"pjname", "配件名称："}, {"parea", "配件产地："}})
        form->addRow(QString::fromUtf8(caption), FormGrid::readOnly(text(row, field), field));
    // The cost is shown read-only; only the three prices below can be edited.
    form->addRow(QStringLiteral("成本价："), FormGrid::readOnly(Money::text(row.value("costprice").toDouble()), "costprice"));
    // The append order into m_prices is retail, wholesale, agent, and confirm reads the prices
    // back by index in that same order.
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"xsprice", "零售价："}, {"pfprice", "批发价："}, {"dlprice", "代理价："}}) {
        auto *e = new NumberEdit;
        e->setObjectName(QString::fromLatin1(field));
        e->setValue(row.value(QString::fromLatin1(field)).toDouble());
        m_prices << e;
        form->addRow(QString::fromUtf8(caption), e);
    }
    // finishEntryDialog returns the confirming button, which is connected here to confirm.
    connect(finishEntryDialog(this, form, {m_prices.at(0), m_prices.at(1), m_prices.at(2)}), &QPushButton::clicked, this, &TKC_jgxgFrm::confirm);
}

// Finds a price edit by object name, such as "pfprice"; returns nullptr if no edit has that name.
NumberEdit *TKC_jgxgFrm::price(const char *name) const
{
    for (NumberEdit *e : m_prices)
        if (e->objectName() == QLatin1String(name))
            return e;
    return nullptr;
}

void TKC_jgxgFrm::confirm()
{
    // Nothing is submitted unless every NumberEdit in the dialog holds a number.
    if (!NumberEdit::allNumbers(this))
        return;
    // Failed: the dialog stays, as it was.
    if (StockMaintenance::changePrices(Connection::database(), m_row.value("kfcode").toInt(), text(m_row, "pjcode"), text(m_row, "parea"),
                                       m_prices.at(0)->value(), m_prices.at(1)->value(), m_prices.at(2)->value())
            .ok)
        accept();
}

// ---- 价格通调 ----

TKC_jgttFrm::TKC_jgttFrm(QWidget *parent) : QDialog(parent)
{
    // No warehouse, series or model filter is taken from the stock list; this dialog has its own.
    setObjectName(QStringLiteral("TKC_jgttFrm"));
    setWindowTitle(QStringLiteral("价格通调"));
    m_warehouse = warehouseBox();
    m_series = listBox("cbchexi", QStringLiteral("SELECT chexi FROM brandtab ORDER BY id"));
    m_model = listBox("cbchexing", QStringLiteral("SELECT chexing FROM modeltab ORDER BY id"));
    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("cbmethod"));
    m_method->addItems({QStringLiteral("成本价基础上增加"), QStringLiteral("参考价基础上增加")});
    // Starts with no method selected; confirm maps that state to B::None.
    m_method->setCurrentIndex(-1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("仓库："), m_warehouse);
    form->addRow(QStringLiteral("车系："), m_series);
    form->addRow(QStringLiteral("车型："), m_model);
    form->addRow(QStringLiteral("价格调整方式："), m_method);
    // One factor edit per price, each starting at 0, and each paired with a label that showMethod
    // rewrites.
    for (const char *name : {"edtxs", "edtpf", "edtdl"}) {
        auto *e = new NumberEdit(2);
        e->setObjectName(QString::fromLatin1(name));
        e->setValue(0);
        auto *label = new QLabel;
        m_factors << e;
        m_labels << label;
        form->addRow(label, e);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TKC_jgttFrm::confirm);
    connect(m_method, &QComboBox::currentIndexChanged, this, &TKC_jgttFrm::showMethod);
    showMethod();
}

void TKC_jgttFrm::showMethod()
{
    // Index 1 selects the reference price as the base; every other index, including -1 for nothing
    // chosen, is labelled with the cost price.
    const QString base = m_method->currentIndex() == 1 ? QStringLiteral("参考价") : QStringLiteral("成本价");
    const QStringList prices = {QStringLiteral("零售价"), QStringLiteral("批发价"), QStringLiteral("代理价")};
    // Produces labels such as "零售价 =  成本价  ×", so each row reads as price = base × factor.
    for (int i = 0; i < 3; ++i)
        m_labels.at(i)->setText(QStringLiteral("%1 =  %2  ×").arg(prices.at(i), base));
}

void TKC_jgttFrm::confirm()
{
    if (!NumberEdit::allNumbers(this))
        return;
    using B = StockMaintenance::Base;
    // Index 0 maps to Cost, 1 to Reference, and anything else to None; reprice receives None and
    // decides what to do with it.
    const B base = m_method->currentIndex() == 0 ? B::Cost : m_method->currentIndex() == 1 ? B::Reference : B::None;
    const Outcome o = StockMaintenance::reprice(Connection::database(), m_warehouse->currentData().toInt(), base, m_factors.at(0)->value(),
                                                m_factors.at(1)->value(), m_factors.at(2)->value(), m_series->currentText(),
                                                m_model->currentText());
    // The message is shown whether the reprice succeeded or failed; only success closes the
    // dialog.
    Prompt::information(o.message);
    if (o.ok)
        accept();
}

// ---- 库存维护 ----

TKC_kcwhFrm::TKC_kcwhFrm(QWidget *parent) : ListScreen(StockMaintenance::list(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgkc"));
    m_warehouse = warehouseBox();
    m_series = listBox("cbchexi", QStringLiteral("SELECT chexi FROM brandtab ORDER BY id"));
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        // Enter in any of the text filters runs the search.
        connect(e, &QLineEdit::returnPressed, this, &TKC_kcwhFrm::search);
        return e;
    };
    m_model = edit("edtchexing");
    m_pjcode = edit("edtpjcode");
    m_pjname = edit("edtpjname");
    m_parea = edit("edtparea");
    m_withZero = new QCheckBox(QStringLiteral("查询结果包含为零的"));
    m_withZero->setObjectName(QStringLiteral("chczero"));
    for (const auto &[caption, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"仓库：", m_warehouse}, {"车系：", m_series}, {"配件车型：", m_model}, {"配件编号：", m_pjcode},
             {"配件名称：", m_pjname}, {"配件产地：", m_parea}}) {
        filters()->addWidget(new QLabel(QString::fromUtf8(caption)));
        filters()->addWidget(w);
    }
    filters()->addWidget(m_withZero);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbprice", QStringLiteral("价格修改"), [this] { changePrices(); });
    addTool("tbreprice", QStringLiteral("价格统调"), [this] { reprice(); });
    addTool("tbdelete", QStringLiteral("数据删除"), [this] { removeCurrent(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出维护"));
    // Activating a row opens the price change dialog, the same as the 价格修改 tool.
    setActivate([this] { changePrices(); });
    // The status line counts the rows and shows the total of the ze column.
    setTotalStatus(QStringLiteral("ze"),
                   [](int count, const QString &total) { return QStringLiteral("查询到配件记录数：%1 条，合计金额：%2 元。").arg(count).arg(total); });
    // Searches once on opening, so the list is filled with the default filters.
    search();
}

void TKC_kcwhFrm::search()
{
    // The filters are copied into a StockFilter that the lambda captures by value, so edits made
    // after this search do not affect refreshes until the next search.
    StockFilter f;
    f.kfcode = m_warehouse->currentData().toInt();
    f.series = m_series->currentText();
    f.model = m_model->text();
    f.pjcode = m_pjcode->text();
    f.pjname = m_pjname->text();
    f.parea = m_parea->text();
    f.withZero = m_withZero->isChecked();
    setQuery([f] { return StockMaintenance::query(f); });
    refresh();
}

void TKC_kcwhFrm::changePrices()
{
    if (currentRow() < 0)
        return;
    // The row's values are copied before the dialog opens, because the search after it replaces
    // the model's rows.
    const QVariantMap row = model()->rowValues(currentRow());
    TKC_jgxgFrm dialog(row, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // After the reload, row indexes from before no longer hold, so the position is found again by
    // kfcode, trimmed code and trimmed origin, and the first match is selected.
    search();
    // Back on the position just changed.
    for (int r = 0; r < model()->rowCount(); ++r)
        if (model()->value(r, "kfcode") == row.value("kfcode") && text(model()->rowValues(r), "pjcode") == text(row, "pjcode") &&
            text(model()->rowValues(r), "parea") == text(row, "parea")) {
            grid()->selectRow(r);
            break;
        }
}

void TKC_kcwhFrm::reprice()
{
    // Needs at least one listed row, although the dialog itself ignores the current row and uses
    // its own filters.
    if (!hasRows())
        return;
    TKC_jgttFrm dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        search();
}

void TKC_kcwhFrm::removeCurrent()
{
    if (currentRow() < 0)
        return;
    const QVariantMap row = model()->rowValues(currentRow());
    // costprice is passed as well, so only the selected cost lot is targeted.
    const Outcome o = StockMaintenance::removeEmpty(Connection::database(), row.value("kfcode").toInt(), text(row, "pjcode"), text(row, "parea"),
                                                    row.value("costprice").toDouble());
    // A failure with an empty message stays silent; either way, the list is searched again to show
    // the result.
    if (!o.ok && !o.message.isEmpty())
        Prompt::warning(o.message);
    search();
}

// ---- 库存报警 ----

TKC_kcbjFrm::TKC_kcbjFrm(QWidget *parent) : ListScreen(StockMaintenance::alarmList(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgbj"));
    addExportTool();
    addCloseTool();
    putStatusAbove();
    // The status text uses only the row count and ignores the total.
    setTotalStatus(QStringLiteral("qty"), [](int count, const QString &) {
        return QStringLiteral("低于安全库存配件记录：%1条，请及时补充库存以免影响业务经营。").arg(count);
    });
    resize(760, 480);
    refresh();
}

// ---- 库存盘点 ----

TKC_kcpdFrm::TKC_kcpdFrm(QWidget *parent)
    : ListScreen({QStringLiteral("stocktake"), QStringLiteral("配件记录数共计："),
                  {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "当前数", true, RowsModel::Format::Quantity},
                   {"pds", "盘点数"}, {"costprice", "成本价", true, RowsModel::Format::Money}, {"chexing", "车型"}, {"chexi", "车系"},
                   {"hplace", "货位"}, {"kfcode", QString(), false}},
                  QString()},
                 parent)
{
    // The last column, kfcode, has an empty caption, yet print still copies it because it copies
    // every model field.
    grid()->setObjectName(QStringLiteral("dbgpd"));
    m_warehouse = warehouseBox();
    m_series = listBox("cbchexi", QStringLiteral("SELECT chexi FROM brandtab ORDER BY id"));
    m_model = listBox("cbchexing", QStringLiteral("SELECT chexing FROM modeltab ORDER BY id"));
    for (const auto &[caption, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"仓库：", m_warehouse}, {"车系：", m_series}, {"车型：", m_model}}) {
        filters()->addWidget(new QLabel(QString::fromUtf8(caption)));
        filters()->addWidget(w);
    }
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbprint", QStringLiteral("数据打印"), [this] { print(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出盘点"));
    setTotalStatus(QStringLiteral("qty"), [](int count, const QString &) { return QStringLiteral("配件记录数共计：%1 条。").arg(count); });
}

void TKC_kcpdFrm::search()
{
    const int kfcode = m_warehouse->currentData().toInt();
    if (kfcode == 0) {
        Prompt::warning(QStringLiteral("请选择仓库。"));
        return;
    }
    const QString series = m_series->currentText(), model = m_model->currentText();
    setQuery([=] { return StockMaintenance::stocktakeQuery(kfcode, series, model); });
    refresh();
}

void TKC_kcpdFrm::print()
{
    // The sheet copies every model field for each stored row in store order, hidden columns
    // included; with no search done yet, it has no rows.
    Report::DataSet sheet;
    sheet.fields = model()->fields();
    const RowStore &store = model()->store();
    for (int r = 0; r < store.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < sheet.fields.size(); ++c)
            row << store.value(r, c);
        sheet.rows << row;
    }
    // The filter texts fill the template's Memo3, Memo4 and Memo12 boxes.
    DocumentPrinter::printOrOfferPreview(QStringLiteral("盘点表"), {{QStringLiteral("frxpd"), sheet}},
                                             {{QStringLiteral("Memo3"), m_warehouse->currentText()},
                                              {QStringLiteral("Memo4"), m_series->currentText()},
                                              {QStringLiteral("Memo12"), m_model->currentText()}},
                                             this);
}

// ---- 库存修正 ----

TKC_ksxzFrm::TKC_ksxzFrm(const StockMaintenance::Correction &c, const QString &warehouse, const QString &pjname, QWidget *parent)
    : QDialog(parent), m_correction(c)
{
    setObjectName(QStringLiteral("TKC_ksxzFrm"));
    setWindowTitle(QStringLiteral("库存修正"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("修正代码："), FormGrid::readOnly(c.xzNo, "edtxzno"));
    form->addRow(QStringLiteral("仓库名称："), FormGrid::readOnly(warehouse, "edtck"));
    form->addRow(QStringLiteral("配件编号："), FormGrid::readOnly(c.pjcode, "edtpjcode"));
    form->addRow(QStringLiteral("配件名称："), FormGrid::readOnly(pjname, "edtpjname"));
    form->addRow(QStringLiteral("配件产地："), FormGrid::readOnly(c.parea, "edtparea"));
    form->addRow(QStringLiteral("当前库存："), FormGrid::readOnly(Quantity::text(c.shown), "edtqty"));
    // The counted quantity starts at 0, and confirm passes it on as text, not as a number.
    m_counted = new NumberEdit;
    m_counted->setObjectName(QStringLiteral("edtcounted"));
    m_counted->setValue(0);
    m_reason = new QLineEdit;
    m_reason->setObjectName(QStringLiteral("edtreason"));
    form->addRow(QStringLiteral("修正库存："), m_counted);
    form->addRow(QStringLiteral("修正原因："), m_reason);
    connect(finishEntryDialog(this, form, {m_counted, m_reason}), &QPushButton::clicked, this, &TKC_ksxzFrm::confirm);
}

void TKC_ksxzFrm::confirm()
{
    if (!NumberEdit::allNumbers(this))
        return;
    // The operator must accept the warning to stop stock movements before the correction is sent.
    if (!Prompt::confirm(QStringLiteral("库存修正时，请停止出入库操作，以免数据错误。")))
        return;
    // Works on a copy, so a failed attempt leaves m_correction unchanged for a retry in the same
    // dialog.
    StockMaintenance::Correction c = m_correction;
    c.counted = m_counted->text();
    c.reason = m_reason->text();
    const Outcome o = StockMaintenance::correct(Connection::database(), c, QDateTime::currentDateTime());
    if (!o.ok) {
        Prompt::information(o.message); // the dialog stays open
        return;
    }
    accept();
}

// ---- 库存修正及查询 ----

TKC_xzcxFrm::TKC_xzcxFrm(QWidget *parent)
    : ListScreen({QStringLiteral("corrections"), QStringLiteral("查询到记录："),
                  {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"xzq_qty", "修正前", true, RowsModel::Format::Quantity},
                   {"xzh_qty", "修正数", true, RowsModel::Format::Quantity}, {"xz_date", "修正日期"}, {"chexing", "车型"},
                   {"remark", "修正说明"}},
                  QString()},
                 parent)
{
    grid()->setObjectName(QStringLiteral("dbgxz"));
    m_warehouse = warehouseBox();
    const auto edit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        return e;
    };
    m_pjcode = edit("edtpjcode");
    m_pjname = edit("edtpjname");
    m_parea = edit("edtparea");
    auto *lookup = new QToolButton;
    lookup->setObjectName(QStringLiteral("btnlookup"));
    lookup->setText(QStringLiteral("…"));
    connect(lookup, &QToolButton::clicked, this, &TKC_xzcxFrm::lookUp);
    onEnter(m_pjcode, [this] { lookUp(); });
    // The date fields are optional, so dayOf can return an invalid date; correctionsQuery receives
    // it unchanged.
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    filters()->addWidget(new QLabel(QStringLiteral("仓库：")));
    filters()->addWidget(m_warehouse);
    filters()->addWidget(new QLabel(QStringLiteral("配件编号：")));
    filters()->addWidget(m_pjcode);
    filters()->addWidget(lookup);
    filters()->addWidget(new QLabel(QStringLiteral("配件名称：")));
    filters()->addWidget(m_pjname);
    filters()->addWidget(new QLabel(QStringLiteral("产地：")));
    filters()->addWidget(m_parea);
    filters()->addWidget(new QLabel(QStringLiteral("起始日期：")));
    filters()->addWidget(m_from);
    filters()->addWidget(new QLabel(QStringLiteral("截至日期：")));
    filters()->addWidget(m_to);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbcorrect", QStringLiteral("库存修正"), [this] { correct(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出修正"));
}

void TKC_xzcxFrm::search()
{
    const int kfcode = m_warehouse->currentData().toInt();
    if (kfcode == 0) {
        Prompt::information(QStringLiteral("请选择仓库"));
        return;
    }
    // The texts are passed untrimmed.
    const QString code = m_pjcode->text(), name = m_pjname->text(), origin = m_parea->text();
    const QDate from = FormGrid::dayOf(m_from), to = FormGrid::dayOf(m_to);
    setQuery([=] { return StockMaintenance::correctionsQuery(kfcode, code, name, origin, from, to); });
    refresh();
}

QVariantMap pickPosition(const QPair<QString, QVariantList> &query, QWidget *parent)
{
    // The dialog lives on the stack, and the model is parented to it, so both end when this
    // function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TKC_xzpjcxFrm"));
    dialog.setWindowTitle(QStringLiteral("配件查询"));
    dialog.resize(640, 400);
    auto *found = new RowsModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"chexi", "车系"}, {"chexing", "车型"}}, &dialog);
    // A query failure is reported and gives an empty map; an empty result gives an empty map
    // without any message or dialog.
    try {
        found->load(Connection::database(), query.first, query.second);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return {};
    }
    if (found->rowCount() == 0)
        return {};
    auto *grid = new QTableView;
    grid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setup(grid, found);
    // The first row is preselected, so Enter alone takes it.
    grid->selectRow(0);
    (new QVBoxLayout(&dialog))->addWidget(grid);
    QVariantMap chosen;
    // Takes the current row and closes the dialog; it captures locals by reference and runs only
    // while exec is blocking below. If the dialog is closed any other way, chosen stays empty.
    const auto take = [&] {
        const int row = grid->currentIndex().row();
        if (row < 0)
            return;
        chosen = found->rowValues(row);
        dialog.accept();
    };
    QObject::connect(grid, &QTableView::doubleClicked, &dialog, take);
    onEnter(grid, take);
    dialog.exec();
    return chosen;
}

void TKC_xzcxFrm::lookUp()
{
    // Positions are listed for one warehouse, so a warehouse is required before the lookup.
    const int kfcode = m_warehouse->currentData().toInt();
    if (kfcode == 0) {
        Prompt::information(QStringLiteral("请选择仓库"));
        return;
    }
    const QVariantMap chosen = pickPosition(StockMaintenance::positionsQuery(kfcode, m_pjcode->text()), this);
    if (chosen.isEmpty())
        return;
    m_pjcode->setText(text(chosen, "pjcode"));
    m_pjname->setText(text(chosen, "pjname"));
    m_parea->setText(text(chosen, "parea"));
}

void TKC_xzcxFrm::correct()
{
    const int kfcode = m_warehouse->currentData().toInt();
    if (kfcode == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    StockMaintenance::Correction c;
    c.kfcode = kfcode;
    c.pjcode = m_pjcode->text().trimmed();
    c.parea = m_parea->text().trimmed();
    bool single = false;
    try {
        // The check runs only when both code and origin are filled; singleRow also writes the
        // quantity it finds into c.shown. A SqlError leaves single false and leads to the same
        // prompt as a failed check.
        single = !c.pjcode.isEmpty() && !c.parea.isEmpty() && StockMaintenance::singleRow(Connection::database(), kfcode, c.pjcode, c.parea, &c.shown);
    } catch (const SqlError &) {
    }
    if (!single) {
        Prompt::information(QStringLiteral("请首先在配件编号处查询后，再进行此操作。"));
        return;
    }
    // The correction number is the current time as 14 digits, year down to seconds.
    c.xzNo = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The part name is taken from the filter field, as the lookup left it.
    TKC_ksxzFrm dialog(c, m_warehouse->currentText(), m_pjname->text().trimmed(), this);
    // The search after acceptance reuses the warehouse still selected, so the list shows the new
    // correction.
    if (dialog.exec() == QDialog::Accepted)
        search();
}
