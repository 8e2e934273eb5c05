#pragma once

#include "masterdata/imports.h"

#include <functional>

class QWidget;

// 客户信息导入 (TJB_khdrFrm), 车辆信息导入 (TJB_cardrFrm), 供应商信息导入 (TJB_gysdrFrm) and
// 配件资料导入 (TJB_pjdrFrm). `stored` runs once rows were stored (the list requeries).
void openImport(Imports::Kind kind, QWidget *parent, const std::function<void()> &stored);
