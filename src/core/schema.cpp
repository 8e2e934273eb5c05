/*
 * Holds the application's fixed schema as compact text lists and turns them into SQL. kTables is
 * parsed once into Table records, which tables(), table() and userTableNames() hand out.
 * createTables() issues CREATE TABLE for each record, then creates the indexes from kIndexes, then
 * records version 1. Every table gets an id key column ahead of its listed columns, typed for the
 * engine the connection reports. The version lives in a separate dbversion table that
 * storedVersion() reads and setVersion() keeps to one row.
 */
#include "core/schema.h"

#include "core/connection.h"
#include "core/datetimefmt.h"

#include <functional>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace Schema {

namespace {

// Table definitions: "name: column:type ..." with T text, I integer, R double, D date text
// ("yyyy-MM-dd HH:mm:ss"), B binary.
const char *const kTables[] = {
    // shell
    "czytab: xh:T czy:T czymm:T bmmc:T zwmc:T pjfd:I czyremark:T gsmc:T gsdm:T",
    "czy_qx: xh:T qxh:T",
    "datedh: year_month:T rk_bj:I xs_bj:I ll_bj:I wx_bj:I bj_bj:I cg_bj:I db_bj:I sy_bj:I "
    "hf_bj:I yy_bj:I ts_bj:I",
    "zprin: bbmc:T bbmb:B",
    "softsetup: jhyfbj:I xsysbj:I jdjt:I jzrq:I tcbf:I bflj:T tzts:I dx:T zx:T jg:T dj:T yj:T "
    "zf:T pjdatasetup:I xtsl:R jsxxbz:T jsbzbj:I gz_cb_lr:I gz_cb_gs:I gz_je_lr:I gz_je_gs:I "
    "scsy:I scgb:I rjsm:I",
    "softcheck: kcbj:I rksjfs:I bylc:I gxtx:I",
    "qyxx: xingh:T qymc:T qydz:T dh:T chz:T ybian:T lxr:T khh:T yhzh:T shh:T",
    "C_city: sheng:T shi:T",
    // lookup lists
    "pptab: pinpai:T shuoming:T",
    "brandtab: chexi:T shuoming:T",
    "modeltab: chexing:T shuoming:T",
    "cdtab: parea:T shuoming:T",
    "gssfbz: sfbzmc:T gsfl:R",
    "wxdfl: fldm:T flmc:T",
    "wxywfl: ywfldm:T ywflmc:T",
    "wxxm: xmdm:T xmmc:T xmpy:T man_haur:R",
    "fplbxx: fplb:T shl:R shuoming:T",
    "jsfsxx: jsfs:T shuoming:T",
    "yhgl: xh:T yhmc:T yhfs:T yhbl:R bz:T",
    "depot: kfcode:I kfname:T ks_je:R js_je:R xsjjv:R pfjjv:R lljjv:R dljjv:R",
    // master data
    "employee: rycode:I ryname:T rysex:T IDCard:T ryPhone:T dept:T team:T ryduty:T remark:T",
    "pjdata: pjcode:T parea:T costprice:R pjname:T pjnamepy:T chexi:T chexing:T pinpai:T "
    "useys:T units:T wdprice:R hplace:T sastock:R tongyong:T mbzsl:R weight:R",
    "khinfo: khcode:T khmc:T khpinyin:T kcity:T kaddress:T kpostalcode:T khfax:T lxr1:T "
    "lxphone1:T handset1:T lxr2:T lxphone2:T handset2:T khqc:T khbank:T bankcode:T taxcode:T "
    "frdb:T kpaddress:T qqcode:T email:T khremark:T huiy:T register_date:D khysk:R",
    "carinfo: cpcode:T khcode:T vincode:T fdjcode:T pinpai:T model:T wxcolor:T mileage:I "
    "cccode:T cc_date:D motorman:T papercode:T check_date:D sbmi:I sb_date:D",
    "gysinfo: gcode:T gname:T gpinyin:T gcity:T gaddress:T gpostalcode:T gfax:T glxr:T "
    "glxphone:T ghandset:T qqcode:T gkhbank:T gbankcode:T gtax:T gweb:T gemail:T gremark:T "
    "ywlx:T gysyfk:R",
    // purchasing
    "rkmxsum: rk_no:T rk_date:D gcode:T gname:T glxr:T glxphone:T rkremark:T hjjine:R fplb:T "
    "shl:R she:R hjjine_hs:R cg_name:T rkjd:I kfcode:I czy:T cg_no:T yfbj:I rev:I",
    "rkmx: rk_no:T pjcode:T parea:T pjname:T units:T chexi:T chexing:T rkqty:R rkdj:R "
    "rkjine:R sl:R se:R rkjine_hs:R xsprice:R pfprice:R llprice:R dlprice:R",
    "stockordermx: cg_no:T cg_date:D gcode:T gname:T glxr:T glxphone:T cgremark:T cgdhj:R "
    "cg_name:T czy:T rev:I",
    "stockorder: cg_no:T pjcode:T pjname:T parea:T chexi:T chexing:T units:T pinpai:T mbzsl:R "
    "cgqty:R cgdj:R cgjine:R",
    // sales and materials
    "pjxsmxsum: xs_no:T xs_date:D khmc:T khcode:T fplx:T shl:R she:R xsdjine:R xscbe:R "
    "xsdjine_hs:R jbr:T xsremark:T czy:T hy_no:T lxr1:T lxphone1:T",
    "pjxsmx: xs_no:T kfcode:I pjcode:T parea:T pjname:T units:T chexi:T chexing:T hplace:T "
    "rk_no:T xsqty:R xsprice:R xsjine:R costprice:R sl:R se:R xsjine_hs:R",
    "pjllmxsum: ll_no:T ll_date:D wx_no:T khmc:T khcode:T cpcode:T lldjine:R jbr:T llremark:T "
    "czy:T",
    "pjllmx: ll_no:T kfcode:I pjcode:T parea:T pjname:T units:T chexi:T chexing:T hplace:T "
    "rk_no:T llqty:R llprice:R lljine:R costprice:R",
    "bjmxsum: bj_no:T bj_date:D khmc:T khcode:T lxr1:T lxphone1:T fplx:T shl:R she:R "
    "bjdjine:R bjdjine_hs:R jbr:T bjremark:T czy:T rev:I",
    "bjmx: bj_no:T kfcode:I pjcode:T parea:T pjname:T units:T chexi:T chexing:T hplace:T "
    "rk_no:T bjqty:R bjprice:R bjjine:R costprice:R sl:R se:R bjjine_hs:R",
    // workshop
    "wx_receive: wx_no:T wx_date:D cpcode:T vincode:T fdjcode:T wxcolor:T model:T pinpai:T "
    "khcode:T khmc:T kaddress:T kpostalcode:T lxr1:T lxphone1:T yxyl:T motorman:T papercode:T "
    "flmc:T ywflmc:T sfbzmc:T gsfl:R recname:T ywname:T sclc:I bclc:I hy_no:T gzbj:I wxjd:T "
    "wxzt:T hfbj:I gsmc:T rev:I",
    "wx_xmtab: wx_no:T xmdm:T xmmc:T man_haur:R gsfl:R wxgsjine:R wx_man:T wxmancode:T "
    "wxpg_date:D wxwg_date:D dxwxjd:T wxremark:T",
    "wx_del: wx_no:T xmdm:T xmmc:T del_date:D czy:T",
    "wx_expense: wx_no:T gsf:R llf:R wjgf:R qtfy:R she:R sum_jine:R yhjine:R yhyy:T sjjine:R "
    "jszt:T js_date:D shl:R cbe:R",
    "wx_pjmx: wx_no:T pjcode:T parea:T pjname:T units:T chexi:T chexing:T sl:R wxpjdj:R "
    "wxpjcbe:R wxpjjine:R zt:T wxpjcb:R",
    // inventory
    "pjkctabx: pjcode:T parea:T kfcode:I rk_no:T qty:R costprice:R xsprice:R pfprice:R "
    "llprice:R dlprice:R",
    "kcxz: xz_no:T kfcode:I pjcode:T pjname:T parea:T xzq_qty:R xzh_qty:R remark:T chexi:T "
    "chexing:T xz_date:D",
    "dbmx: db_no:T pjcode:T pjname:T parea:T units:T chexi:T chexing:T hplace:T dbdj:R dbqty:R "
    "dbjine:R dbjg:R dbhj:R xsprice:R pfprice:R llprice:R dlprice:R ykfcode:I xkfcode:I rk_no:T "
    "db_date:D czy:T dbremark:T bj:I",
    // finance
    "wx_sygl: sy_no:T wx_no:T cpcode:T khcode:T khmc:T khjbr:T fplx:T jsfs:T sy_date:D "
    "khysk:R khssk:R khqk:R czy:T kzf:R mfbj:I",
    "hysz: jf_or_ye:I jf_lj:I jf_je:R jf_fz:I xfxz:I xze:R",
    "jffs: jfxm:T xfe:I jfz:I",
    "hykjl: hy_no:T hykje:R hyljjf:I hylje:R hyye:R",
    "hyxfmx: hy_no:T ck_no:T sk_date:D bcxfe:R kje:R zfe:R bcjf:I flmc:T bz:T czy:T xfdd:T yebd:R",
    "hyda: hy_no:T khcode:T",
    "C_kctab: kvin:T ksl:R kjj:R kxsprice:R modi_jg:R kgzbj:I",
    "c_modi: mvin:T wx_no:T",
    "cw_yskmx: ys_no:T khcode:T khmc:T qk_date:D qkjine:R yjjine:R bcjine:R jk_date:D "
    "ysremark:T jqbj:I",
    "cw_yfkmx: yf_no:T gcode:T gname:T qk_date:D qkjine:R yjjine:R bcjine:R jk_date:D "
    "yfremark:T jqbj:I",
    // customer care
    "ureturn: hf_no:T hf_date:D wx_no:T cpcode:T model:T khcode:T khmc:T lxr1:T lxphone1:T "
    "hfr:T khyj:T hfnr:T hfjg:T wx_date:D js_date:D sjjine:R recname:T myd:T vincode:T "
    "fdjcode:T hfbj:I yy_no:T",
    "bylc: lc:I",
    "useryy: yy_no:T yy_date:D khmc:T lxr1:T lxphone1:T cpcode:T khcode:T hf_no:T yynr:T "
    "dz_date:D model:T wx_no:T yyr:T yybj:I sjdz_date:D",
    "userts: ts_no:T cpcode:T model:T vincode:T fdjcode:T khmc:T lxr1:T lxphone1:T wx_no:T "
    "wx_date:D js_date:D sjjine:R tsnr:T ts_date:D khcode:T tsbj:I tscl:T tsremark:T cl_date:D",
};

// "unique table(columns)" or "table(columns)".
const char *const kIndexes[] = {
    // one number per document
    "unique rkmxsum(rk_no)", "unique pjxsmxsum(xs_no)", "unique pjllmxsum(ll_no)",
    "unique wx_receive(wx_no)", "unique bjmxsum(bj_no)", "unique stockordermx(cg_no)",
    "unique wx_sygl(sy_no)", "unique ureturn(hf_no)", "unique useryy(yy_no)",
    "unique userts(ts_no)",
    // keys
    "unique czytab(xh)", "unique czy_qx(xh,qxh)", "unique zprin(bbmc)", "unique pptab(pinpai)",
    "unique brandtab(chexi)", "unique modeltab(chexing)", "unique cdtab(parea)",
    "unique gssfbz(sfbzmc)", "unique wxdfl(fldm)", "unique wxywfl(ywfldm)", "unique wxxm(xmdm)",
    "unique fplbxx(fplb)", "unique jsfsxx(jsfs)", "unique yhgl(xh)", "unique employee(rycode)",
    "unique pjdata(pjcode,parea)", "unique khinfo(khcode)", "unique gysinfo(gcode)",
    "unique hykjl(hy_no)",
    // lines by document, stock by part, entries by party, lists by date
    "rkmx(rk_no)", "pjxsmx(xs_no)", "pjllmx(ll_no)", "bjmx(bj_no)", "stockorder(cg_no)",
    "wx_xmtab(wx_no)", "wx_pjmx(wx_no)", "wx_expense(wx_no)", "dbmx(db_no)", "kcxz(xz_no)",
    "pjkctabx(pjcode,parea,kfcode)", "pjkctabx(kfcode)", "depot(kfcode)",
    "cw_yskmx(khcode)", "cw_yskmx(ys_no)", "cw_yfkmx(gcode)", "cw_yfkmx(yf_no)",
    "rkmxsum(rk_date)", "pjxsmxsum(xs_date)", "pjllmxsum(ll_date)", "pjllmxsum(wx_no)",
    "wx_receive(wx_date)", "wx_receive(cpcode)", "carinfo(cpcode)", "carinfo(khcode)",
    "khinfo(khmc)", "gysinfo(gname)", "pjdata(pjname)", "C_city(sheng)",
};

// Maps a definition's type letter to a Type; T and any letter not listed give Text.
Type typeOf(QChar c)
{
    switch (c.toLatin1()) {
    case 'I': return Type::Integer;
    case 'R': return Type::Real;
    case 'D': return Type::Stamp;
    case 'B': return Type::Blob;
    default: return Type::Text;
    }
}

// Each definition needs a name before its first ':' and columns as space-separated "name:letter"
// pairs, each with a letter after its ':'. A definition split over several literals is joined by
// the compiler, so every piece but the last must end in a space. For example, "bylc: lc:I" becomes
// table bylc with one Integer column lc.
QList<Table> parseTables()
{
    QList<Table> out;
    for (const char *def : kTables) {
        const QString text = QString::fromLatin1(def);
        const int colon = text.indexOf(QLatin1Char(':'));
        Table t;
        // The record keeps the columns in the order of the text, which is also the order
        // createTable() writes them.
        t.name = text.left(colon).trimmed();
        const QStringList cols = text.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &c : cols) {
            const QStringList nt = c.split(QLatin1Char(':'));
            t.columns.append({nt.at(0), typeOf(nt.at(1).at(0))});
        }
        out.append(t);
    }
    return out;
}

