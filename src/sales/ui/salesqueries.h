#pragma once

#include "widgets/documentqueryscreen.h"

// 配件销售/退货查询 (TXH_xscxFrm) with its view TXH_xsylFrm (重印).
DocumentQueryScreen *salesQuery(QWidget *parent = nullptr);
// The view TXH_xsylFrm of one stored sale or return: `row` holds its header (and, from a line
// query, the line's xsqty).
void showSale(const QVariantMap &row, QWidget *parent);
// 维修领料查询 (TXH_llcxFrm) with its view TXH_llylFrm (打印).
DocumentQueryScreen *requisitionQuery(QWidget *parent = nullptr);
