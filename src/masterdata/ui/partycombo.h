#pragma once

#include "masterdata/parties.h"

#include <QComboBox>
#include <QWidget>
#include <QVariantMap>

// The customer or supplier box of a document screen: "new" and "look up" entries (only "look
// up" when `newText` is empty, and its lookup then offers no "新增"), then the first hundred names. Every name entry keeps the code of its own row, so choosing it takes
// exactly that party (two customers may share a name). Typing finds parties by name, pinyin
// initials or code; ↓/↑ open the list and move in it without choosing; an entry is taken only
// with Enter or a click.
class PartyCombo : public QComboBox
{
    Q_OBJECT
public:
    PartyCombo(const PartyKind &kind, const QString &newText, const QString &lookText, QWidget *parent = nullptr);
    void reload();
    const QVariantMap &party() const { return m_party; }
    QString code() const { return m_party.value(m_kind.key).toString().trimmed(); }
    void clearChoice();
    // Adds (once) and selects a party's entry.
    void choose(const QVariantMap &party);

Q_SIGNALS:
    void partyChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void picked(int index);
    // The parties matching the typed text, offered in the completer's list; with `take`, a
    // single match is taken at once.
    void findTyped(bool take);
    void takeCode(const QString &code);

    const PartyKind &m_kind;
    QString m_newText, m_lookText;
    QVariantMap m_party;
    class QStandardItemModel *m_matches;
    class QCompleter *m_completer;
    class QTimer *m_typing;
};

class QLabel;
class QPushButton;

// The party row of a document screen: the box, the contact and telephone it shows, and the
// chat button ("QQ联系").
class PartyBar : public QWidget
{
    Q_OBJECT
public:
    PartyBar(const PartyKind &kind, const QString &label, const QString &newText, const QString &lookText,
             QWidget *parent = nullptr);
    PartyCombo *combo() const { return m_combo; }
    QString contact() const;
    QString phone() const;
    void clear();
    void chat();

private:
    void show(const QVariantMap &party);

    const PartyKind &m_kind;
    PartyCombo *m_combo;
    QLabel *m_contact, *m_phone;
};
