/*
 * Holds the report grids' definitions, built once and looked up by their menu command. build()
 * pairs each command with a title, columns, a warehouse flag and a function that yields the
 * statement for a range of days. all() keeps the list in a static, and find() returns pointers
 * into it.
 */
#include "reports/catalog.h"

#include "reports/outflow.h"
#include "reports/repairs.h"
#include "reports/summaries.h"

namespace ReportCatalog {

namespace {
using F = RowsModel::Format;

QList<ReportDefinition> build()
{
    const RowsModel::Column ord{"ord", QString(), false};
    const QList<RowsModel::Column> outflow = {{"cb", "出库成本", true, F::Money}, {"je", "出库金额", true, F::Money},
                                              {"lr", "利润", true, F::Money}, {"lrl", "利润率%", true, F::Money}};
    const QList<RowsModel::Column> sales = {{"xscb", "销售成本", true, F::Money}, {"xsje", "销售金额", true, F::Money},
                                            {"lr", "利润", true, F::Money}, {"lrl", "利润率%", true, F::Money}};
    // Builds the query function for one of the two outflow groupings. The filter's other fields
    // keep their defaults: both sale and requisition lines, and no customer or part conditions.
    const auto outflowQuery = [](bool byPart) {
        return [byPart](const QDate &from, const QDate &to, int kfcode) {
            Outflow::Filter f;
            f.kfcode = kfcode;
            f.from = from;
            f.to = to;
            return byPart ? Outflow::byPart(f) : Outflow::byCustomer(f);
        };
    };
    // Only the two outflow reports set the warehouse flag, because only their queries use kfcode.
    // The other queries ignore their int argument.
    return {
        {QStringLiteral("jyrb"), QStringLiteral("配件经营报表"), QList<RowsModel::Column>{ord, {"khmc", "客户名称"}, {"sl", QString(), false}} + outflow,
         true, outflowQuery(false)},
        {QStringLiteral("pjxslrfx"), QStringLiteral("配件销售利润分析"),
         QList<RowsModel::Column>{ord, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"sl", "数量", true, F::Quantity}} + outflow,
         true, outflowQuery(true)},
        {QStringLiteral("wxywflbb"), QStringLiteral("维修派单分类报表"),
         {ord, {"flmc", "维修单分类"}, {"lc", "辆次", true, F::Quantity}, {"gsf", "工时费", true, F::Money}, {"llf", "材料费", true, F::Money},
          {"wjgf", "外加工费", true, F::Money}, {"qtfy", "其他费用", true, F::Money}, {"she", "税额", true, F::Money},
          {"yhjine", "优惠额", true, F::Money}, {"ysjine", "应收金额", true, F::Money}, {"cbe", "成本额", true, F::Money},
          {"ssjine", "实收金额", true, F::Money}},
         false, [](const QDate &from, const QDate &to, int) { return RepairReports::settled(from, to); }},
        {QStringLiteral("wxgbb"), QStringLiteral("维修工统计"),
         {ord, {"xm", "姓名"}, {"gshj", "工时合计", true, F::Quantity}, {"gsfhj", "工时费合计", true, F::Money}, {"wxtc", "维修台次", true, F::Quantity}},
         false, [](const QDate &from, const QDate &to, int) { return RepairReports::mechanics(from, to); }},
        {QStringLiteral("pjxsywy"), QStringLiteral("配件业务员销售报表"), QList<RowsModel::Column>{ord, {"jbr", "业务员"}} + sales, false,
         [](const QDate &from, const QDate &to, int) { return Summaries::salespeople(QString(), from, to); }},
        {QStringLiteral("pjfx"), QStringLiteral("配件汇总分析报表"),
         {ord, {"ckmc", "仓库名称"}, {"kfcode", QString(), false}, {"rkcb", "入库金额", true, F::Money}, {"xscb", "销售成本", true, F::Money},
          {"xsje", "销售金额", true, F::Money}, {"llcb", "领料成本", true, F::Money}, {"llje", "领料金额", true, F::Money},
          {"lr", "利润", true, F::Money}, {"lrl", "利润率%", true, F::Money}},
         false, [](const QDate &from, const QDate &to, int kfcode) { return Summaries::parts(Summaries::By::Warehouse, kfcode, from, to); }},
    };
}
} // namespace

const QList<ReportDefinition> &all()
{
    // A function-local static is built on first use, and C++11 makes its setup happen once even
    // across threads. It lives until the program ends.
    static const QList<ReportDefinition> reports = build();
    return reports;
}

// A linear scan returning the first match. An unknown command gives nullptr, and a found pointer
// stays valid for the program's lifetime.
const ReportDefinition *find(const QString &command)
{
    for (const ReportDefinition &r : all())
        if (r.command == command)
            return &r;
    return nullptr;
}

} // namespace ReportCatalog
