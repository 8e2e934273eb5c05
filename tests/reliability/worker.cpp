// A workstation at work, for the reliability tests and the concurrency benchmark: completes
// sales (and, with --receipts, receipts too) on the shop in --dir until --documents are done or
// --seconds have passed, through the program's own completions. Prints one line:
// "sales=N receipts=N refused=N failed=N units=U" (units: quantity sold).
#include "core/connection.h"
#include "core/session.h"
#include "core/settings.h"
#include "purchasing/receipts.h"
#include "sales/sales.h"
#include "shell/areas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, const QString &fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 ? args.value(i + 1, fallback) : fallback;
    };
    AppSettings::setProgramDir(option("--dir", "."));
    const int documents = option("--documents", "1000000").toInt();
    const int seconds = option("--seconds", "3600").toInt();
    const int lines = option("--lines", "3").toInt();
    const int parts = option("--parts", "20").toInt(); // how many stock rows it sells from
    const bool receipts = args.contains(QStringLiteral("--receipts"));
    QRandomGenerator rng(option("--seed", "1").toUInt());
    Areas::registerAll();
    QString error;
    if (!Connection::open(AppSettings::connection(), &error)) {
        QTextStream(stderr) << "cannot open: " << error << Qt::endl;
        return 1;
    }
    const QSqlDatabase db = Connection::database();
    Session::instance().currentOperatorNo = QStringLiteral("100");
    Session::instance().currentOperatorName = QStringLiteral("管理员");
    QList<QVariantList> stock;
    QString customer, supplier;
    try {
        stock = Sql::rows(db, QStringLiteral("SELECT pjcode, parea, costprice, xsprice, rk_no FROM pjkctabx WHERE kfcode = 1 "
                                             "ORDER BY pjcode, parea, id LIMIT ?"),
                          {parts});
        customer = Sql::value(db, QStringLiteral("SELECT khcode FROM khinfo ORDER BY id")).toString();
        supplier = Sql::value(db, QStringLiteral("SELECT gcode FROM gysinfo ORDER BY id")).toString();
    } catch (const SqlError &e) {
        QTextStream(stderr) << "cannot read the shop: " << e.what() << Qt::endl;
        return 1;
    }
    if (stock.isEmpty())
        return 1;
    int sales = 0, received = 0, refused = 0, failed = 0;
    double units = 0;
    QElapsedTimer clock;
    clock.start();
    for (int d = 0; d < documents && clock.elapsed() < seconds * 1000LL; ++d) {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (receipts && d % 3 == 2) {
            ReceiptHeader h;
            h.rkDate = now;
            h.gcode = supplier;
            h.gname = QStringLiteral("供应商");
            h.fplb = QStringLiteral("普通发票");
            h.kfcode = 1;
            QList<ReceiptLine> l;
            const QVariantList &row = stock.at(int(rng.bounded(quint32(stock.size()))));
            ReceiptLine line;
            line.pjcode = row.at(0).toString();
            line.parea = row.at(1).toString();
            line.pjname = QStringLiteral("配件");
            line.rkqty = 2;
            line.rkdj = row.at(2).toDouble() > 0 ? row.at(2).toDouble() : 10;
            l << line;
            const Completion c = Receipts::complete(db, h, l, QStringLiteral("管理员"));
            c.ok ? ++received : (c.refused ? ++refused : ++failed);
            continue;
        }
        SaleHeader h;
        h.xsDate = now;
        h.khcode = customer;
        h.khmc = QStringLiteral("客户");
        h.fplx = QStringLiteral("普通发票");
        QList<SaleLine> l;
        QList<int> used;
        while (l.size() < qMin(lines, int(stock.size()))) {
            const int i = int(rng.bounded(quint32(stock.size())));
            if (used.contains(i))
                continue;
            used << i;
            SaleLine line;
            line.kfcode = 1;
            line.pjcode = stock.at(i).at(0).toString();
            line.parea = stock.at(i).at(1).toString();
            line.pjname = QStringLiteral("配件");
            line.xsqty = 1;
            line.costprice = stock.at(i).at(2).toDouble();
            line.xsprice = stock.at(i).at(3).toDouble();
            line.rkNo = stock.at(i).at(4).toString();
            l << line;
        }
        const Completion c = Sales::complete(db, h, l, QStringLiteral("管理员"));
        if (c.ok) {
            ++sales;
            units += l.size();
        } else {
            c.refused ? ++refused : ++failed;
        }
    }
    QTextStream(stdout) << "sales=" << sales << " receipts=" << received << " refused=" << refused << " failed=" << failed
                        << " units=" << units << Qt::endl;
    return 0;
}
