#include "widgets/saveddocumentsscreen.h"

#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

SavedDocumentsScreen::SavedDocumentsScreen(Setup setup, QWidget *parent) : ListScreen(setup.list, parent), m_setup(std::move(setup))
{
    for (const auto &[name, caption] : std::as_const(m_setup.texts)) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(120);
        filters()->addWidget(new QLabel(caption));
        filters()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &SavedDocumentsScreen::search);
        m_texts << e;
    }
    const auto day = [](const char *name, const QDate &d) {
        auto *e = new QDateEdit(d);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return e;
    };
    m_from = day("dtpfrom", QDate::currentDate().addMonths(-1));
    m_to = day("dtpto", QDate::currentDate());
    filters()->addWidget(new QLabel(m_setup.fromCaption));
    filters()->addWidget(m_from);
    filters()->addWidget(new QLabel(m_setup.toCaption));
    filters()->addWidget(m_to);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbview", QStringLiteral("单据查看"), [this] { preview(); });
    addTool("tbdelete", QStringLiteral("单据删除"), [this] { removeCurrent(); });
    addExportTool();
    addTool("tbexit", QStringLiteral("退出查询"), [this] { close(); });
    setActivate([this] { preview(); });
    search();
}

void SavedDocumentsScreen::search()
{
    QStringList texts;
    for (const QLineEdit *e : std::as_const(m_texts))
        texts << e->text();
    const QDate from = m_from->date(), to = m_to->date();
    const auto query = m_setup.query;
    setQuery([=] { return query(texts, from, to); });
    refresh();
}

void SavedDocumentsScreen::preview()
{
    if (currentRow() >= 0 && m_setup.preview)
        m_setup.preview(model()->rowValues(currentRow()), this);
}

void SavedDocumentsScreen::removeCurrent()
{
    const QString number = current(m_setup.numberField).toString().trimmed();
    if (number.isEmpty())
        return;
    const QString me = Session::instance().currentOperatorName;
    if (current(QStringLiteral("czy")).toString().trimmed() != me.trimmed()) {
        Prompt::warning(QStringLiteral("非本操作员。"));
        return;
    }
    if (!Prompt::confirm(m_setup.deleteQuestion) || !Prompt::confirm(QStringLiteral("删除后单号将不连续。")))
        return;
    const Outcome o = m_setup.remove(number, me);
    if (!o.ok)
        Prompt::warning(o.message);
    search();
}
