/*
 * Builds two dialogs. TXT_csszFrm lays out system parameters on two tabs, fills them from
 * Settings::read when constructed and writes every field back through Settings::save on 确定.
 * TXT_qyxxFrm does the same for the company record through the Company functions, and also splits
 * the stored address into a province, a city and the remaining text. Both load functions swallow
 * SqlError, so the widgets then show a default-constructed record. Every widget is created and
 * given its object name in one expression through named.
 */
#include "admin/ui/settingsdialogs.h"

#include "core/colortext.h"
#include "core/connection.h"
#include "core/prompt.h"
#include "admin/systemsettings.h"
#include "widgets/filedialogs.h"
#include "widgets/keys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QIcon>
#include <QPixmap>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit *edit(const char *name) { return named(new QLineEdit, name); }
} // namespace

// ---- 参数设置 ----

TXT_csszFrm::TXT_csszFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("参数设置"));

    auto *basic = new QWidget;
    auto *basicLayout = new QVBoxLayout(basic);
    m_kcbj = named(new QCheckBox(QStringLiteral("软件启动是否显示库存报警（选定为显示）")), "CheckBox1");
    m_jhyfbj = named(new QCheckBox(QStringLiteral("入库同时是否将入库金额追加到应付款（选定为追加）")), "CheckBox2");
    m_xsysbj = named(new QCheckBox(QStringLiteral("销售同时是否将销售金额追加到应收款（选定为追加）")), "CheckBox3");
    basicLayout->addWidget(m_kcbj);
    // Created after the other three boxes but added second, so the on-screen order differs from
    // the order of creation.
    m_gxtx = named(new QCheckBox(QStringLiteral("软件启动是否显示客户关怀提醒（选定为显示）")), "chcgxtx");
    basicLayout->addWidget(m_gxtx);
    basicLayout->addWidget(m_jhyfbj);
    basicLayout->addWidget(m_xsysbj);

    auto *rule = named(new QGroupBox(QStringLiteral("入库时售价处理方式")), "RadioGroup1");
    auto *ruleLayout = new QHBoxLayout(rule);
    // Button ids equal their index in rules, so load selects a button by s.rksjfs and save stores
    // checkedId directly.
    m_rksjfs = new QButtonGroup(this);
    const QString rules[3] = {QStringLiteral("保持原价"), QStringLiteral("以新代旧"), QStringLiteral("移动平均")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(rules[i]);
        b->setObjectName(QStringLiteral("rksjfs%1").arg(i));
        m_rksjfs->addButton(b, i);
        ruleLayout->addWidget(b);
    }
    basicLayout->addWidget(rule);

    m_jdjt = named(new QCheckBox(QStringLiteral("单据打印使用即打即停方式")), "chcjdjt");
    basicLayout->addWidget(m_jdjt);

    auto *carry = new QHBoxLayout;
    m_jzrq = named(new QComboBox, "cbjzrq");
    // Item index equals the day, 0 to 28, so load and save use currentIndex as the value.
    for (int d = 0; d <= 28; ++d)
        m_jzrq->addItem(QString::number(d));
    carry->addWidget(new QLabel(QStringLiteral("设置每月")));
    carry->addWidget(m_jzrq);
    carry->addWidget(new QLabel(QStringLiteral("号为数据结转日。（0 为自然月末）")));
    carry->addStretch();
    basicLayout->addLayout(carry);

    m_tcbf = named(new QCheckBox(QStringLiteral("退出系统时自动备份")), "chcbfts");
    basicLayout->addWidget(m_tcbf);
    m_backupRow = named(new QWidget, "panbflj");
    auto *backup = new QHBoxLayout(m_backupRow);
    backup->setContentsMargins(20, 0, 0, 0);
    m_bflj = edit("edtbflj");
    auto *choose = named(new QPushButton(QStringLiteral("选择")), "btnbflj");
    choose->setAutoDefault(false);
    backup->addWidget(new QLabel(QStringLiteral("备份路径：")));
    backup->addWidget(m_bflj, 1);
    backup->addWidget(choose);
    basicLayout->addWidget(m_backupRow);
    basicLayout->addStretch();
    // The path row is visible only while auto-backup is ticked.
    connect(m_tcbf, &QCheckBox::toggled, m_backupRow, &QWidget::setVisible);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder = FileDialogs::folder(this, QStringLiteral("请选择维修资料保存路径："));
        // A cancelled or blank choice leaves the field as it was; otherwise, for example, "C:/bak
        // " on Windows becomes "C:\bak\" with one trailing separator.
        if (!folder.trimmed().isEmpty())
            m_bflj->setText(QDir::toNativeSeparators(folder.trimmed()) + QDir::separator());
    });

    auto *repair = new QWidget;
    auto *repairForm = new QFormLayout(repair);
    m_zx = colourButton("zx");
    m_yj = colourButton("yj");
    m_zf = colourButton("zf");
    m_dx = colourButton("dx");
    m_dj = colourButton("dj");
    m_jg = colourButton("jg");
    repairForm->addRow(QStringLiteral("在修："), m_zx);
    repairForm->addRow(QStringLiteral("已结："), m_yj);
    repairForm->addRow(QStringLiteral("作废："), m_zf);
    // These three stay hidden but are still loaded and saved, so their stored colours are written
    // back unchanged.
    for (QPushButton *hidden : {m_dx, m_dj, m_jg})
        hidden->hide();
    auto *days = new QHBoxLayout;
    m_tzts = edit("edttzts");
    m_tzts->setMaximumWidth(60);
    days->addWidget(new QLabel(QStringLiteral("设置维修台帐默认显示近")));
    days->addWidget(m_tzts);
    days->addWidget(new QLabel(QStringLiteral("天数据。")));
    days->addStretch();
    repairForm->addRow(days);

    auto *pages = named(new QTabWidget, "PageControl1");
    pages->addTab(basic, QStringLiteral("   基本信息设置   "));
    pages->addTab(repair, QStringLiteral("维修相关设置"));

    auto *ok = named(new QPushButton(QStringLiteral("确定")), "btnok");
    auto *cancel = named(new QPushButton(QStringLiteral("取消")), "btncancel");
    // Neither button is an auto-default, so Enter in a field does not press 确定 by itself.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TXT_csszFrm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    // Fills the widgets at once, after every widget and connection exists.
    load();
}

