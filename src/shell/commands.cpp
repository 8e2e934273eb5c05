/*
 * Holds the shell's command table, menu tree and button lists as static data built on first use,
 * each returned by const reference for the rest of the program. A command ties a name to a screen
 * class, that screen's caption and a Kind that tells the window how to open it. Menu items and
 * buttons refer to commands by name and carry the permission codes the window checks. An empty
 * caption on an item or button means the window takes the command's own caption. firstUseTable
 * names the table whose row count decides whether a first-use button still counts as to be done.
 */
#include "shell/commands.h"

#include <QHash>

namespace Commands {

namespace {
using K = Kind;

// Several commands share one screen class: pjll, pjtl and wxywcx all name TWX_ywcxFrm, and
// wxywflbb and wxywfl both name TBB_wxflFrm with different kinds, so how a screen opens depends on
// the command used, not on the screen.
QList<Command> buildCommands()
{
    // Wraps aggregate initialisation of Command so every row converts its five fields from UTF-8
    // literals, in the struct's own order: name, caption, screen, screen caption, kind.
    auto c = [](const char *n, const char *cap, const char *screen, const char *scap, K k) {
        return Command{QString::fromUtf8(n), QString::fromUtf8(cap), QString::fromUtf8(screen),
                       QString::fromUtf8(scap), k};
    };
    // xtcsh is the one Action and has no screen, and kcbj is the one Window; wxd, wxdpg and wxdjs
    // open as dialogs on top of the repair ledger, and pjll and pjtl act on the ledger's current
    // order.
    return {
        c("cgdd", "采购订单", "TJH_cgFrm", "配件采购", K::Tab),
        c("cgdcx", "采购单查询及修改", "TJH_cgcxFrm", "采购单查询", K::Tab),
        c("pjrk", "配件入库", "TJH_rkFrm", "配件入库", K::TabShowAgain),
        c("pjtk", "配件退库", "TJH_tkFrm", "配件退库", K::TabShowAgain),
        c("rktkcx", "入库/退库查询", "TJH_rkcxFrm", "配件入库/退库查询", K::TabShowAgain),
        c("bjd", "报价单", "TXH_bjFrm", "配件报价", K::Tab),
        c("bjdcx", "报价单查询", "TXH_bjdcxFrm", "报价单查询", K::Tab),
        c("pjxs", "配件销售", "TXH_pjxsFrm", "配件销售", K::TabShowAgain),
        c("pjth", "配件退货", "TXH_pjthFrm", "配件退货", K::TabShowAgain),
        c("pjxstkcx", "配件销售/退货查询", "TXH_xscxFrm", "配件销售/退货查询", K::TabShowAgain),
        c("pjtl", "维修退料", "TWX_ywcxFrm", "维修业务台账", K::LedgerCommand),
        c("lltlcx", "配件领料/退料查询", "TXH_llcxFrm", "维修领料查询", K::Tab),
        c("yggl", "员工信息管理", "TJB_ygFrm", "员工信息管理", K::Tab),
        c("khgl", "客户信息管理", "TJB_khFrm", "客户信息管理", K::Tab),
        c("gysgl", "供应商信息管理", "TJB_gysFrm", "供应商信息管理", K::Tab),
        c("ckgl", "仓库信息管理", "TJB_ckFrm", "仓库信息管理", K::Modal),
        c("ppgl", "品牌信息管理", "TJB_ppFrm", "品牌信息管理", K::Modal),
        c("chexigl", "车系信息管理", "TJB_chexiFrm", "车系信息管理", K::Modal),
        c("chexinggl", "车型信息管理", "TJB_chexingFrm", "车型信息管理", K::Modal),
        c("cdgl", "产地信息管理", "TJB_cdFrm", "产地信息管理", K::Modal),
        c("pjzlgl", "配件资料信息管理", "TJB_pjzlFrm", "配件资料信息管理", K::Tab),
        c("clgl", "车辆信息管理", "TJB_carFrm", "车辆信息管理", K::Tab),
        c("gsbzsf", "工时标准收费", "TJB_gssfFrm", "工时收费标准", K::Modal),
        c("wxdfl", "维修单分类", "TJB_wxdflFrm", "维修单分类", K::Modal),
        c("wxyefl", "维修业务分类", "TJB_ywflFrm", "维修业务分类", K::Modal),
        c("wxcmzl", "维修项目资料", "TJB_wxxmFrm", "维修项目管理", K::Modal),
        c("fplb", "发票类别", "TJB_fplxFrm", "发票类型", K::Modal),
        c("jsfslb", "结算方式类别", "TJB_jsfsFrm", "结算方式", K::Modal),
        c("zxrk", "执行入库", "TJH_zxrkFrm", "入库单执行入库", K::Tab),
        c("qyxxgl", "企业基本信息", "TXT_qyxxFrm", "公司信息", K::Modal),
        c("czygl", "操作员信息管理", "TXT_czyFrm", "操作员信息", K::Modal),
        c("xgmm", "修改密码", "TXT_xgmmFrm", "修改密码", K::Modal),
        c("qxgl", "权限管理", "TXT_qxFrm", "权限管理", K::Modal),
        c("pjdb", "配件调拨", "TKC_dbFrm", "配件调拨", K::Tab),
        c("pjdbcx", "配件调拨查询", "TKC_dbcxFrm", "调拨查询", K::Tab),
        c("kcwh", "库存配件维护", "TKC_kcwhFrm", "库存维护", K::TabShowAgain),
        c("pjcrkhz", "配件出入库汇总", "TKC_crhzFrm", "配件出入库汇总", K::Tab),
        c("pjzxcxfx", "配件滞销/畅销分析", "TKC_zcxcxFrm", "配件滞销/畅销分析", K::Tab),
        c("kcpd", "库存盘点", "TKC_kcpdFrm", "库存盘点", K::Tab),
        c("pdcwxz", "库存修正及查询", "TKC_xzcxFrm", "库存修正及查询", K::Tab),
        c("wxd", "维修单", "TWX_wxdFrm", "维修单", K::LedgerModal),
        c("wxdpg", "维修派工", "TWX_wxpgFrm", "维修派工", K::LedgerModal),
        c("wxdjs", "维修单结算", "TWX_jsdFrm", "维修结算单", K::LedgerModal),
        c("wxywcx", "维修业务查询", "TWX_ywcxFrm", "维修业务台账", K::TabShowAgain),
        c("wxjssy", "维修结算收银", "TCW_wxsyFrm", "维修收银", K::Tab),
        c("wxcxjs", "维修单结算查询", "TCW_wxdjscxFrm", "维修单结算查询", K::Tab),
        c("wxjssrcx", "维修收银查询", "TCW_wxsycxFrm", "维修收银查询", K::Tab),
        c("yskjs", "应收款结算", "TCW_yskFrm", "应收款结算", K::Modal),
        c("yfkjs", "应付款结算", "TCW_yfkFrm", "应付款结算", K::Modal),
        c("ysyfmxcx", "应收/应付结算情况查询", "TCW_ysyfcxFrm", "应收/应付结算情况查询", K::Tab),
        c("jhxhdz", "进货/销货对帐", "TCW_djdzFrm", "进货/销货对账", K::TabShowAgain),
        c("cbqd", "车辆维修成本核对", "TCW_cbqdFrm", "维修成本对账", K::TabShowAgain),
        c("jyrb", "配件经营报表", "TBB_jybbFrm", "配件经营报表", K::TabShowAgain),
        c("wxywflbb", "维修单分类报表", "TBB_wxflFrm", "维修派单分类报表", K::Tab),
        c("pjxsywy", "配件业务员销售报表", "TBB_ywyFrm", "配件业务员销售报表", K::Tab),
        c("pjxslrfx", "配件销售利润分析", "TBB_xslrFrm", "配件销售利润分析", K::TabShowAgain),
        c("xtcs", "系统参数设置", "TXT_csszFrm", "参数设置", K::Modal),
        c("xtcsh", "系统数据初始化", "", "", K::Action),
        c("kcbj", "库存报警", "TKC_kcbjFrm", "库存报警", K::Window),
        c("wxywfl", "维修业务分类报表", "TBB_wxflFrm", "维修派单分类报表", K::TabShowAgain),
        c("wxgbb", "维修工报表", "TBB_wxgFrm", "维修工统计", K::TabShowAgain),
        c("pjfx", "配件汇总分析报表", "TBB_pjfxFrm", "配件汇总分析报表", K::Tab),
        c("khhf", "客户回访", "TWX_hfFrm", "维修客户回访", K::Tab),
        c("khhfcx", "客户回访查询", "TWX_hfcxFrm", "维修客户回访查询及预约", K::Tab),
        c("khyy", "客户预约管理", "TWX_khyyFrm", "维修客户预约管理", K::Tab),
        c("khts", "客户投诉管理", "TWX_khtsFrm", "维修客户投诉管理", K::Tab),
        c("zsgl", "赠送管理", "TJB_yhglFrm", "优惠管理", K::Modal),
        c("dbqr", "执行配件调拨", "TKC_dbqrFrm", "执行调拨", K::Tab),
        c("pjll", "维修领料", "TWX_ywcxFrm", "维修业务台账", K::LedgerCommand),
        c("dysz", "打印模版", "TXT_dyszFrm", "打印模版", K::Modal),
    };
}

// Makes a leaf item. An empty caption leaves the caption to the command, and an empty command
// marks an item the window wires up itself, as the help menu's entries are.
MenuItem item(const char *name, const char *command, const char *caption = "")
{
    MenuItem m;
    m.name = QString::fromUtf8(name);
    m.caption = QString::fromUtf8(caption);
    m.command = QString::fromUtf8(command);
    return m;
}
// Takes the item by value and returns the changed copy so it can wrap an item(...) call inline;
// once code is set, permission() returns it instead of the name.
MenuItem coded(MenuItem item, const char *code)
{
    item.code = QString::fromLatin1(code);
    return item;
}
// The window recognises separators by the caption "-" alone; the name only becomes the separator
// action's object name.
MenuItem sep(const char *name) { return item(name, "", "-"); }
// A submenu has an empty command; its children are moved in, and having children is what makes the
// window build a QMenu for it.
MenuItem menu(const char *name, const char *caption, QList<MenuItem> children)
{
    MenuItem m = item(name, "", caption);
    m.children = std::move(children);
    return m;
}

// The top level holds menus plus one leaf, D00, which the window puts straight onto the menu bar
// as an action. J05 and rjsm are checkable and have no command, so the window handles their
// toggles. The dysz item is coded H02, so it shows exactly when the xtcs item's code H02 is
// granted.
QList<MenuItem> buildMenu()
{
    MenuItem j05 = item("J05", "", "显示导航栏");
    j05.checkable = true;
    MenuItem rjsm = item("rjsm", "", "启动显示软件说明");
    rjsm.checkable = true;
    return {
        menu("A00", "进货管理",
             {item("A03", "pjrk"), item("A04", "pjtk"), item("A06", "rktkcx"), sep("N2"),
              item("A07", "cgdd"), item("A08", "cgdcx"), item("A09", "zxrk")}),
        menu("B00", "销货管理",
             {item("B03", "pjxs"), item("B04", "pjth"), item("B06", "pjxstkcx"), sep("N1"),
              item("B07", "lltlcx"), sep("N3"), item("B08", "bjd"), item("B09", "bjdcx"),
              item("B10", "pjll"), item("B11", "pjtl")}),
        menu("C00", "库存管理",
             {item("C03", "kcwh"), item("C08", "kcbj"), item("C06", "kcpd"), item("C07", "pdcwxz"),
              sep("N4"), item("C09", "pjdb"), item("C10", "pjdbcx"), item("C11", "dbqr"),
              item("C12", "pjcrkhz"), item("C13", "pjzxcxfx")}),
        item("D00", "wxywcx", "维修台账"),
        menu("F00", "报表管理",
             {item("F01", "jyrb"), sep("N71"), item("F03", "wxywflbb"), item("F09", "wxgbb"),
              item("E10", "cbqd"), sep("N74"), item("F05", "pjxslrfx"), item("F10", "jhxhdz"),
              sep("N75"), item("F11", "pjxsywy"), item("F12", "pjfx")}),
        menu("G00", "基础信息",
             {item("G01", "yggl"), item("G02", "khgl"), item("G03", "gysgl"), sep("N80"),
              item("G04", "ckgl"), item("G05", "ppgl"), item("G06", "chexigl"),
              item("G07", "chexinggl"), item("G08", "cdgl"), item("G09", "pjzlgl"), sep("N87"),
              item("G10", "clgl"), item("G11", "gsbzsf", "工时收费标准"),
              item("G12", "wxdfl", "维修派单分类"), item("G14", "wxcmzl"), sep("N93"),
              item("G16", "jsfslb"), item("G17", "wxyefl"), item("G18", "fplb"),
              item("G19", "zsgl")}),
        menu("I00", "财务管理",
             {item("I01", "wxjssy"), item("I02", "wxcxjs"), item("I03", "wxjssrcx"), sep("N110"),
              item("I04", "yskjs"), item("I05", "yfkjs"), item("I06", "ysyfmxcx")}),
        menu("X00", "客户关怀",
             {item("X01", "khhf"), item("X02", "khhfcx"), item("X03", "khyy"), item("X04", "khts")}),
        menu("H00", "系统管理",
             {item("N97", "xgmm"), sep("N98"), item("H01", "qyxxgl", "公司信息设置"),
              item("H02", "xtcs"), coded(item("dysz", "dysz"), "H02"), item("H03", "czygl"),
              item("H04", "qxgl"), sep("N105"), item("H10", "xtcsh")}),
        menu("Y01", "帮助",
             {menu("rjzc", "设置背景图片",
                   {item("ZX1", "", "自选图片"), item("ZX2", "", "适应窗体"),
                    item("ZX3", "", "实际尺寸"), item("ZX4", "", "关闭背景")}),
              j05, rjsm, sep("N120"), item("about", "", "关于")}),
    };
}

// The arguments come in the order name, command, menu code, caption, while the struct's order is
// name, caption, command, menu code; the body reorders them.
Button button(const char *name, const char *command, const char *menuCode, const char *caption = "")
{
    return Button{QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(command),
                  QString::fromUtf8(menuCode)};
}
} // namespace

// The list is never changed after it is built, so pointers handed out by find stay valid for the
// rest of the program.
const QList<Command> &all()
{
    static const QList<Command> list = buildCommands();
    return list;
}

// Linear search by exact, case-sensitive name. It returns nullptr for an unknown or empty name,
// which lets callers tell command items from the window's own items.
const Command *find(const QString &name)
{
    for (const Command &c : all())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Built once on first use, like all(); the window walks it to create the menu bar.
const QList<MenuItem> &menuTree()
{
    static const QList<MenuItem> tree = buildMenu();
    return tree;
}

// Covers every level on the path to the help menu's entries (Y01, rjzc and its ZX items, J05,
// rjsm) and the password item N97 with its parent H00, so an operator with no grants can still
// reach them. applyPermissions shows these after hiding everything else.
const QStringList &alwaysVisible()
{
    static const QStringList names = {QStringLiteral("Y01"), QStringLiteral("H00"),
                                      QStringLiteral("N97"), QStringLiteral("rjzc"),
                                      QStringLiteral("ZX1"), QStringLiteral("ZX2"),
                                      QStringLiteral("ZX3"), QStringLiteral("ZX4"),
                                      QStringLiteral("J05"), QStringLiteral("rjsm")};
    return names;
}

// Each button copies the visibility of the menu item named by its menu code, so it shows only
// where the matching menu entry does. Only tobjd sets its own caption; the others take the
// command's caption.
const QList<Button> &toolbar()
{
    static const QList<Button> list = {
        button("tobrk", "pjrk", "A03"), button("tobtk", "pjtk", "A04"),
        button("tobxs", "pjxs", "B03"), button("tobth", "pjth", "B04"),
        button("tobjd", "wxywcx", "D00", "维修台账"), button("tobkc", "kcwh", "C03"),
    };
    return list;
}

// Any panel number other than 0 gets the second list, so no number is out of range. In that list
// dhlwxdfl runs wxywfl while it follows F03, whose menu entry runs wxywflbb; both commands reach
// the same screen class.
const QList<Button> &navigationPanel(int panel)
{
    static const QList<Button> first = {
        button("dhlrkd", "pjrk", "A03"), button("dhltkd", "pjtk", "A04"),
        button("dhlxsd", "pjxs", "B03"), button("dhlthd", "pjth", "B04"),
        button("dhlwxtz", "wxywcx", "D00", "维修台账"),
    };
    static const QList<Button> second = {
        button("dhlrtkcx", "rktkcx", "A06", "入库/退库查询 "),
        button("dhlxscx", "pjxstkcx", "B06", "销售/退货查询 "),
        button("dhlkcwh", "kcwh", "C03", "库存配件维护  "),
        button("dhlwxdfl", "wxywfl", "F03", "维修单分类报表"),
        button("dhlwxg", "wxgbb", "F09", "维修工报表    "),
        button("dhlclcb", "cbqd", "E10", "车辆成本核对  "),
        button("dhlpjlr", "pjxslrfx", "F05", "配件利润分析  "),
        button("dhlllcx", "lltlcx", "B07", "领料/退料查询 "),
        button("dhljxhdz", "jhxhdz", "F10", "进货/销货对帐 "),
        button("dhljybb", "jyrb", "F01", "配件经营报表  "),
    };
    return panel == 0 ? first : second;
}

// Each button is enabled by its menu code. btnczy and btnqx have no entry in firstUseTable,
// because the window judges their emptiness by its own row rules.
const QList<Button> &firstUsePanel()
{
    static const QList<Button> list = {
        button("btnyg", "yggl", "G01", "员工信息管理  "),
        button("btnczy", "czygl", "H03"),
        button("btnqx", "qxgl", "H04", "操作员权限管理"),
        button("btngys", "gysgl", "G03", "导入供应商信息"),
        button("btnkhxx", "khgl", "G02", "导入客户信息  "),
        button("btnckxx", "ckgl", "G04", "仓库信息管理  "),
        button("btnppxx", "ppgl", "G05", "品牌信息管理  "),
        button("btncdxx", "cdgl", "G08", "产地信息管理  "),
        button("btncxxx", "chexigl", "G06", "车系信息管理  "),
        button("btncxing", "chexinggl", "G07", "车型信息管理  "),
        button("btnpjxx", "pjzlgl", "G09", "导入配件资料  "),
        button("btnkcxx", "pjrk", "A03", "导入库存信息  "),
        button("btnwxpd", "wxdfl", "G12", "维修派单分类  "),
        button("btngssf", "gsbzsf", "G11", "工时收费标准  "),
        button("btnclxx", "clgl", "G10", "导入车辆信息  "),
    };
    return list;
}

// Unknown names, btnczy and btnqx among them, get an empty QString because QHash::value returns a
// default-constructed value.
QString firstUseTable(const QString &button)
{
    static const QHash<QString, QString> tables = {
        {QStringLiteral("btncxxx"), QStringLiteral("brandtab")},
        {QStringLiteral("btncxing"), QStringLiteral("modeltab")},
        {QStringLiteral("btnckxx"), QStringLiteral("depot")},
        {QStringLiteral("btnppxx"), QStringLiteral("pptab")},
        {QStringLiteral("btncdxx"), QStringLiteral("cdtab")},
        {QStringLiteral("btnyg"), QStringLiteral("employee")},
        {QStringLiteral("btngys"), QStringLiteral("gysinfo")},
        {QStringLiteral("btnkhxx"), QStringLiteral("khinfo")},
        {QStringLiteral("btnpjxx"), QStringLiteral("pjdata")},
        {QStringLiteral("btnkcxx"), QStringLiteral("pjkctabx")},
        {QStringLiteral("btnwxpd"), QStringLiteral("wxdfl")},
        {QStringLiteral("btngssf"), QStringLiteral("gssfbz")},
        {QStringLiteral("btnclxx"), QStringLiteral("carinfo")},
    };
    return tables.value(button);
}

} // namespace Commands
