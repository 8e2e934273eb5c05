/*
 * Builds the vehicle screens. TGX_carbjFrm edits one carinfo row plus a read-only copy of its
 * owner's customer fields, TJB_xgcpFrm renames a plate in the database, and TJB_carFrm lists
 * vehicles joined to their owners under four filters. The editor keeps each of its line edits in
 * m_edits keyed by column, so setValues, vehicle and takeOwner all work by column name; make and
 * model are separate editable combos. The list loads the current row into the editor and, after
 * each save, refreshes and reselects by plate. Deleting a vehicle can also delete its owner
 * through Parties::remove.
 */
#include "masterdata/ui/vehiclescreens.h"

#include "masterdata/ui/importdialogs.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/prompt.h"
#include "masterdata/parties.h"
#include "masterdata/ui/partylookup.h"
#include "widgets/formgrid.h"
#include "widgets/keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The owner fields the editor shows, read-only: column, caption.
const QList<QPair<const char *, const char *>> kOwner = {
    {"khcode", "客户编号："}, {"khmc", "客户名称："}, {"kcity", "省市地区："}, {"kpostalcode", "邮政编码："},
    {"kaddress", "客户地址："}, {"khfax", "传真："},  {"lxr1", "联系人："},   {"lxphone1", "电话："},
    {"handset1", "手机："},   {"khremark", "备注："}};

} // namespace

// ---- editor ----

TGX_carbjFrm::TGX_carbjFrm(Mode mode, bool fromRepairOrder, QWidget *parent)
    : RecordEditor(mode, QStringLiteral("车辆信息编辑"), parent), m_fromRepairOrder(fromRepairOrder)
{
    setObjectName(QStringLiteral("TGX_carbjFrm"));
    m_make = new QComboBox;
    m_make->setObjectName(QStringLiteral("cbpinpai"));
    // Editable, so a make or model outside the pptab and modeltab lists can still be typed; the
    // lists come in id order.
    m_make->setEditable(true);
    m_model = new QComboBox;
    m_model->setObjectName(QStringLiteral("cbmodel"));
    m_model->setEditable(true);
    m_make->addItems(FormGrid::choices(QStringLiteral("SELECT pinpai FROM pptab ORDER BY id")));
    m_model->addItems(FormGrid::choices(QStringLiteral("SELECT chexing FROM modeltab ORDER BY id")));

    auto *car = new QGroupBox(QStringLiteral("车辆信息"));
    auto *carGrid = new QGridLayout(car);
    // The plate goes into m_edits like the other fields. Its 修改车牌 button shows only when the
    // editor comes from the repair order.
    QLineEdit *plate = edit("cpcode");
    auto *rename = new QPushButton(QStringLiteral("修改车牌"));
    rename->setObjectName(QStringLiteral("btnxgcp"));
    // Keeps the button from acting as the dialog's default when Enter is pressed.
    rename->setAutoDefault(false);
    rename->setVisible(fromRepairOrder);
    connect(rename, &QPushButton::clicked, this, &TGX_carbjFrm::changePlate);
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(plate);
    plateRow->addWidget(rename);
    const QList<QPair<QString, QWidget *>> carFields = {
        {QStringLiteral("VIN码："), edit("vincode")},        {QStringLiteral("发动机号："), edit("fdjcode")},
        {QStringLiteral("品牌："), m_make},                 {QStringLiteral("车型："), m_model},
        {QStringLiteral("外形颜色："), edit("wxcolor")},     {QStringLiteral("行驶里程："), edit("mileage")},
        {QStringLiteral("出厂编号："), edit("cccode")},      {QStringLiteral("出厂日期："), edit("cc_date")},
        {QStringLiteral("司机姓名："), edit("motorman")},    {QStringLiteral("证件号码："), edit("papercode")},
        {QStringLiteral("登记日期："), edit("check_date")},  {QStringLiteral("首保里程："), edit("sbmi")},
        {QStringLiteral("首保日期："), edit("sb_date")}};
    carGrid->addWidget(new QLabel(QStringLiteral("车牌号：")), 0, 0);
    carGrid->addLayout(plateRow, 0, 1);
    for (int i = 0; i < carFields.size(); ++i) {
        // Car fields follow the plate, two label and field pairs per row, field i taking cell i +
        // 1. For example, i = 0 (VIN) sits at row 0, column 2 beside the plate; i = 1 at row 1,
        // column 0; i = 12 at row 6, column 2.
        carGrid->addWidget(new QLabel(carFields.at(i).first), (i + 1) / 2, ((i + 1) % 2) * 2);
        carGrid->addWidget(carFields.at(i).second, (i + 1) / 2, ((i + 1) % 2) * 2 + 1);
    }
    // Odometers take whole numbers only; an emptied one reads 0 again.
    for (const char *c : {"mileage", "sbmi"}) {
        QLineEdit *e = m_edits.value(QLatin1String(c));
        // The validator rejects anything outside 0 to 99999999 while typing.
        e->setValidator(new QIntValidator(0, 99999999, e));
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
        });
    }
    // Dates are plain text fields; Vehicles keeps their first 10 characters when a value is longer
    // than 8, and binds null otherwise.
    for (const char *c : {"cc_date", "check_date", "sb_date"})
        m_edits.value(QLatin1String(c))->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));

    auto *owner = new QGroupBox(QStringLiteral("车辆所属用户"));
    auto *ownerGrid = new QGridLayout(owner);
    auto *look = new QPushButton(QStringLiteral("查询客户"));
    look->setObjectName(QStringLiteral("btncxkh"));
    look->setAutoDefault(false);
    // Only a new vehicle can pick its owner here.
    look->setVisible(mode == Mode::Add);
    connect(look, &QPushButton::clicked, this, &TGX_carbjFrm::lookUpOwner);
    // Owner fields are also put in m_edits, so resetForAdd clears them, setValues fills them from
    // the joined row, and save reads the owner name from khmc. They sit two to a row.
    for (int i = 0; i < kOwner.size(); ++i) {
        QLineEdit *e = FormGrid::readOnly(QString(), kOwner.at(i).first);
        m_edits.insert(QLatin1String(kOwner.at(i).first), e);
        ownerGrid->addWidget(new QLabel(QString::fromUtf8(kOwner.at(i).second)), i / 2, (i % 2) * 2);
        ownerGrid->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    // The lookup button takes column 4 of the first owner row.
    ownerGrid->addWidget(look, 0, 4);

    auto *box = new QVBoxLayout;
    box->addWidget(car);
    box->addWidget(owner);
    form()->addRow(box);
    // Tab order covers the plate and the car fields; the read-only owner fields are left out.
    QList<QWidget *> order = {plate};
    for (const auto &f : carFields)
        order << f.second;
    setFields(order);
    if (mode == Mode::Add)
        resetForAdd();
    // From the repair order's lookup: the new vehicle goes back to the order, the editor closes.
    if (fromRepairOrder)
        connect(this, &RecordEditor::saved, this, &QDialog::accept);
}

