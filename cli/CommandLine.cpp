#include "cli/CommandLine.h"
#include "cli/TerminalTexts.h"
#include "engine/run/PieceSizes.h"

#include <QMap>

namespace porukano::cli {

namespace {

// The options each command takes.
const QMap<QString, QStringList>& Options() {
    static const QMap<QString, QStringList> options{
        {QStringLiteral("split"),
         {QStringLiteral("--size"), QStringLiteral("--recovery"), QStringLiteral("--force"),
          QStringLiteral("--eject"), QStringLiteral("-q")}},
        {QStringLiteral("assemble"),
         {QStringLiteral("-o"), QStringLiteral("--force"), QStringLiteral("--eject"),
          QStringLiteral("-q")}},
        {QStringLiteral("info"), {QStringLiteral("--json"), QStringLiteral("-q")}},
        {QStringLiteral("verify"), {QStringLiteral("--json"), QStringLiteral("-q")}},
        {QStringLiteral("help"), {}},
    };
    return options;
}

}  // namespace

std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    if (arguments.isEmpty()) {
        return texts::NoCommand();
    }
    line.command = arguments.front();
    if (line.command == QLatin1String("--help") || line.command == QLatin1String("-h")) {
        line.command = QStringLiteral("help");
    }
    if (line.command == QLatin1String("--version") || line.command == QLatin1String("-V")) {
        line.version = true;
        return line;
    }
    if (!Options().contains(line.command)) {
        return texts::NoSuchCommand(line.command);
    }
    const QStringList& allowed = Options()[line.command];
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (optionsEnd || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            line.operands << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
            continue;
        }
        // "--size=1440k" as well as "--size 1440k".
        std::optional<QString> value;
        if (const qsizetype equals = argument.indexOf(QLatin1Char('='));
            argument.startsWith(QLatin1String("--")) && equals > 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
        }
        if (argument == QLatin1String("--quiet")) {
            argument = QStringLiteral("-q");
        }
        if (!allowed.contains(argument)) {
            return texts::OptionNotForCommand(line.command, argument);
        }
        const bool takesValue = argument == QLatin1String("--size") ||
                                argument == QLatin1String("-o") ||
                                argument == QLatin1String("--recovery");
        if (takesValue && !value) {
            if (i + 1 >= arguments.size()) {
                return texts::OptionNeedsValue(argument);
            }
            value = arguments[++i];
        } else if (!takesValue && value) {
            return texts::OptionTakesNoValue(argument);
        }
        if (argument == QLatin1String("--size")) {
            line.size = value;
        } else if (argument == QLatin1String("--recovery")) {
            line.recovery = value;
        } else if (argument == QLatin1String("-o")) {
            line.output = value;
        } else if (argument == QLatin1String("--force")) {
            line.force = true;
        } else if (argument == QLatin1String("--eject")) {
            line.eject = true;
        } else if (argument == QLatin1String("--json")) {
            line.json = true;
        } else if (argument == QLatin1String("-q")) {
            line.quiet = true;
        }
    }
    return line;
}

std::optional<qint64> ParseSize(const QString& text) {
    return ReadSizeText(text);
}

}  // namespace porukano::cli
