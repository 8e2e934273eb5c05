/*
 * Builds the parts-return screen around a ReturnPanel: search() lists earlier sale lines, and a
 * picked line with a positive quantity is checked by refusal(), sized in a ReturnLineDialog and
 * appended by addLine() to the pending list. The first pending line fixes the customer,
 * salesperson and member number in m_khcode, m_jbr and m_hyNo, and adding any line locks the
 * customer field until listEmptied() clears them again. completeReturn() passes the header and
 * pending lines to TXH_xsdFrm in its return form; when that completes, the screen resets and
 * reruns the search if both dates are set.
 */
#include "sales/ui/salesreturnscreen.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "masterdata/ui/warehousebox.h"
#include "sales/ui/salesscreens.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// A missing field reads as an empty string, so the comparisons and copies below never see null
// text.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

} // namespace

// ---- 配件退货 ----

TXH_pjthFrm::TXH_pjthFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此退货单吗？"), parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { search(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("错误删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbcomplete", QStringLiteral("完成退货"), [this] { completeReturn(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出查询"), [this] { close(); });

    // Every condition field gets search() as its ReturnPanel::searchField callback.
    const auto edit = [this](const char *name) { return ReturnPanel::searchField(name, this, [this] { search(); }); };
    m_xsNo = edit("edtxsno");
    m_customer = edit("edtkhmc");
    // The field becomes read-only once a line is added; this rule shows it with the window
    // background then, so it reads as fixed.
    m_customer->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: palette(window); }"));
    m_pjcode = edit("edtpjcode");
    m_pjname = edit("edtpjname");
    // Both dates may be left empty in the form, but search() refuses to run unless both hold a
    // day.
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    m_warehouse = new QComboBox;
    m_warehouse->setObjectName(QStringLiteral("cbck"));
    ReturnPanel::Shape shape;
    shape.tools = tools;
    shape.conditionFields = {{QStringLiteral("销售单号："), m_xsNo},   {QStringLiteral("客户名称："), m_customer},
                             {QStringLiteral("配件编号："), m_pjcode}, {QStringLiteral("配件名称："), m_pjname},
                             {QStringLiteral("起始日期："), m_from},   {QStringLiteral("至"), m_to},
                             {QStringLiteral("仓库名称："), m_warehouse}};
    shape.foundCaption = QStringLiteral("查询到的销售单");
    shape.foundColumns = {{"kfname", "仓库"}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},
                          {"xsprice", "单价", true, F::Money}, {"xsqty", "数量", true, F::Quantity}, {"units", "单位"},
                          {"xsjine", "金额", true, F::Money}, {"xs_no", "单号"}, {"khmc", "客户名称"}, {"xs_date", "日期"},
                          {"chexing", "车型"}, {"chexi", "车系"}, {"jbr", "业务员"}, {"czy", "操作员"}};
    shape.foundGridName = "dbgxs";
    shape.hint = QStringLiteral("  双击销售记录 或 按回车 进行退货编辑    点击标题排序");
    shape.lineColumns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"xsprice", "单价", false, F::Money},
                         {"xsqty", "数量", false, F::Quantity}, {"units", "单位"}, {"xsjine", "金额", false, F::Money},
                         {"chexing", "车型"}, {"chexi", "车系"}, {"hplace", "货位"}};
    shape.lineGridName = "dbgth";
    shape.linesCaption = QStringLiteral("已入退货单配件");
    // openLine is the panel's pick action for a found row, whether double-clicked or entered.
    m_panel = new ReturnPanel(shape, [this] { openLine(); });
    // Found rows are coloured by the sign of xsqty; openLine ignores rows whose xsqty is not
    // positive.
    GridView::colourBySign(found(), QStringLiteral("xsqty"));
    (new QVBoxLayout(this))->addWidget(m_panel);
    // Starts from an empty list with the warehouse combo filled.
    reset();
}

// Only pending return lines count as unsaved work; typed search conditions do not.
bool TXH_pjthFrm::holdsUnsavedWork() const { return pending()->rowCount() > 0; }