// Makes a colour button whose stored text lives in its "colour" property; setColour fills in its
// face.
QPushButton *TXT_csszFrm::colourButton(const QString &name)
{
    auto *b = new QPushButton;
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(120);
    connect(b, &QPushButton::clicked, this, [this, b] {
        // Starts at 0, so the picker opens on black unless toRgb fills rgb from the stored text.
        unsigned rgb = 0;
        ColorText::toRgb(b->property("colour").toString(), &rgb);
        const QColor chosen = QColorDialog::getColor(QColor::fromRgb(rgb), this);
        // A cancelled picker returns an invalid colour and changes nothing; the mask drops alpha,
        // keeping only the 24 colour bits.
        if (chosen.isValid())
            setColour(b, ColorText::fromRgb(chosen.rgb() & 0xFFFFFF));
    });
    return b;
}

void TXT_csszFrm::setColour(QPushButton *button, const QString &text)
{
    // A swatch and the colour's name; the stored text keeps its own form ("clBlue", "$00BBGGRR").
    button->setProperty("colour", text);
    button->setText(ColorText::displayName(text));
    button->setToolTip(text);
    unsigned rgb = 0;
    // Only a text that parses gets a swatch; otherwise the button keeps whatever icon it had.
    if (ColorText::toRgb(text, &rgb)) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor::fromRgb(rgb));
        button->setIcon(QIcon(swatch));
    }
}

void TXT_csszFrm::load()
{
    // A failed read leaves this default-constructed record, which the widgets then show.
    SystemSettings s;
    try {
        s = Settings::read(Connection::database());
    } catch (const SqlError &) {
    }
    m_kcbj->setChecked(s.kcbj);
    m_gxtx->setChecked(s.gxtx);
    m_jhyfbj->setChecked(s.jhyfbj);
    m_xsysbj->setChecked(s.xsysbj);
    if (QAbstractButton *b = m_rksjfs->button(s.rksjfs))
        b->setChecked(true);
    m_jdjt->setChecked(s.jdjt);
    // Clamps the stored day into the combo's range, so 31 selects 28 and a negative value selects
    // 0.
    m_jzrq->setCurrentIndex(qBound(0, s.jzrq, 28));
    m_tcbf->setChecked(s.tcbf);
    // With auto-backup off the path field opens empty, so a saved path is lost on the next save.
    m_bflj->setText(s.tcbf ? s.bflj : QString());
    m_backupRow->setVisible(s.tcbf);
    setColour(m_dx, s.dx);
    setColour(m_zx, s.zx);
    setColour(m_jg, s.jg);
    setColour(m_dj, s.dj);
    setColour(m_yj, s.yj);
    setColour(m_zf, s.zf);
    m_tzts->setText(s.tzts);
}

