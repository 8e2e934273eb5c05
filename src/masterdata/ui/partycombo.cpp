/*
 * Provides the customer/supplier picker and the row that shows the chosen party's contact details.
 * The box lists an optional "new" entry, a "look up" entry, then up to a hundred parties, each
 * carrying its code as item data. Typed text is searched after a pause and offered through a
 * completer. Every path that picks a party ends in choose or clearChoice. Both set m_party and
 * emit partyChanged, which PartyBar uses to fill its labels.
 */
#include "masterdata/ui/partycombo.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "core/sqlfilters.h"
#include "widgets/shellopen.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include "masterdata/ui/partylookup.h"
#include "masterdata/ui/partyscreens.h"

PartyCombo::PartyCombo(const PartyKind &kind, const QString &newText, const QString &lookText, QWidget *parent)
    : QComboBox(parent), m_kind(kind), m_newText(newText), m_lookText(lookText)
{
    setMinimumWidth(220);
    setMaxVisibleItems(20);
    setEditable(true);
    // Typed text never becomes an entry; parties are added only through choose.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText(QStringLiteral("名称、拼音码或编号"));
    m_matches = new QStandardItemModel(this);
    m_completer = new QCompleter(m_matches, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion); // our matches, pinyin ones too
    m_completer->setMaxVisibleItems(15);
    setCompleter(m_completer);
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    // Every edit restarts the single-shot timer, so one query runs 300 ms after typing stops.
    m_typing->setInterval(300);
    connect(m_typing, &QTimer::timeout, this, [this] { findTyped(false); });
    // textEdited fires only on user edits, so clear() and setEditText never start a search.
    connect(lineEdit(), &QLineEdit::textEdited, m_typing, qOverload<>(&QTimer::start));
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter on typed text that is not the chosen party: the one match is taken, several offered.
        if (m_completer->popup()->isVisible() || lineEdit()->text().trimmed() == m_party.value(m_kind.name).toString().trimmed())
            return;
        // Stopping the timer keeps the pending search from running a second time after this one.
        m_typing->stop();
        findTyped(true);
    });
    // The activated match carries the party code in Qt::UserRole.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &i) { takeCode(i.data(Qt::UserRole).toString()); });
    reload();
    // QComboBox::activated fires only on a user choice, never on programmatic index changes.
    connect(this, &QComboBox::activated, this, &PartyCombo::picked);
}

// Alt+↓ and arrows inside an open list keep the default QComboBox behaviour.
void PartyCombo::keyPressEvent(QKeyEvent *event)
{
    // ↓/↑ on the closed box open the list; nothing is chosen until Enter or a click.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && !(event->modifiers() & Qt::AltModifier) &&
        !view()->isVisible()) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// Old matches are cleared first, so empty text leaves nothing offered. Key, name and pinyin are
