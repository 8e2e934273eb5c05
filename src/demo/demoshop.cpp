/*
 * Fills an empty shop database with a reproducible demo shop: reference lists, staff, parts,
 * customers, vehicles and suppliers are inserted directly in one transaction, then documents are
 * created through the same completion functions the program itself uses. A seeded generator drives
 * every random choice, and all dates are counted back from a fixed last day, so one seed and size
 * always give the same data. Document passes run in date order, first receipts and sales
 * interleaved, then the workshop, then transfers, a stocktake and customer care in the last month.
 * The shared month variable and enterMonth reset document numbering as each pass enters a new
 * month. createSqliteFile wraps the whole run in a staged file that replaces the target only on
 * success.
 */
#include "demo/demoshop.h"

#include "care/care.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/money.h"
#include "admin/permissions.h"
#include "admin/databasesetup.h"
#include "admin/operators.h"
#include "core/safefile.h"
#include "core/texthelpers.h"
#include "masterdata/warehouses.h"
#include "purchasing/receipts.h"
#include "sales/requisitions.h"
#include "sales/sales.h"
#include "workshop/dispatch.h"
#include "workshop/repairorders.h"
#include "workshop/settlement.h"
#include "finance/cashier.h"
#include "sales/quotations.h"
#include "inventory/stockmaintenance.h"
#include "inventory/transfers.h"
#include "purchasing/purchaseorders.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace DemoShop {

namespace {

// Name parts and catalog words picked at random; only their positions matter to the generator, and
// each list must stay non-empty for pick.
const QStringList kSurnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
const QStringList kGiven = {"伟", "芳", "娜", "敏", "静", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明", "超", "霞", "平", "刚", "辉", "鹏"};
const QStringList kPartNames = {"机油滤清器", "空气滤清器", "汽油滤清器", "空调滤芯", "刹车片", "刹车盘", "火花塞", "正时皮带",
                                "发电机皮带", "水泵", "节温器", "雨刮片", "前大灯", "尾灯总成", "减震器", "球头",
                                "转向拉杆", "离合器片", "压盘", "蓄电池", "点火线圈", "氧传感器", "喷油嘴", "冷凝器",
                                "散热器", "轮毂轴承", "半轴", "油底壳垫", "气门室盖垫", "机油"};
const QStringList kSeries = {"卡罗拉", "凯美瑞", "雅阁", "思域", "朗逸", "速腾", "帕萨特", "轩逸", "天籁", "福克斯"};
const QStringList kModels = {"1.6L 手动", "1.6L 自动", "1.8L 自动", "2.0L 自动", "2.5L 豪华", "1.4T 舒适"};
const QStringList kOrigins = {"国产", "进口", "原厂", "副厂"};
const QStringList kBrands = {"博世", "马勒", "曼牌", "电装", "NGK", "法雷奥", "天合", "米其林"};
const QStringList kCities = {"杭州市", "宁波市", "温州市", "嘉兴市", "湖州市", "绍兴市", "金华市", "台州市"};

// A thin wrapper so that every random draw in one run comes from the same seeded sequence; adding
// or reordering a draw changes everything generated after it.
struct Rng
{
    QRandomGenerator g;
    // n is clamped to at least 1, so below(0) or a negative n returns 0 rather than failing; for n
    // = 4 it returns 0 to 3.
    int below(int n) { return int(g.bounded(quint32(qMax(1, n)))); }
    // A uniform amount between the bounds, rounded to cents; money(5, 800) with a draw of 0.5
    // gives 402.5.
    double money(double from, double to) { return qRound((from + g.generateDouble() * (to - from)) * 100) / 100.0; }
    QString pick(const QStringList &l) { return l.at(below(int(l.size()))); }
    // Surname plus one given character, and a second one on half of the draws, giving two- or
    // three-character names.
    QString person() { return pick(kSurnames) + pick(kGiven) + (below(2) ? pick(kGiven) : QString()); }
};

// Prepares once and rebinds by position for each row; the first failure throws, leaving any
// enclosing transaction to roll back.
void insertMany(const QSqlDatabase &db, const QString &sql, const QList<QVariantList> &rows)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw SqlError(q.lastError().text());
    for (const QVariantList &r : rows) {
        for (int i = 0; i < r.size(); ++i)
            q.bindValue(i, r.at(i));
        if (!q.exec())
            throw SqlError(q.lastError().text());
    }
}

} // namespace

