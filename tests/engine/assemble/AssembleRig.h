#pragma once
// An assemble as the Start handler runs it: the piece A:\REPORT.pkn on the simulated drive, the
// rebuilt file C:\OUT\REPORT.DOC, a scripted user at the prompts. Piece sets are written by the
// real split or made by hand with the header codec.

#include "engine/header/PieceHeader.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <vector>

namespace porukano::testing {

// A disk that takes the header and exactly n blocks.
constexpr qint64 Blocks(int n) {
    return 512 + qint64(n) * 512;
}

class AssembleTest : public ::testing::Test {
  public:
    AssembleTest();
    ~AssembleTest() override;

    // Splits `size` pattern bytes named REPORT.DOC with SplitFile onto new disks of these
    // capacities, inserting them in turn; returns the bytes split. The disks' indexes follow
    // those that exist already.
    QByteArray SplitOnto(qint64 size, const std::vector<qint64>& capacities);

    // The header of a hand-made piece of the set "STAMP-1" for a file of `total` bytes.
    static PieceHeader Header(int number, int first, int last, bool lastPiece, qint32 total);
    // Puts a piece file with these header and data bytes on a new disk; returns its index.
    int AddPiece(const PieceHeader& header, const QByteArray& data);
    // Hand-made pieces carrying `source`, each with the given number of blocks.
    std::vector<int> AddSet(const QByteArray& source, const std::vector<int>& blocksPerPiece);
    // The same, each piece finished with its integrity block as the split writes it.
    std::vector<int> AddCheckedSet(const QByteArray& source,
                                   const std::vector<int>& blocksPerPiece);
    std::vector<int> AddPieces(const QByteArray& source, const std::vector<int>& blocksPerPiece,
                               bool checked);

    // An answer that puts disk `index` into the drive and presses OK.
    ScriptedUser::BoxHandler Insert(int index);
    void InsertInTurn(const std::vector<int>& disks);
    void PressStop();

    // Calls AssembleFile as the Start handler does: ProcessMode 2, StartPush down. Checks that
    // it comes back idle with every file closed.
    void Run();

    std::filesystem::path OutDir() const;
    std::filesystem::path RebuiltPath() const;
    QByteArray Rebuilt() const;
    // Where the rebuilt file is built until it is whole.
    std::filesystem::path PartialPath() const;
    // An older file of the rebuilt file's name in the target directory, and the check that
    // it is there as it was and nothing else is.
    void WriteOlderFile();
    static QByteArray OlderContents();
    void ExpectOnlyTheOlderFile() const;
    // Every regular file under the test's temporary directories, outside the disks' pieces.
    std::vector<std::filesystem::path> FilesBesidesPieces() const;

    static QString Prompt(int disk);
    // The disk prompts, each without the line above it that says why the disk before was refused.
    QStringList Prompts() const;
    // Those lines, one for each prompt that had one.
    QStringList Refusals() const;
    // The last two events are a beep and a style-48 box saying `text`.
    void ExpectFailureMessage(const QString& text) const;

    TestDrives drives;
    ScriptedUser user;
    RecordingFrontEnd run;  // what the assemble showed
    // The header Start read from the piece the user chose, when the test plays that part.
    std::optional<PieceHeader> Chosen;
};

}  // namespace porukano::testing
