/*
 * Exports a RowsModel to a file the user picks. It shows the save dialog, settles the extension
 * and runs the checks, then shows a progress frame while GridExport writes. It ends with a
 * status-bar note and opens the file. Every check comes before the file is touched, in this order:
 * no rows, cancelled dialog, a shop file, too many rows for the format, and a refused overwrite.
 */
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
    // .xls first, as every list has always exported; .xlsx and .csv keep every character.
    const QStringList filters = {QStringLiteral("Excel 97-2003 (*.xls)"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                 QStringLiteral("CSV 文本 (*.csv)")};
    QString chosen = filters.first();
    // chosen starts on the .xls filter and comes back holding the filter the user picked.
    QString name = FileDialogs::saveFile(parent, QStringLiteral("导出"), filters.join(QStringLiteral(";;")), &chosen).trimmed();
    if (name.isEmpty())
        return;
    // A name without a recognised extension gets the chosen filter's extension, so "stock" with
    // the xlsx filter becomes "stock.xlsx" and the next line can read its format.
    if (!GridExport::formatOf(name)) // the type chosen gives the extension
        name += chosen.contains(QLatin1String("xlsx")) ? QStringLiteral(".xlsx")
                : chosen.contains(QLatin1String("csv")) ? QStringLiteral(".csv")
                                                        : QStringLiteral(".xls");
    const GridExport::Format format = *GridExport::formatOf(name);
    // Never over the shop's own data.
    if (SafeFile::namesShopFile(name)) {
        Prompt::information(QStringLiteral("导出失败。"));
        return;
    }
    // Refused before anything is asked or touched; an old file is replaced only by a whole new one.
    if (!GridExport::fits(format, model.columns(), rows)) {
        Prompt::information(GridExport::tooManyRows(format));
        return;
    }
    // The overwrite question defaults to No.
    if (QFile::exists(name) && !Prompt::yesNoDefaultNo(QStringLiteral("已存在文件（") + name + QStringLiteral("），是否覆盖？")))
        return;

    // The progress frame lives on the stack and goes away when run returns.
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
    // The gauge runs from 0 to the row count, and writeFile's done count drives it.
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
        // Processing events without user input repaints the gauge while clicks and keys stay
        // blocked during the write.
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
            main->statusBar()->showMessage(
                r.altered == 0 ? QStringLiteral("已导出 %1 条记录到 %2").arg(rows).arg(name)
                               : QStringLiteral("已导出 %1 条记录到 %2；%3 个单元格的文字未能完整保存（xls 格式所限），请改用 xlsx 导出。")
                                     .arg(rows)
                                     .arg(name)
                                     .arg(r.altered),
                15000);
    // The file is opened on the desktop only after a successful write.
    ShellOpen::file(name);
}

} // namespace ExportRunner
