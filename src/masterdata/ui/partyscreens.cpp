/*
 * Builds the customer and supplier screens from a PartyKind, telling the two apart by the table
 * name "khinfo". The editor lays out one widget per field of the kind, grouped into boxes, and
 * reads and writes them as a map keyed by column. The list filters by name or pinyin, contact and
 * address, and acts on its current row: edit, delete, import and a QQ chat link. Before editing,
 * the list copies the current row's fields into the editor through setValues. After a save it
 * reselects the row whose key equals the saved code.
 */
#include "masterdata/ui/partyscreens.h"

#include "masterdata/ui/importdialogs.h"
#include "widgets/busyload.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/prompt.h"
#include "core/sqlfilters.h"
#include "widgets/formgrid.h"
#include "widgets/shellopen.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

// ---- editor ----

PartyEditor::PartyEditor(const PartyKind &kind, Mode mode, QWidget *parent)
    : RecordEditor(mode, kind.table == QLatin1String("khinfo") ? QStringLiteral("客户信息编辑") : QStringLiteral("供应商编辑"),
                   parent),
      m_kind(kind)
{
    confirmButton()->setText(QStringLiteral("确定"));
    // One box per distinct group caption, made when a field first names that group.
    QHash<QString, QFormLayout *> groups;
    auto *grid = new QGridLayout;
    QList<QWidget *> order;
    for (const PartyField &f : kind.fields) {
        QFormLayout *g = groups.value(f.group);
        if (!g) {
            auto *box = new QGroupBox(f.group);
            g = new QFormLayout(box);
            groups.insert(f.group, g);
            // The new box's index in first-seen order places it in a two-column grid; for example,
            // the third group (n = 2) goes to row 1, column 0.
            const int n = int(groups.size()) - 1;
            grid->addWidget(box, n / 2, n % 2);
        }
        // Any field that is neither Choice nor Date gets a line edit.
        QWidget *w = nullptr;
        if (f.kind == PartyField::Kind::Choice) {
            auto *c = new QComboBox;
            c->addItems(f.choices);
            w = c;
        } else if (f.kind == PartyField::Kind::Date) {
            w = FormGrid::dayField("", QDate::currentDate());
        } else {
            w = new QLineEdit;
        }
        w->setObjectName(QStringLiteral("edt") + f.column);
        w->setMinimumWidth(170);
        g->addRow(f.label, w);
        m_fields.insert(f.column, w);
        // The key field is cast to QLineEdit, so the key must be a plain text field. It is shown
        // read-only, takes no focus and is left out of the tab order given to setFields.
        if (f.column == kind.key) {
            static_cast<QLineEdit *>(w)->setReadOnly(true);
            w->setFocusPolicy(Qt::NoFocus);
        } else {
            order << w;
        }
    }
    form()->addRow(grid);
    setFields(order);
    // Only the key is preset for a new party, from Parties::newCode and the current time; other
    // fields keep their widget defaults.
    if (mode == Mode::Add)
        setValues({{kind.key, Parties::newCode(kind, QDateTime::currentDateTime())}});
}

void PartyEditor::setValues(const QVariantMap &values)
{
    for (const PartyField &f : m_kind.fields) {
        QWidget *w = m_fields.value(f.column);
        // Every value is read as trimmed text. A Date field uses only its first 10 characters, and
        // an empty one shows today.
        const QString v = values.value(f.column).toString().trimmed();
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A new record takes the first item; a stored value that matches no item selects
            // none, and saving keeps it as it is.
            const int i = c->findText(v);
            // For example, a map without this column gives findText −1 and contains() false, so
            // index 0 is chosen. A stored value missing from the choices gives −1 with contains()
            // true, so nothing is selected.
            c->setCurrentIndex(i >= 0 || values.contains(f.column) ? i : 0);
            // The raw value is kept even when absent from the map (an invalid QVariant), so
            // values() can hand it back unchanged.
            m_stored.insert(f.column, values.value(f.column));
        }
        else if (auto *d = qobject_cast<QDateEdit *>(w))
            d->setDate(v.isEmpty() ? QDate::currentDate() : QDate::fromString(v.left(10), DateFmt::day));
        else
            static_cast<QLineEdit *>(w)->setText(v);
    }
}

// Returns one entry per field widget, the read-only key included. A combo with no selection
// returns its m_stored value, and a date is formatted by DateFmt::dayOf.
QVariantMap PartyEditor::values() const
{
    QVariantMap out;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (auto *c = qobject_cast<QComboBox *>(it.value()))
            out.insert(it.key(), c->currentIndex() < 0 ? m_stored.value(it.key()) : QVariant(c->currentText()));
        else if (auto *d = qobject_cast<QDateEdit *>(it.value()))
            out.insert(it.key(), DateFmt::dayOf(d->date()));
        else
            out.insert(it.key(), static_cast<QLineEdit *>(it.value())->text());
    }
    return out;
}