// matched, returning at most 50 rows ordered by name. An SQL error shows a prompt and offers
// nothing.
void PartyCombo::findTyped(bool take)
{
    const QString text = lineEdit()->text().trimmed();
    m_matches->clear();
    if (text.isEmpty())
        return;
    SqlFilter f;
    f.contains({m_kind.key, m_kind.name, m_kind.pinyin}, text);
    QList<QVariantList> rows;
    try {
        rows = Sql::rows(Connection::database(),
                         QStringLiteral("SELECT %1, %2 FROM %3").arg(m_kind.key, m_kind.name, m_kind.table) + f.where() +
                             QStringLiteral(" ORDER BY %1 LIMIT 50").arg(m_kind.name),
                         f.values());
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    // On Enter, exactly one match is taken at once. Several matches are listed. With no matches,
    // the typed text just stays.
    if (take && rows.size() == 1) {
        takeCode(rows.first().at(0).toString().trimmed());
        return;
    }
    for (const QVariantList &r : rows) {
        // The item shows the name and keeps the code as data and as tooltip, so parties with the
        // same name can be told apart.
        auto *item = new QStandardItem(r.at(1).toString().trimmed());
        item->setData(r.at(0).toString().trimmed(), Qt::UserRole);
        item->setToolTip(r.at(0).toString().trimmed());
        m_matches->appendRow(item);
    }
    if (!rows.isEmpty())
        m_completer->complete();
}

// A failed read or an unknown code leaves party empty, which clears the current choice.
void PartyCombo::takeCode(const QString &code)
{
    QVariantMap party;
    try {
        party = Parties::read(Connection::database(), m_kind, code);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
    if (party.isEmpty())
        clearChoice();
    else
        choose(party);
}

// Signals are blocked while rebuilding. The fixed entries come first: "new" at index 0 when
// newText is given, then "look up". picked relies on these positions. If the query fails, only the
// fixed entries remain. The choice is dropped without emitting partyChanged.
void PartyCombo::reload()
{
    QSignalBlocker block(this);
    clear();
    if (!m_newText.isEmpty())
        addItem(m_newText);
    addItem(m_lookText);
    try {
        const QList<QVariantList> rows = Sql::rows(
            Connection::database(), QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY id").arg(m_kind.key, m_kind.name, m_kind.table));
        for (int i = 0; i < rows.size() && i < 100; ++i)
            addItem(rows.at(i).at(1).toString().trimmed(), rows.at(i).at(0).toString().trimmed());
    } catch (const SqlError &) {
    }
    setCurrentIndex(-1);
    m_party.clear();
}

// Only the widget reset is blocked. The block ends before partyChanged so that listeners still
// receive it.
void PartyCombo::clearChoice()
{
    {
        QSignalBlocker block(this);
        setCurrentIndex(-1);
        lineEdit()->clear();
    }
    m_party.clear();
    Q_EMIT partyChanged();
}

// A party beyond the first hundred entries is appended so it can be selected. Blocking keeps the
// index change from reaching listeners before m_party is set.
void PartyCombo::choose(const QVariantMap &party)
{
    const QString code = party.value(m_kind.key).toString().trimmed();
    int index = findData(code);
    if (index < 0) {
        addItem(party.value(m_kind.name).toString().trimmed(), code);
        index = count() - 1;
    }
    {
        QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    m_party = party;
    Q_EMIT partyChanged();
}

// With newText, index 0 opens the editor and index 1 the lookup; without it, index 0 is the
// lookup. A cancelled editor or lookup leaves chosen empty and clears any earlier choice. For a
// name entry, its code is used, or the name is resolved when the entry has no code. A failed read
// also clears the choice.
void PartyCombo::picked(int index)
{
    const bool offersNew = !m_newText.isEmpty();
    if (index == 0 || (offersNew && index == 1)) {
        QVariantMap chosen;
        if (offersNew && index == 0) {
            PartyEditor editor(m_kind, RecordEditor::Mode::Add, this);
            // After a save, the new party is read back by its key and the editor closes.
            connect(&editor, &RecordEditor::saved, this, [&] {
                chosen = Parties::read(Connection::database(), m_kind, editor.values().value(m_kind.key).toString().trimmed());
                editor.accept();
            });
            editor.exec();
        } else {
            PartyLookup lookup(m_kind, offersNew, this);
            if (lookup.exec() == QDialog::Accepted)
                chosen = lookup.chosen();
        }
        if (chosen.isEmpty())
            clearChoice();
        else
            choose(chosen);
        return;
    }
    const QString code = itemData(index).toString();
    QVariantMap party;
    try {
        party = Parties::read(Connection::database(), m_kind,
                              code.isEmpty() ? Parties::resolveName(Connection::database(), m_kind, itemText(index)) : code);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
    if (party.isEmpty())
        clearChoice();
    else
        choose(party);
}

PartyBar::PartyBar(const PartyKind &kind, const QString &label, const QString &newText, const QString &lookText, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    m_combo = new PartyCombo(kind, newText, lookText);
    m_contact = new QLabel;
    m_contact->setObjectName(QStringLiteral("labcontact"));
    m_phone = new QLabel;
    m_phone->setObjectName(QStringLiteral("labmobile"));
    auto *chatButton = new QPushButton(QStringLiteral("QQ联系"));
    chatButton->setObjectName(QStringLiteral("btnqq"));
    chatButton->setAutoDefault(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(label));
    row->addWidget(m_combo);
    row->addWidget(new QLabel(QStringLiteral("联系人：")));
    row->addWidget(m_contact);
    row->addWidget(new QLabel(QStringLiteral("手  机：")));
    row->addWidget(m_phone);
    row->addWidget(chatButton);
    connect(m_combo, &PartyCombo::partyChanged, this, [this] { show(m_combo->party()); });
    connect(chatButton, &QPushButton::clicked, this, &PartyBar::chat);
}

QString PartyBar::contact() const { return m_contact->text(); }
QString PartyBar::phone() const { return m_phone->text(); }

// reload drops the party without signalling, so the labels are cleared here by hand.
void PartyBar::clear()
{
    m_combo->reload();
    m_contact->clear();
    m_phone->clear();
}

// Customers are recognised by the table "khinfo", which selects their column names. For example, a
// customer whose lxphone1 is empty shows handset1 instead.
void PartyBar::show(const QVariantMap &p)
{
    const bool customer = m_kind.table == QLatin1String("khinfo");
    m_contact->setText(p.value(customer ? "lxr1" : "glxr").toString().trimmed());
    // Customers: the telephone, else the mobile; suppliers: the mobile.
    const QString phone = customer ? p.value("lxphone1").toString().trimmed() : QString();
    m_phone->setText(!phone.isEmpty() ? phone : p.value(customer ? "handset1" : "ghandset").toString().trimmed());
}

// The link is built from the party's qqcode. An empty link gives a warning; otherwise it is opened
// by the shell.
void PartyBar::chat()
{
    const QString link = Parties::chatLink(m_combo->party().value("qqcode").toString());
    if (link.isEmpty())
        Prompt::warning(QStringLiteral("QQ号不存在。"));
    else
        ShellOpen::url(link);
}
