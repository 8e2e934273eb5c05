/*
 * Builds the purchase order screens. TJH_cgFrm searches parts by warehouse, series, model, output
 * period and text, and each chosen part passes through the TJH_cgbjFrm editor into a pending
 * LinesModel. Completing hands the header and pending lines to TJH_cgdFrm, which checks supplier
 * and purchaser, saves through PurchaseOrders::save and prints. A saved order can be reopened only
 * by the operator who saved it; m_header then carries its number, so the next completion shows
 * that number with no "CG" prefix. TJH_cgcxFrm lists saved orders, previews one with a print
 * action, and deletes by number and operator.
 */
#include "purchasing/ui/purchaseorderscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "masterdata/employees.h"
#include "masterdata/parties.h"
#include "masterdata/ui/partycombo.h"
#include "masterdata/ui/partscreens.h"
#include "masterdata/ui/warehousebox.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "widgets/busyload.h"
#include "widgets/documentview.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// The same line columns serve the pending grid of TJH_cgFrm and the shape of TJH_cgdFrm, so rows
// built by PurchaseOrders::toRow show the same fields in both places.
QList<LinesModel::Column> orderColumns()
{
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"cgdj", "采购单价", false, F::Money}, {"units", "单位"},
            {"cgqty", "采购数量", false, F::Quantity}, {"cgjine", "采购金额", false, F::Money}, {"chexi", "车系"}, {"chexing", "车型"}};
}

// Header columns of a saved order, used by the 单据打开 picker in openSaved and by the TJH_cgcxFrm
// grid. previewOrder reads cg_no, cg_date, gname, glxr, glxphone, cg_name, cgremark and cgdhj from
// rows shaped by these columns.
QList<RowsModel::Column> headerColumns()
{
    return {{"cg_no", "采购单号"}, {"gname", "供应商名称"}, {"glxr", "联系人"}, {"glxphone", "联系电话"}, {"cgdhj", "采购金额", true, F::Money},
            {"cg_date", "采购日期"}, {"cg_name", "采购员"}, {"czy", "操作员"}, {"cgremark", "备注信息"}};
}

// For example, count 3 and total 120.5 give "采购配件记录数：3条，合计金额：" followed by Money::text(120.5) and
// "元。". Both the dialog status and the preview status use this line.
QString totalsText(int count, double total)
{
    return QStringLiteral("采购配件记录数：%1条，合计金额：%2元。").arg(count).arg(Money::text(total));
}

// Reads the print data before anything is shown. A SqlError gives only the 打印失败 prompt and nothing
// is printed. Memo28 gets the capitals line of cgdhj taken from the first row of the "frxsum" data
// set.
void printOrder(const QString &cgNo, QWidget *parent)
{
    Report::DataSets data;
    try {
        data = PurchaseOrders::printData(Connection::database(), cgNo);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("打印失败。"));
        return;
    }
    DocumentPrinter::printOrOfferPreview(QStringLiteral("采购单"), data,
                                             {{QStringLiteral("Memo1"), QStringLiteral("采 购 单")},
                                              {QStringLiteral("Memo28"), Printing::capitalsLine(data.value("frxsum").value(0, "cgdhj").toDouble())}},
                                             parent);
}

