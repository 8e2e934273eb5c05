/*
 * Builds the permission editor's list from a fixed table of pipe-separated entries, and reads and
 * writes an operator's granted codes in czy_qx, one row per operator number (xh) and code (qxh).
 * entries() parses the table once, and codes(), withGroups() and save() all work from that list,
 * while granted() and holds() only query the database. save() keeps stored codes the list does not
 * contain and replaces the rest inside one write transaction.
 */
#include "admin/permissions.h"

#include "core/session.h"

#include <QSqlQuery>

namespace Permissions {

namespace {
// "code|group|name|description"; a group name marks a group entry.
const char *const kEntries[] = {
    "A00|进货管理||", "A03||配件入库|创建配件入库单", "A04||配件退库|创建配件退库单",
    "A06||入库/退库查询|入库单及退库单的查询及重印", "A07||采购订单|", "A08||采购单查询及修改|",
    "A09||执行入库|",
    "B00|销货管理||", "B03||配件销售|创建配件销售单", "B04||配件退货|",
    "B06||配件销售/退货查询|配件销售及退货的查询及打印", "B07||配件领料/退料查询|",
    "B08||报价单|", "B09||报价单查询|", "B10||维修领料|", "B11||维修退料|",
    "C00|库存管理||", "C03||库存配件维护|库存配件价格的修改更新", "C06||库存盘点|",
    "C07||库存修正及查询|", "C08||库存报警|", "C09||配件调拨|", "C10||配件调拨查询|",
    "C11||执行配件调拨|", "C12||配件出入库汇总|", "C13||配件滞销/畅销分析|",
    "D00|维修业务台账||",
    "F00|报表管理||", "F01||配件经营报表|", "F05||配件销售利润分析|", "F03||维修派单分类报表|",
    "F09||维修工报表|", "F10||进货/销货对账|", "E10||车辆维修成本核对|",
    "F11||配件业务员销售报表|", "F12||配件汇总分析报表|",
    "G00|基础信息||", "G01||员工信息管理|", "G02||客户信息管理|", "G03||供应商信息管理|",
    "G04||仓库信息管理|", "G05||品牌信息管理|", "G06||车系信息管理|", "G07||车型信息管理|",
    "G09||配件资料信息管理|", "G08||产地信息管理|", "G10||车辆信息管理|", "G11||工时收费标准|",
    "G12||维修派单分类定义|", "G14||维修项目资料管理|", "G16||结算方式类别|",
    "G17||维修业务分类|", "G18||发票类别|", "G19||优惠管理|",
    "H00|系统管理||", "H01||公司基本信息|", "H02||系统参数设置|", "H03||操作员信息管理|",
    "H04||权限管理|", "H10||系统数据初始化|",
    "I00|财务管理||", "I01||维修结算收银|", "I02||维修单结算查询|", "I03||维修收银查询|",
    "I04||应收款结算|", "I05||应付款结算|", "I06||应收/应付结算情况查询|",
    "X00|客户关怀||", "X01||客户回访|", "X02||客户回访查询|", "X03||客户预约管理|",
    "X04||客户投诉管理|",
    "T00|特殊权限||", "T01||销售时查看成本价|", "T02||禁止编辑出库价格|",
    "T03||领料时查看成本价|", "T07||库存数据导出|", "T08||库存修正|", "T09||库存价格调整|",
    "T11||退库时禁止修改退库价格|", "T04||作废维修单|", "T06||维修结算时允许优惠|",
    "T10||维修结算时允许修改配件|",
};

// Splits each entry into four fields, so every string needs three pipes. A group entry's name is
// its group name: "A00|进货管理||" yields code A00, group and name 进货管理 and an empty description,
// while "A03||配件入库|创建配件入库单" yields an empty group and the name 配件入库.
QList<PermissionEntry> parse()
{
    QList<PermissionEntry> out;
    for (const char *e : kEntries) {
        const QStringList f = QString::fromUtf8(e).split(QLatin1Char('|'));
        out.append({f.at(0), f.at(1), f.at(1).isEmpty() ? f.at(2) : f.at(1), f.at(3)});
    }
    return out;
}
} // namespace

const QList<PermissionEntry> &entries()
{
    // Parsed on the first call only; every later call returns the same list.
    static const QList<PermissionEntry> all = parse();
    return all;
}

QStringList codes()
{
    QStringList out;
    for (const PermissionEntry &e : entries())
        out << e.code;
    return out;
}

QStringList granted(const QSqlDatabase &db, const QString &operatorNo)
{
    QStringList out;
    // The operator number is trimmed before matching, and ORDER BY id returns the codes in the
    // order their rows were stored.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT qxh FROM czy_qx WHERE xh = ? ORDER BY id"),
                            {operatorNo.trimmed()});
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

bool holds(const QSqlDatabase &db, const QString &operatorNo, const QString &code)
{
    // Any SQL failure counts as not holding the code, and duplicate rows still give true because
    // only count > 0 is tested.
    try {
        return Sql::value(db, QStringLiteral("SELECT count(*) FROM czy_qx WHERE xh = ? AND qxh = ?"),
                          {operatorNo.trimmed(), code}, 0)
                   .toInt() > 0;
    } catch (const SqlError &) {
        return false;
    }
}

bool currentHolds(const QString &code)
{
    return holds(Connection::database(), Session::instance().currentOperatorNo, code);
}

QStringList withGroups(const QStringList &checked)
{
    QStringList out = checked;
    const QStringList all = codes();
    // Only these letters are tried, and a group is added only if the list has it and it is not
    // already present: checked {"B03", "F01"} gives {"B03", "F01", "B00", "F00"}.
    for (QChar letter : QStringLiteral("ABCDEFGHIXT")) {
        const QString group = letter + QStringLiteral("00");
        if (!all.contains(group) || out.contains(group))
            continue;
        for (const QString &c : checked)
            if (c.contains(letter)) {
                out << group;
                break;
            }
    }
    return out;
}

void save(const QSqlDatabase &db, const QString &operatorNo, const QStringList &checked)
{
    const QString xh = operatorNo.trimmed();
    if (xh.isEmpty())
        throw SqlError(QStringLiteral("no operator selected"));
    const QStringList keep = withGroups(checked);
    WriteTransaction tx(db);
    // Only the codes the editor lists are replaced (compared trimmed, as they are read).
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT id, qxh FROM czy_qx WHERE xh = ?"), {xh});
    const QStringList listed = codes();
    QList<qlonglong> replaced;
    // Row ids are collected and the query finished before any delete runs, so no rows are removed
    // under an open result set.
    while (q.next())
        if (listed.contains(q.value(1).toString().trimmed()))
            replaced << q.value(0).toLongLong();
    q.finish();
    for (qlonglong id : replaced)
        Sql::exec(db, QStringLiteral("DELETE FROM czy_qx WHERE id = ?"), {id});
    // Walking the list rather than the checked codes writes each code at most once and in list
    // order, and drops any checked code the list lacks.
    for (const QString &code : listed)
        if (keep.contains(code))
            Sql::exec(db, QStringLiteral("INSERT INTO czy_qx (xh, qxh) VALUES (?, ?)"), {xh, code});
    tx.commit();
}

} // namespace Permissions
