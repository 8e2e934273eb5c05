#pragma once

class QWidget;

// The first start of an installed program: its shop's folder holds no data file yet. Offers to
// make an empty shop there or a demo shop, or to pick another folder; true once the folder in
// use holds a shop, false when the user declines (the start then ends as without a data file).
namespace FirstStart {

bool needed();
bool offer(QWidget *parent = nullptr);

} // namespace FirstStart