// Holds the schema version. createTables() creates it, but it is kept out of kTables, so tables()
// and userTableNames() never list it.
const QString kVersionTable = QStringLiteral("dbversion");

// Table and column names are spliced into the SQL text, so they must stay plain identifiers like
// those in kTables. On Postgres the key is a bigint identity column; on any other engine it is
// "integer primary key". For bylc on a non-Postgres engine the statement is "CREATE TABLE bylc (id
// integer primary key, lc integer)".
void createTable(const QSqlDatabase &db, const Table &t)
{
    QStringList cols;
    cols << (Connection::engine(db) == Engine::Postgres
                 ? QStringLiteral("id bigint generated by default as identity primary key")
                 : QStringLiteral("id integer primary key"));
    for (const Column &c : t.columns)
        cols << c.name + QLatin1Char(' ') + sqlType(db, c.type);
    Sql::exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))));
}

// One counter runs over the whole list, so each index name is unique even where a table has
// several indexes. The number is the entry's position, so inserting an entry shifts the names of
// every later one.
void createIndexes(const QSqlDatabase &db)
{
    int n = 0;
    for (const char *def : kIndexes) {
        QString text = QString::fromLatin1(def);
        const bool unique = text.startsWith(QLatin1String("unique "));
        // Drops the seven characters of "unique ", leaving "table(columns)".
        if (unique)
            text = text.mid(7);
        // The table name is everything before '('; it is lower-cased only inside the index name.
        const QString table = text.left(text.indexOf(QLatin1Char('(')));
        // The chained arg() calls fill %1 and %2 first, then %3 with the counter, then %4 with the
        // table and columns. The first entry gives "CREATE UNIQUE INDEX ix_rkmxsum_1 ON
        // rkmxsum(rk_no)". The last, the 58th, gives "CREATE INDEX ix_c_city_58 ON C_city(sheng)".
        Sql::exec(db, QStringLiteral("CREATE %1INDEX ix_%2_%3 ON %4")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(), table.toLower())
                          .arg(++n)
                          .arg(text));
    }
}

} // namespace

