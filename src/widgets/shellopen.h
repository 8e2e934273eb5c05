#pragma once

#include <QString>

#include <functional>

// The one way the program hands something to the desktop: only what was checked here.
namespace ShellOpen {

// Opens an existing regular file with the desktop's program for it.
bool file(const QString &path);
// Opens a link built by the program itself from a checked value (a chat link).
bool url(const QString &link);
// Starts a program named in the settings (program and arguments, split like a shell would).
bool program(const QString &commandLine);

// Tests: while set, every open is handed here instead of the desktop.
void setHook(std::function<bool(const QString &)> hook);

} // namespace ShellOpen
