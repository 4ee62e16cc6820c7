#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class QCoreApplication;

// The language the program speaks. Russian is the language its texts are written in; any
// other desktop language gets English.
enum class ProgramLanguage
{
    Russian,
    English
};

// The desktop's language from its environment, read as gettext reads it: the first entry of
// LANGUAGE, else LC_ALL, else LC_MESSAGES, else LANG; the first one set decides. `variable`
// gives a variable's value, empty when it is not set.
ProgramLanguage LanguageFromEnvironment(const std::function<QString(const char *)> &variable);
// The same for this process's environment.
ProgramLanguage ThisDesktopLanguage();

// Where the compiled translations are looked for, first found first: beside the executable
// (the build tree), in ../share/nesvara beside it, then in the data folder of the build.
QStringList TranslationFolders();

// Installs the program's translation and Qt's own texts for `language`, once for the
// application. Russian needs none of the program's own. False when a translation the
// language needs was not found: the program then speaks its source language.
bool InstallProgramTranslators(QCoreApplication &app, ProgramLanguage language,
                               const QStringList &folders = TranslationFolders());

// The locale of the language the program speaks now, for month names and numbers in its
// texts: Russian until another language's translation is installed.
QLocale ProgramLocale();