// Parsed on the first call and kept for the program's life, so the returned reference and the
// pointers table() returns stay valid.
const QList<Table> &tables()
{
    static const QList<Table> all = parseTables();
    return all;
}

// Matches names case-insensitively, so "c_city" finds C_city. Returns nullptr when no definition
// matches.
const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Gives the names in definition order, without dbversion.
QStringList userTableNames()
{
    QStringList names;
    for (const Table &t : tables())
        names << t.name;
    return names;
}

// Integer columns are "integer" on both engines, and only the id key uses bigint on Postgres.
// Stamp columns are plain text holding dates in the "yyyy-MM-dd HH:mm:ss" form. Blob is the only
// type that differs by engine: bytea on Postgres, blob elsewhere.
QString sqlType(const QSqlDatabase &db, Type type)
{
    const bool pg = Connection::engine(db) == Engine::Postgres;
    switch (type) {
    case Type::Integer: return QStringLiteral("integer");
    case Type::Real: return QStringLiteral("double precision");
    case Type::Blob: return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    case Type::Text:
    case Type::Stamp: break;
    }
    return QStringLiteral("text");
}

int storedVersion(const QSqlDatabase &db)
{
    // 0 stands for a database without the version table; the table-name check ignores case.
    if (!db.tables().contains(kVersionTable, Qt::CaseInsensitive))
        return 0;
    return Sql::value(db, QStringLiteral("SELECT max(version) FROM dbversion"), {}, 0).toInt();
}

// Uses plain CREATE statements without IF NOT EXISTS, so the database must not hold these tables
// yet. The indexes follow all the tables because they refer to them, and the version is written
// last.
void createTables(const QSqlDatabase &db)
{
    Sql::exec(db, QStringLiteral("CREATE TABLE %1 (version integer not null)").arg(kVersionTable));
    for (const Table &t : tables())
        createTable(db, t);
    createIndexes(db);
    setVersion(db, 1);
}

void setVersion(const QSqlDatabase &db, int version)
{
    // Keeps dbversion to one row: the first call inserts it, and later calls overwrite every row's
    // version.
    if (Sql::value(db, QStringLiteral("SELECT count(*) FROM dbversion"), {}, 0).toInt() == 0)
        Sql::exec(db, QStringLiteral("INSERT INTO dbversion (version) VALUES (?)"), {version});
    else
        Sql::exec(db, QStringLiteral("UPDATE dbversion SET version = ?"), {version});
}

} // namespace Schema
