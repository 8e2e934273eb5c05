#include "inventory/ui/stockscreens.h"

#include "core/connection.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "masterdata/warehouses.h"
#include "widgets/formgrid.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

QComboBox *warehouseBox()
{
    auto *c = new QComboBox;
    c->setObjectName(QStringLiteral("cbck"));
    c->setMinimumWidth(110);
    c->addItem(QString(), 0);
    try {
        for (const auto &[code, name] : Warehouses::names(Connection::database()))
            c->addItem(name, code);
    } catch (const SqlError &) {
    }
    return c;
}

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
    form->addRow(QStringLiteral("成本价："), FormGrid::readOnly(Money::text(row.value("costprice").toDouble()), "costprice"));
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"xsprice", "零售价："}, {"pfprice", "批发价："}, {"dlprice", "代理价："}}) {
        auto *e = new NumberEdit;
        e->setObjectName(QString::fromLatin1(field));
        e->setValue(row.value(QString::fromLatin1(field)).toDouble());
        m_prices << e;
        form->addRow(QString::fromUtf8(caption), e);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TKC_jgxgFrm::confirm);
    new EnterNavigation({m_prices.at(0), m_prices.at(1), m_prices.at(2)}, ok, this);
    m_prices.first()->setFocus();
}

NumberEdit *TKC_jgxgFrm::price(const char *name) const
{
    for (NumberEdit *e : m_prices)
        if (e->objectName() == QLatin1String(name))
            return e;
    return nullptr;
}

void TKC_jgxgFrm::confirm()
{
    // Failed: the dialog stays, as it was.
    if (StockMaintenance::changePrices(Connection::database(), m_row.value("kfcode").toInt(), text(m_row, "pjcode"), text(m_row, "parea"),
                                       m_prices.at(0)->value(), m_prices.at(1)->value(), m_prices.at(2)->value())
            .ok)
        accept();
}

// ---- 价格通调 ----

TKC_jgttFrm::TKC_jgttFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TKC_jgttFrm"));
    setWindowTitle(QStringLiteral("价格通调"));
    m_warehouse = warehouseBox();
    m_series = listBox("cbchexi", QStringLiteral("SELECT chexi FROM brandtab ORDER BY id"));
    m_model = listBox("cbchexing", QStringLiteral("SELECT chexing FROM modeltab ORDER BY id"));
    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("cbmethod"));
    m_method->addItems({QStringLiteral("成本价基础上增加"), QStringLiteral("参考价基础上增加")});
    m_method->setCurrentIndex(-1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("仓库："), m_warehouse);
    form->addRow(QStringLiteral("车系："), m_series);
    form->addRow(QStringLiteral("车型："), m_model);
    form->addRow(QStringLiteral("价格调整方式："), m_method);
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
    const QString base = m_method->currentIndex() == 1 ? QStringLiteral("参考价") : QStringLiteral("成本价");
    const QStringList prices = {QStringLiteral("零售价"), QStringLiteral("批发价"), QStringLiteral("代理价")};
    for (int i = 0; i < 3; ++i)
        m_labels.at(i)->setText(QStringLiteral("%1 =  %2  ×").arg(prices.at(i), base));
}

void TKC_jgttFrm::confirm()
{
    using B = StockMaintenance::Base;
    const B base = m_method->currentIndex() == 0 ? B::Cost : m_method->currentIndex() == 1 ? B::Reference : B::None;
    const Outcome o = StockMaintenance::reprice(Connection::database(), m_warehouse->currentData().toInt(), base, m_factors.at(0)->value(),
                                                m_factors.at(1)->value(), m_factors.at(2)->value(), m_series->currentText(),
                                                m_model->currentText());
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
    addExportTool();
    addTool("tbexit", QStringLiteral("退出维护"), [this] { close(); });
    setActivate([this] { changePrices(); });
    setTotalStatus(QStringLiteral("ze"),
                   [](int count, const QString &total) { return QStringLiteral("查询到配件记录数：%1 条，合计金额：%2 元。").arg(count).arg(total); });
    search();
}

void TKC_kcwhFrm::search()
{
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
    const QVariantMap row = model()->rowValues(currentRow());
    TKC_jgxgFrm dialog(row, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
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
    const Outcome o = StockMaintenance::removeEmpty(Connection::database(), row.value("kfcode").toInt(), text(row, "pjcode"), text(row, "parea"));
    if (!o.ok && !o.message.isEmpty())
        Prompt::warning(o.message);
    search();
}

// ---- 库存报警 ----

TKC_kcbjFrm::TKC_kcbjFrm(QWidget *parent) : ListScreen(StockMaintenance::alarmList(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgbj"));
    addExportTool();
    addTool("tbexit", QStringLiteral("退出"), [this] { close(); });
    setTotalStatus(QStringLiteral("qty"), [](int count, const QString &) {
        return QStringLiteral("低于安全库存配件记录：%1条，请及时补充库存以免影响业务经营。").arg(count);
    });
    resize(760, 480);
    refresh();
}