void TXT_csszFrm::save()
{
    SystemSettings s;
    s.kcbj = m_kcbj->isChecked();
    s.gxtx = m_gxtx->isChecked();
    s.jhyfbj = m_jhyfbj->isChecked();
    s.xsysbj = m_xsysbj->isChecked();
    // checkedId is -1 when no rule is chosen; qMax stores 0 instead.
    s.rksjfs = qMax(0, m_rksjfs->checkedId());
    s.jdjt = m_jdjt->isChecked();
    s.jzrq = m_jzrq->currentIndex();
    s.tcbf = m_tcbf->isChecked();
    s.bflj = m_bflj->text();
    // Reads back the exact stored text, not the displayed name, so colours keep their own form.
    const auto colour = [](QPushButton *b) { return b->property("colour").toString(); };
    s.dx = colour(m_dx);
    s.zx = colour(m_zx);
    s.jg = colour(m_jg);
    s.dj = colour(m_dj);
    s.yj = colour(m_yj);
    s.zf = colour(m_zf);
    s.tzts = m_tzts->text();
    // Success and failure both show the message returned, with a different prompt kind; the dialog
    // stays open either way.
    const Outcome o = Settings::save(Connection::database(), s);
    if (o.ok)
        Prompt::information(o.message);
    else
        Prompt::error(o.message);
}

// ---- 公司信息 ----

TXT_qyxxFrm::TXT_qyxxFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("公司信息"));
    auto *form = new QFormLayout;
    m_code = edit("edtxingh");
    // Set only by load or fetchCode; the user cannot edit or focus it.
    m_code->setReadOnly(true);
    m_code->setFocusPolicy(Qt::NoFocus);
    m_fetch = named(new QPushButton(QStringLiteral("获取编码")), "btncode");
    m_fetch->setAutoDefault(false);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code);
    codeRow->addWidget(m_fetch);
    form->addRow(QStringLiteral("公司编码："), codeRow);
    m_name = edit("edtqymc");
    form->addRow(QStringLiteral("公司名称："), m_name);
    // GuardedCombo lets the city list refuse to open until a province is chosen.
    m_province = named(new GuardedCombo, "cbsheng");
    m_city = named(new GuardedCombo, "cbshi");
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(m_province, 1);
    placeRow->addWidget(m_city, 1);
    form->addRow(QStringLiteral("所在省市："), placeRow);
    m_address = edit("edtqydz");
    form->addRow(QStringLiteral("公司地址："), m_address);
    m_phone = edit("edtdh");
    form->addRow(QStringLiteral("联系电话："), m_phone);
    m_fax = edit("edtchz");
    form->addRow(QStringLiteral("传真号码："), m_fax);
    m_post = edit("edtybian");
    form->addRow(QStringLiteral("邮政编码："), m_post);
    m_contact = edit("edtlxr");
    form->addRow(QStringLiteral("联 系 人："), m_contact);
    m_bank = edit("edtkhh");
    form->addRow(QStringLiteral("开 户 行："), m_bank);
    m_account = edit("edtyhzh");
    form->addRow(QStringLiteral("银行帐号："), m_account);
    m_tax = edit("edtshh");
    form->addRow(QStringLiteral("纳 税 号："), m_tax);

    auto *note = new QLabel(QStringLiteral("提示：单据打印（如销售单、结算单）时，会\n用到以下信息，请认真填写。"));
    note->setStyleSheet(QStringLiteral("color: #a00000"));
    auto *ok = named(new QPushButton(QStringLiteral("确定")), "btnok");
    ok->setAutoDefault(false);
    auto *cancel = named(new QPushButton(QStringLiteral("取消")), "btncancel");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Each opening of the city drop-down first refills it for the current province through
    // fillCities.
    m_city->beforePopup = [this] { return fillCities(); };
    // A province change empties the city list, so no city from another province stays selected.
    connect(m_province, &QComboBox::currentIndexChanged, this, [this] { m_city->clear(); });
    connect(m_fetch, &QPushButton::clicked, this, &TXT_qyxxFrm::fetchCode);
    connect(ok, &QPushButton::clicked, this, &TXT_qyxxFrm::save);
    new EnterNavigation({m_name, m_province, m_city, m_address, m_phone, m_fax, m_post, m_contact, m_bank,
                         m_account, m_tax},
                        ok, this);
    load();
}

