/*
 * Builds a spreadsheet import dialog from a Setup: numbered instructions, a link to the sample, a
 * file picker, a progress bar and label, and, when listCaption is set, a list of rows not
 * imported. start checks the question and the path, then calls Setup.run inside its own call. run
 * reports its progress through setProgress or setStatus, which let the window repaint during the
 * long call, and it may pass rows to showList. The list box and its model exist only with a
 * listCaption; otherwise showList does nothing.
 */
#include "widgets/importdialog.h"

#include "core/prompt.h"
#include "core/settings.h"
#include "widgets/exportrunner.h"
#include "widgets/filedialogs.h"
#include "widgets/gridview.h"
#include "widgets/shellopen.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ImportDialog::ImportDialog(Setup setup, QWidget *parent) : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(QString::fromLatin1(m_setup.name));
    setWindowTitle(m_setup.title);
    auto *layout = new QVBoxLayout(this);
    auto *steps = new QGroupBox(QStringLiteral("导入说明"));
    auto *stepsLayout = new QVBoxLayout(steps);
    for (int i = 0; i < m_setup.instructions.size(); ++i) {
        // Each step is numbered from 1, as in "1、" followed by the text.
        auto *l = new QLabel(QStringLiteral("%1、%2").arg(i + 1).arg(m_setup.instructions.at(i)));
        l->setWordWrap(true);
        stepsLayout->addWidget(l);
    }
    auto *sample = new QLabel(QStringLiteral("<a href=\"#\">点击查看表格样式</a>"));
    sample->setObjectName(QStringLiteral("labsample"));
    sample->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's target "#" is ignored; activating the link just calls openSample.
    connect(sample, &QLabel::linkActivated, this, &ImportDialog::openSample);
    stepsLayout->addWidget(sample);
    layout->addWidget(steps);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件：")));
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("edtpath"));
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(360);
    fileRow->addWidget(m_path, 1);
    auto *choose = new QPushButton(QStringLiteral("选择"));
    choose->setObjectName(QStringLiteral("btnchoose"));
    connect(choose, &QPushButton::clicked, this, &ImportDialog::choose);
    fileRow->addWidget(choose);
    layout->addLayout(fileRow);

    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("progress"));
    m_progress = new QLabel;
    m_progress->setObjectName(QStringLiteral("labprogress"));
    m_bar->hide();
    m_progress->hide();
    layout->addWidget(m_bar);
    layout->addWidget(m_progress);

    // Without a listCaption, m_list and m_listBox stay null.
    if (!m_setup.listCaption.isEmpty()) {
        m_listBox = new QGroupBox(QStringLiteral("资料列表"));
        auto *listLayout = new QVBoxLayout(m_listBox);
        listLayout->addWidget(new QLabel(m_setup.listCaption));
        m_list = new RowsModel(m_setup.listColumns, this);
        auto *grid = new QTableView;
        grid->setObjectName(QStringLiteral("dbgcf"));
        GridView::setup(grid, m_list);
        listLayout->addWidget(grid, 1);
        auto *exportLink = new QLabel(QStringLiteral("<a href=\"#\">导出重复资料</a>"));
        exportLink->setObjectName(QStringLiteral("labexport"));
        exportLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(exportLink, &QLabel::linkActivated, this, [this] { ExportRunner::run(this, *m_list); });
        listLayout->addWidget(exportLink);
        m_listBox->hide();
        layout->addWidget(m_listBox, 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QPushButton(QStringLiteral("确定导入"));
    m_start->setObjectName(QStringLiteral("btnok"));
    m_start->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消返回"));
    m_cancel->setObjectName(QStringLiteral("btncancel"));
    connect(m_start, &QPushButton::clicked, this, &ImportDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Focus starts on 选择; choose() moves it to 确定导入 once a file has been picked.
    choose->setFocus();
}

void ImportDialog::openSample()
{
    if (!ShellOpen::file(AppSettings::shippedFile(m_setup.sample)))
        Prompt::error(QStringLiteral("样本打开失败。"));
}

void ImportDialog::choose()
{
    const QString file = FileDialogs::openFile(this, QStringLiteral("请选择相应的Excel文件"),
                                               QStringLiteral("Excel(*.xls *.xlsx *.csv)"));
    if (!file.isEmpty()) {
        m_path->setText(file);
        m_start->setFocus(); // Enter now imports
    }
}

void ImportDialog::start()
{
    // The question comes before the path check, so it is asked even when no file has been chosen
    // yet.
    if (!m_setup.question.isEmpty() && !Prompt::confirmWarning(m_setup.question, QStringLiteral("警告")))
        return;
    if (m_path->text().isEmpty()) {
        Prompt::warning(QStringLiteral("请选择需导入文件路径。"), QStringLiteral("警告"));
        return;
    }
    // Both buttons are disabled and the progress is shown while run executes inside this call;
    // both are restored when it returns.
    m_start->setEnabled(false);
    m_cancel->setEnabled(false);
    m_bar->show();
    m_progress->show();
    setProgress(0, 0);
    m_setup.run(this, m_path->text());
    m_start->setEnabled(true);
    m_cancel->setEnabled(true);
    m_bar->hide();
    m_progress->hide();
}

void ImportDialog::setProgress(int done, int total, const QString &label)
{
    // The range is at least 0..1 so that a total of 0 still gives a normal bar, and the value is
    // capped to that range. Example: done 5 and total 0 give range 0..1, value 1, and the text
    // "正在导入数据：5 / 0".
    m_bar->setRange(0, qMax(1, total));
    m_bar->setValue(qMin(done, qMax(1, total)));
    setStatus(QStringLiteral("%1%2 / %3").arg(label, QString::number(done), QString::number(total)));
}

void ImportDialog::setStatus(const QString &text)
{
    m_progress->setText(text);
    // Paint and timer events are handled now; clicks and keys wait until control returns to the
    // event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportDialog::showList(const QList<QVariantList> &rows)
{
    if (!m_list)
        return;
    QStringList fields;
    // The fields come from listColumns in order, so each row's values must follow that same column
    // order.
    for (const RowsModel::Column &c : m_setup.listColumns)
        fields << c.field;
    m_list->setRows(fields, rows);
    m_listBox->setVisible(!rows.isEmpty());
    // The dialog keeps its width and grows to at least 508 pixels tall; it never shrinks here.
    if (!rows.isEmpty())
        resize(width(), qMax(height(), 508));
}