// Turns a header and its lines into the DocumentDialog shape for TJH_cgdFrm. Header values fill
// the fields, and each line becomes a grid row through PurchaseOrders::toRow.
DocumentDialog::Shape orderShape(const PurchaseHeader &h, const QList<PurchaseLine> &lines)
{
    DocumentDialog::Shape shape;
    shape.title = QStringLiteral("采购单");
    shape.heading = QStringLiteral("采 购 单");
    // An empty cgNo marks a new order, which gets the "CG" prefix. A reopened order keeps its own
    // number with no prefix.
    shape.prefix = h.cgNo.isEmpty() ? QStringLiteral("CG") : QString();
    shape.number = h.cgNo;
    shape.numberCaption = QStringLiteral("采购单号：");
    shape.numberName = "edtcgno";
    using Fd = DocumentDialog::Field;
    // The purchaser list is passed as a callable, so employee names are read from the database by
    // the dialog and not here.
    const auto employees = [] { return Employees::names(Connection::database()); };
    Fd supplier{QStringLiteral("供应商："), "cbgys", Fd::Custom};
    // The supplier field is built by this maker as a PartyCombo. TJH_cgdFrm casts field("cbgys")
    // to PartyCombo, so the field must stay Custom with this maker.
    supplier.make = [] {
        auto *box = new PartyCombo(Parties::suppliers(), QStringLiteral("...< 新增供应商 >..."), QStringLiteral("...< 查询供应商 >..."));
        box->reload();
        return box;
    };
    // The date is shown read-only. completeOrder stamps it for a new order, and
    // TJH_cgdFrm::complete falls back to this field only when the header date is empty.
    shape.header = {{QStringLiteral("采购日期："), "edtcgdate", Fd::Shown, h.cgDate},
                    supplier,
                    {QStringLiteral("联系人："), "edtglxr", Fd::Text, h.glxr},
                    {QStringLiteral("手  机："), "edtglxphone", Fd::Text, h.glxphone},
                    {QStringLiteral("采 购 员："), "cbcgy", Fd::EditableList, h.cgName, {}, employees},
                    {QStringLiteral("备  注："), "edtremark", Fd::Text, h.remark}};
    shape.columns = orderColumns();
    for (const PurchaseLine &l : lines)
        shape.rows << PurchaseOrders::toRow(l);
    shape.cancelCaption = QStringLiteral("取消");
    shape.question = QStringLiteral("确定完成吗?");
    return shape;
}
} // namespace

// ---- 采购配件编辑 ----

TJH_cgbjFrm::TJH_cgbjFrm(const QVariantMap &part, QWidget *parent) : QDialog(parent), m_part(part)
{
    // The part map comes from a row of the search grid or from a newly saved catalog part. It is
    // kept in m_part, and line() rebuilds the part fields from it.
    setObjectName(QStringLiteral("TJH_cgbjFrm"));
    setWindowTitle(QStringLiteral("采购配件编辑"));
    auto *form = new QFormLayout;
    // Rows added through this lambda are read-only and are never read back. line() takes those
    // values from m_part instead.
    const auto shown = [&](const char *field, const QString &caption, const QString &value) {
        form->addRow(caption, FormGrid::readOnly(value, field));
    };
    const auto text = [&part](const char *f) { return part.value(QString::fromLatin1(f)).toString().trimmed(); };
    shown("pjcode", QStringLiteral("配件编号："), text("pjcode"));
    shown("pjname", QStringLiteral("配件名称："), text("pjname"));
    shown("parea", QStringLiteral("配件产地："), text("parea"));
    shown("sastock", QStringLiteral("安全库存："), Quantity::text(part.value("sastock").toDouble()));
    shown("qty", QStringLiteral("当前库存："), Quantity::text(part.value("qty").toDouble()));
    shown("units", QStringLiteral("单位："), text("units"));
    // Series, model and brand stay editable. Each edit is stored in m_fields under its field name,
    // and line() looks it up by the same key, so the names here and in line() must match.
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"chexi", "配件车系："}, {"chexing", "配件车型："}, {"pinpai", "配件品牌："}}) {
        auto *e = new QLineEdit(text(field));
        e->setObjectName(QString::fromLatin1(field));
        m_fields.insert(QString::fromLatin1(field), e);
        form->addRow(QString::fromUtf8(caption), e);
    }
    auto *package = new QLineEdit(Quantity::text(part.value("mbzsl").toDouble()));
    package->setObjectName(QStringLiteral("mbzsl"));
    m_fields.insert(QStringLiteral("mbzsl"), package);
    form->addRow(QStringLiteral("每包装数："), package);
    // The quantity always starts at 0. The price starts at the part's wdprice, the 参考价 column of
    // the search grid.
    m_qty = new NumberEdit;
    m_qty->setObjectName(QStringLiteral("edtqty"));
    m_qty->setValue(0);
    m_price = new NumberEdit;
    m_price->setObjectName(QStringLiteral("edtprice"));
    m_price->setValue(part.value("wdprice").toDouble());
    form->addRow(QStringLiteral("采购数量："), m_qty);
    form->addRow(QStringLiteral("采购价格："), m_price);
    // The button returned by finishEntryDialog only accepts the dialog. TJH_cgFrm::editLine then
    // checks the line and decides whether it is taken.
    connect(finishEntryDialog(this, form, {m_qty, m_price}), &QPushButton::clicked, this, &QDialog::accept);
}

