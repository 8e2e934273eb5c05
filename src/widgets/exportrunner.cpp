#include "widgets/exportrunner.h"

#include "exchange/gridexport.h"
#include "core/prompt.h"
#include "core/safefile.h"
#include "widgets/filedialogs.h"
#include "widgets/shellopen.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace ExportRunner {

void run(QWidget *parent, const RowsModel &model)
{
    const int rows = model.rowCount();
    if (rows == 0)
        return;
    QString name = FileDialogs::saveFile(parent, QStringLiteral("导出"), QStringLiteral("Excel(*.xls)")).trimmed();
    if (name.isEmpty())
        return;
    name = GridExport::withXlsSuffix(name);
    // Never over the shop's own data.
    if (SafeFile::namesDatabase(name)) {
        Prompt::information(QStringLiteral("导出失败。"));
        return;
    }
    // Refused before anything is asked or touched; an old file is replaced only by a whole new one.
    if (!GridExport::fits(model.columns(), rows)) {
        Prompt::information(QStringLiteral("数据超过65535行，无法导出。"));
        return;
    }
    if (QFile::exists(name) && !Prompt::yesNoDefaultNo(QStringLiteral("已存在文件（") + name + QStringLiteral("），是否覆盖？")))
        return;

    QFrame progress(parent, Qt::Dialog | Qt::FramelessWindowHint);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setFixedSize(300, 100);
    progress.setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(&progress);
    auto *label = new QLabel(QStringLiteral("正在导出数据，请稍候......"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto *gauge = new QProgressBar;
    gauge->setRange(0, rows);
    gauge->setTextVisible(false);
    layout->addWidget(label);
    layout->addWidget(gauge);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        progress.move(screen->availableGeometry().center() - QPoint(150, 50));
    progress.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const GridExport::Result r = GridExport::writeFile(name, model, [&](int done, int) {
        gauge->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    progress.hide();
    if (!r.ok) {
        Prompt::information(r.message);
        return;
    }
    // Where it went and how much, in the main window's status bar.
    if (parent)
        if (auto *main = qobject_cast<QMainWindow *>(parent->window()))
            main->statusBar()->showMessage(QStringLiteral("已导出 %1 条记录到 %2").arg(rows).arg(name), 15000);
    ShellOpen::file(name);
}

} // namespace ExportRunner
