#pragma once

#include "masterdata/parties.h"

#include <QComboBox>
#include <QVariantMap>

// The customer or supplier box of a document screen: "new" and "look up" entries, then the
// first hundred names. Every name entry keeps the code of its own row, so choosing it takes
// exactly that party (two customers may share a name).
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

private:
    void picked(int index);

    const PartyKind &m_kind;
    QString m_newText, m_lookText;
    QVariantMap m_party;
};
