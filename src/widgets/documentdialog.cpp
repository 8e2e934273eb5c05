#include "widgets/documentdialog.h"

#include "core/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DocumentDialog::DocumentDialog(const QString &title, QList<LinesModel::Column> columns, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    resize(900, 560);
    auto *caption = new QLabel(title);
    caption->setObjectName(QStringLiteral("labtitle"));
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    caption->setFont(big);
    caption->setAlignment(Qt::AlignCenter);
    m_header = new QFormLayout;
    m_lines = new LinesModel(std::move(columns), this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_lines);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_totals = new QLabel;
    m_totals->setObjectName(QStringLiteral("labtotals"));
    auto *buttons = new QHBoxLayout;
    m_buttons = buttons;
    buttons->addWidget(m_totals, 1);
    m_complete = new QPushButton(QStringLiteral("完成"));
    m_complete->setObjectName(QStringLiteral("btncomplete"));
    m_reprint = new QPushButton(QStringLiteral("重新打印"));
    m_reprint->setObjectName(QStringLiteral("btnreprint"));
    m_reprint->hide();
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_cancel->setObjectName(QStringLiteral("btncancel"));
    for (QPushButton *b : {m_complete, m_reprint, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(m_header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_complete, &QPushButton::clicked, this, &DocumentDialog::finish);
    connect(m_reprint, &QPushButton::clicked, this, &DocumentDialog::reprint);
    connect(m_cancel, &QPushButton::clicked, this, [this] { completed() ? accept() : reject(); });
}

void DocumentDialog::setTotals(const QString &text) { m_totals->setText(text); }

QPushButton *DocumentDialog::addButton(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    m_buttons->insertWidget(m_buttons->indexOf(m_complete), b);
    return b;
}

void DocumentDialog::finish()
{
    if (completed())
        return;
    const QString problem = check();
    if (!problem.isEmpty()) {
        Prompt::warning(problem);
        return;
    }
    if (!Prompt::confirm(question))
        return;
    const Completion c = complete();
    if (!c.ok) {
        Prompt::warning(c.message);
        return;
    }
    m_number = c.number;
    // Completed: nothing here can book it again.
    m_complete->setEnabled(false);
    m_reprint->show();
    m_cancel->setText(QStringLiteral("关闭"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Q_EMIT documentCompleted(m_number);
    if (Prompt::confirmWarning(QStringLiteral("是否打印?"))) {
        if (!print()) {
            Prompt::information(QStringLiteral("打印失败。"));
            return; // stays open, completed: reprint or close
        }
    }
    accept();
}

void DocumentDialog::reprint()
{
    if (completed() && !print())
        Prompt::information(QStringLiteral("打印失败。"));
}
