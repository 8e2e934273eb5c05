/*
 * Builds the import dialog setup for one of four kinds and runs the chosen file through
 * Imports::run. The run callback reads the sheet and passes progress to the dialog. On failure it
 * reports and keeps the dialog open. On success it calls stored, then either lists duplicate parts
 * or closes the dialog.
 */
#include "masterdata/ui/importdialogs.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "widgets/importdialog.h"

using Imports::Kind;

namespace {
// The confirmation text names the record type and the name field whose empty rows are not
// imported.
QString question(const QString &what, const QString &name)
{
    return QStringLiteral("%1信息导入，编号为自编号方式，不进行重复记录验证，\r\r%2为空的信息不导入，确定导入吗？").arg(what, name);
}
} // namespace

void openImport(Kind kind, QWidget *parent, const std::function<void()> &stored)
{
    ImportDialog::Setup s;
    const QStringList common = {QStringLiteral("导入文件必须是Excel文件（.xls、.xlsx）或.csv文件，读取其第一个工作表。"),
                                QStringLiteral("第一行为标题，标题顺序与样本必须一致。")};
    switch (kind) {
    case Kind::Customers:
        s = {"TJB_khdrFrm", QStringLiteral("客户信息导入"), common, {}, question(QStringLiteral("客户"), QStringLiteral("客户名称")), {}, {}, {}};
        s.instructions << QStringLiteral("除客户名称外，其他字段均可为空。");
        break;
    case Kind::Vehicles:
        s = {"TJB_cardrFrm", QStringLiteral("车辆信息导入"), common, {}, question(QStringLiteral("车辆"), QStringLiteral("客户名称")), {}, {}, {}};
        s.instructions << QStringLiteral("除客户名称、车牌号外，其他字段均可为空；每行建立一个新客户。");
        break;
    case Kind::Suppliers:
        s = {"TJB_gysdrFrm", QStringLiteral("供应商信息导入"), common, {}, question(QStringLiteral("供应商"), QStringLiteral("供应商名称")), {}, {}, {}};
        s.instructions << QStringLiteral("除供应商名称外，其他字段均可为空。");
        break;
    // Parts has no confirmation question. It has a duplicate-list header and three columns
    // instead: code, name and origin.
    case Kind::Parts:
        s = {"TJB_pjdrFrm", QStringLiteral("配件资料导入"), common, {}, {}, QStringLiteral("以下配件资料与系统中资料重复，请核对："),
             {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}}, {}};
        s.instructions << QStringLiteral("配件编号、配件名称、产地不能为空，其他字段均可为空。");
        break;
    }
    s.sample = Imports::sampleName(kind);
    s.run = [kind, stored](ImportDialog *d, const QString &path) {
        const Spreadsheet::Sheet sheet = Spreadsheet::read(path);
        const Imports::Result r = Imports::run(Connection::database(), kind, sheet, QDateTime::currentDateTime(), false,
                                               [d](int done, int total) { d->setProgress(done, total); });
        if (!r.ok) {
            Prompt::error(r.message()); // nothing stored: the dialog stays for a corrected file
            return;
        }
        Prompt::information(r.message());
        if (stored)
            stored();
        // Only parts report duplicates. The dialog then stays open showing them instead of
        // closing. Each duplicate must hold at least three strings, in the header's column order.
        if (kind == Kind::Parts && !r.duplicates.isEmpty()) {
            QList<QVariantList> rows;
            for (const QStringList &dup : r.duplicates)
                rows << QVariantList{dup.at(0), dup.at(1), dup.at(2)};
            d->showList(rows);
            return;
        }
        d->accept();
    };
    ImportDialog dialog(s, parent);
    dialog.exec();
}
