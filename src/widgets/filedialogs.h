#pragma once

#include <QString>

#include <functional>

class QWidget;

// File and folder dialogs, starting where the user last was (the documents folder at first);
// tests replace them with scripted answers.
namespace FileDialogs {

using OpenHook = std::function<QString(const QString &caption, const QString &filter)>;

QString openFile(QWidget *parent, const QString &caption, const QString &filter);
// `chosenFilter`, when given, receives the filter the user left selected.
QString saveFile(QWidget *parent, const QString &caption, const QString &filter, QString *chosenFilter = nullptr);
QString folder(QWidget *parent, const QString &caption);

// While set, every dialog returns what the hook says (empty = cancelled).
void setHook(OpenHook hook);

} // namespace FileDialogs
