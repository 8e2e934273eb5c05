/*
 * Implements the stock transfer screens. TKC_dbFrm collects lines from a StockSearchPanel through
 * the TKC_dbbjFrm line dialog into a pending LinesModel, and TKC_dbdFrm saves them as a 调拨单 once a
 * target warehouse is chosen. TKC_dbqrFrm lists the documents Transfers reports as pending, lets
 * their quantities be changed and executes them. showTransfer and TKC_dbcxFrm display, print and
 * search stored transfer lines. Each read and write goes through Transfers, with pending lines
 * kept as row maps converted by Transfers::toRow and fromRow.
 */
#include "inventory/ui/transferscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "inventory/ui/stocksearchpanel.h"
#include "masterdata/warehouses.h"
#include "masterdata/ui/warehousebox.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "sales/ui/salesscreens.h"
#include "widgets/documentview.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// A missing field gives an empty string, and surrounding spaces are removed before comparing or
// showing.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

// A failed read gives an empty list, so every name lookup then comes back empty and target() gives
// 0.
QList<QPair<int, QString>> warehouses()
{
    try {
        return Warehouses::names(Connection::database());
    } catch (const SqlError &) {
        return {};
    }
}

// An unknown code gives an empty name. TKC_dbqrFrm::execute refuses a document whose source or
// target name is empty.
QString warehouseName(const QList<QPair<int, QString>> &all, int kfcode)
{
    for (const auto &[code, name] : all)
        if (code == kfcode)
            return name;
    return {};
}

QList<LinesModel::Column> pendingColumns()
{
    return {{"pjcode", "配件编号"},  {"pjname", "配件名称"},        {"parea", "产地"},
            {"dbqty", "数量", false, F::Quantity}, {"dbjg", "调拨价格", false, F::Money}, {"units", "单位"},
            {"dbhj", "调拨金额", false, F::Money}, {"xsprice", "零售价", false, F::Money}, {"pfprice", "批发价", false, F::Money},
            {"chexi", "车系"},       {"chexing", "车型"},           {"hplace", "货位"}};
}

QList<RowsModel::Column> storedColumns()
{
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},  {"dbjg", "调拨价", true, F::Money},
            {"dbqty", "数量", true, F::Quantity}, {"units", "单位"}, {"dbhj", "调拨金额", true, F::Money},
            {"xsprice", "销售价", true, F::Money}, {"pfprice", "批发价", true, F::Money}, {"chexi", "车系"},
            {"chexing", "车型"}, {"hplace", "货位"}};
}

// Memo1 carries the heading. Memo28 carries Printing::capitalsLine of the document total dbzje,
// read from the first frxsum row; a missing row reads as 0.
QHash<QString, QString> transferTexts(const Report::DataSets &data)
{
    return {{QStringLiteral("Memo1"), QStringLiteral("调 拨 单")},
            {QStringLiteral("Memo28"), Printing::capitalsLine(data.value(QStringLiteral("frxsum")).value(0, QStringLiteral("dbzje")).toDouble())}};
}

// Missing or non-numeric values add 0, so an empty list sums to 0.
double sumOf(const QList<QVariantMap> &rows, const char *field)
{
    double total = 0;
    for (const QVariantMap &r : rows)
        total += r.value(QString::fromLatin1(field)).toDouble();
    return total;
}
} // namespace

// ---- 调拨编辑 ----