// The date fields are kept, which lets completeReturn() rerun the same search after a reset.
void TXH_pjthFrm::reset()
{
    m_xsNo->clear();
    m_pjcode->clear();
    m_pjname->clear();
    listEmptied();
    fillWarehouses(m_warehouse);
    pending()->clear();
}

// Clears everything tied to the current list, so the next added line sets a new customer and the
// customer field can be typed into again.
void TXH_pjthFrm::listEmptied()
{
    m_customer->clear();
    m_customer->setReadOnly(false);
    m_khcode.clear();
    m_jbr.clear();
    m_hyNo.clear();
}

void TXH_pjthFrm::search()
{
    const QDate from = FormGrid::dayOf(m_from), to = FormGrid::dayOf(m_to);
    if (!from.isValid() || !to.isValid()) {
        Prompt::information(QStringLiteral("请选择要查询的日期段。"));
        return;
    }
    // Each pair is a column and the text it should contain; Sales::soldQuery turns them, the
    // warehouse id held in the combo's item data and the day range into SQL with bound values.
    const QList<QPair<QString, QString>> contains = {{QStringLiteral("m.xs_no"), m_xsNo->text().trimmed()},
                                                     {QStringLiteral("s.khmc"), m_customer->text().trimmed()},
                                                     {QStringLiteral("m.pjcode"), m_pjcode->text().trimmed()},
                                                     {QStringLiteral("m.pjname"), m_pjname->text().trimmed()}};
    const auto [sql, values] = Sales::soldQuery(contains, m_warehouse->currentData().toInt(), from, to);
    try {
        // A failed query empties the list instead of leaving the previous results, which the next
        // pick would otherwise act on.
        BusyLoad::run(found(), foundGrid(), Connection::database(), sql, values);
    } catch (const SqlError &) {
        found()->clear();
        Prompt::information(QStringLiteral("查询错误。"));
    }
    // Selecting the first row lets Enter act on a result at once.
    if (found()->rowCount() > 0)
        foundGrid()->selectRow(0);
}

// The customer and loose-part checks apply only when lines are pending: an empty list accepts any
// customer. With one pending line from warehouse 2, a source whose kfcode is -1 is refused, and so
// is any source once a kfcode -1 line is pending.
QString TXH_pjthFrm::refusal(const QVariantMap &source, double *bought) const
{
    if (pending()->rowCount() > 0) {
        if (!m_khcode.isEmpty() && text(source, "khcode") != m_khcode)
            return QStringLiteral("客户不同。");
        // A part sold as it came in goes back on a return of its own, both ways.
        bool looseListed = source.value(QStringLiteral("kfcode")).toInt() == -1;
        for (const QVariantMap &p : pending()->rows())
            looseListed = looseListed || p.value(QStringLiteral("kfcode")).toInt() == -1;
        if (looseListed)
            return QStringLiteral("随进随销配件需单独退货。");
    }
    // bought is written only on success; on a query error the caller's value is left as it was and
    // the message is returned.
    try {
        *bought = Sales::boughtTotal(Connection::database(), text(source, "khcode"), text(source, "pjcode"), text(source, "parea"));
    } catch (const SqlError &) {
        return QStringLiteral("查询错误。");
    }
    return {};
}

