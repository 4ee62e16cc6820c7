/*
 * Turns the program's arguments into one TCommandLine. The kCommands table feeds
 * QCommandLineParser, which only splits the line. The parsed result is then checked here: at most
 * one command, and a practice name only after --start. Every refusal carries a Russian text made
 * with QCoreApplication::translate. The help text and the test for commands that only steer a
 * running program sit beside the parser.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <array>

namespace {

// One row per command: its kind, its long option name and, for help and version only, a one-letter
// alias.
struct CommandOption
{
    TCommandKind kind;
    const char *name;
    const char *shortName = nullptr;
};

// AddOptions and ParseCommandLine both walk this table, so a command added here is both accepted
// by the parser and recognised afterwards. --portable is kept outside it because it may go with
// any command.
constexpr std::array kCommands{
    CommandOption{TCommandKind::Start, "start"},
    CommandOption{TCommandKind::Pause, "pause"},
    CommandOption{TCommandKind::Resume, "resume"},
    CommandOption{TCommandKind::Stop, "stop"},
    CommandOption{TCommandKind::List, "list"},
    CommandOption{TCommandKind::Journal, "journal"},
    CommandOption{TCommandKind::Background, "background"},
    CommandOption{TCommandKind::Quit, "quit"},
    CommandOption{TCommandKind::Help, "help", "h"},
    CommandOption{TCommandKind::Version, "version", "v"},
};

// Builds a line whose kind is Invalid and whose error is the text the user reads. The other fields
// keep their defaults.
TCommandLine Invalid(const QString &error)
{
    TCommandLine line;
    line.kind = TCommandKind::Invalid;
    line.error = error;
    return line;
}

// Qt's own help and error texts are English, so the parser only splits the line: every
// text the user reads is written here.
void AddOptions(QCommandLineParser &parser)
{
    for (const CommandOption &command : kCommands) {
        QStringList names{QString::fromLatin1(command.name)};
        if (command.shortName)
            names << QString::fromLatin1(command.shortName);
        // Each option takes no value. The practice name is read as a positional argument instead,
        // so "--start Name" leaves "Name" among the positional arguments.
        parser.addOption(QCommandLineOption(names));
    }
    parser.addOption(QCommandLineOption(QStringLiteral("portable")));
    parser.addPositionalArgument(QStringLiteral("name"), QString());
}

} // namespace

TCommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // In this mode a single dash followed by a word reads as a long option, so "-start" is taken
    // as "--start" rather than as the letters s, t, a, r, t. "-h" and "-v" still match their short
    // names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddOptions(parser);
    // parse fails on an unknown option and on other malformed input. When no unknown name is
    // given, the general text is used. Otherwise the first unknown name is quoted.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        return Invalid(
            unknown.isEmpty()
                ? QCoreApplication::translate("CommandLine",
                                              "Не удалось разобрать командную строку.")
                : QCoreApplication::translate("CommandLine", "Неизвестный параметр «%1».")
                      .arg(unknown.first()));
    }
    TCommandLine line;
    line.portable = parser.isSet(QStringLiteral("portable"));
    // Every command that is set is counted rather than stopping at the first. So "--pause --stop"
    // gives commands = 2 and is refused. line.kind, which holds the last one found, is then not
    // returned.
    int commands = 0;
    for (const CommandOption &command : kCommands) {
        if (parser.isSet(QString::fromLatin1(command.name))) {
            line.kind = command.kind;
            ++commands;
        }
    }
    if (commands > 1)
        return Invalid(
            QCoreApplication::translate("CommandLine", "Можно дать только одну команду за раз."));
    const QStringList names = parser.positionalArguments();
    // This is checked before the number of names. So "nesvara a b" without --start is refused for
    // lacking --start, not for having two names.
    if (!names.isEmpty() && line.kind != TCommandKind::Start)
        return Invalid(QCoreApplication::translate(
            "CommandLine", "Название практики даётся только после --start."));
    if (names.size() > 1)
        return Invalid(QCoreApplication::translate(
            "CommandLine", "После --start — одно название практики; если в нём есть пробелы, "
                           "возьмите его в кавычки."));
    if (!names.isEmpty()) {
        // The name is trimmed, so a name of spaces alone, such as "  ", becomes empty and is
        // refused. --start with no name at all leaves practice empty, which means the window's
        // current settings.
        line.practice = names.first().trimmed();
        if (line.practice.isEmpty())
            return Invalid(QCoreApplication::translate("CommandLine", "Название практики пусто."));
    }
    return line;
}

QString CommandLineHelp()
{
    return QCoreApplication::translate(
        "CommandLine",
        "Использование: nesvara [КОМАНДА] [--portable]\n"
        "Nesvara — проигрыватель медитаций с голосом инструктора.\n"
        "Без команды открывает окно программы; если она уже запущена, показывает её окно.\n"
        "\n"
        "Команды (передаются запущенной программе):\n"
        "  --start [НАЗВАНИЕ]  начать медитацию: сохранённую практику с этим названием или,\n"
        "                      без названия, с настройками, выбранными в окне; если программа\n"
        "                      не запущена, запускает её\n"
        "  --pause             приостановить медитацию\n"
        "  --resume            продолжить медитацию после паузы\n"
        "  --stop              остановить медитацию\n"
        "  --list              вывести сохранённые практики, по одной в строке\n"
        "  --journal           открыть окно «Дневник практики»\n"
        "  --background        напоминать о медитации, не открывая окна (так программу\n"
        "                      запускает вход в систему, пока есть напоминания); если\n"
        "                      программа уже запущена, напоминает она и ничего не меняется\n"
        "  --quit              завершить программу совсем, и напоминания тоже: они остаются\n"
        "                      в списке и снова приходят после следующего входа в систему\n"
        "  -h, --help          показать эту справку\n"
        "  -v, --version       показать версию программы\n"
        "\n"
        "Параметры:\n"
        "  --portable          хранить настройки и списки в папке программы\n"
        "\n"
        "Код выхода: 0 — команда выполнена; 1 — программа не запущена, практика не найдена\n"
        "или команду нельзя выполнить сейчас (причина выводится в стандартный поток ошибок);\n"
        "2 — ошибка в командной строке.\n"
        "\n"
        "Пример:\n"
        "  nesvara --start \"Утренняя практика\"\n");
}

// ShowWindow, Start, Journal, Background, Help, Version and Invalid fall to the default and give
// false.
bool OnlySteersARunningProgram(TCommandKind kind)
{
    switch (kind) {
    case TCommandKind::Pause:
    case TCommandKind::Resume:
    case TCommandKind::Stop:
    case TCommandKind::List:
    case TCommandKind::Quit:
        return true;
    default:
        return false;
    }
}
