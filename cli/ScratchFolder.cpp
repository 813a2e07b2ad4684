#include "cli/ScratchFolder.h"

#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"

#include <QDir>
#include <QFile>

#include <stdlib.h>

#include <string>
#include <system_error>

namespace porukano::cli {

ScratchFolder::~ScratchFolder() {
    if (!made_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(made_, ec);
    }
}

std::optional<std::filesystem::path> ScratchFolder::Path() {
    if (!made_.empty()) {
        return made_;
    }
    const QString pattern = QDir::tempPath() + QStringLiteral("/pkn-rebuilt-XXXXXX");
    std::string name = QFile::encodeName(pattern).toStdString();
    // mkdtemp makes the folder 0700 under a name nobody had, or fails.
    if (::mkdtemp(name.data()) == nullptr) {
        Complain(texts::ScratchFolderNotMade(pattern));
        return std::nullopt;
    }
    made_ = name;
    return made_;
}

}  // namespace porukano::cli
