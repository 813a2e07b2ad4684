#include "cli/CommandLine.h"
#include "texts/TerminalTexts.h"

#include <QMap>
#include <QRegularExpression>

#include <limits>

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
        {QStringLiteral("info"), {QStringLiteral("--json")}},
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
    // Digits, a fraction perhaps, and a unit: "1440k", "1.44M", "1.2MB", "1440KiB", "700M".
    static const QRegularExpression form(
        QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:([kKmMgG])(iB|B)?)?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    qint64 unit = 1;
    if (match.hasCaptured(3)) {
        const int power = QStringLiteral("kmg").indexOf(match.captured(3).toLower()) + 1;
        // "KB", "kB", "MB", "GB" are decimal; "K", "KiB" … binary.
        const qint64 base = match.captured(4) == QLatin1String("B") ? 1000 : 1024;
        for (int i = 0; i < power; ++i) {
            unit *= base;
        }
    }
    // The whole part and the fraction, each times the unit, in whole numbers: no floating point
    // rounding makes 1.2MB a byte short.
    // Nine digits of a fraction are finer than a byte of any unit, and keep the product below
    // 2⁶³.
    const QString fraction = match.captured(2).left(9);
    bool ok = false;
    const qint64 whole = match.captured(1).toLongLong(&ok);
    if (!ok || whole > std::numeric_limits<qint64>::max() / unit) {
        return std::nullopt;
    }
    qint64 bytes = whole * unit;
    if (!fraction.isEmpty()) {
        qint64 scale = 1;
        for (qsizetype i = 0; i < fraction.size(); ++i) {
            scale *= 10;
        }
        const qint64 part = fraction.toLongLong() * unit / scale;
        if (bytes > std::numeric_limits<qint64>::max() - part) {
            return std::nullopt;
        }
        bytes += part;
    }
    return bytes;
}

}  // namespace porukano::cli
