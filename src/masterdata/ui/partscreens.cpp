/*
 * Provides the part catalog list and its add/modify editor. The list rebuilds its query from the
 * current filter widgets on each refresh. It opens the editor modally and, after a save, refreshes
 * and reselects the saved part by code. The editor keeps its line edits and combo boxes in hashes
 * keyed by database column, so setValues, values and save move a part in and out as a column-name
 * map. Deletion is refused while the part has inbound history.
 */
#include "masterdata/ui/partscreens.h"

#include "masterdata/ui/importdialogs.h"
#include "core/connection.h"
#include "core/prompt.h"
#include "masterdata/parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {
// Reads one column of a lookup table in id order, with each value trimmed. If the query throws,
// the list comes back empty and the combo simply starts without items.
QStringList column(const QString &table, const QString &name)
{
    QStringList out;
    try {
        for (const QVariantList &r : Sql::rows(Connection::database(), QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(name, table)))
            out << r.at(0).toString().trimmed();
    } catch (const SqlError &) {
    }
    return out;
}

// Doubles are printed with six decimals, then the trailing zeros and any bare point are stripped:
// 12.5 gives "12.500000" and then "12.5", and 3.0 gives "3.000000" and then "3". Any other value,
// including a missing one, becomes its trimmed string.
QString plain(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return v.toString().trimmed();
}
} // namespace

// ---- editor ----

TGX_pjbjFrm::TGX_pjbjFrm(Mode mode, const QString &purpose, QWidget *parent)
    : RecordEditor(mode, QStringLiteral("配件编辑"), parent), m_purpose(purpose)
{
    if (mode == Mode::Modify)
        confirmButton()->setText(QStringLiteral("确定"));
    auto *numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    // Each edit is named after its column and stored in m_edits under that column, so values() and
    // setValues() find it by name. Rows appear in the form in call order.
    auto edit = [&](const char *column, const QString &label, bool number = false) {
        auto *e = new QLineEdit;
        e->setObjectName(QStringLiteral("edt") + QLatin1String(column));
        if (number)
            e->setValidator(numbers);
        form()->addRow(label, e);
        m_edits.insert(QString::fromLatin1(column), e);
        return e;
    };
    // Combos start with no selection. Editable ones also accept text that is not in their list.
    auto combo = [&](const char *column, const QString &label, const QStringList &items, bool editable) {
        auto *c = new QComboBox;
        c->setObjectName(QStringLiteral("cb") + QLatin1String(column));
        c->setEditable(editable);
        c->addItems(items);
        c->setCurrentIndex(-1);
        form()->addRow(label, c);
        m_combos.insert(QString::fromLatin1(column), c);
        return c;
    };
    // Collects the widgets in the order they are handed to setFields.
    QList<QWidget *> order;
    order << edit("pjcode", QStringLiteral("配件编号：")) << edit("pjname", QStringLiteral("配件名称："));
    order << combo("parea", QStringLiteral("产地："), column("cdtab", "parea"), true);
    order << combo("pinpai", QStringLiteral("品牌："), column("pptab", "pinpai"), true);
    QLineEdit *units = edit("units", QStringLiteral("单位："));
    units->setMaxLength(2);
    order << units << edit("wdprice", QStringLiteral("参考价："), true) << edit("costprice", QStringLiteral("成本价："), true)
          << edit("hplace", QStringLiteral("货位：")) << edit("sastock", QStringLiteral("安全库存："), true)
          << edit("tongyong", QStringLiteral("通用说明：")) << edit("mbzsl", QStringLiteral("每包装数量："), true)
          << edit("weight", QStringLiteral("重量："), true);
    order << combo("chexi", QStringLiteral("车系："), column("brandtab", "chexi"), false);
    order << combo("chexing", QStringLiteral("车型："), column("modeltab", "chexing"), false);
    // "是" is index 0, and resetForAdd selects it for a new part.
    order << combo("useys", QStringLiteral("是否在用："), {QStringLiteral("是"), QStringLiteral("否")}, false);
    setFields(order);
    if (mode == Mode::Add)
        resetForAdd();
    else {
        // The key is fixed once the part exists.
        m_edits.value("pjcode")->setReadOnly(true);
        // Cost price and origin are locked together with the code. These three values are what
        // removeCurrent passes to identify a part.
        m_edits.value("costprice")->setReadOnly(true);
        m_combos.value("parea")->setEnabled(false);
    }
}

// Columns listed by Parts::numberColumns start at "0" and all others start empty. Every combo is
// cleared, then useys is set to "是". Cost price is editable only when cost-lot mode is on, and an
// SQL error leaves it disabled.
void TGX_pjbjFrm::resetForAdd()
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(Parts::numberColumns().contains(it.key()) ? QStringLiteral("0") : QString());
    for (QComboBox *c : std::as_const(m_combos))
        c->setCurrentIndex(-1);
    m_combos.value("useys")->setCurrentIndex(0);
    bool lots = false;
    try {
        lots = Parts::costLotMode(Connection::database());
    } catch (const SqlError &) {
    }
    m_edits.value("costprice")->setEnabled(lots);
    m_edits.value("pjcode")->setFocus();
}

