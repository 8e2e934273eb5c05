/*
 * Shows a permission editor: operators from czytab on the left, and on the right a checkable row
 * for each Permissions::entries() item, hidden until an operator is current. Choosing an operator
 * clears every mark and then ticks the codes Permissions::granted returns for that operator. The
 * buttons change marks only in the view; save sends the checked codes, widened by
 * Permissions::withGroups, to Permissions::save. Every SqlError is caught here: loading leaves the
 * lists empty or hidden, and saving shows a failure prompt.
 */
#include "admin/ui/permissioneditor.h"

#include "core/connection.h"
#include "admin/permissions.h"
#include "core/prompt.h"

#include "widgets/keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
// Caption for both save prompts.
const QString kCaption = QStringLiteral("    提示");
}

TXT_qxFrm::TXT_qxFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("权限管理"));
    setWindowState(Qt::WindowMaximized);
    // Only the size the window takes when it leaves the maximised state.
    resize(1000, 700);

    m_operators = new QTreeWidget;
    m_operators->setObjectName(QStringLiteral("lvczy"));
    m_operators->setHeaderLabels({QStringLiteral("代码"), QStringLiteral("姓名")});
    m_operators->setRootIsDecorated(false);

    m_entries = new QTreeWidget;
    m_entries->setObjectName(QStringLiteral("lvqx"));
    m_entries->setHeaderLabels({QStringLiteral("权限分类"), QStringLiteral("权限名称"), QStringLiteral("权限说明")});
    m_entries->setRootIsDecorated(false);
    m_entries->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const PermissionEntry &e : Permissions::entries()) {
        // A row with a group shows the group in column 0 and no name; a row without one shows its
        // name in column 1.
        auto *item = new QTreeWidgetItem(m_entries, {e.group, e.group.isEmpty() ? e.name : QString(), e.description});
        // Column 0 carries the code, which checkedCodes and setChecked match on instead of the
        // shown text.
        item->setData(0, Qt::UserRole, e.code);
        // Group rows are checkable too, so their own codes can be granted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        if (!e.group.isEmpty()) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
    }
    // Hidden until operatorChosen finds a current operator, so no marks show without one.
    m_entries->hide();

    auto *buttons = new QHBoxLayout;
    auto button = [buttons](const char *name, const QString &caption) { return addButton(buttons, name, caption); };
    connect(button("btnall", QStringLiteral("全部选中")), &QPushButton::clicked, this, [this] { setAll(true); });
    connect(button("btnnone", QStringLiteral("全部取消")), &QPushButton::clicked, this, [this] { setAll(false); });
    connect(button("btnpj", QStringLiteral("配件权限")), &QPushButton::clicked, this, &TXT_qxFrm::partsOnly);
    buttons->addStretch();
    connect(button("btnsave", QStringLiteral("确定修改")), &QPushButton::clicked, this, &TXT_qxFrm::save);
    connect(button("btnexit", QStringLiteral("退出设置")), &QPushButton::clicked, this, &QDialog::accept);

    auto *split = new QSplitter;
    split->addWidget(m_operators);
    split->addWidget(m_entries);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttons);

    connect(m_operators, &QTreeWidget::currentItemChanged, this, &TXT_qxFrm::operatorChosen);
    // A click anywhere on a row toggles its mark; a click on the box itself has toggled it already.
    auto pressed = std::make_shared<std::pair<QTreeWidgetItem *, Qt::CheckState>>(nullptr, Qt::Unchecked);
    connect(m_entries, &QTreeWidget::itemPressed, this, [pressed](QTreeWidgetItem *item, int) {
        *pressed = {item, item->checkState(0)};
    });
    connect(m_entries, &QTreeWidget::itemClicked, this, [pressed](QTreeWidgetItem *item, int) {
        // Example: a press on the box of an unchecked row records Unchecked, Qt then ticks it, and
        // the click sees Checked, so nothing more happens; a press on the text sees Unchecked both
        // times and toggles once.
        if (item == pressed->first && item->checkState(0) == pressed->second)
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // Cleared so a click without its own press never toggles.
        pressed->first = nullptr;
    });
    loadOperators();
}

void TXT_qxFrm::loadOperators()
{
    // Sql::rows throws before any item is made, so a failed query leaves the list empty.
    try {
        for (const QVariantList &r :
             Sql::rows(Connection::database(), QStringLiteral("SELECT xh, czy FROM czytab ORDER BY id")))
            new QTreeWidgetItem(m_operators, {r.at(0).toString().trimmed(), r.at(1).toString().trimmed()});
    } catch (const SqlError &) {
    }
}

void TXT_qxFrm::operatorChosen()
{
    QTreeWidgetItem *op = m_operators->currentItem();
    if (!op) {
        m_entries->hide();
        return;
    }
    try {
        const QStringList granted = Permissions::granted(Connection::database(), op->text(0));
        m_entries->show();
        // Clears the previous operator's marks first, because setChecked touches only the listed
        // codes.
        setAll(false);
        setChecked(granted, true);
    } catch (const SqlError &) {
        // Hidden so a failed read never leaves another operator's marks on screen.
        m_entries->hide();
    }
}

QStringList TXT_qxFrm::checkedCodes() const
{
    QStringList out;
    // Only top-level rows, in list order; an unchecked list gives an empty result.
    for (int i = 0; i < m_entries->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_entries->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            out << item->data(0, Qt::UserRole).toString();
    }
    return out;
}

void TXT_qxFrm::setChecked(const QStringList &codes, bool checked)
{
    for (int i = 0; i < m_entries->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_entries->topLevelItem(i);
        // Codes not in the list are ignored, and rows whose code is not given keep their state.
        if (codes.contains(item->data(0, Qt::UserRole).toString()))
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TXT_qxFrm::setAll(bool checked)
{
    QStringList all;
    // Uses the same source the rows were built from, so each row's code is included.
    for (const PermissionEntry &e : Permissions::entries())
        all << e.code;
    setChecked(all, checked);
}

void TXT_qxFrm::partsOnly()
{
    // Clears a fixed set of eleven codes and leaves every other mark as it is; nothing is saved
    // until save runs.
    setChecked({"D00", "F03", "F09", "G10", "G11", "G12", "G14", "T03", "T04", "T06", "T10"}, false);
}

void TXT_qxFrm::save()
{
    QTreeWidgetItem *op = m_operators->currentItem();
    try {
        // Thrown so that a missing operator ends at the same failure prompt as a database error.
        if (!op)
            throw SqlError(QStringLiteral("no operator selected"));
        const QStringList codes = Permissions::withGroups(checkedCodes());
        Permissions::save(Connection::database(), op->text(0), codes);
        // Re-marks the codes just saved, so any that withGroups added show as ticked.
        setChecked(codes, true); // the groups now show as granted
        Prompt::information(QStringLiteral("权限修改成功。"), kCaption);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("权限修改失败。"), kCaption);
    }
}
