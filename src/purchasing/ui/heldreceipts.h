#pragma once

#include "widgets/documentqueryscreen.h"
#include "widgets/documentview.h"
#include "widgets/listscreen.h"

#include <QSqlDatabase>

// A stored receipt or supplier return, read-only: "入 库 单" or "退 库 单" by the sign of its
// amount; with 单据打印 when `printable`. Throws SqlError.
DocumentView::Content receiptView(const QSqlDatabase &db, const QString &rkNo, bool printable);

// 入库单执行入库: the held receipts, executed, viewed or deleted by their own operator.
class TJH_zxrkFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TJH_zxrkFrm(QWidget *parent = nullptr);
    void executeCurrent();
    void viewCurrent();
    void removeCurrent();
};

// 配件入库/退库查询 (TJH_rkcxFrm) with its view TJH_rkylFrm (单据打印).
DocumentQueryScreen *receiptQuery(QWidget *parent = nullptr);
// The view TJH_rkylFrm of one stored receipt or supplier return, printable.
void showReceipt(const QString &rkNo, QWidget *parent);
