#pragma once
// pkn's command line: a command, its operands, its options, and the help that explains them.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace porukano::cli {

struct CommandLine {
    QString command;  // "split", "assemble", "info", "verify", "help"
    QStringList operands;
    std::optional<QString> size;      // --size
    std::optional<QString> recovery;  // --recovery
    std::optional<QString> output;    // -o
    bool force = false;               // --force
    bool json = false;                // --json
    bool help = false;                // --help, -h
};

// The command line after the program's name, or why it cannot be used.
std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments);

// "1440k" (×1024), "100m" (×1024²), "1g" (×1024³) or plain bytes; nothing for anything else.
std::optional<qint64> ParseSize(const QString& text);

// The whole help for an empty `command`, else that command's; "" for a command there is not.
QString HelpText(const QString& command);

}  // namespace porukano::cli
