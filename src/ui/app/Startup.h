#pragma once
// VornA's start-up and exit sequence.
//
// Start-up, in this order: the program-wide objects (TGeneral, the project list), the Qt
// application, the single-instance check (a second start hands its file arguments to the
// first, brings it forward and ends with status 0), the working directory from a
// directory argument, the locale, Qt's own translations for the saved language,
// CurrentLanguage = "English", the main window (which restores the saved language and the
// window size), the dialog holder (the Qt prompts), the main window shown (the string
// tables come into being then), the message loop.
// After the main window has closed, SaveProgramStateAtExit() writes back what the program
// keeps between runs.
#include <QLocale>
#include <string>

#include "core/platform/Locale.h"

namespace vorn {

// Runs VornA; returns the process exit status.
int RunVornA(int argc, char** argv);

// Writes the program's lasting state after the main window has closed: the display units
// and the current project to the settings file, then the projects file. Each step runs
// even when an earlier one failed; failures go to standard error and make the result
// false. Subsystems that keep state across runs (the reporting defaults) add their step
// here, before the projects.
bool SaveProgramStateAtExit();

// Warns once for each settings or projects file found to exist but not be readable
// since the last call, naming it: the program runs on defaults and never writes it.
void WarnUnreadableSettings();

// Names the program to the desktop (its desktop entry, for the task bar and Wayland) and
// gives every window the program's icon: the installed theme icon, else the built-in one.
void SetProgramIdentity();

// Makes the message bus deliver posted messages from the Qt event loop.
void InstallMessageBusDelivery();

// The locale service filled from a Qt locale: short date pattern, long time pattern
// without time-zone tokens, decimal separator ("." when the locale's is not one ASCII
// character), short month names.
TLocale LocaleFromQt(const QLocale& locale);
// The locale VornA uses on a system whose locale is that: LocaleFromQt, except that the
// C (POSIX) locale, which names no user choice, keeps the defaults (dd/MM/yyyy, HH:mm:ss).
TLocale LocaleForSystem(const QLocale& system);
// A Qt time pattern with its time-zone tokens ("t") and the blanks around them removed.
std::string TimePatternWithoutZone(const std::string& pattern);

} // namespace vorn