// Builds the order line: the PartFields base is copied whole from the part map, and then the
// edited series, model, brand, package count, quantity and price overwrite it.
PurchaseLine TJH_cgbjFrm::line() const
{
    PurchaseLine l;
    static_cast<PartFields &>(l) = PartFields::from(m_part);
    l.chexi = m_fields.value("chexi")->text().trimmed();
    l.chexing = m_fields.value("chexing")->text().trimmed();
    l.pinpai = m_fields.value("pinpai")->text().trimmed();
    l.mbzsl = m_fields.value("mbzsl")->text().toDouble();
    l.cgqty = m_qty->value();
    l.cgdj = m_price->value();
    return l;
}

// ---- 采购单 ----

TJH_cgdFrm::TJH_cgdFrm(const PurchaseHeader &header, const QList<PurchaseLine> &lines, QWidget *parent)
    : DocumentDialog(orderShape(header, lines), parent), m_header(header), m_suppliers(static_cast<PartyCombo *>(field("cbgys")))
{
    // m_suppliers is cast in the initializer from the field made by orderShape's Custom maker. The
    // field exists by then because the DocumentDialog base was built from that shape first.
    setObjectName(QStringLiteral("TJH_cgdFrm"));
    // Picking a supplier overwrites the contact and phone with the party's glxr and ghandset. An
    // empty party map leaves both fields as they are.
    connect(m_suppliers, &PartyCombo::partyChanged, this, [this] {
        const QVariantMap &p = m_suppliers->party();
        if (p.isEmpty())
            return;
        static_cast<QLineEdit *>(field("edtglxr"))->setText(p.value(QStringLiteral("glxr")).toString().trimmed());
        static_cast<QLineEdit *>(field("edtglxphone"))->setText(p.value(QStringLiteral("ghandset")).toString().trimmed());
    });
    // For an order with a supplier code, the combo is preselected with its signals blocked. This
    // keeps the order's own glxr and glxphone instead of the party's. A failed or empty read
    // leaves the combo unset, and check() then refuses completion.
    if (!header.gcode.isEmpty()) {
        try {
            const QVariantMap party = Parties::read(Connection::database(), Parties::suppliers(), header.gcode);
            if (!party.isEmpty()) {
                QSignalBlocker block(m_suppliers);
                m_suppliers->choose(party);
            }
        } catch (const SqlError &) {
        }
    }
    // The status line starts with the count and total of the lines given. The argument is ignored,
    // as invoiceTypeChosen shows.
    setTotals(invoiceTypeChosen(0));
}

// Orders carry no tax, so the rate is ignored. The status is recomputed from the grid rows as they
// stand, converted back with PurchaseOrders::fromRow.
QString TJH_cgdFrm::invoiceTypeChosen(double)
{
    const QList<PurchaseLine> now = lines()->typed(&PurchaseOrders::fromRow);
    return totalsText(int(now.size()), PurchaseOrders::total(now));
}

QString TJH_cgdFrm::check()
{
    // The supplier must come from the combo's code, not only its text, and the purchaser text must
    // not be blank after trimming.
    if (m_suppliers->code().isEmpty() || text("cbcgy").trimmed().isEmpty())
        return QStringLiteral("供应商名称、采购员不能为空。");
    return {};
}

