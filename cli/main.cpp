// pkn: the split and the assemble on the terminal, over the same engine as the windows.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "cli/TerminalHelp.h"
#include "cli/TerminalTexts.h"
#include "platform/files/File.h"
#include "texts/Language.h"

#include <QCoreApplication>

#include <variant>

using namespace porukano::cli;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    porukano::texts::InstallLanguage(porukano::texts::ChooseLanguage(
        porukano::texts::LocaleEnvironmentOfProcess(), porukano::texts::FrontEnd::Terminal));
    porukano::platform::LetTooLargeWritesFail();
    const auto parsed = ParseCommandLine(QCoreApplication::arguments().mid(1));
    if (const auto* reason = std::get_if<QString>(&parsed)) {
        return Usage(*reason);
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.version) {
        WriteOutput(porukano::texts::VersionLine(QLatin1String(PORUKANO_VERSION)));
        return ExitDone;
    }
    if (line.command == QLatin1String("help") || line.help) {
        const QString topic =
            line.command == QLatin1String("help") ? line.operands.value(0) : line.command;
        const QString text = porukano::texts::TerminalHelp(topic);
        if (text.isEmpty() || line.operands.size() > 1) {
            return Usage(porukano::texts::NoSuchCommand(topic));
        }
        WriteOutput(text);
        return ExitDone;
    }
    if (line.command == QLatin1String("split")) {
        return SplitCommand(line);
    }
    if (line.command == QLatin1String("assemble")) {
        return AssembleCommand(line);
    }
    if (line.command == QLatin1String("info")) {
        return InfoCommand(line);
    }
    return VerifyCommand(line);
}