Outcome PartyEditor::save()
{
    // The key in values() picks the row for modify, so a new code from the constructor is what add
    // stores.
    return mode() == Mode::Add ? Parties::add(Connection::database(), m_kind, values())
                               : Parties::modify(Connection::database(), m_kind, values());
}

// ---- list ----

PartyList::PartyList(const PartyKind &kind, QWidget *parent) : ListScreen(kind.list, parent), m_kind(kind)
{
    const bool customers = kind.table == QLatin1String("khinfo");
    // Each filter box refreshes the list on typing through BusyLoad::onTyped.
    auto filter = [this](const char *name, const QString &label) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        filters()->addWidget(new QLabel(label));
        filters()->addWidget(e);
        BusyLoad::onTyped(e, [this] { refresh(); });
        return e;
    };
    m_name = filter("edtname", customers ? QStringLiteral("客户名称：") : QStringLiteral("供应商："));
    m_contact = filter("edtcontact", QStringLiteral("联系人："));
    m_address = filter("edtaddress", QStringLiteral("地址："));
    filters()->addStretch();

    // The int mode from the toolbar is cast back to RecordEditor::Mode. The import kind follows
    // the table, and the list reloads after an import.
    addRecordTools([this](int mode) { openEditor(RecordEditor::Mode(mode)); }, [this] { removeCurrent(); },
                   [this] { openImport(m_kind.table == QLatin1String("khinfo") ? Imports::Kind::Customers : Imports::Kind::Suppliers, this, [this] { refresh(); }); });

    auto *chat = new QAction(QStringLiteral("QQ联系"), this);
    chat->setObjectName(QStringLiteral("mnchat"));
    connect(chat, &QAction::triggered, this, &PartyList::chat);
    // The chat action is reached from the grid's right-click menu.
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid()->addAction(chat);

    // Customers and suppliers name their contact and address columns differently.
    const QString contact = customers ? QStringLiteral("lxr1") : QStringLiteral("glxr");
    const QString address = customers ? QStringLiteral("kaddress") : QStringLiteral("gaddress");
    // Rebuilt on each refresh from the current filter texts. The name filter matches the name or
    // the pinyin column, filter values are bound apart from the SQL text, and only the table name
    // is put into the text.
    setQuery([this, contact, address] {
        SqlFilter f;
        f.contains({m_kind.name, m_kind.pinyin}, m_name->text());
        f.contains(contact, m_contact->text());
        f.contains(address, m_address->text());
        return qMakePair(QString(QStringLiteral("SELECT * FROM %1").arg(m_kind.table) + f.where() + QStringLiteral(" ORDER BY id")),
                         f.values());
    });
    refresh();
}

void PartyList::openEditor(RecordEditor::Mode mode)
{
    // Modify and view need a current row; add does not.
    if (mode != RecordEditor::Mode::Add && !hasRows())
        return;
    PartyEditor editor(m_kind, mode, this);
    if (mode != RecordEditor::Mode::Add) {
        QVariantMap v;
        for (const PartyField &f : m_kind.fields)
            v.insert(f.column, current(f.column));
        editor.setValues(v);
    }
    QString code;
    // `code` is captured by reference and set only when a save succeeds. If the editor closes
    // without a save it stays empty, and the list is left as it was.
    connect(&editor, &RecordEditor::saved, this, [&] {
        code = editor.values().value(m_kind.key).toString();
        if (mode == RecordEditor::Mode::Add)
            editor.accept(); // a new party closes the editor too
    });
    editor.exec();
    if (code.isEmpty())
        return;
    refresh();
    // Every row whose trimmed key equals the code is selected in turn, so the last match stays
    // selected.
    for (int r = 0; r < model()->rowCount(); ++r)
        if (model()->value(r, m_kind.key).toString().trimmed() == code)
            grid()->selectRow(r);
}

void PartyList::removeCurrent()
{
    if (!hasRows() || !Prompt::confirm(QStringLiteral("确定删除当前记录吗？")))
        return;
    // The key is trimmed before it is passed to Parties::remove.
    const Outcome o = Parties::remove(Connection::database(), m_kind, current(m_kind.key).toString().trimmed());
    if (!o.ok)
        Prompt::warning(o.message);
    // Refreshes whether or not the delete succeeded.
    refresh();
    // After a delete the customer list counts what is left under its own label.
    if (o.ok && m_kind.table == QLatin1String("khinfo"))
        setStatus(QStringLiteral("客户信息记录数：") + QString::number(model()->rowCount()) + QStringLiteral(" 条。"));
}

void PartyList::chat()
{
    // With no rows, or when Parties::chatLink returns nothing for the row's qqcode, the link is
    // empty and a warning is shown.
    const QString link = hasRows() ? Parties::chatLink(current(QStringLiteral("qqcode")).toString()) : QString();
    if (link.isEmpty()) {
        Prompt::warning(QStringLiteral("QQ号不存在。"));
        return;
    }
    ShellOpen::url(link);
}