// Starts from m_header, which keeps the number, the date and anything else the screen loaded. The
// date field is used only when the header has no date. The supplier name comes from the chosen
// party's gname, and the current operator is passed to the save.
Completion TJH_cgdFrm::complete()
{
    PurchaseHeader h = m_header;
    if (h.cgDate.isEmpty())
        h.cgDate = text("edtcgdate");
    h.gcode = m_suppliers->code();
    h.gname = m_suppliers->party().value(QStringLiteral("gname")).toString().trimmed();
    h.glxr = text("edtglxr");
    h.glxphone = text("edtglxphone");
    h.cgName = text("cbcgy");
    h.remark = text("edtremark");
    return PurchaseOrders::save(Connection::database(), h, lines()->typed(&PurchaseOrders::fromRow), Session::instance().currentOperatorName);
}

DocumentDialog::PrintJob TJH_cgdFrm::printJob()
{
    // Prints by number() as the dialog holds it, with the same Memo1 and Memo28 fields as
    // printOrder. Unlike printOrder, a SqlError from printData is not caught here.
    const Report::DataSets data = PurchaseOrders::printData(Connection::database(), number());
    return {QStringLiteral("采购单"), data,
            {{"Memo1", QStringLiteral("采 购 单")}, {"Memo28", Printing::capitalsLine(data.value("frxsum").value(0, "cgdhj").toDouble())}}};
}

// ---- 配件采购 ----

TJH_cgFrm::TJH_cgFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此采购单吗？"), parent)
{
    // Every tool is a lambda on this screen. 单据取消 resets only when mayDiscard agrees.
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { search(); });
    GridView::addTool(tools, "tbhistory", QStringLiteral("历史入库"), [this] { showHistory(); });
    GridView::addTool(tools, "tbnewpart", QStringLiteral("新增配件"), [this] { addPart(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("入错删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbopen", QStringLiteral("单据打开"), [this] { openSaved(); });
    GridView::addTool(tools, "tbcomplete", QStringLiteral("完成采购"), [this] { completeOrder(); });
    GridView::addTool(tools, "tbcancel", QStringLiteral("单据取消"), [this] {
        if (mayDiscard())
            reset();
    });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出查询"), [this] { close(); });

    m_warehouse = new QComboBox;
    m_warehouse->setObjectName(QStringLiteral("cbck"));
    m_anyWarehouse = new QCheckBox(QStringLiteral("不限仓库"));
    m_anyWarehouse->setObjectName(QStringLiteral("chcall"));
    // Checking 不限仓库 disables the warehouse box. search() then passes kfcode 0 whatever the box
    // shows.
    connect(m_anyWarehouse, &QCheckBox::toggled, m_warehouse, &QWidget::setDisabled);
    m_inUse = new QCheckBox(QStringLiteral("只显示正在使用的配件"));
    m_inUse->setObjectName(QStringLiteral("chcinuse"));
    // The series and model boxes are editable, so search() receives their typed text as well as
    // listed choices.
    const auto list = [](const char *name) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        return c;
    };
    m_series = list("cbchexi");
    m_model = list("cbchexing");
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("edttext"));
    m_text->setPlaceholderText(QStringLiteral("条件：配件编号、名称、拼音助记码、产地。"));
    connect(m_text, &QLineEdit::returnPressed, this, &TJH_cgFrm::search);
    // The date range bounds the output quantity shown in the xsqty column, as the tooltip says. It
    // defaults to one month back through today.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addMonths(-1));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    m_from->setToolTip(QStringLiteral("查询所设日期段内配件的出库量。"));
    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("仓库：")), 0, 0);
    filters->addWidget(m_warehouse, 0, 1);
    filters->addWidget(m_anyWarehouse, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("车系：")), 0, 3);
    filters->addWidget(m_series, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("车型：")), 0, 5);
    filters->addWidget(m_model, 0, 6);
    filters->addWidget(new QLabel(QStringLiteral("查询条件：")), 1, 0);
    filters->addWidget(m_text, 1, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("出库日期：")), 1, 3);
    filters->addWidget(m_from, 1, 4);
    filters->addWidget(new QLabel(QStringLiteral("至")), 1, 5);
    filters->addWidget(m_to, 1, 6);
    filters->addWidget(m_inUse, 1, 7);
    // Search result columns. openLine hands a whole row of this model to the line editor, so
    // pjcode, pjname, parea, sastock, qty, wdprice, chexi and chexing reach TJH_cgbjFrm from here.
    m_found = new RowsModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"sastock", "安全库存", true, F::Quantity},
                             {"qty", "当前库存", true, F::Quantity}, {"xsqty", "出库数量", true, F::Quantity},
                             {"wdprice", "参考价", true, F::Money}, {"chexi", "车系"}, {"chexing", "车型"}},
                            this);
    m_foundGrid = new QTableView;
    m_foundGrid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setup(m_foundGrid, m_found);
    // The pending lines use the same order columns as TJH_cgdFrm. holdsUnsavedWork is true
    // whenever this model has rows.
    m_pending = new LinesModel(orderColumns(), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgcg"));
    GridView::setupLines(m_lineGrid, m_pending);
    auto *foundBox = new QGroupBox(QStringLiteral("查询结果"));
    (new QVBoxLayout(foundBox))->addWidget(m_foundGrid);
    auto *listed = new QGroupBox(QStringLiteral("已采购配件"));
    (new QVBoxLayout(listed))->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(filters);
    layout->addWidget(foundBox, 3);
    layout->addWidget(listed, 2);
    // A double click and the Enter key on the result grid both open the line editor for the
    // current row.
    connect(m_foundGrid, &QTableView::doubleClicked, this, &TJH_cgFrm::openLine);
    onEnter(m_foundGrid, [this] { openLine(); });
    // reset() fills the warehouse, series and model choices here, so the screen starts in the same
    // state as after a completed order.
    reset();
}