// Combos select an exact match. If there is none, an editable box shows the text, and a fixed box
// appends the non-empty value as a new item and selects it, so a value absent from its list still
// shows. An empty value leaves a fixed box unchanged.
void TGX_pjbjFrm::setValues(const QVariantMap &values)
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(plain(values.value(it.key())));
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it) {
        const QString v = values.value(it.key()).toString().trimmed();
        const int i = it.value()->findText(v);
        if (i >= 0)
            it.value()->setCurrentIndex(i);
        else if (it.value()->isEditable())
            it.value()->setEditText(v);
        else if (!v.isEmpty()) {
            it.value()->addItem(v);
            it.value()->setCurrentIndex(it.value()->count() - 1);
        }
    }
}

// Values are the raw widget texts, untrimmed, and numbers stay strings. Parts::add or
// Parts::modify receives them as they are.
QVariantMap TGX_pjbjFrm::values() const
{
    QVariantMap out;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        out.insert(it.key(), it.value()->text());
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        out.insert(it.key(), it.value()->currentText());
    return out;
}

Outcome TGX_pjbjFrm::save()
{
    return mode() == Mode::Add ? Parts::add(Connection::database(), values())
                               : Parts::modify(Connection::database(), values());
}

// ---- list ----

TJB_pjzlFrm::TJB_pjzlFrm(QWidget *parent) : ListScreen(Parts::list(), parent)
{
    // Filter combos begin with an empty entry so the box can be blank. They are editable, so any
    // text can be typed.
    auto combo = [this](const char *name, const QString &label, const QStringList &items) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->addItem(QString());
        c->addItems(items);
        c->setMinimumWidth(100);
        filters()->addWidget(new QLabel(label));
        filters()->addWidget(c);
        return c;
    };
    // Only Enter in these edits triggers a refresh here; the combos and the checkbox connect no
    // refresh of their own.
    auto edit = [this](const char *name, const QString &label) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        filters()->addWidget(new QLabel(label));
        filters()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &ListScreen::refresh);
        return e;
    };
    m_series = combo("cbchexi", QStringLiteral("车系："), column("brandtab", "chexi"));
    m_model = combo("cbchexing", QStringLiteral("车型："), column("modeltab", "chexing"));
    m_code = edit("edtcode", QStringLiteral("配件编码："));
    m_name = edit("edtname", QStringLiteral("配件名称："));
    m_origin = combo("cbparea", QStringLiteral("产地："), column("cdtab", "parea"));
    m_all = new QCheckBox(QStringLiteral("显示全部配件资料"));
    m_all->setObjectName(QStringLiteral("chcall"));
    filters()->addWidget(m_all);
    filters()->addStretch();

    // The tool callback passes the mode as an int, which is cast back to RecordEditor::Mode. An
    // import reloads the list when it finishes.
    addRecordTools([this](int mode) { openEditor(RecordEditor::Mode(mode)); }, [this] { removeCurrent(); },
                   [this] { openImport(Imports::Kind::Parts, this, [this] { refresh(); }); });
    // The lambda reads the filters afresh on every refresh, so the list always follows their
    // current values.
    setQuery([this] {
        return Parts::query(m_code->text(), m_name->text(), m_series->currentText(), m_model->currentText(),
                            m_origin->currentText(), m_all->isChecked());
    });
    // After each load, the row count is shown with a note that only in-use parts are listed by
    // default.
    connect(this, &ListScreen::refreshed, this,
            [this] { setStatus(Lists::statusText(definition(), model()->rowCount()) + QStringLiteral("    （默认只显示在用的配件）")); });
    refresh();
}

// Modify and view need a current row, while add does not. The purpose is "JB" for add and "XG"
// otherwise. Existing values are copied from the current row for every column of the list
// definition.
void TJB_pjzlFrm::openEditor(RecordEditor::Mode mode)
{
    if (mode != RecordEditor::Mode::Add && !hasRows())
        return;
    TGX_pjbjFrm editor(mode, mode == RecordEditor::Mode::Add ? QStringLiteral("JB") : QStringLiteral("XG"), this);
    if (mode != RecordEditor::Mode::Add) {
        QVariantMap v;
        for (const RowsModel::Column &c : definition().columns)
            v.insert(c.field, current(c.field));
        editor.setValues(v);
    }
    QString code;
    // The editor lives on the stack and exec blocks, so capturing by reference stays valid. After
    // a save the list reloads, and each row with the saved code is selected in turn, so the last
    // such row stays selected.
    connect(&editor, &RecordEditor::saved, this, [&] {
        code = editor.values().value("pjcode").toString().trimmed();
        refresh();
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->value(r, "pjcode").toString().trimmed() == code)
                grid()->selectRow(r);
    });
    editor.exec();
}

// A part is identified by its code, origin and cost price. Inbound history blocks deletion with a
// warning, and an SQL error during that check quietly aborts. The list refreshes after any
// confirmed attempt, and a failure message is shown first.
void TJB_pjzlFrm::removeCurrent()
{
    if (!hasRows())
        return;
    const QString code = current("pjcode").toString(), origin = current("parea").toString();
    const double cost = current("costprice").toDouble();
    try {
        if (Parts::hasInboundHistory(Connection::database(), code, origin, cost)) {
            Prompt::warning(Parts::historyMessage());
            return;
        }
    } catch (const SqlError &) {
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定删除当前记录吗？")))
        return;
    const Outcome o = Parts::remove(Connection::database(), code, origin, cost);
    if (!o.ok)
        Prompt::warning(o.message);
    refresh();
}