TKC_dbbjFrm::TKC_dbbjFrm(const QVariantMap &row, const QString &warehouse, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TKC_dbbjFrm"));
    setWindowTitle(QStringLiteral("调拨编辑"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("源仓库名："), FormGrid::readOnly(warehouse, "edtkfname"));
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"pjcode", "配件编号："}, {"pjname", "配件名称："}, {"parea", "配件产地："}, {"units", "计量单位："}})
        form->addRow(QString::fromUtf8(caption), FormGrid::readOnly(text(row, field), field));
    // The transfer price starts at the stock row's cost price, and the quantity starts at 0 for
    // the user to enter.
    const double cost = row.value(QStringLiteral("costprice")).toDouble();
    form->addRow(QStringLiteral("成 本 价："), FormGrid::readOnly(Money::text(cost), "costprice"));
    form->addRow(QStringLiteral("库存数："), FormGrid::readOnly(Quantity::text(row.value(QStringLiteral("qty")).toDouble()), "qty"));
    const std::initializer_list<std::tuple<const char *, const char *, double>> editable = {
        {"dbqty", "调拨数量：", 0.0},
        {"dbjg", "调拨价格：", cost},
        {"xsprice", "零售价：", row.value(QStringLiteral("xsprice")).toDouble()},
        {"pfprice", "批发价：", row.value(QStringLiteral("pfprice")).toDouble()},
        {"dlprice", "代理价：", row.value(QStringLiteral("dlprice")).toDouble()}};
    QList<QWidget *> order;
    for (const auto &[name, caption, value] : editable) {
        auto *e = new NumberEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setValue(value);
        // m_fields keeps the order of editable, so first() is the dbqty edit that gets the focus.
        m_fields << e;
        order << e;
        form->addRow(QString::fromUtf8(caption), e);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    new EnterNavigation(order, ok, this);
    m_fields.first()->setFocus();
}

// Returns null for a name not among the five edits. openLine asks only for those names.
NumberEdit *TKC_dbbjFrm::field(const char *name) const
{
    for (NumberEdit *e : m_fields)
        if (e->objectName() == QLatin1String(name))
            return e;
    return nullptr;
}

// ---- 调拨单 ----

namespace {
DocumentDialog::Shape transferShape(const QString &source, const QList<TransferLine> &lines, const QList<QPair<int, QString>> &all)
{
    DocumentDialog::Shape shape;
    shape.title = QStringLiteral("调拨单");
    shape.heading = QStringLiteral("调 拨 单");
    shape.prefix = QStringLiteral("DB");
    shape.numberCaption = QStringLiteral("调拨单号：");
    shape.numberName = "edtdbno";
    // A blank first name keeps the target list empty until the user chooses. target() maps blank
    // to 0.
    QStringList names = {QString()};
    for (const auto &[code, name] : all)
        names << name;
    using Fd = DocumentDialog::Field;
    // The date shown is the time the dialog opened. complete() overwrites it with the time of
    // saving.
    shape.header = {{QStringLiteral("调拨日期："), "edtdbdate", Fd::Shown, DateFmt::stampOf(QDateTime::currentDateTime())},
                    {QStringLiteral("源仓库："), "edtykf", Fd::Shown, source},
                    {QStringLiteral("目标库："), "cbxkf", Fd::List, QString(), names},
                    {QStringLiteral("备注信息："), "edtremark", Fd::Text}};
    shape.perRow = 2;
    shape.columns = pendingColumns();
    for (const TransferLine &l : lines)
        shape.rows << Transfers::toRow(l);
    shape.cancelCaption = QStringLiteral("取消");
    shape.fixedLines = true;
    return shape;
}
} // namespace

TKC_dbdFrm::TKC_dbdFrm(const QString &source, const QList<TransferLine> &lines, QWidget *parent)
    : DocumentDialog(transferShape(source, lines, warehouses()), parent), m_warehouses(warehouses())
{
    setObjectName(QStringLiteral("TKC_dbdFrm"));
    // invoiceTypeChosen ignores its argument. It builds the totals line from the line count and
    // the dbhj sum, and it is called here with 0 to fill the line at once.
    setTotals(invoiceTypeChosen(0));
}

QString TKC_dbdFrm::invoiceTypeChosen(double)
{
    return Transfers::totalsLine(DocumentDialog::lines()->rowCount(), sumOf(DocumentDialog::lines()->rows(), "dbhj"));
}

int TKC_dbdFrm::target() const
{
    // Maps the chosen name back to its code through the list read when the dialog opened. A blank
    // or unknown name gives 0, which check() passes to Transfers::targetProblem.
    const QString name = text("cbxkf").trimmed();
    for (const auto &[code, n] : m_warehouses)
        if (n == name)
            return code;
    return 0;
}