// refusal() runs again here because addLine can be called without openLine.
QString TXH_pjthFrm::addLine(int row, double quantity, double price)
{
    const QVariantMap source = found()->rowValues(row);
    double bought = 0;
    if (const QString refused = refusal(source, &bought); !refused.isEmpty())
        return refused;
    const int kfcode = source.value(QStringLiteral("kfcode")).toInt();
    // listed reports whether this same part, origin and warehouse is already a row, and how much
    // of the part is already on the list.
    const ReturnPanel::Listed listed = m_panel->listed(text(source, "pjcode"), text(source, "parea"), kfcode, QStringLiteral("xsqty"));
    if (listed.sameRow)
        return QStringLiteral("此配件已存在于退货单中。");
    // The quantity must be positive (this also rejects NaN), and the tolerance absorbs rounding.
    // Example: bought 10 with 4 already listed allows up to 6; 6 passes, 6.5 is refused and the
    // message shows 6.
    if (!(quantity > 0) || quantity > bought - listed.quantity + 0.000001)
        return QStringLiteral("数量不能为零，且退货数量不能大于客户总购买数量：") + Quantity::text(bought - listed.quantity);
    SaleLine l;
    // Copies only the PartFields part of the line; the fields set below fill the rest.
    static_cast<PartFields &>(l) = PartFields::from(source);
    l.kfcode = kfcode;
    l.hplace = text(source, "hplace");
    l.rkNo = text(source, "rk_no");
    l.costprice = source.value(QStringLiteral("costprice")).toDouble();
    l.xsqty = quantity;
    l.xsprice = price;
    m_panel->append(toRow(l));
    // After the append, a count of 1 means this was the first line, so it alone sets the list's
    // customer, salesperson and member number.
    if (pending()->rowCount() == 1) {
        m_khcode = text(source, "khcode");
        m_jbr = text(source, "jbr");
        m_hyNo = text(source, "hy_no");
    }
    // Each line shows and locks the customer name, keeping the search field on the list's
    // customer.
    m_customer->setText(text(source, "khmc"));
    m_customer->setReadOnly(true);
    return {};
}

void TXH_pjthFrm::openLine()
{
    const int row = foundGrid()->currentIndex().row();
    // A missing current row or a non-positive sold quantity leaves the pick without any message.
    if (row < 0 || !(found()->value(row, QStringLiteral("xsqty")).toDouble() > 0))
        return;
    const QVariantMap source = found()->rowValues(row);
    // The checks that need no quantity come before the dialog.
    double bought = 0;
    if (const QString refused = refusal(source, &bought); !refused.isEmpty()) {
        Prompt::information(refused);
        return;
    }
    ReturnLineDialog::Shape shape;
    shape.objectName = "TXH_thbjFrm";
    shape.title = QStringLiteral("退货编辑");
    shape.shown = ReturnLineDialog::partRows(source);
    // The customer's total bought is shown read-only, next to the part rows, as the limit for the
    // return quantity.
    shape.shown.append({QStringLiteral("购货总量："), FormGrid::readOnly(Quantity::text(bought), "edtbought")});
    shape.quantityCaption = QStringLiteral("退货数量：");
    shape.priceCaption = QStringLiteral("退货单价：");
    // The return price starts at the price the part was sold for.
    shape.price = source.value(QStringLiteral("xsprice")).toDouble();
    ReturnLineDialog dialog(shape, this);
    // addLine gives an empty string when the line is taken and a refusal message otherwise;
    // execUntilTaken handles the dialog from that result.
    execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); });
}

void TXH_pjthFrm::removeLine()
{
    // listEmptied() runs only when removeCurrent returns true.
    if (m_panel->removeCurrent(QStringLiteral("确定删除吗？")))
        listEmptied();
}

void TXH_pjthFrm::completeReturn()
{
    // With no pending lines there is nothing to complete.
    if (pending()->rowCount() == 0)
        return;
    SaleHeader h;
    // The return is dated now; the customer name comes from the locked field, the code and
    // salesperson from the first line.
    h.xsDate = DateFmt::stampOf(QDateTime::currentDateTime());
    h.khcode = m_khcode;
    h.khmc = m_customer->text().trimmed();
    h.jbr = m_jbr;
    // Passing Return selects the return form of the document dialog, which completes through
    // Sales::completeReturn with the member number.
    TXH_xsdFrm dialog(h, pending()->typed(saleFromRow), this, TXH_xsdFrm::Return{m_hyNo});
    dialog.exec();
    if (dialog.completed()) {
        reset();
        if (FormGrid::dayOf(m_from).isValid() && FormGrid::dayOf(m_to).isValid())
            search();
    }
}
