#pragma once

#include "printing/reporttemplate.h"

#include <QList>
#include <QPair>

namespace Report {

// The templates a new database ships with, by name.
QList<QPair<QString, Template>> baseTemplates();
// Names the template dialog refuses to delete.
const QStringList &protectedTemplateNames();

} // namespace Report
