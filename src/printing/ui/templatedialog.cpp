/*
 * Lists the report templates stored in zprin by their bbmc, and adds, edits or deletes them
 * through a ReportDesigner run against sample data. Adding starts from an empty template holding
 * one report-title band 20 high; editing starts from the stored template; both open the designer,
 * then ask whether to save, and only a yes writes anything. refresh reloads the grid and clears
 * the name box after each add and delete. A static hook, when set, takes the designer's place so
 * the whole flow can run without a modal event loop.
 */
#include "printing/ui/templatedialog.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "printing/basetemplates.h"
#include "printing/printing.h"
#include "core/rowsmodel.h"
#include "printing/ui/reportdesigner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Holds the hook in a function-local static, so it is made on first use and shared by every
// instance of the dialog; an empty function means no hook is set.
std::function<void(ReportDesigner &)> &designerHook()
{
    static std::function<void(ReportDesigner &)> hook;
    return hook;
}
} // namespace

void TXT_dyszFrm::setDesignerHook(std::function<void(ReportDesigner &)> hook) { designerHook() = std::move(hook); }

// The customised hints leave a title bar without the usual window buttons, so the dialog is closed
// through the exit button, which accepts it.
TXT_dyszFrm::TXT_dyszFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("打印模版"));
    resize(460, 420);
    m_model = new RowsModel({{"bbmc", "报表名称"}}, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *box = new QGroupBox(QStringLiteral("当前存在的报表"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("edtbbmc"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称："), m_name);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the dialog's default, so pressing Enter in the name field presses none
        // of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("btnadd", QStringLiteral("增加")), &QPushButton::clicked, this, &TXT_dyszFrm::addTemplate);
    connect(button("btnedit", QStringLiteral("修改")), &QPushButton::clicked, this, &TXT_dyszFrm::modifyTemplate);
    connect(button("btndel", QStringLiteral("删除")), &QPushButton::clicked, this, &TXT_dyszFrm::deleteTemplate);
    connect(button("btnexit", QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Double-clicking a row edits that template, the same as the modify button.
    connect(m_grid, &QTableView::doubleClicked, this, &TXT_dyszFrm::modifyTemplate);
    refresh();
}

void TXT_dyszFrm::refresh()
{
    m_name->clear();
    // A failed query leaves an empty grid instead of an error; when there are rows, the first is
    // selected so that modify and delete have a current row at once.
    try {
        m_model->load(Connection::database(), QStringLiteral("SELECT bbmc FROM zprin ORDER BY id"));
    } catch (const SqlError &) {
        m_model->clear();
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

QString TXT_dyszFrm::currentName() const
{
    return m_model->value(m_grid->currentIndex().row(), QStringLiteral("bbmc")).toString().trimmed();
}

bool TXT_dyszFrm::design(ReportDesigner &designer)
{
    // With a hook set, the hook gets the designer instead of exec(), and whatever it leaves in
    // result() is what the following save writes.
    if (designerHook()) {
        designerHook()(designer);
        return true;
    }
    designer.exec();
    return true;
}

void TXT_dyszFrm::addTemplate()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Prompt::information(QStringLiteral("必须输入报表名称才能新增。"));
        return;
    }
    const QSqlDatabase db = Connection::database();
    try {
        // A duplicate name is refused before the designer opens, so no design work is spent on a
        // template that could not be saved.
        if (Printing::templateNames(db).contains(name)) {
            Prompt::information(QStringLiteral("报表名称已存在。"));
            return;
        }
        Report::Template empty;
        Report::Band title;
        title.kind = Report::Band::Kind::ReportTitle;
        title.height = 20;
        empty.bands << title;
        ReportDesigner designer(empty, Printing::sampleData(db, name), this);
        design(designer);
        // Declining leaves the database as it was, and the designer's edits go with it when it
        // leaves scope.
        if (!Prompt::confirm(QStringLiteral("是否保存报表？")))
            return;
        const Outcome o = Printing::add(db, name, designer.result(), false);
        if (!o.ok)
            Prompt::information(o.message);
    } catch (const SqlError &) {
        // Any SqlError from the name check, the sample data or the save lands here, and the grid
        // is still reloaded afterwards.
        Prompt::information(QStringLiteral("保存失败。"));
    }
    refresh();
}

void TXT_dyszFrm::modifyTemplate()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    const QSqlDatabase db = Connection::database();
    Report::Template t;
    QString error;
    try {
        // A template that fails to load is reported with the loader's own message, and the
        // designer never opens.
        if (!Printing::load(db, name, &t, &error)) {
            Prompt::information(error);
            return;
        }
        ReportDesigner designer(t, Printing::sampleData(db, name), this);
        design(designer);
        if (!Prompt::confirm(QStringLiteral("是否保存修改的报表？")))
            return;
        const Outcome o = Printing::replace(db, name, designer.result());
        if (!o.ok)
            Prompt::information(o.message);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("保存失败。"));
    }
}

void TXT_dyszFrm::deleteTemplate()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    // Names in protectedTemplateNames are refused before the user is asked to confirm.
    if (Report::protectedTemplateNames().contains(name)) {
        Prompt::information(QStringLiteral("基础报表不能删除。"));
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定删除当前报表吗？")))
        return;
    const Outcome o = Printing::remove(Connection::database(), name);
    if (!o.ok)
        Prompt::information(o.message);
    refresh();
}