QLineEdit *TGX_carbjFrm::edit(const char *columnName)
{
    // The object name is "edt" plus the column, and the column is the key later lookups use.
    auto *e = new QLineEdit;
    e->setObjectName(QStringLiteral("edt") + QLatin1String(columnName));
    m_edits.insert(QLatin1String(columnName), e);
    return e;
}

void TGX_carbjFrm::resetForAdd()
{
    // Clears owner fields too, so the next vehicle starts with no owner until one is looked up.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->clear();
    // Odometers start at 0, matching the rule that an emptied one reads 0.
    m_edits.value("mileage")->setText(QStringLiteral("0"));
    m_edits.value("sbmi")->setText(QStringLiteral("0"));
    m_edits.value("check_date")->setText(DateFmt::dayOf(QDate::currentDate()));
    // Both the index and the edit text are cleared, since an editable combo keeps its typed text
    // when only the index changes.
    m_make->setCurrentIndex(-1);
    m_make->clearEditText();
    m_model->setCurrentIndex(-1);
    m_model->clearEditText();
    m_edits.value("cpcode")->setFocus();
}

void TGX_carbjFrm::setValues(const QVariantMap &values)
{
    // Only columns present in the map are touched. A double is rounded to a whole number, so
    // 12345.6 shows as "12346"; anything else is trimmed text.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (values.contains(it.key())) {
            const QVariant v = values.value(it.key());
            it.value()->setText(v.typeId() == QMetaType::Double ? QString::number(qRound64(v.toDouble())) : v.toString().trimmed());
        }
    // m_id is 0 when the map has no "id".
    m_id = values.value(QStringLiteral("id")).toLongLong();
    // The plate names the vehicle being changed: it changes only through 修改车牌.
    m_edits.value("cpcode")->setReadOnly(mode() == Mode::Modify);
    // Make and model are set by text, so a value outside the lists is still shown.
    m_make->setCurrentText(values.value("pinpai").toString().trimmed());
    m_model->setCurrentText(values.value("model").toString().trimmed());
}