// Any pending line counts as unsaved work, whether the order is new or reopened.
bool TJH_cgFrm::holdsUnsavedWork() const { return m_pending->rowCount() > 0; }

// Clearing m_header makes the next completion a new order. The series and model boxes are refilled
// with an empty first item, which stands for no filter, followed by the database rows in id order.
void TJH_cgFrm::reset()
{
    m_header = PurchaseHeader();
    m_pending->clear();
    m_text->clear();
    m_warehouse->setCurrentIndex(0);
    fillWarehouses(m_warehouse);
    for (QComboBox *c : {m_series, m_model}) {
        c->clear();
        c->addItem(QString());
        c->addItems(FormGrid::choices(c == m_series ? QStringLiteral("SELECT chexi FROM brandtab ORDER BY id")
                                                    : QStringLiteral("SELECT chexing FROM modeltab ORDER BY id")));
    }
    m_found->clear();
}

void TJH_cgFrm::search()
{
    // kfcode 0 means all warehouses only when 不限仓库 is checked. Unchecked with a current entry
    // whose data is 0 or missing, the search is refused.
    const int kfcode = m_anyWarehouse->isChecked() ? 0 : m_warehouse->currentData().toInt();
    if (!m_anyWarehouse->isChecked() && kfcode == 0) {
        Prompt::warning(QStringLiteral("请选择仓库或选择“不限仓库”"));
        return;
    }
    // Passes every filter, including the raw text of the editable boxes, to
    // PurchaseOrders::proposalQuery.
    BusyLoad::fill(m_foundGrid, m_found,
                   PurchaseOrders::proposalQuery(kfcode, m_series->currentText(), m_model->currentText(), m_from->date(), m_to->date(),
                                                 m_text->text(), m_inUse->isChecked()));
}

// The grid moves to the new last row, so a line just added is the current one.
void TJH_cgFrm::addLine(const PurchaseLine &line)
{
    m_pending->append(PurchaseOrders::toRow(line));
    m_lineGrid->setCurrentIndex(m_pending->index(m_pending->rowCount() - 1, 0));
}

// Row is -1 when nothing is current, and then nothing opens.
void TJH_cgFrm::openLine()
{
    const int row = m_foundGrid->currentIndex().row();
    if (row >= 0)
        editLine(m_found->rowValues(row));
}

// The callback runs each time the editor is confirmed. The new line is checked by
// PurchaseOrders::checkLine against the lines already pending, and it is added only when the
// returned problem text is empty. That text is returned to execUntilTaken.
void TJH_cgFrm::editLine(const QVariantMap &part)
{
    TJH_cgbjFrm editor(part, this);
    execUntilTaken(editor, [&] {
        const PurchaseLine l = editor.line();
        const QString problem = PurchaseOrders::checkLine(m_pending->typed(&PurchaseOrders::fromRow), l);
        if (problem.isEmpty())
            addLine(l);
        return problem;
    });
}