QString TKC_dbdFrm::check() { return Transfers::targetProblem(lines()->typed(&Transfers::fromRow), target()); }

Completion TKC_dbdFrm::complete()
{
    // One timestamp is both shown in the date field and passed to the save.
    const QDateTime now = QDateTime::currentDateTime();
    static_cast<QLineEdit *>(field("edtdbdate"))->setText(DateFmt::stampOf(now));
    return Transfers::save(Connection::database(), lines()->typed(&Transfers::fromRow), target(), text("edtremark"), now,
                           Session::instance().currentOperatorName);
}

DocumentDialog::PrintJob TKC_dbdFrm::printJob()
{
    // The print data is read back by the saved document number, so it shows what was stored.
    const Report::DataSets data = Transfers::printData(Connection::database(), number());
    return {QStringLiteral("调拨单"), data, transferTexts(data)};
}

// ---- 配件调拨 ----

TKC_dbFrm::TKC_dbFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此调拨单吗？"), parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] {
        if (m_search->kfcode() == 0) {
            Prompt::information(QStringLiteral("请选择仓库。"));
            return;
        }
        m_search->search();
    });
    GridView::addTool(tools, "tbinfo", QStringLiteral("配件信息"), [this] { showHistory(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("调错删除"), [this] { removeLine(); });
    QAction *complete = GridView::addTool(tools, "tbcomplete", QStringLiteral("完成调拨"), [this] { completeTransfer(); });
    // The action is added to the screen and scoped to it and its children, so F12 works from
    // either grid, not only the toolbar.
    complete->setShortcut(QKeySequence(Qt::Key_F12));
    complete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(complete);
    complete->setToolTip(QStringLiteral("完成调拨 (F12)"));
    GridView::addTool(tools, "tbexit", QStringLiteral("退出调拨"), [this] { close(); });

    StockSearchPanel::Setup setup;
    setup.options = StockSearchPanel::Series | StockSearchPanel::Model;
    setup.textCaption = QStringLiteral("其他条件：");
    setup.hint = QStringLiteral("条件可以是：配件编号、名称、型号、规格。");
    setup.columns = {{"kfname", "源仓库"}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},
                     {"qty", "数量", true, F::Quantity}, {"units", "单位"}, {"costprice", "单价", true, F::Money},
                     {"chexi", "车系"}, {"chexing", "车型"}, {"hplace", "货位"}};
    m_search = new StockSearchPanel(setup);
    m_pending = new LinesModel(pendingColumns(), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgdb"));
    GridView::setupLines(m_lineGrid, m_pending);
    // A document has one source: the warehouse stays while lines are pending.
    const auto lockSource = [this] { m_search->warehouses()->setEnabled(m_pending->rowCount() == 0); };
    // The three signals cover append, single removal and clear, so the source warehouse unlocks
    // when the last line goes.
    connect(m_pending, &QAbstractItemModel::rowsInserted, this, lockSource);
    connect(m_pending, &QAbstractItemModel::rowsRemoved, this, lockSource);
    connect(m_pending, &QAbstractItemModel::modelReset, this, lockSource);

    auto *foundBox = new QGroupBox(QStringLiteral("查询结果"));
    auto *foundLayout = new QVBoxLayout(foundBox);
    foundLayout->addWidget(m_search);
    foundLayout->addWidget(new QLabel(QStringLiteral("  双击配件信息 或 按回车 进行调拨编辑    点击标题排序")));
    auto *pendingBox = new QGroupBox(QStringLiteral("已选择调拨配件"));
    (new QVBoxLayout(pendingBox))->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(foundBox, 3);
    layout->addWidget(pendingBox, 2);

    connect(m_search, &StockSearchPanel::picked, this, &TKC_dbFrm::openLine);
    auto *f3 = new QShortcut(Qt::Key_F3, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, m_search, &StockSearchPanel::f3);
    // reset() runs after the connections, so clearing the lines also re-enables the warehouse box.
    reset();
}

bool TKC_dbFrm::holdsUnsavedWork() const { return m_pending->rowCount() > 0; }

void TKC_dbFrm::reset()
{
    // The pending lines are cleared before restart, so the warehouse box is enabled again when the
    // search panel refills it.
    m_pending->clear();
    m_search->textField()->clear();
    m_search->restart();
    m_search->warehouses()->setFocus();
}

QString TKC_dbFrm::addLine(int row, const TransferLine &entered)
{
    // Part fields, source warehouse, rk_no and cost price (dbdj) are taken from the stock row.
    // From the dialog only the quantity and the four prices are kept.
    const QVariantMap stock = m_search->model()->rowValues(row);
    TransferLine l = entered;
    static_cast<PartFields &>(l) = PartFields::from(stock);
    l.from = m_search->kfcode();
    l.rkNo = text(stock, "rk_no");
    l.dbdj = stock.value(QStringLiteral("costprice")).toDouble();
    // The check sees the lines already pending and the row's stock quantity. A non-empty message
    // goes back to execUntilTaken instead of adding the line.
    const QString problem = Transfers::checkLine(m_pending->typed(&Transfers::fromRow), l, stock.value(QStringLiteral("qty")).toDouble());
    if (!problem.isEmpty())
        return problem;
    m_pending->append(Transfers::toRow(l));
    return {};
}

void TKC_dbFrm::openLine()
{
    const int row = m_search->grid()->currentIndex().row();
    // A missing warehouse, no current row and an empty grid all give the same prompt.
    if (m_search->kfcode() == 0 || row < 0 || m_search->model()->rowCount() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        m_search->warehouses()->setFocus();
        return;
    }
    TKC_dbbjFrm dialog(m_search->current(), m_search->warehouseName(), this);
    const auto take = [&] {
        TransferLine l;
        l.dbqty = dialog.field("dbqty")->value();
        l.dbjg = dialog.field("dbjg")->value();
        l.xsprice = dialog.field("xsprice")->value();
        l.pfprice = dialog.field("pfprice")->value();
        l.dlprice = dialog.field("dlprice")->value();
        return addLine(row, l);
    };
    // After a line is taken, the search text is focused and selected again, ready for the next
    // part.
    if (execUntilTaken(dialog, take))
        m_search->focusText();
}

void TKC_dbFrm::removeLine() { GridView::removeCurrentLine(m_lineGrid, m_pending); }

void TKC_dbFrm::completeTransfer()
{
    // With nothing pending, F12 and the tool do nothing.
    if (m_pending->rowCount() == 0)
        return;
    TKC_dbdFrm dialog(m_search->warehouseName(), m_pending->typed(&Transfers::fromRow), this);
    // Saved: the screen starts afresh before the print question.
    connect(&dialog, &DocumentDialog::documentCompleted, this, &TKC_dbFrm::reset);
    dialog.exec();
}

void TKC_dbFrm::showHistory() { TXH_pjxxFrm::showFor(m_search->current(), this); }

// ---- 执行调拨 ----

TKC_dbqrFrm::TKC_dbqrFrm(QWidget *parent) : QWidget(parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbrefresh", QStringLiteral("数据刷新"), [this] { reload(); });
    GridView::addTool(tools, "tbchange", QStringLiteral("信息修改"), [this] { beginChange(); });
    GridView::addTool(tools, "tbexecute", QStringLiteral("执行调拨"), [this] { execute(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出调拨"), [this] { close(); });

    // Only db_no is shown, but showDocument also reads ykfcode and xkfcode from the same loaded
    // rows.
    m_documents = new RowsModel({{"db_no", "调拨单号"}}, this);
    m_documentGrid = new QTableView;
    m_documentGrid->setObjectName(QStringLiteral("dbgdbd"));
    GridView::setup(m_documentGrid, m_documents);
    connect(m_documentGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { showDocument(i.row()); });

    QList<LinesModel::Column> columns;
    for (const RowsModel::Column &c : storedColumns())
        columns << LinesModel::Column{c.field, c.title, c.field == QLatin1String("dbqty"), c.format};
    m_lines = new LinesModel(columns, this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgdbmx"));
    GridView::setupLines(m_lineGrid, m_lines);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The changed quantities are saved once the lines grid is left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus going nowhere, or to a widget outside the lines grid, ends the change.
        // isAncestorOf keeps focus on the grid's own cell editor from counting as leaving.
        if (m_changing && (!now || (now != m_lineGrid && !m_lineGrid->isAncestorOf(now))))
            saveChanges();
    });

    m_from = new QLabel;
    m_from->setObjectName(QStringLiteral("labykf"));
    m_to = new QLabel;
    m_to->setObjectName(QStringLiteral("labxkf"));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("labtotal"));
    auto *listBox = new QGroupBox(QStringLiteral("调拨单列表"));
    (new QVBoxLayout(listBox))->addWidget(m_documentGrid);
    auto *linesBox = new QGroupBox(QStringLiteral("调拨明细"));
    auto *linesLayout = new QVBoxLayout(linesBox);
    auto *names = new QHBoxLayout;
    names->addWidget(new QLabel(QStringLiteral("源仓库：")));
    names->addWidget(m_from);
    names->addSpacing(30);
    names->addWidget(new QLabel(QStringLiteral("目标库：")));
    names->addWidget(m_to);
    names->addStretch();
    linesLayout->addLayout(names);
    linesLayout->addWidget(m_lineGrid, 1);
    linesLayout->addWidget(m_total);
    auto *split = new QSplitter;
    split->addWidget(listBox);
    split->addWidget(linesBox);
    split->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    reload();
}

void TKC_dbqrFrm::reload()
{
    // Reloading leaves change mode without saving the edited quantities.
    m_changing = false;
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    try {
        const auto [sql, values] = Transfers::pendingQuery();
        m_documents->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        m_documents->clear();
        Prompt::information(QStringLiteral("查询失败。"));
    }
    if (m_documents->rowCount() > 0)
        m_documentGrid->selectRow(0);
    // With no documents, -1 clears the lines, names and total.
    showDocument(m_documents->rowCount() > 0 ? 0 : -1);
}

void TKC_dbqrFrm::showDocument(int row)
{
    // Everything is cleared first, so a bad row or a failed read leaves the view blank. An empty
    // m_dbNo then blocks beginChange and execute.
    m_dbNo.clear();
    m_lines->clear();
    m_from->clear();
    m_to->clear();
    m_total->clear();
    if (row < 0 || row >= m_documents->rowCount())
        return;
    m_dbNo = m_documents->value(row, QStringLiteral("db_no")).toString().trimmed();
    const QList<QPair<int, QString>> all = warehouses();
    m_from->setText(warehouseName(all, m_documents->value(row, QStringLiteral("ykfcode")).toInt()));
    m_to->setText(warehouseName(all, m_documents->value(row, QStringLiteral("xkfcode")).toInt()));
    try {
        const auto [sql, values] = Transfers::linesOf(m_dbNo);
        const Report::DataSet set = Report::DataSet::fromQuery(Connection::database(), sql, values);
        QList<QVariantMap> rows;
        // DataSet rows are value lists in field order. Each becomes a map from field name to value
        // for the lines model.
        for (const QVariantList &r : set.rows) {
            QVariantMap m;
            for (int i = 0; i < set.fields.size(); ++i)
                m.insert(set.fields.at(i), r.value(i));
            rows << m;
        }
        m_lines->setRows(rows);
        // The quantities as loaded are kept by line id, so saveChanges can send each line's old
        // and new quantity.
        m_loadedQty.clear();
        for (const QVariantMap &r : rows)
            m_loadedQty.insert(r.value(QStringLiteral("id")).toLongLong(), r.value(QStringLiteral("dbqty")).toDouble());
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        // On failure the total line stays empty.
        return;
    }
    m_total->setText(QStringLiteral("    本单调拨合计金额：%1 元。").arg(Money::text(sumOf(m_lines->rows(), "dbhj"))));
}

void TKC_dbqrFrm::beginChange()
{
    if (m_dbNo.isEmpty() || m_lines->rowCount() == 0)
        return;
    m_changing = true;
    m_lineGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // The quantity column is found by its title 数量, and the cursor goes to the first line's cell.
    for (int c = 0; c < m_lines->columnCount(); ++c)
        if (m_lines->headerData(c, Qt::Horizontal).toString() == QStringLiteral("数量"))
            m_lineGrid->setCurrentIndex(m_lines->index(0, c));
    m_lineGrid->setFocus();
}

bool TKC_dbqrFrm::saveChanges()
{
    if (!m_changing)
        return true;
    QList<Transfers::QuantityChange> changes;
    // Every line is sent, changed or not. For example, line id 7 loaded with 5 and edited to 3
    // goes as {7, 5, 3}.
    for (const QVariantMap &r : m_lines->rows()) {
        const qlonglong id = r.value(QStringLiteral("id")).toLongLong();
        changes << Transfers::QuantityChange{id, m_loadedQty.value(id), r.value(QStringLiteral("dbqty")).toDouble()};
    }
    const Outcome o = Transfers::changeQuantities(Connection::database(), m_dbNo, changes);
    if (!o.ok) {
        Prompt::information(o.message);
        // Only this message keeps change mode. Any other failure ends it and reloads the document,
        // so the edits are lost.
        if (o.message == QStringLiteral("数量输入错误，请检查。")) {
            m_lineGrid->setFocus(); // still changing: the grid gets the quantities right first
            return false;
        }
    }
    m_changing = false;
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int row = m_documentGrid->currentIndex().row();
    showDocument(row);
    // A failed save returns false, so execute() stops before asking to confirm.
    return o.ok;
}

void TKC_dbqrFrm::execute()
{
    // Quantities still being edited are saved first. If that fails, nothing is executed.
    if (m_changing && !saveChanges())
        return;
    // An empty name means a source or target code not found among the warehouses, and then the
    // document is not executed.
    if (m_dbNo.isEmpty() || m_lines->rowCount() == 0 || m_from->text().isEmpty() || m_to->text().isEmpty())
        return;
    if (!Prompt::yesNo(QStringLiteral("是否确认本单调拨业务？")))
        return;
    const Outcome o = Transfers::execute(Connection::database(), m_dbNo);
    if (!o.ok) {
        // The failure with this exact message is shown as information; any other message is shown
        // as a warning.
        if (o.message == QStringLiteral("确认调拨失败。"))
            Prompt::information(o.message);
        else
            Prompt::warning(o.message);
        reload(); // a document executed elsewhere leaves the list
        return;
    }
    reload();
}

// ---- 调拨查询 ----

void showTransfer(const QString &dbNo, QWidget *parent)
{
    Report::DataSets data;
    try {
        data = Transfers::printData(Connection::database(), dbNo);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    // frxsum holds the document head in its first row, and frxmx holds the lines.
    const Report::DataSet head = data.value(QStringLiteral("frxsum")), lines = data.value(QStringLiteral("frxmx"));
    // A number with no stored head shows nothing and gives no message.
    if (head.rows.isEmpty())
        return;
    DocumentView::Content c;
    c.title = QStringLiteral("调拨单");
    c.heading = QStringLiteral("调 拨 单");
    const auto value = [&](const char *field) { return head.value(0, QString::fromLatin1(field)).toString().trimmed(); };
    c.header = {{QStringLiteral("调拨单号："), dbNo},
                {QStringLiteral("调拨日期："), value("db_date")},
                {QStringLiteral("源仓库："), value("ykfname")},
                {QStringLiteral("目标库："), value("xkfname")},
                {QStringLiteral("备注信息："), value("dbremark")}};
    c.perRow = 2;
    c.columns = storedColumns();
    c.fields = lines.fields;
    c.rows = lines.rows;
    c.status = Transfers::totalsLine(lines.rows.size(), head.value(0, QStringLiteral("dbzje")).toDouble());
    // The data is captured by value, so printing from the view uses what was read here, without a
    // new query.
    c.print = [data](QWidget *p) {
        DocumentPrinter::printOrOfferPreview(QStringLiteral("调拨单"), data, transferTexts(data), p);
    };
    DocumentView view(c, parent);
    view.setObjectName(QStringLiteral("TKC_dbdylFrm"));
    view.exec();
}

TKC_dbcxFrm::TKC_dbcxFrm(QWidget *parent)
    : ListScreen({QStringLiteral("transfer lines"), QString(),
                  {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"dbjg", "调拨价", true, F::Money},
                   {"dbqty", "数量", true, F::Quantity}, {"units", "单位"}, {"dbhj", "调拨金额", true, F::Money},
                   {"db_no", "调拨单号"}, {"db_date", "调拨日期"}, {"czy", "操作员"}, {"dbremark", "调拨备注"},
                   {"dbdj", "成本价", true, F::Money}, {"dbjine", "成本金额", true, F::Money}},
                  QString()},
                 parent)
{
    grid()->setObjectName(QStringLiteral("dbgdbcx"));
    m_from = warehouseBox("cbykf");
    m_to = warehouseBox("cbxkf");
    auto *rows = new QGridLayout;
    int at = 0;
    // Five caption and field pairs per grid row, each pair in two columns. For example, the
    // seventh (at 6) goes to row 1, columns 2 and 3.
    const auto place = [&](const QString &caption, QWidget *w) {
        rows->addWidget(new QLabel(caption), at / 5, (at % 5) * 2);
        rows->addWidget(w, at / 5, (at % 5) * 2 + 1);
        ++at;
    };
    place(QStringLiteral("调出仓库："), m_from);
    place(QStringLiteral("调入仓库："), m_to);
    for (const auto &[name, caption, column] : std::initializer_list<std::tuple<const char *, const char *, const char *>>{
             {"edtdbno", "调拨单号：", "db_no"}, {"edtpjcode", "配件编号：", "pjcode"}, {"edtpjname", "配件名称：", "pjname"},
             {"edtparea", "产地：", "parea"}, {"edtczy", "操作员：", "czy"}}) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::returnPressed, this, &TKC_dbcxFrm::search);
        // Each text field is paired with its column name. search() passes every pair as a contains
        // filter, even one with empty text.
        m_texts << qMakePair(e, QString::fromLatin1(column));
        place(QString::fromUtf8(caption), e);
    }
    m_fromDay = FormGrid::optionalDayField("dtpfrom");
    m_toDay = FormGrid::optionalDayField("dtpto");
    place(QStringLiteral("调拨日期："), FormGrid::dayRange(m_fromDay, m_toDay));
    filters()->addLayout(rows);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbview", QStringLiteral("单据查看"), [this] { viewCurrent(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出查询"));
    setActivate([this] { viewCurrent(); });
    setTotalStatus(QStringLiteral("dbhj"), [](int count, const QString &total) {
        return QStringLiteral("查询到记录数：%1 条，总金额：%2 元。").arg(count).arg(total);
    });
}

void TKC_dbcxFrm::search()
{
    const int from = m_from->currentData().toInt();
    // The source warehouse is required. The target code is passed as read, 0 when none is chosen.
    if (from == 0) {
        Prompt::information(QStringLiteral("请选择调出仓库。"));
        return;
    }
    const int to = m_to->currentData().toInt();
    QList<QPair<QString, QString>> contains;
    for (const auto &[edit, column] : std::as_const(m_texts))
        contains << qMakePair(column, edit->text().trimmed());
    const QDate fromDay = FormGrid::dayOf(m_fromDay), toDay = FormGrid::dayOf(m_toDay);
    // The lambda holds copies of the filters read here, so the query it builds keeps these values
    // even after the fields change.
    setQuery([=] { return Transfers::linesQuery(from, to, contains, fromDay, toDay); });
    refresh();
}

void TKC_dbcxFrm::viewCurrent()
{
    // Without a current row, nothing is shown.
    if (currentRow() >= 0)
        showTransfer(current(QStringLiteral("db_no")).toString().trimmed(), this);
}