Vehicle TGX_carbjFrm::vehicle() const
{
    auto t = [this](const char *c) { return m_edits.value(QLatin1String(c))->text(); };
    Vehicle v;
    // Only modify sends the loaded id, so a save in add mode never points at the row it was opened
    // with.
    v.id = mode() == Mode::Modify ? m_id : 0;
    // Texts are passed untrimmed; Vehicles trims them before checking and binding.
    v.cpcode = t("cpcode");
    v.khcode = t("khcode");
    v.vincode = t("vincode");
    v.fdjcode = t("fdjcode");
    v.pinpai = m_make->currentText();
    v.model = m_model->currentText();
    v.wxcolor = t("wxcolor");
    v.cccode = t("cccode");
    v.motorman = t("motorman");
    v.papercode = t("papercode");
    v.mileage = t("mileage");
    v.sbmi = t("sbmi");
    v.ccDate = t("cc_date");
    v.checkDate = t("check_date");
    v.sbDate = t("sb_date");
    return v;
}

QString TGX_carbjFrm::ownerCode() const { return m_edits.value("khcode")->text().trimmed(); }

void TGX_carbjFrm::takeOwner(const QVariantMap &c)
{
    // Copies only the kOwner columns; a column the customer map lacks empties its field.
    for (const auto &f : kOwner)
        m_edits.value(QLatin1String(f.first))->setText(c.value(QLatin1String(f.first)).toString().trimmed());
}

void TGX_carbjFrm::lookUpOwner()
{
    // The lookup runs over customers with three columns and captions of its own.
    PartyLookup lookup(Parties::customers(), {{"khcode", "客户编号"}, {"kcity", "省/市/地区"}, {"khmc", "客户名称"}},
                       QStringLiteral("TJB_carkhcxFrm"), QStringLiteral("查询条件："), QStringLiteral("增加"), this);
    lookup.setHints(QStringLiteral("输入名称查询"), QStringLiteral("双击 或 按回车 选定并返回"));
    // An accepted lookup can still return no customer, and the owner fields are then left as they
    // were.
    if (lookup.exec() == QDialog::Accepted && !lookup.chosen().isEmpty())
        takeOwner(lookup.chosen());
}

void TGX_carbjFrm::changePlate()
{
    // The plate is trimmed before it is checked and passed to TJB_xgcpFrm.
    const QString plate = m_edits.value("cpcode")->text().trimmed();
    if (plate.isEmpty()) {
        Prompt::warning(QStringLiteral("车牌号为空，不能修改，可在维修接待时录入。"));
        return;
    }
    TJB_xgcpFrm dialog(plate, this);
    dialog.exec();
    // newPlate() stays empty unless a rename succeeded; after several renames it holds the last
    // one.
    if (!dialog.newPlate().isEmpty())
        m_edits.value("cpcode")->setText(dialog.newPlate());
}

Outcome TGX_carbjFrm::save()
{
    // The owner name comes from the read-only khmc field, and Vehicles refuses to save without it.
    const QString ownerName = m_edits.value("khmc")->text();
    // Any mode other than modify saves through add, the repair order's add included.
    return mode() == Mode::Modify ? Vehicles::modify(Connection::database(), vehicle(), ownerName)
                                  : Vehicles::add(Connection::database(), vehicle(), ownerName);
}

// ---- plate change ----