Summary generate(const QSqlDatabase &db, const Size &size, quint32 seed, const std::function<void(int, int)> &progress)
{
    // The generator is seeded explicitly, so the same seed reproduces every name, price, date and
    // choice below.
    Rng rng{QRandomGenerator(seed)};
    const QDate last(2026, 11, 30); // fixed, so the same seed gives the same shop whenever it runs
    // The range covers exactly size.months whole months ending on the last day; with 12 months the
    // first day is the day after the same date a year earlier.
    const QDate first = last.addMonths(-size.months).addDays(1);

    // Warehouses with their price bands, and an operator with his permissions.
    for (const WarehouseBand &b : {WarehouseBand{0, "总库", 0, 100, 1.5, 1.3, 1.25, 1.2}, WarehouseBand{0, "总库", 100, 999999, 1.35, 1.2, 1.15, 1.1},
                                   WarehouseBand{0, "二号库", 0, 999999, 1.4, 1.25, 1.2, 1.15}})
        if (const Outcome o = Warehouses::add(db, b); !o.ok)
            throw SqlError(QStringLiteral("demo warehouse: ") + o.message);
    // An operator record with a fixed code, whose permissions are then saved under that same code.
    if (const Outcome o = Operators::add(db, {"101", "前台", "前台", "收银", "5", ""}); !o.ok)
        throw SqlError(QStringLiteral("demo operator: ") + o.message);
    Permissions::save(db, "101", {"A03", "B03", "G02", "G09"});

    // Reference lists, people and parties, in one transaction.
    {
        // All reference data goes in under one transaction and is committed only at the end, so
        // any SqlError thrown here leaves none of it behind.
        WriteTransaction tx(db);
        insertMany(db, "INSERT INTO qyxx (xingh, qymc, qydz, dh, khh, yhzh, shh) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {{"1001", "宏达汽车维修服务有限公司", "浙江省杭州市西湖区文三路88号", "0571-88886666", "工商银行文三路支行",
                     "1202020309900012345", "330106700012345"}});
        // rows is reused for each table and cleared between them; a missing clear would insert the
        // previous table's rows again with the wrong columns.
        QList<QVariantList> rows;
        for (const QString &b : kBrands)
            rows << QVariantList{b, QString()};
        insertMany(db, "INSERT INTO pptab (pinpai, shuoming) VALUES (?, ?)", rows);
        rows.clear();
        for (const QString &s : kSeries)
            rows << QVariantList{s, QString()};
        insertMany(db, "INSERT INTO brandtab (chexi, shuoming) VALUES (?, ?)", rows);
        rows.clear();
        for (const QString &m : kModels)
            rows << QVariantList{m, QString()};
        insertMany(db, "INSERT INTO modeltab (chexing, shuoming) VALUES (?, ?)", rows);
        rows.clear();
        for (const QString &o : kOrigins)
            rows << QVariantList{o, QString()};
        insertMany(db, "INSERT INTO cdtab (parea, shuoming) VALUES (?, ?)", rows);
        insertMany(db, "INSERT INTO fplbxx (fplb, shl, shuoming) VALUES (?, ?, ?)",
                   {{"普通发票", 0.0, ""}, {"增值税发票", 0.17, "17%"}});
        insertMany(db, "INSERT INTO jsfsxx (jsfs, shuoming) VALUES (?, ?)", {{"现金", ""}, {"转账", ""}, {"刷卡", ""}});
        insertMany(db, "INSERT INTO gssfbz (sfbzmc, gsfl) VALUES (?, ?)", {{"标准工时", 80.0}, {"高级工时", 120.0}});
        insertMany(db, "INSERT INTO wxdfl (fldm, flmc) VALUES (?, ?)", {{"01", "保养"}, {"02", "维修"}, {"03", "事故车"}});
        insertMany(db, "INSERT INTO wxxm (xmdm, xmmc, xmpy, man_haur) VALUES (?, ?, ?, ?)",
                   {{"X01", "更换机油机滤", "GHJYJL", 0.5}, {"X02", "四轮定位", "SLDW", 1.0}, {"X03", "更换刹车片", "GHSCP", 1.5},
                    {"X04", "发动机检修", "FDJJX", 4.0},   {"X05", "空调检修", "KTJX", 2.0},  {"X06", "更换正时皮带", "GHZSPD", 3.0},
                    {"X07", "洗车", "XC", 0.3},           {"X08", "全车检查", "QCJC", 1.0}});

        rows.clear();
        // Every third employee starting from the first works in parts sales, the rest are
        // mechanics; teams cycle 1 to 4 by index.
        for (int i = 0; i < size.employees; ++i)
            rows << QVariantList{1001 + i, rng.person(), QString(rng.below(4) ? "男" : "女"), QString(i % 3 ? "维修部" : "配件部"),
                                 QString(i % 3 ? "技师" : "业务员"), QString("%1组").arg(i % 4 + 1)};
        insertMany(db, "INSERT INTO employee (rycode, ryname, rysex, dept, ryduty, team) VALUES (?, ?, ?, ?, ?, ?)", rows);

        rows.clear();
        // Part codes are P100000 plus the index, so later passes can look a part up by drawing an
        // index below size.parts. A third of names gain a series suffix in full-width brackets.
        for (int i = 0; i < size.parts; ++i) {
            const QString name = rng.pick(kPartNames) + (rng.below(3) ? QString() : QString(QStringLiteral("（") + rng.pick(kSeries) + QStringLiteral("）")));
            // Stock and cost start at zero here; quantities and costs come from the receipts
            // generated later.
            rows << QVariantList{QString("P%1").arg(100000 + i), rng.pick(kOrigins), name, PinyinInitials(name), rng.pick(kSeries),
                                 rng.pick(kModels), rng.pick(kBrands), QString("是"), QString(rng.below(2) ? "个" : "套"), rng.money(5, 800),
                                 QString("%1-%2").arg(QChar('A' + rng.below(8))).arg(rng.below(40) + 1), double(rng.below(6)), 0.0};
        }
        insertMany(db, "INSERT INTO pjdata (pjcode, parea, pjname, pjnamepy, chexi, chexing, pinpai, useys, units, wdprice, hplace, "
                       "sastock, costprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   rows);

        rows.clear();
        // Every fifth customer, from index 0, is a company name built from a city prefix and a
        // part's first character; the others are people.
        for (int i = 0; i < size.customers; ++i) {
            const QString name = i % 5 == 0 ? QString(rng.pick(kCities).left(2) + rng.pick(kPartNames).left(1) + QStringLiteral("运输有限公司"))
                                            : rng.person();
            // Customer codes are a fixed base plus the index, so a random index below
            // size.customers always names an existing customer, as the vehicle and sale passes
            // rely on.
            rows << QVariantList{QString("KH_%1").arg(20200101000000LL + i), name, PinyinInitials(name), rng.person(),
                                 QString("138%1").arg(10000000 + rng.below(89999999)), QString("浙江省" + rng.pick(kCities)),
                                 QString("%1路%2号").arg(rng.pick(kSurnames)).arg(rng.below(300) + 1), QString("否"), 0.0,
                                 DateFmt::dayOf(first.addDays(rng.below(300)))};
        }
        insertMany(db, "INSERT INTO khinfo (khcode, khmc, khpinyin, lxr1, lxphone1, kcity, kaddress, huiy, khysk, register_date) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   rows);
        // Every tenth customer carries a member card; payments earn a point per 10 yuan, the rest carried.
        rows.clear();
        QList<QVariantList> cards;
        // One card for customers 0, 10, 20 …; card number is 100000 + i/10. Cards whose ordinal is
        // a multiple of three start with 150, the rest with 2000: customers 0, 10, 20, 30 get 150,
        // 2000, 2000, 150.
        for (int i = 0; i < size.customers; i += 10) {
            const QString card = QString::number(100000 + i / 10);
            rows << QVariantList{card, QString("KH_%1").arg(20200101000000LL + i)};
            // One card in three is nearly spent: its orders are paid partly by card, partly in cash.
            cards << QVariantList{card, (i / 10) % 3 == 0 ? 150.0 : 2000.0, 0, 0.0, 0.0};
        }
        insertMany(db, "INSERT INTO hyda (hy_no, khcode) VALUES (?, ?)", rows);
        insertMany(db, "INSERT INTO hykjl (hy_no, hykje, hyljjf, hylje, hyye) VALUES (?, ?, ?, ?, ?)", cards);
        Sql::exec(db, "INSERT INTO hysz (jf_or_ye, jf_lj, jf_je, jf_fz, xfxz, xze) VALUES (1, 1, 10, 1, 0, 0)");
        rows.clear();
        // Plates are numbered from 10000 by index, each owned by a random customer, so several
        // vehicles may share an owner and some customers have none.
        for (int i = 0; i < size.vehicles; ++i)
            rows << QVariantList{QString("浙A%1").arg(10000 + i), QString("KH_%1").arg(20200101000000LL + rng.below(size.customers)),
                                 QString("LVSH%1").arg(1000000000000LL + i), rng.pick(kBrands), rng.pick(kSeries),
                                 10000 + rng.below(150000)};
        insertMany(db, "INSERT INTO carinfo (cpcode, khcode, vincode, pinpai, model, mileage) VALUES (?, ?, ?, ?, ?, ?)", rows);
        rows.clear();
        // The index is appended to the supplier name so that two suppliers drawing the same city
        // and brand still differ.
        for (int i = 0; i < size.suppliers; ++i) {
            const QString name = rng.pick(kCities).left(2) + rng.pick(kBrands) + QStringLiteral("汽配商行");
            rows << QVariantList{QString("GYS_%1").arg(20200101000000LL + i), QString(name + QString::number(i + 1)), PinyinInitials(name),
                                 rng.person(), QString("139%1").arg(10000000 + rng.below(89999999)), QString("存在"), 0.0};
        }
        insertMany(db, "INSERT INTO gysinfo (gcode, gname, gpinyin, glxr, ghandset, ywlx, gysyfk) VALUES (?, ?, ?, ?, ?, ?, ?)", rows);
        Sql::exec(db, "UPDATE softsetup SET jhyfbj = 1, xsysbj = 1, scsy = 1");
        // Follow-up calls by service milestone: every 10,000 km, a band of 5,000 km before each.
        rows.clear();
        // Twenty milestones, 10,000 km up to 200,000 km inclusive.
        for (int km = 10000; km <= 200000; km += 10000)
            rows << QVariantList{km};
        insertMany(db, "INSERT INTO bylc (lc) VALUES (?)", rows);
        Sql::exec(db, "UPDATE softcheck SET bylc = 5000");
        // Everything since the transaction opened becomes visible together here.
        tx.commit();
    }

    // Documents in date order, each through its own completion.
    const int total = size.receipts + size.sales;
    // Days in the range, inclusive of both ends, used to spread documents evenly across it.
    const int days = first.daysTo(last) + 1;
    Summary summary;
    int received = 0, sold = 0;
    // Each pass runs the monthly reset for its own documents as it enters a month, so that
    // numbers follow the document's month as they do in a shop that opens every day.
    QString month;
    // month is shared by all passes and cleared before each one, so each pass resets its own
    // number prefixes the first time it reaches a month, even a month an earlier pass already
    // entered.
    const auto enterMonth = [&](const QDate &day, const QStringList &prefixes) {
        if (DateFmt::monthOf(day) == month)
            return;
        month = DateFmt::monthOf(day);
        DocumentNumbers::resetFor(db, day, prefixes);
    };
    // The prefixes reset in the first pass; the receipts, orders, quotations and sales created
    // there number under these.
    const QStringList partsDocuments{"RK", "CG", "BJ", "XS"};
    // One iteration per receipt or sale, in date order, so document numbers rise with their dates.
    for (int d = 0; d < total; ++d) {
        // The d-th document falls on day d*days/total from the first; with 100 documents over 365
        // days, document 50 is on day 182. The 64-bit product keeps large sizes from overflowing.
        const QDate day = first.addDays(qint64(d) * days / qMax(1, total));
        const QString stamp = DateFmt::stampOf(QDateTime(day, QTime(8 + rng.below(10), rng.below(60), rng.below(60))));
        enterMonth(day, partsDocuments);
        // Receipts lead so that stock is there to sell.
        const bool receipt = received < size.receipts && (sold >= size.sales || received * size.sales <= sold * size.receipts);
        if (receipt) {
            ReceiptHeader h;
            h.rkDate = stamp;
            // Supplier codes follow the same base-plus-index rule as at insertion, so the name
            // lookup finds a row.
            const int s = rng.below(size.suppliers);
            h.gcode = QString("GYS_%1").arg(20200101000000LL + s);
            h.gname = Sql::value(db, "SELECT gname FROM gysinfo WHERE gcode = ?", {h.gcode}).toString();
            h.fplb = rng.below(3) ? "普通发票" : "增值税发票";
            h.shl = h.fplb == QStringLiteral("普通发票") ? 0 : 0.17;
            // Three quarters of receipts go to warehouse 1, the rest to warehouse 2.
            h.kfcode = rng.below(4) ? 1 : 2;
            QList<ReceiptLine> lines;
            QSet<int> used;
            const QList<WarehouseBand> bands = Receipts::bands(db, h.kfcode);
            // Draws distinct part indexes until the receipt has size.linesPerReceipt lines; this
            // needs size.parts to be at least that count, or the loop never ends.
            while (lines.size() < size.linesPerReceipt) {
                const int p = rng.below(size.parts);
                if (used.contains(p))
                    continue;
                used.insert(p);
                const QList<QVariantList> part = Sql::rows(db, "SELECT pjcode, parea, pjname, units, chexi, chexing, wdprice FROM pjdata "
                                                               "WHERE pjcode = ?",
                                                           {QString("P%1").arg(100000 + p)});
                // first() is taken without a check because every index below size.parts was
                // inserted as a part.
                const QVariantList &r = part.first();
                ReceiptLine l;
                l.pjcode = r.at(0).toString();
                l.parea = r.at(1).toString();
                l.pjname = r.at(2).toString();
                l.units = r.at(3).toString();
                l.chexi = r.at(4).toString();
                l.chexing = r.at(5).toString();
                // Between 5 and 34 units per line.
                l.rkqty = 5 + rng.below(30);
                // The receipt price is the list price scaled by a factor from 0.85 to 1.15,
                // rounded to cents: 100.00 at 1.1 gives 110.00.
                l.rkdj = qRound(r.at(6).toDouble() * (0.85 + rng.g.generateDouble() * 0.3) * 100) / 100.0;
                // Selling prices come from this warehouse's price bands for that cost.
                l.prices = Receipts::bandPrices(bands, l.rkdj, l.rkdj, {});
                lines << l;
            }
            // Some receipts bring in what was ordered: the order first, then the receipt in mode CG.
            if (rng.below(5) == 0) {
                PurchaseHeader order;
                // A few days before, within the month its number is of.
                order.cgDate = DateFmt::stampOf(QDateTime::fromString(stamp, DateFmt::stamp).addDays(-qMin(3, day.day() - 1)));
                order.gcode = h.gcode;
                order.gname = h.gname;
                order.cgName = QStringLiteral("王采购");
                QList<PurchaseLine> ordered;
                for (const ReceiptLine &l : lines) {
                    PurchaseLine o;
                    // Copies only the shared part fields from the receipt line; quantity and price
                    // are then set to match exactly what is received.
                    static_cast<PartFields &>(o) = l;
                    o.cgqty = l.rkqty;
                    o.cgdj = l.rkdj;
                    ordered << o;
                }
                const Completion po = PurchaseOrders::save(db, order, ordered, QStringLiteral("管理员"));
                if (!po.ok)
                    throw SqlError(QStringLiteral("demo purchase order: ") + po.message);
                // Mode CG with the order's number ties this receipt to the order just saved.
                h.mode = QStringLiteral("CG");
                h.cgNo = po.number;
                h.cgName = order.cgName;
            }
            const Completion c = Receipts::complete(db, h, lines, QStringLiteral("管理员"));
            if (!c.ok)
                throw SqlError(QStringLiteral("demo receipt: ") + c.message);
            summary.lines += int(lines.size());
            ++received;
            // Now and then a part goes back to the supplier.
            if (rng.below(12) == 0) {
                SupplierReturnLine back;
                // Returns one unit of the receipt's first line, at the price it came in for.
                static_cast<PartFields &>(back) = lines.first();
                back.rkqty = 1;
                back.rkdj = lines.first().rkdj;
                // The cost is the one recorded on the earliest stock row for this part in this
                // warehouse.
                back.cost = Sql::value(db, "SELECT costprice FROM pjkctabx WHERE pjcode = ? AND parea = ? AND kfcode = ? ORDER BY id LIMIT 1",
                                       {back.pjcode, back.parea, h.kfcode})
                                .toDouble();
                ReceiptHeader r = h;
                // The return is stamped an hour after the receipt so that it follows it; that can
                // fall past midnight on a receipt stamped after 23:00.
                r.rkDate = DateFmt::stampOf(QDateTime::fromString(stamp, DateFmt::stamp).addSecs(3600));
                r.fplb = QStringLiteral("普通发票");
                r.shl = 0;
                const Completion returned = Receipts::completeReturn(db, r, {back}, QStringLiteral("管理员"));
                if (!returned.ok)
                    throw SqlError(QStringLiteral("demo supplier return: ") + returned.message);
                summary.lines += 1;
            }
        } else {
            SaleHeader h;
            h.xsDate = stamp;
            // A random customer code from the base-plus-index rule, so the name lookup below finds
            // a row.
            h.khcode = QString("KH_%1").arg(20200101000000LL + rng.below(size.customers));
            h.khmc = Sql::value(db, "SELECT khmc FROM khinfo WHERE khcode = ?", {h.khcode}).toString();
            h.fplx = rng.below(4) ? "普通发票" : "增值税发票";
            h.shl = h.fplx == QStringLiteral("普通发票") ? 0 : 0.17;
            const int kfcode = rng.below(4) ? 1 : 2;
            // Random parts that this warehouse has in stock (looked up by key: the shop may be large).
            QList<SaleLine> lines;
            QSet<int> used;
            // Tries at most six draws per wanted line, so a warehouse with little stock ends the
            // search with fewer lines or none instead of looping.
            for (int tries = 0; lines.size() < size.linesPerSale && tries < size.linesPerSale * 6; ++tries) {
                const int p = rng.below(size.parts);
                if (used.contains(p))
                    continue;
                used.insert(p);
                // Only stock rows holding at least one unit in the chosen warehouse qualify; the
                // "+" on the warehouse column keeps the lookup on the part's own index, as the
                // existing comment says.
                const QList<QVariantList> stock = Sql::rows(
                    db, "SELECT k.pjcode, k.parea, d.pjname, d.units, d.chexi, d.chexing, d.hplace, k.rk_no, k.qty, k.costprice, "
                        "k.xsprice FROM pjkctabx k JOIN pjdata d ON d.pjcode = k.pjcode AND d.parea = k.parea WHERE k.pjcode = ? "
                        "AND +k.kfcode = ? AND k.qty >= 1", // by the part's own index, not the warehouse's
                    {QString("P%1").arg(100000 + p), kfcode});
                if (stock.isEmpty())
                    continue;
                const QVariantList &r = stock.first();
                SaleLine l;
                l.kfcode = kfcode;
                l.pjcode = r.at(0).toString();
                l.parea = r.at(1).toString();
                l.pjname = r.at(2).toString();
                l.units = r.at(3).toString();
                l.chexi = r.at(4).toString();
                l.chexing = r.at(5).toString();
                l.hplace = r.at(6).toString();
                l.rkNo = r.at(7).toString();
                // Sells 1 to 3 units, never more than the row holds: a row with 1 unit gives
                // below(1) = 0, so 1; a row with 10 gives 1, 2 or 3.
                l.xsqty = 1 + rng.below(qMin(3, int(r.at(8).toDouble())));
                l.costprice = r.at(9).toDouble();
                l.xsprice = r.at(10).toDouble();
                lines << l;
            }
            // A sale with no stock to sell is still counted as sold, so the receipt-to-sale
            // balance moves on instead of choosing a sale again for the same slot.
            if (lines.isEmpty()) {
                ++sold;
                continue;
            }
            // Two thirds of sales are recorded by one operator, the rest by the operator created
            // above.
            const Completion c = Sales::complete(db, h, lines, rng.below(3) ? QStringLiteral("管理员") : QStringLiteral("前台"));
            if (!c.ok)
                throw SqlError(QStringLiteral("demo sale: ") + c.message);
            summary.lines += int(lines.size());
            ++sold;
            // Some customers asked for a quotation first.
            if (rng.below(10) == 0) {
                QuotationHeader q;
                // The quotation is stamped an hour before the sale and is saved after it, offering
                // the same lines at the sale's quantities and prices.
                q.bjDate = DateFmt::stampOf(QDateTime::fromString(h.xsDate, DateFmt::stamp).addSecs(-3600));
                q.khcode = h.khcode;
                q.khmc = h.khmc;
                q.fplx = h.fplx;
                q.shl = h.shl;
                QList<QuotationLine> offered;
                for (const SaleLine &l : lines) {
                    QuotationLine o;
                    static_cast<PartFields &>(o) = l;
                    o.kfcode = l.kfcode;
                    o.rkNo = l.rkNo;
                    o.bjqty = l.xsqty;
                    o.bjprice = l.xsprice;
                    o.costprice = l.costprice;
                    offered << o;
                }
                const Completion quoted = Quotations::save(db, q, offered, QStringLiteral("管理员"));
                if (!quoted.ok)
                    throw SqlError(QStringLiteral("demo quotation: ") + quoted.message);
                summary.lines += int(offered.size());
            }
            // Now and then a customer brings a part of it back.
            if (rng.below(15) == 0) {
                SaleLine back = lines.first();
                back.xsqty = 1;
                SaleHeader r = h;
                // The return is dated up to two days after the sale but no later than the month's
                // last day: a sale on the 30th of a 30-day month returns the same day.
                r.xsDate = DateFmt::stampOf(QDateTime::fromString(h.xsDate, DateFmt::stamp).addDays(qMin(2, day.daysInMonth() - day.day())));
                // Returns one unit of the first line sold.
                const Completion returned = Sales::completeReturn(db, r, {back}, {}, QStringLiteral("管理员"));
                if (!returned.ok)
                    throw SqlError(QStringLiteral("demo sales return: ") + returned.message);
                summary.lines += 1;
            }
        }
        ++summary.documents;
        // Progress is reported every 50 documents and once at the very end, as (done, total).
        if (progress && (d % 50 == 49 || d + 1 == total))
            progress(d + 1, total);
    }
    // The workshop: vehicles received on repair orders, parts requisitioned onto them and some
    // given back, the work dispatched to 竣工, a few orders voided — each through its completion.
    const QStringList mechanics = [&] {
        QStringList out;
        for (const QVariantList &r : Sql::rows(db, "SELECT ryname FROM employee ORDER BY rycode"))
            out << r.at(0).toString();
        return out;
    }();
    const QList<QVariantList> labour = Sql::rows(db, "SELECT xmdm, xmmc, man_haur FROM wxxm ORDER BY id");
    const QStringList workshopDocuments{"WX", "LL", "SY"};
    // Cleared so the workshop pass runs its own monthly reset from its first month onward.
    month.clear();
    for (int r = 0; r < size.repairs; ++r) {
        // Repair orders are spread over the same date range as the documents, one per slot.
        const QDate day = first.addDays(qint64(r) * days / qMax(1, size.repairs));
        const QDateTime when(day, QTime(8 + rng.below(10), rng.below(60), rng.below(60)));
        enterMonth(day, workshopDocuments);
        // A random plate from the numbering used at insertion; an order is skipped only when the
        // lookup returns no row.
        const QString plate = QString("浙A%1").arg(10000 + rng.below(size.vehicles));
        const QVariantList car = Sql::rows(db, "SELECT c.khcode, k.khmc, c.mileage, c.vincode, c.model, c.pinpai, k.lxr1, k.lxphone1 FROM carinfo c "
                                               "JOIN khinfo k ON k.khcode = c.khcode WHERE c.cpcode = ?",
                                           {plate}).value(0);
        // value(0) on an empty result gives an empty list, which this check catches.
        if (car.isEmpty())
            continue;
        RepairOrder o;
        o.wxDate = DateFmt::stampOf(when);
        o.cpcode = plate;
        o.khcode = car.at(0).toString();
        o.khmc = car.at(1).toString();
        o.sclc = QString::number(car.at(2).toInt());
        // The mileage recorded on the order is the vehicle's stored mileage plus 500 to 8,499 km.
        o.bclc = QString::number(car.at(2).toInt() + 500 + rng.below(8000));
        o.vincode = car.at(3).toString();
        o.model = car.at(4).toString();
        o.pinpai = car.at(5).toString();
        o.lxr1 = car.at(6).toString(); // the customer's contact, as the vehicle lookup takes it
        o.lxphone1 = car.at(7).toString();
        o.motorman = o.khmc;
        o.flmc = rng.pick(QStringList{"保养", "维修", "事故车"});
        o.sfbzmc = QStringLiteral("标准工时");
        o.gsfl = 80;
        o.recname = QStringLiteral("管理员");
        QList<RepairItem> items;
        // One to three labour items per order, each drawn from the labour list, which may repeat.
        for (int n = 1 + rng.below(3), i = 0; i < n; ++i) {
            const QVariantList &x = labour.at(rng.below(int(labour.size())));
            // addItem takes the current last row as its position and returns the row it wrote; a
            // negative result means no row was added, so no mechanic is assigned.
            const int row = RepairOrders::addItem(items, int(items.size()) - 1,
                                                  {{"xmdm", x.at(0)}, {"xmmc", x.at(1)}, {"man_haur", x.at(2)}}, o.gsfl);
            if (row >= 0)
                items[row].wxMan = rng.pick(mechanics);
        }
        const Completion order = RepairOrders::complete(db, o, items, when);
        if (!order.ok)
            throw SqlError(QStringLiteral("demo repair order: ") + order.message);
        ++summary.documents;
        summary.lines += int(items.size());
        // Parts onto most orders from the main warehouse.
        bool parts = false;
        // Seven draws in ten give the order parts from warehouse 1.
        if (rng.below(10) < 7) {
            QList<RequisitionLine> lines;
            QSet<int> used;
            // At most three lines from at most twelve draws, so scarce stock yields fewer lines
            // and the order may get none.
            for (int tries = 0; lines.size() < 3 && tries < 12; ++tries) {
                const int p = rng.below(size.parts);
                if (used.contains(p))
                    continue;
                used.insert(p);
                const QVariantList st = Sql::rows(db, "SELECT k.pjcode, k.parea, d.pjname, d.units, k.rk_no, k.costprice, k.dlprice FROM "
                                                      "pjkctabx k JOIN pjdata d ON d.pjcode = k.pjcode AND d.parea = k.parea WHERE "
                                                      "k.pjcode = ? AND +k.kfcode = 1 AND k.qty >= 1",
                                                  {QString("P%1").arg(100000 + p)}).value(0);
                if (st.isEmpty())
                    continue;
                RequisitionLine l;
                l.kfcode = 1;
                l.pjcode = st.at(0).toString();
                l.parea = st.at(1).toString();
                l.pjname = st.at(2).toString();
                l.units = st.at(3).toString();
                l.rkNo = st.at(4).toString();
                l.costprice = st.at(5).toDouble();
                // The requisition price is the stock row's own price when above zero, else cost
                // plus 30% rounded to cents: cost 20 gives 26.
                l.llprice = st.at(6).toDouble() > 0 ? st.at(6).toDouble() : Money::round2(l.costprice * 1.3);
                l.llqty = 1;
                lines << l;
            }
            // The header names the repair order's number, so the parts attach to that order; it is
            // only used when some line was found.
            const RequisitionHeader h{DateFmt::stampOf(when.addSecs(1800)), order.number, o.khmc, o.khcode, plate, rng.pick(mechanics), {}};
            if (!lines.isEmpty()) {
                const Completion ll = Requisitions::complete(db, h, lines, QStringLiteral("管理员"));
                if (!ll.ok)
                    throw SqlError(QStringLiteral("demo requisition: ") + ll.message);
                ++summary.documents;
                summary.lines += int(lines.size());
                parts = true;
                // Now and then a part comes back unused.
                if (rng.below(10) == 0) {
                    // Returns one unit of the first part still outstanding on the order.
                    const QList<RequisitionLine> out = Requisitions::outstanding(db, order.number);
                    if (!out.isEmpty()) {
                        RequisitionLine back = out.first();
                        back.llqty = 1;
                        const Completion tl = Requisitions::completeReturn(db, h, {back}, QStringLiteral("管理员"));
                        if (!tl.ok)
                            throw SqlError(QStringLiteral("demo return: ") + tl.message);
                        ++summary.documents;
                        ++summary.lines;
                        // parts is recomputed after the return, so an order whose parts all came
                        // back may still be voided below.
                        parts = Requisitions::outstanding(db, order.number).size() > 0;
                    }
                }
            }
        }
        // Most work gets done; a few orders without parts are voided; the rest stay in repair.
        const int fate = rng.below(20);
        if (fate < 14) {
            // The order's current items are loaded once and passed as both the state seen and the
            // items to complete.
            const OrderItems seen = RepairOrders::loaded(db, order.number);
            const Dispatch::Result done = Dispatch::run(db, order.number, seen, seen.items, 0, Dispatch::Command::CompleteAll,
                                                        when.addSecs(7200), QStringLiteral("管理员"));
            if (!done.ok)
                throw SqlError(QStringLiteral("demo dispatch: ") + done.message);
            // Most finished orders are settled: collected at once, or passed to the cashier.
            if (fate < 12) {
                SettlementInput bill = Settlement::load(db, order.number);
                bill.rate = 0;
                const QDateTime settledAt = when.addSecs(10800);
                // A member's order goes to the cashier, where the card pays.
                const bool atOnce = fate < 8 && !Cashier::cardFor(db, order.number, {});
                const Outcome s = atOnce ? Settlement::collect(db, bill, settledAt) : Settlement::toCashier(db, bill, settledAt);
                if (!s.ok)
                    throw SqlError(QStringLiteral("demo settlement: ") + s.message);
                // The cashier takes most of them, a few leaving a debt; some still wait.
                if (!atOnce && fate < 11) {
                    // Through the record as the cashier fills it: the card pays its part, the rest
                    // is cash (half of it owed on a few).
                    const std::optional<CashierOrder> waiting = Cashier::order(db, order.number, {});
                    if (!waiting)
                        throw SqlError(QStringLiteral("demo cashier: the order is not waiting"));
                    // Reads the amount the cashier would collect, then pays all of it, or half
                    // rounded to cents when fate is 10, leaving a debt; 301.25 gives 150.63.
                    const double toCollect = Cashier::payment(*waiting, false, 0).toCollect;
                    CashierInput pay = Cashier::inputFor(*waiting, false, fate == 10 ? Money::round2(toCollect / 2) : toCollect);
                    pay.invoiceType = QStringLiteral("普通发票");
                    pay.paymentMethod = QStringLiteral("现金");
                    // An agent's name is given only on the partly paid orders.
                    pay.agent = fate == 10 ? o.khmc : QString();
                    // The cash is taken ten minutes after settlement so that it follows it.
                    const Completion c = Cashier::cash(db, pay, settledAt.addSecs(600), QStringLiteral("管理员"));
                    if (!c.ok)
                        throw SqlError(QStringLiteral("demo cashier: ") + c.message);
                }
            }
        } else if (fate == 14 && !parts) {
            const Outcome v = RepairOrders::voidOrder(db, order.number, true);
            if (!v.ok)
                throw SqlError(QStringLiteral("demo void: ") + v.message);
        }
    }
    // Stock moves between the warehouses: a few transfers, most of them executed; then customer
    // care, all in the last month.
    month.clear();
    // Transfers and the care documents all fall on the last day, so one reset for their prefixes
    // is enough.
    enterMonth(last, {"DB", "HF", "YY", "TS"});
    // Up to twelve stock rows with at least 4 units in warehouse 1, taken in pairs; two units move
    // per line, so a transfer never asks for more than the row holds.
    const QList<QVariantList> movable = Sql::rows(
        db, QStringLiteral("SELECT k.pjcode, k.parea, k.qty, k.costprice, k.xsprice, k.pfprice, k.dlprice, k.rk_no, d.pjname, d.units "
                           "FROM pjkctabx k JOIN pjdata d ON %1 WHERE k.kfcode = 1 AND k.qty >= 4 ORDER BY k.id LIMIT 12")
                .arg(StockMaintenance::catalogOfStock()));
    // Pairs start at i = 0, 2, 4, …; an odd row left over is unused.
    for (int i = 0; i + 1 < movable.size(); i += 2) {
        QList<TransferLine> lines;
        for (const QVariantList &r : {movable.at(i), movable.at(i + 1)}) {
            TransferLine l;
            l.pjcode = r.at(0).toString();
            l.parea = r.at(1).toString();
            l.pjname = r.at(8).toString();
            l.units = r.at(9).toString();
            l.from = 1;
            l.dbqty = 2;
            l.dbdj = r.at(3).toDouble();
            l.dbjg = r.at(3).toDouble();
            l.xsprice = r.at(4).toDouble();
            l.pfprice = r.at(5).toDouble();
            l.dlprice = r.at(6).toDouble();
            l.rkNo = r.at(7).toString();
            lines << l;
        }
        // Each transfer to warehouse 2 is stamped at 16:00 plus i minutes, keeping their times
        // distinct and in order.
        const Completion saved = Transfers::save(db, lines, 2, {}, QDateTime(last, QTime(16, i)), QStringLiteral("管理员"));
        if (!saved.ok)
            throw SqlError(QStringLiteral("demo transfer: ") + saved.message);
        // Transfers starting at i = 4 and i = 10 are only saved; the others are also executed.
        if (i % 6 != 4) {
            const Outcome moved = Transfers::execute(db, saved.number);
            if (!moved.ok)
                throw SqlError(QStringLiteral("demo transfer execution: ") + moved.message);
        }
        summary.lines += int(lines.size());
    }
    // A stocktake of the second warehouse found a few positions off by one.
    const QList<QVariantList> counted = Sql::rows(
        db, "SELECT pjcode, parea, max(qty) FROM pjkctabx WHERE kfcode = 2 AND qty >= 1 GROUP BY pjcode, parea HAVING count(*) = 1 "
            "ORDER BY pjcode LIMIT 3");
    for (int i = 0; i < counted.size(); ++i) {
        const QVariantList &r = counted.at(i);
        StockMaintenance::Correction c;
        // The correction number is its own timestamp, one minute apart per correction.
        c.xzNo = QDateTime(last, QTime(17, i)).toString(QStringLiteral("yyyyMMddHHmmss"));
        c.kfcode = 2;
        c.pjcode = r.at(0).toString();
        c.parea = r.at(1).toString();
        c.shown = r.at(2).toDouble();
        // Counts alternate below and above the shown quantity: 10 shown gives 9, then 11, then 9
        // for the three rows.
        c.counted = Quantity::text(c.shown + (i % 2 ? 1 : -1));
        c.reason = QStringLiteral("盘点");
        const Outcome o = StockMaintenance::correct(db, c, QDateTime(last, QTime(17, i)));
        if (!o.ok)
            throw SqlError(QStringLiteral("demo correction: ") + o.message);
    }
    // Customer care: a few follow-up calls (two customers unhappy and booked again), and a few
    // complaints, one of them processed.
    Care::VisitFilter due;
    // A lower bound far in the past, so every order due for a visit up to the last day is listed.
    due.from = QDate(2000, 1, 1);
    due.to = last;
    const auto [dueSql, dueValues] = Care::dueQuery(due);
    QList<QVariantMap> visitable;
    {
        // Reads the due list as column-name maps, stopping after six rows.
        QSqlQuery q = Sql::exec(db, dueSql, dueValues);
        while (q.next() && visitable.size() < 6) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            visitable << row;
        }
    }
    for (int i = 0; i < visitable.size(); ++i) {
        const QVariantMap &order = visitable.at(i);
        Care::Visit v;
        v.order = order;
        v.hfr = QStringLiteral("管理员");
        v.hfnr = QStringLiteral("询问维修质量");
        // Visits 2 and 5 (every third, from the third) find the customer unhappy, which books an
        // appointment three days later linked to the visit and the repair order.
        v.satisfied = i % 3 != 2;
        v.hfjg = v.satisfied ? QStringLiteral("车辆使用正常") : QStringLiteral("仍有异响，约再次检查");
        const QDateTime when(last, QTime(18, i));
        const Completion visited = Care::completeVisit(db, v, when);
        if (!visited.ok)
            throw SqlError(QStringLiteral("demo visit: ") + visited.message);
        if (!v.satisfied) {
            Care::Appointment a;
            a.cpcode = order.value(QStringLiteral("cpcode")).toString();
            a.khmc = order.value(QStringLiteral("khmc")).toString();
            a.khcode = order.value(QStringLiteral("khcode")).toString();
            a.model = order.value(QStringLiteral("model")).toString();
            a.yynr = QStringLiteral("返修检查");
            a.yyr = v.hfr;
            a.dzDate = last.addDays(3);
            a.hfNo = visited.number;
            a.wxNo = order.value(QStringLiteral("wx_no")).toString();
            const Completion booked = Care::completeAppointment(db, a, when);
            if (!booked.ok)
                throw SqlError(QStringLiteral("demo appointment: ") + booked.message);
        }
    }
    // Complaints are raised on the first up to three visited orders, at 19:00 plus i minutes; only
    // the first is processed.
    for (int i = 0; i < visitable.size() && i < 3; ++i) {
        Care::Complaint c;
        c.order = visitable.at(i);
        c.tsnr = QStringLiteral("维修后仍有异响");
        const Completion made = Care::completeComplaint(db, c, QDateTime(last, QTime(19, i)));
        if (!made.ok)
            throw SqlError(QStringLiteral("demo complaint: ") + made.message);
        if (i == 0 && !Care::processComplaint(db, made.number, QStringLiteral("免费返修"), QString(), last).ok)
            throw SqlError(QStringLiteral("demo complaint processing"));
    }
    return summary;
}

// Builds the demo in a temporary file beside the target and replaces the target only if generation
// and commit both succeed, so a failed run leaves any existing file as it was.
bool createSqliteFile(const QString &path, const Size &size, quint32 seed, Summary *summary, QString *error,
                      const std::function<void(int, int)> &progress)
{
    const QString staging = SafeFile::temporaryBeside(path, QStringLiteral("demo"));
    const bool made = DatabaseSetup::createSqliteFile(staging, error, [&](const QSqlDatabase &db) {
        // Durability is relaxed while generating, since the staged file is discarded anyway if
        // anything fails.
        Sql::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode=MEMORY"));
        // A negative cache size is in KiB, here 256 MiB, to speed up the many small lookups.
        Sql::exec(db, QStringLiteral("PRAGMA cache_size=-262144"));
        const Summary made = generate(db, size, seed, progress);
        // The summary is written only when the caller asked for one.
        if (summary)
            *summary = made;
        // The journal mode is set back before the file is committed, so the delivered database
        // does not keep the in-memory journal.
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    });
    // Commit runs only after a successful build.
    return made && SafeFile::commit(staging, path, true, error);
}

} // namespace DemoShop
