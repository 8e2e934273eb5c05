#pragma once

#include "core/result.h"
#include "printing/printing.h"

#include <functional>

class QWidget;

// The shared print procedure of the document screens: template by name, data sets, named
// texts; printed on the default printer without a dialog, or previewed.
namespace DocumentPrinter {

enum class Target { Printer, Preview };

// The outcome names the cause when printing did not happen: "未找到可用的打印机。" or
// "打印失败：" and the reason. A missing template prints nothing and counts as done.
Outcome print(const QString &templateName, const Report::DataSets &data, const QHash<QString, QString> &texts,
              QWidget *parent = nullptr, Target target = Target::Printer);
// Prints; when that fails, says why and offers the preview instead. True when printed.
bool printOrOfferPreview(const QString &templateName, const Report::DataSets &data,
                         const QHash<QString, QString> &texts, QWidget *parent);
// Pages to the print system's default printer under `jobName` (a refusal is logged and told as
// "打印失败：" and the print system's reason), or into the preview.
Outcome output(const QList<Report::Page> &pages, QWidget *parent, Target target, const QString &jobName);
// Pages of the program's own (a report page's) in the preview, from which they print; to the
// tests' sink while one is set.
Outcome preview(const QString &name, const QList<Report::Page> &pages, QWidget *parent);

// Tests: pages go here instead of a printer while set.
void setSink(std::function<void(const QString &templateName, const QList<Report::Page> &)> sink);

} // namespace DocumentPrinter