TJB_xgcpFrm::TJB_xgcpFrm(const QString &plate, QWidget *parent) : QDialog(parent), m_plate(plate)
{
    setObjectName(QStringLiteral("TJB_xgcpFrm"));
    setWindowTitle(QStringLiteral("修改车牌号"));
    m_new = new QLineEdit;
    m_new->setObjectName(QStringLiteral("edtnew"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原车牌号："), new QLabel(plate));
    form->addRow(QStringLiteral("新车牌号："), m_new);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The button returned by addOkCancel runs confirm, which writes the new plate to the database
    // straight away.
    connect(addOkCancel(this, layout), &QPushButton::clicked, this, &TJB_xgcpFrm::confirm);
    m_new->setFocus();
}

void TJB_xgcpFrm::confirm()
{
    // The rename is matched on m_plate, which after a first success is the plate just set.
    const Outcome o = Vehicles::changePlate(Connection::database(), m_plate, m_new->text());
    if (!o.ok) {
        Prompt::warning(o.message);
        return;
    }
    // Trimmed to match the value setPlate stores.
    m_changed = m_new->text().trimmed();
    m_plate = m_changed; // the dialog stays open, on the vehicle's new plate
}

// ---- list ----

TJB_carFrm::TJB_carFrm(QWidget *parent) : ListScreen(Vehicles::list(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgCAR"));
    auto filter = [this](const char *name, const QString &label, const QString &hint = {}) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(hint);
        filters()->addWidget(new QLabel(label));
        filters()->addWidget(e);
        // Unlike the party list, these filters apply only when Return is pressed.
        connect(e, &QLineEdit::returnPressed, this, &ListScreen::refresh);
        return e;
    };
    m_plate = filter("edtcpcode", QStringLiteral("车 牌 号："));
    m_name = filter("edtkhmc", QStringLiteral("客户名称："), QStringLiteral("也可输入拼音助记码进行查询。"));
    m_vin = filter("edtvin", QStringLiteral("底盘号码："));
    m_driver = filter("edtdriver", QStringLiteral("司机姓名："));
    filters()->addStretch();
    addRecordTools([this](int mode) { openEditor(RecordEditor::Mode(mode)); }, [this] { removeCurrent(); },
                   [this] { openImport(Imports::Kind::Vehicles, this, [this] { refresh(); }); });
    // Vehicles::query turns the four texts into the joined SELECT and its bound values.
    setQuery([this] { return Vehicles::query(m_plate->text(), m_name->text(), m_vin->text(), m_driver->text()); });
    refresh();
}

void TJB_carFrm::openEditor(RecordEditor::Mode mode)
{
    if (mode != RecordEditor::Mode::Add && !hasRows())
        return;
    // Not from the repair order, so a saved modify leaves the editor open.
    TGX_carbjFrm editor(mode, false, this);
    if (mode != RecordEditor::Mode::Add)
        editor.setValues(model()->rowValues(currentRow()));
    QString plate;
    // Runs on every save while the editor is open: it takes the saved plate, reloads the list and
    // reselects each row with that plate.
    connect(&editor, &RecordEditor::saved, this, [&] {
        plate = editor.vehicle().cpcode.trimmed();
        refresh();
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->value(r, "cpcode").toString().trimmed() == plate)
                grid()->selectRow(r);
    });
    editor.exec();
}

void TJB_carFrm::removeCurrent()
{
    if (!hasRows() || !Prompt::confirm(QStringLiteral("确定删除当前记录吗？")))
        return;
    // Plate and owner are read before any refresh can move the current row.
    const QString plate = current("cpcode").toString().trimmed(), owner = current("khcode").toString().trimmed();
    const Outcome o = Vehicles::remove(Connection::database(), plate);
    if (!o.ok) {
        Prompt::warning(o.message);
        return;
    }
    refresh();
    if (!Prompt::confirm(QStringLiteral("车辆信息已删除，是否同时删除车辆所属用户信息？")))
        return;
    // Through the customers' own rule: an owner with an open balance stays.
    try {
        // A failed read is ignored here, and the owner delete is still attempted.
        if (Parties::read(Connection::database(), Parties::customers(), owner).isEmpty()) {
            Prompt::warning(QStringLiteral("客户编号不存在，此客户信息可能已被其他操作员删除。"));
            return;
        }
    } catch (const SqlError &) {
    }
    // The custom message replaces Parties::remove's own one when the delete fails.
    const Outcome gone = Parties::remove(Connection::database(), Parties::customers(), owner, QStringLiteral("删除客户信息失败。"));
    if (!gone.ok)
        Prompt::warning(gone.message);
    refresh();
}