// The catalog editor opens in Add mode with "CG". Only its saved signal fills the map, so closing
// it without saving leaves the map empty and nothing follows. The reference-capturing lambda is
// safe to run only while the local editor exists, which is the whole time exec() runs.
void TJH_cgFrm::addPart()
{
    TGX_pjbjFrm editor(RecordEditor::Mode::Add, QStringLiteral("CG"), this);
    QVariantMap saved;
    connect(&editor, &RecordEditor::saved, this, [&] {
        saved = editor.values();
        editor.accept();
    });
    editor.exec();
    if (saved.isEmpty())
        return;
    editLine(saved); // the new part goes straight to the line editor
}

void TJH_cgFrm::removeLine()
{
    const int row = m_lineGrid->currentIndex().row();
    // Nothing is removed without a current line and a confirmation.
    if (row < 0 || !Prompt::confirm(QStringLiteral("确定删除此记录吗？")))
        return;
    m_pending->removeAt(row);
}

// Once the warning is confirmed, the pending lines are cleared before the picker opens, so
// cancelling the picker still leaves the list empty.
void TJH_cgFrm::openSaved()
{
    if (m_pending->rowCount() > 0 && !Prompt::confirmWarning(QStringLiteral("打开采购单将清空现有编辑，确定打开已保存采购单吗？")))
        return;
    m_pending->clear();
    // The picker searches saved orders by date range only. Its chosen value is the cg_no column.
    SavedDocumentOpener opener({QStringLiteral("采购单打开"), "TJH_cgddkFrm", headerColumns(), QStringLiteral("cg_no"), true,
                                [](const QDate &from, const QDate &to) { return PurchaseOrders::query({}, {}, {}, from, to); }},
                               this);
    if (opener.exec() == QDialog::Accepted)
        load(opener.chosen());
}

