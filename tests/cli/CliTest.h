#pragma once
// What the pkn tests share: a temporary directory to work in, files and piece headers to make,
// read and damage, and a set cut by pkn itself.

#include "engine/header/PieceHeader.h"
#include "tests/cli/PknProcess.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <vector>

namespace porukano::testing {

class CliTest : public ::testing::Test {
  public:
    std::filesystem::path Dir() const { return tmp_.path().toStdString(); }
    // pkn run in Dir().
    PknResult Pkn(const QStringList& arguments, const QByteArray& input = {}) const;
    // Run in Dir(), with a drives file of the test's own (none, unless the test writes one).
    PknOptions InDir() const {
        return {Dir(), false, {{"XDG_CONFIG_HOME", (Dir() / "config").string()}}};
    }

    // Cuts `source` (in Dir()) with `pkn split --size SIZE` into folders under `folder`; the
    // pieces, disk 1 first.
    std::vector<std::filesystem::path> CutBySize(const QString& source, const QString& size,
                                                 const QString& folder);

    // Everything below a directory (relative paths, sorted), to show that nothing was written.
    static QStringList Listing(const std::filesystem::path& dir);

    static void Write(const std::filesystem::path& path, const QByteArray& bytes);
    static QByteArray Read(const std::filesystem::path& path);
    static PieceHeader HeaderOf(const std::filesystem::path& piece);
    // Rewrites the header of a piece file after `change` (its data stay as they are); a header
    // that carried a valid integrity block gets it again, over the changed header, unless
    // `change` set the reserved bytes itself.
    static void Patch(const std::filesystem::path& piece,
                      const std::function<void(PieceHeader&)>& change);
    // Gives every piece of a set, disk 1 first, the integrity block a writer that knows it gives
    // it: the CRC of its data and, on the last, of the whole file (there changed by `fileCrcXor`).
    static void Seal(const std::vector<std::filesystem::path>& pieces, quint32 fileCrcXor = 0);
    // What info says of the integrity of a sound piece: the split may or may not give it a block.
    static QString SoundIntegrity(const std::filesystem::path& piece);
    // Changes one byte of a piece's data.
    static void Damage(const std::filesystem::path& piece, qint64 dataOffset);
    static QString Arg(const std::filesystem::path& path) {
        return QString::fromStdString(path.string());
    }

  private:
    QTemporaryDir tmp_;
};

// What a run said, for a failure message.
std::string Said(const PknResult& result);

}  // namespace porukano::testing
