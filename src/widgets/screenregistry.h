#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Screens by class name; each area registers its own. A command whose screen is not registered
// is shown disabled.
namespace Screens {

using Factory = std::function<QWidget *(QWidget *parent)>;

void add(const QString &className, Factory factory);
bool has(const QString &className);
// A new instance, or nullptr when the screen is not built.
QWidget *create(const QString &className, QWidget *parent);

} // namespace Screens
