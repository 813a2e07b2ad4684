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

// A size as people write it: plain bytes, K/M/G or KiB/MiB/GiB (×1024, ×1024², ×1024³), KB/MB/GB
// or kB (×1000 …), with a fraction if need be ("1.44M", "1.2MB"). A fraction that falls between
// two bytes is taken down to the byte below, so that no piece exceeds the size asked for. Nothing
// for anything else.
std::optional<qint64> ParseSize(const QString& text);

}  // namespace porukano::cli
