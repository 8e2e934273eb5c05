#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// 配件出入库汇总 and 配件滞销/畅销分析: read-only figures of one warehouse, each one statement.
namespace Movements {

// 出入库明细: per part, inbound (posted receipts and supplier returns), outbound (sales and
// requisitions, returns netted), executed transfers out and in, and the stock now, on days
// from..to; the opening values worked back from today's stock; parts without any amount left
// out; then "合计". Columns pjcode, pjname, parea, qcs, qcje, rks, rkje, cks, ckje, dcs, dcje,
// drs, drje, jcs, jcje.
QPair<QString, QVariantList> summaryQuery(int kfcode, const QDate &from, const QDate &to);

// 单一配件出入明细: every movement of one part in one warehouse, whatever its date, in date
// order with the running balance (jcs), then "当前库存数：" with the stock. Columns dh, zy, rsl,
// csl, jcs, rq.
QPair<QString, QVariantList> partQuery(int kfcode, const QString &pjcode, const QString &parea);

// The lookup of 单一配件出入明细: catalog parts whose code contains `code`, each once.
QPair<QString, QVariantList> catalogQuery(const QString &code);

// KC_zxfx;1: the warehouse's stock rows whose part was received into it from inFrom to inTo,
// with fewer (slow) or more (fast) outbound documents than `count` from outFrom to outTo.
QPair<QString, QVariantList> slowFastQuery(int kfcode, const QDate &inFrom, const QDate &inTo, const QDate &outFrom,
                                           const QDate &outTo, int count, bool fast);

void registerAll();

} // namespace Movements
