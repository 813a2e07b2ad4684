// What each event and each ending of a run reads as: the words the windows show and pkn writes,
// exactly, from the one catalogue.

#include "texts/Texts.h"
#include "cli/TerminalTexts.h"
#include "platform/files/FileError.h"
#include "tests/support/RowName.h"
#include "ui/WindowTexts.h"

#include <gtest/gtest.h>

#include <optional>

namespace porukano::testing {
namespace {

// Holds the wording of the texts fixed: table rows give the inputs and the exact sentence
// expected, and the parametrised tests pass the inputs to the functions in texts and compare. Rows
// for disk stages and for endings get their test names from the RowOf overloads, the remaining
// ones from a name in the row. No test here installs a language, so all of them count on Japanese
// being in force.
struct StatusRow {
    OperationKind kind;
    qint16 disk;
    DiskStage stage;
    const char* text;
};

class StatusLine : public ::testing::TestWithParam<StatusRow> {};

std::string KindName(OperationKind kind) {
    // Anything other than Split reads as Assemble, so a further kind would need a branch here to
    // keep row names apart.
    return kind == OperationKind::Split ? "Split" : "Assemble";
}

// SplitDisk12Interrupted: the row's kind, disk and stage.
std::string RowOf(const StatusRow& row) {
    // Indexed by the stage's integer value, so the order must follow DiskStage from 0. A stage
    // added there without a name here would read past the end.
    static const char* const stages[] = {"Preparing", "Working", "Finished", "Interrupted"};
    return KindName(row.kind) + "Disk" + std::to_string(row.disk) + stages[int(row.stage)];
}

TEST_P(StatusLine, NamesTheDiskAndItsStage) {
    const StatusRow& row = GetParam();
    // The table holds its texts as UTF-8 bytes, hence fromUtf8 before comparing.
    EXPECT_EQ(texts::DiskStatus(row.kind, row.disk, row.stage), QString::fromUtf8(row.text));
}

// Kind, disk and stage together must differ from row to row, because they make up the test's name.
// Disk 12 covers a number of two digits.
INSTANTIATE_TEST_SUITE_P(
    EveryStage, StatusLine,
    ::testing::Values(
        StatusRow{OperationKind::Split, 1, DiskStage::Preparing, "ディスク #1 分割準備"},
        StatusRow{OperationKind::Split, 2, DiskStage::Working, "ディスク #2 分割中"},
        StatusRow{OperationKind::Split, 3, DiskStage::Finished, "ディスク #3 分割終了"},
        StatusRow{OperationKind::Split, 12, DiskStage::Interrupted, "ディスク #12 分割中断"},
        StatusRow{OperationKind::Assemble, 1, DiskStage::Preparing, "ディスク #1 組立準備"},
        StatusRow{OperationKind::Assemble, 4, DiskStage::Working, "ディスク #4 組立中"},
        StatusRow{OperationKind::Assemble, 5, DiskStage::Finished, "ディスク #5 組立終了"},
        StatusRow{OperationKind::Assemble, 2, DiskStage::Interrupted, "ディスク #2 組立中断"}),
    [](const auto& info) { return RowOf(info.param); });

// The fields after kind are copied one by one into an OperationResult; kind is passed separately
// to OutcomeText.
struct OutcomeRow {
    OperationKind kind;
    OperationOutcome outcome;
    OperationReason reason;
    int errorNumber;
    bool accessRefused;
    const char* text;  // nullptr: the run ends without a word
};

class Outcome : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(Outcome, ReadsAsTheRunEnded) {
    const OutcomeRow& row = GetParam();
    OperationResult result;
    result.Outcome = row.outcome;
    result.Reason = row.reason;
    result.ErrorNumber = row.errorNumber;
    result.AccessRefused = row.accessRefused;
    const std::optional<QString> text = texts::OutcomeText(row.kind, result);
    // A run without a word is an empty optional, not an empty string, so it is checked apart from
    // the comparison below.
    if (row.text == nullptr) {
        EXPECT_FALSE(text.has_value()) << text.value_or(QString()).toStdString();
    } else {
        EXPECT_EQ(text.value_or(QStringLiteral("(nothing)")), QString::fromUtf8(row.text));
    }
}

using K = OperationKind;
using O = OperationOutcome;
using R = OperationReason;

std::string ReasonName(OperationReason reason) {
    switch (reason) {
        case R::None:
            // Empty, so that an ending without a reason gets a plain name such as SplitFinished.
            return "";
        case R::Stopped:
            return "Stopped";
        case R::DiskUnavailable:
            return "DiskUnavailable";
        case R::OntoItself:
            return "OntoItself";
        case R::TooLarge:
            return "TooLarge";
        case R::EmptyFile:
            return "EmptyFile";
        case R::BadName:
            return "BadName";
        case R::SameAsPiece:
            return "SameAsPiece";
        case R::NotTheOriginal:
            return "NotTheOriginal";
        case R::CannotRead:
            return "CannotRead";
        case R::SourceBusy:
            return "SourceBusy";
        case R::DiskFull:
            return "DiskFull";
        case R::CannotWrite:
            return "CannotWrite";
        case R::FileError:
            return "FileError";
        default:
            // A reason without a name of its own still gives a valid and distinct test name
            // through its number.
            return "Reason" + std::to_string(int(reason));
    }
}

// AssembleFailedFileError53Refused: the row's kind, outcome, reason and error.
std::string RowOf(const OutcomeRow& row) {
    // Indexed by the outcome's integer value, so the order must follow OperationOutcome from 0.
    static const char* const outcomes[] = {"Finished", "Interrupted", "Failed"};
    // For Split, Failed, CannotRead and 57 the parts give "SplitFailedCannotRead57"; an error
    // number of 0 is left out.
    std::string name = KindName(row.kind) + outcomes[int(row.outcome)] + ReasonName(row.reason);
    if (row.errorNumber != 0) {
        name += std::to_string(row.errorNumber);
    }
    return row.accessRefused ? name + "Refused" : name;
}

// SourceBusy and CannotWrite both come with error 70 yet read differently: the reason picks the
// sentence, and the number decides for FileError. AccessRefused is false in all these rows; its
// effect has a test of its own below.
INSTANTIATE_TEST_SUITE_P(
    EveryEnding, Outcome,
    ::testing::Values(
        OutcomeRow{K::Split, O::Finished, R::None, 0, false, "ファイルの分割を終了しました"},
        OutcomeRow{K::Split, O::Interrupted, R::Stopped, 0, false, "ファイルの分割を中断しました"},
        OutcomeRow{K::Split, O::Interrupted, R::DiskUnavailable, 0, false,
                   "ファイルの分割を中断しました"},
        OutcomeRow{K::Assemble, O::Finished, R::None, 0, false, "ファイルの組立てを終了しました"},
        OutcomeRow{K::Assemble, O::Interrupted, R::Stopped, 0, false,
                   "ファイルの組立てを中断しました"},
        OutcomeRow{K::Split, O::Failed, R::OntoItself, 0, false,
                   "分割ファイルが元のファイルと同じ名前のため分割できません"},
        OutcomeRow{K::Split, O::Failed, R::TooLarge, 0, false, "1TB以上のファイルは分割できません"},
        OutcomeRow{K::Split, O::Failed, R::EmptyFile, 0, false, "空のファイルは分割できません"},
        OutcomeRow{K::Assemble, O::Failed, R::BadName, 0, false,
                   "ファイル名が正しくないため組立てできません"},
        OutcomeRow{K::Assemble, O::Failed, R::SameAsPiece, 0, false,
                   "組立てるファイルが分割ファイルと同じ名前のため組立てできません"},
        OutcomeRow{K::Assemble, O::Failed, R::NotTheOriginal, 0, false,
                   "組立てたファイルが元のファイルと一致しません"},
        OutcomeRow{K::Split, O::Failed, R::CannotRead, 57, false,
                   "ファイルを読込むことができません"},
        OutcomeRow{K::Assemble, O::Failed, R::SourceBusy, 70, false,
                   "他のアプリケーションでファイルが占有されています"},
        OutcomeRow{K::Assemble, O::Failed, R::DiskFull, 61, false, "ディスクの容量不足です"},
        OutcomeRow{K::Assemble, O::Failed, R::CannotWrite, 70, false,
                   "ディスクの書込みができません"},
        // Any other failure reads as its error number's own text.
        OutcomeRow{K::Split, O::Failed, R::FileError, 76, false, "パスが見つかりません"},
        // A write-protect retry answered Cancel ends the split without a word.
        OutcomeRow{K::Split, O::Failed, R::Stopped, 70, false, nullptr},
        OutcomeRow{K::Split, O::Failed, R::None, 0, false, nullptr}),
    [](const auto& info) { return RowOf(info.param); });

TEST(Texts, ThePromptAndTheDamagedDiskNameTheirDisk) {
    EXPECT_EQ(texts::DiskPrompt(3), QStringLiteral("ディスク #3 をセットしてください"));
    EXPECT_EQ(texts::DiskDamaged(2),
              QStringLiteral("ディスク #2 のデータが壊れています\n"
                             "別のコピーか、同じディスクをもう一度セットしてください"));
    EXPECT_EQ(texts::DiskNumberCaption(5, true), QStringLiteral("DISK 5(最終)"));
    EXPECT_EQ(texts::DiskNumberCaption(3, false), QStringLiteral("DISK 3"));
}

TEST(Texts, AFailureRefusedByPermissionsSaysSo) {
    OperationResult result;
    // Outcome keeps its default. The same result is used twice with just AccessRefused changed, so
    // a difference in the text comes from that flag.
    result.Reason = OperationReason::FileError;
    result.ErrorNumber = 70;
    result.AccessRefused = true;
    EXPECT_EQ(texts::OutcomeText(OperationKind::Split, result), platform::AccessRefusedText());
    result.AccessRefused = false;
    EXPECT_EQ(texts::OutcomeText(OperationKind::Split, result), platform::ErrorText(70));
    // Were the two texts equal, the checks above would pass even if the flag had no effect.
    EXPECT_NE(platform::ErrorText(70), platform::AccessRefusedText());
}

// Texts of the windows' and pkn's own sections that no run of either front end shows in a test:
// the catalogue is where a changed word is caught.
struct OwnTextRow {
    const char* name;
    // Computed while the table is built, before any test body runs. A language installed in a test
    // or its SetUp would come too late to change it.
    QString text;
    const char* shown;
};

// Prints the row's name in a failure in place of the struct's raw bytes.
void PrintTo(const OwnTextRow& row, std::ostream* out) {
    *out << row.name;
}

class OwnText : public ::testing::TestWithParam<OwnTextRow> {};

TEST_P(OwnText, ReadsAsShown) {
    EXPECT_EQ(GetParam().text, QString::fromUtf8(GetParam().shown));
}

// Units step by 1000, and one decimal is rounded up: 1501 bytes are 1.501 KB and read "1.6 KB",
// while an exact 1000 stays "1.0 KB". In the same way 1404416 reads "1.5 MB", since "1.4 MB" would
// name less than the size needed. The qint64 in the last row comes first so that the product of
// 4000000000 is not computed in int, where it would overflow.
INSTANTIATE_TEST_SUITE_P(
    Sections, OwnText,
    ::testing::Values(
        OwnTextRow{"NoRecoveryDisk", texts::RecoveryDiskChoice(0), "回復ディスクなし"},
        OwnTextRow{"TwoRecoveryDisks", texts::RecoveryDiskChoice(2), "回復ディスク 2 枚"},
        OwnTextRow{"OwnPieceSize", texts::PieceSizeOwn(1474560), "分割サイズ：1474560 byte"},
        OwnTextRow{"UnexpectedError", texts::UnexpectedError(QStringLiteral("bad_alloc")),
                   "予期しないエラーが発生しました（bad_alloc）"},
        OwnTextRow{"NoStandardOutput", texts::CannotWriteStandardOutput(), "標準出力に書けません"},
        OwnTextRow{"EarlierPieceStays", texts::CannotRemoveEarlier(QStringLiteral("1/X.pkn")),
                   "前の分割ファイルを消せません: 1/X.pkn"},
        OwnTextRow{"NoScratchFolder", texts::ScratchFolderNotMade(QStringLiteral("pkn-rebuilt")),
                   "作業用のディレクトリが作れません: pkn-rebuilt"},
        OwnTextRow{"TooManyPieces", texts::TooManyPieces(1404416),
                   "分割ファイルが 32767 個を超えます（分割サイズを 1.5 MB 以上にしてください）"},
        // Sizes are said rounded up, so that the size said is enough.
        OwnTextRow{"SizeInBytes", texts::SizeRoundedUp(999), "999 byte"},
        OwnTextRow{"SizeOfAThousandBytes", texts::SizeRoundedUp(1000), "1.0 KB"},
        OwnTextRow{"SizeJustOverATenth", texts::SizeRoundedUp(1501), "1.6 KB"},
        OwnTextRow{"SizeOfAFloppyAndABit", texts::SizeRoundedUp(1457665), "1.5 MB"},
        OwnTextRow{"SizeInGigabytes", texts::SizeRoundedUp(qint64(4) * 1000 * 1000 * 1000),
                   "4.0 GB"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
