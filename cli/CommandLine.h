#pragma once
// pkn's command line: a command, its operands and its options.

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
    bool eject = false;               // --eject
    bool json = false;                // --json
    bool help = false;                // --help, -h
    bool version = false;             // --version, -V
    bool quiet = false;               // -q, --quiet
};

// The command line after the program's name, or why it cannot be used.
std::variant<CommandLine, QString> ParseCommandLine(const QStringList& arguments);

// A size as people write it, as the window reads it too (engine/run/PieceSizes.h): "1440k",
// "1.2MB", "700M", and "floppy" or "1.44M" for what a 1.44 MB floppy holds.
std::optional<qint64> ParseSize(const QString& text);

}  // namespace porukano::cli
