/*
 * Picks the program's language from the environment and installs at most one translator for it
 * into the application. The translator is marked by object name so later calls and ProgramLocale
 * find it among the application's direct children. Russian needs only Qt's own qtbase_ru from Qt's
 * translation folder; English loads the program's nesvara_en from the first candidate folder that
 * has it.
 */
#include "shell/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace {

const char kTranslatorName[] = "nesvara-translator";

// "ru", "ru_RU.UTF-8", "ru@petr1708" are Russian; "rue_SK" and "C" are not.
bool IsRussian(const QString &locale)
{
    // indexOf gives -1 when there is no separator, and left(-1) keeps the whole string, so a bare
    // "ru" still matches.
    const qsizetype end = locale.indexOf(QRegularExpression(QStringLiteral("[_.@]")));
    return locale.left(end) == QLatin1String("ru");
}

QString FirstSet(const std::function<QString(const char *)> &variable)
{
    // Empty entries are skipped, so "::de:ru" gives "de", and an empty LANGUAGE falls through to
    // the other variables; nothing set gives an empty string, which reads as English.
    const QStringList languages = variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!languages.isEmpty())
        return languages.first();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = variable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool Install(QCoreApplication &app, const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        // Parented to the application so an installed translator lives as long as it does; one
        // that fails to load or install is deleted and the next folder tried.
        auto *translator = new QTranslator(&app);
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) {
            // Named only once installed, so the lookups find nothing but a working translator.
            translator->setObjectName(QLatin1String(kTranslatorName));
            return true;
        }
        delete translator;
    }
    return false;
}

} // namespace

ProgramLanguage LanguageFromEnvironment(const std::function<QString(const char *)> &variable)
{
    return IsRussian(FirstSet(variable)) ? ProgramLanguage::Russian : ProgramLanguage::English;
}

ProgramLanguage ThisDesktopLanguage()
{
    return LanguageFromEnvironment([](const char *name) { return qEnvironmentVariable(name); });
}

QStringList TranslationFolders()
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    QStringList folders{
        executableDir + QStringLiteral("/translations"),
        QDir::cleanPath(executableDir + QStringLiteral("/../share/nesvara/translations"))};
#ifdef NESVARA_INSTALLED_DATA_DIR
    folders << QStringLiteral(NESVARA_INSTALLED_DATA_DIR "/translations");
#endif
    return folders;
}

bool InstallProgramTranslators(QCoreApplication &app, ProgramLanguage language,
                               const QStringList &folders)
{
    // Start-up may ask before the windows are made, and the windows ask again.
    if (app.findChild<QTranslator *>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == ProgramLanguage::Russian)
        return Install(app, QStringLiteral("qtbase_ru"), {qtFolder});
    // Qt speaks English by itself.
    return Install(app, QStringLiteral("nesvara_en"), folders);
}

QLocale ProgramLocale()
{
    const QCoreApplication *app = QCoreApplication::instance();
    const auto *translator = app ? app->findChild<QTranslator *>(QLatin1String(kTranslatorName),
                                                                 Qt::FindDirectChildrenOnly)
                                 : nullptr;
    // No marked translator, as when the English translation was not found, means the program still
    // speaks Russian.
    if (!translator || translator->language().startsWith(QLatin1String("ru")))
        return QLocale(QLocale::Russian);
    return QLocale(translator->language());
}
