#pragma once

#include "printing/reporttemplate.h"

#include <QList>
#include <QPair>

namespace Report {

// The templates a new database ships with, by name.
QList<QPair<QString, Template>> baseTemplates();
// Templates as an earlier version shipped them, by name: a stored one still equal to its former
// shape is replaced by the current one.
QList<QPair<QString, Template>> formerTemplates();
// Names the template dialog refuses to delete.
const QStringList &protectedTemplateNames();

} // namespace Report
