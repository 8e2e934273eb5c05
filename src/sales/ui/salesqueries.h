#pragma once

#include "widgets/documentqueryscreen.h"

// 配件销售/退货查询 (TXH_xscxFrm) with its view TXH_xsylFrm (重印).
DocumentQueryScreen *salesQuery(QWidget *parent = nullptr);
// 维修领料查询 (TXH_llcxFrm) with its view TXH_llylFrm (打印).
DocumentQueryScreen *requisitionQuery(QWidget *parent = nullptr);
