#pragma once

#include "printing/printing.h"

#include <functional>

class QWidget;

// The shared print procedure of the document screens: template by name, data sets, named
// texts; printed on the default printer without a dialog, or previewed.
namespace DocumentPrinter {

enum class Target { Printer, Preview };

// False when printing failed (the screen shows "打印失败。"); a missing template prints
// nothing and counts as done.
bool print(const QString &templateName, const Report::DataSets &data, const QHash<QString, QString> &texts,
           QWidget *parent = nullptr, Target target = Target::Printer);
bool output(const QList<Report::Page> &pages, QWidget *parent, Target target);

// Tests: pages go here instead of a printer while set.
void setSink(std::function<void(const QString &templateName, const QList<Report::Page> &)> sink);

} // namespace DocumentPrinter