// An empty number from PurchaseOrders::read, or an operator other than the current one after
// trimming, refuses the load and leaves the screen unchanged. On success, m_header takes the
// order, so completeOrder keeps its number and date.
void TJH_cgFrm::load(const QString &cgNo)
{
    try {
        QString czy;
        const PurchaseHeader h = PurchaseOrders::read(Connection::database(), cgNo, &czy);
        if (h.cgNo.isEmpty() || czy != Session::instance().currentOperatorName.trimmed()) {
            Prompt::warning(QStringLiteral("非本操作员。"));
            return;
        }
        m_header = h;
        m_pending->setTyped(PurchaseOrders::lines(Connection::database(), cgNo), &PurchaseOrders::toRow);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

// Shows the past receipts of the current result row, looked up by its pjcode and parea. A read
// failure prompts, and an empty result returns silently without opening the dialog.
void TJH_cgFrm::showHistory()
{
    const int row = m_foundGrid->currentIndex().row();
    if (row < 0)
        return;
    const QVariantMap part = m_found->rowValues(row);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TJH_rkqkFrm"));
    dialog.setWindowTitle(QStringLiteral("历史入库情况"));
    dialog.resize(700, 400);
    // The model is parented to the stack dialog, so it goes away when the dialog does.
    auto *model = new RowsModel({{"rk_no", "入库单号"}, {"gname", "供应商"}, {"rkqty", "数量", true, F::Quantity}, {"rkdj", "进价", true, F::Money},
                                 {"rk_date", "入库日期"}},
                                &dialog);
    try {
        const auto [sql, values] = PurchaseOrders::historyQuery(part.value("pjcode").toString(), part.value("parea").toString());
        model->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    if (model->rowCount() == 0)
        return;
    auto *grid = new QTableView;
    GridView::setup(grid, model);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("配件编号：%1    配件名称：%2    产地：%3")
                                     .arg(part.value("pjcode").toString().trimmed(), part.value("pjname").toString().trimmed(),
                                          part.value("parea").toString().trimmed())));
    layout->addWidget(grid);
    dialog.exec();
}

// Nothing happens without pending lines. A new order is stamped with the current time, while a
// reopened one keeps its saved date. The screen resets only after the dialog completes; otherwise
// the pending lines stay as they were, and no edits made in the dialog are copied back.
void TJH_cgFrm::completeOrder()
{
    if (m_pending->rowCount() == 0)
        return;
    PurchaseHeader h = m_header;
    if (h.cgNo.isEmpty())
        h.cgDate = DateFmt::stampOf(QDateTime::currentDateTime());
    TJH_cgdFrm dialog(h, m_pending->typed(&PurchaseOrders::fromRow), this);
    dialog.exec();
    if (dialog.completed())
        reset();
}

// ---- 采购单查询 ----

namespace {
// The header values come from the query row itself. The lines come from the "frxmx" data set of
// the print data, which also supplies the field list for the view.
void previewOrder(const QVariantMap &row, QWidget *parent)
{
    const QString cgNo = row.value(QStringLiteral("cg_no")).toString().trimmed();
    Report::DataSets data;
    try {
        data = PurchaseOrders::printData(Connection::database(), cgNo);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    const auto text = [&row](const char *f) { return row.value(QString::fromLatin1(f)).toString().trimmed(); };
    DocumentView::Content c;
    c.title = QStringLiteral("采购单预览");
    c.heading = QStringLiteral("采 购 单");
    c.header = {{QStringLiteral("采购单号："), cgNo},       {QStringLiteral("采购日期："), text("cg_date")},
                {QStringLiteral("供应商："), text("gname")}, {QStringLiteral("联系人："), text("glxr")},
                {QStringLiteral("手  机："), text("glxphone")}, {QStringLiteral("采 购 员："), text("cg_name")},
                {QStringLiteral("备  注："), text("cgremark")}};
    c.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"pinpai", "品牌"}, {"parea", "产地"}, {"cgdj", "单价", true, F::Money},
                 {"units", "单位"}, {"cgqty", "数量", true, F::Quantity}, {"cgjine", "金额", true, F::Money}, {"chexi", "车系"},
                 {"chexing", "车型"}};
    const Report::DataSet &lines = data.value(QStringLiteral("frxmx"));
    c.fields = lines.fields;
    c.rows = lines.rows;
    // The count is taken from the print lines, but the total is the row's cgdhj, not a sum of
    // those lines.
    c.status = totalsText(int(lines.rows.size()), row.value(QStringLiteral("cgdhj")).toDouble());
    // The print action captures the number, so printing from the view reads the print data again
    // through printOrder.
    c.print = [cgNo](QWidget *p) { printOrder(cgNo, p); };
    DocumentView view(c, parent);
    view.setObjectName(QStringLiteral("TJH_cgylFrm"));
    view.exec();
}

} // namespace

// The three text filters are passed to PurchaseOrders::query in order: edtcgno, edtgcode and
// edtgname become t.at(0), t.at(1) and t.at(2). Deletion passes the number and the current
// operator to PurchaseOrders::remove.
TJH_cgcxFrm::TJH_cgcxFrm(QWidget *parent)
    : SavedDocumentsScreen({{QStringLiteral("purchase orders"), QStringLiteral("查询到记录："), headerColumns(), QString()},
                            {{"edtcgno", QStringLiteral("采购单号：")}, {"edtgcode", QStringLiteral("供应商号：")}, {"edtgname", QStringLiteral("供应商名：")}},
                            QStringLiteral("查询日期："),
                            QStringLiteral("至"),
                            QStringLiteral("cg_no"),
                            QStringLiteral("确定删除此采购单吗？"),
                            [](const QStringList &t, const QDate &from, const QDate &to) { return PurchaseOrders::query(t.at(0), t.at(1), t.at(2), from, to); },
                            previewOrder,
                            [](const QString &number, const QString &who) { return PurchaseOrders::remove(Connection::database(), number, who); }},
                           parent)
{
    // The result grid is renamed dbgcg, the same name TJH_djdkFrm gives its order grid.
    grid()->setObjectName(QStringLiteral("dbgcg"));
}