// Reads the company record and the province list; on SqlError both stay empty and the form shows
// blanks.
void TXT_qyxxFrm::load()
{
    CompanyInfo c;
    QStringList provinces;
    try {
        c = Company::read(Connection::database());
        provinces = Company::provinces(Connection::database());
    } catch (const SqlError &) {
    }
    const bool stored = !c.xingh.isEmpty();
    // Without a stored code the field shows "1001" and the 获取编码 button is offered.
    m_code->setText(stored ? c.xingh : QStringLiteral("1001"));
    m_fetch->setVisible(!stored);
    m_name->setText(c.qymc);
    m_address->setText(c.address);
    m_phone->setText(c.dh);
    m_fax->setText(c.chz);
    m_post->setText(c.ybian);
    m_contact->setText(c.lxr);
    m_bank->setText(c.khh);
    m_account->setText(c.yhzh);
    m_tax->setText(c.shh);
    m_province->clear();
    m_province->addItems(provinces);
    // addItems on the emptied combo selects its first province; this returns it to no selection.
    m_province->setCurrentIndex(-1);
    m_city->clear();
    // The stored address begins with its province and city: they open selected, the rest stays
    // in the address field (saving puts them in front again, once).
    QString rest = c.address.trimmed();
    // Example: address "AB12" with province "A" and city "B" selects both and leaves "12" in the
    // field. The first province that prefixes the address is used.
    for (int i = 0; i < provinces.size(); ++i)
        if (!provinces.at(i).isEmpty() && rest.startsWith(provinces.at(i))) {
            // Setting the province fires the clearing connection, so cities must be added after
            // this line, not before.
            m_province->setCurrentIndex(i);
            rest = rest.mid(provinces.at(i).size());
            QStringList cities;
            try {
                cities = Company::cities(Connection::database(), provinces.at(i));
            } catch (const SqlError &) {
            }
            m_city->addItems(cities);
            for (int k = 0; k < cities.size(); ++k)
                if (!cities.at(k).isEmpty() && rest.startsWith(cities.at(k))) {
                    m_city->setCurrentIndex(k);
                    rest = rest.mid(cities.at(k).size());
                    break;
                }
            // A province without a matching city is undone too: the whole address returns to the
            // field and no province stays selected.
            if (m_city->currentIndex() < 0) {
                m_city->clear();
                rest = c.address.trimmed();
                m_province->setCurrentIndex(-1);
            }
            break;
        }
    m_address->setText(rest);
}

// Rebuilds the city list for the current province each time the drop-down opens.
bool TXT_qyxxFrm::fillCities()
{
    if (m_province->currentIndex() < 0) {
        Prompt::information(QStringLiteral("请先选择省。"));
        return false;
    }
    // Kept so the same city stays selected when it is still in the new list; findText gives -1
    // otherwise, which selects none.
    const QString current = m_city->currentText();
    m_city->clear();
    try {
        m_city->addItems(Company::cities(Connection::database(), m_province->currentText()));
    } catch (const SqlError &) {
    }
    m_city->setCurrentIndex(m_city->findText(current));
    return true;
}

void TXT_qyxxFrm::fetchCode()
{
    // A code is offered only once a name, a province and a city are all set.
    if (m_name->text().trimmed().isEmpty() || m_province->currentIndex() < 0 || m_city->currentIndex() < 0) {
        Prompt::information(QStringLiteral("请在输入公司名称、地址后（省市必须选择），获取编码。"));
        return;
    }
    // When Company::exists reports true, the code field is left as it is and no message shows.
    if (!Company::exists(Connection::database()))
        m_code->setText(QStringLiteral("1001"));
}

void TXT_qyxxFrm::save()
{
    CompanyInfo c;
    c.xingh = m_code->text();
    c.qymc = m_name->text();
    c.address = m_address->text();
    // No selection saves an empty province or city rather than the combo's leftover text.
    c.province = m_province->currentIndex() >= 0 ? m_province->currentText() : QString();
    c.city = m_city->currentIndex() >= 0 ? m_city->currentText() : QString();
    c.dh = m_phone->text();
    c.chz = m_fax->text();
    c.ybian = m_post->text();
    c.lxr = m_contact->text();
    c.khh = m_bank->text();
    c.yhzh = m_account->text();
    c.shh = m_tax->text();
    const Outcome o = Company::save(Connection::database(), c);
    Prompt::information(o.message);
    // The message always shows; the dialog closes only on success.
    if (o.ok)
        accept();
}
