// The names recovery files give a set's pieces, and the disk each name stands for when read
// back: a folder per disk, or the names the pieces bear beside each other.

#include "engine/run/RecoveryNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace porukano::testing {
namespace {

TEST(RecoveryNames, AreTheFolderPerDiskOrTheNamesBesideEachOther) {
    const QString piece = QStringLiteral("REPORT.pkn");
    EXPECT_EQ(DescribedPieceNames(piece, 3, false),
              (std::vector<QByteArray>{"1/REPORT.pkn", "2/REPORT.pkn", "3/REPORT.pkn"}));
    EXPECT_EQ(DescribedPieceNames(piece, 3, true),
              (std::vector<QByteArray>{"REPORT.pkn", "REPORT_00002.pkn", "REPORT_00003.pkn"}));
}

struct NamesRow {
    const char* Name;
    std::vector<QByteArray> Names;
    std::optional<std::vector<qint16>> Disks;
};

void PrintTo(const NamesRow& row, std::ostream* out) {
    *out << row.Name;
}

class DisksOfNames : public ::testing::TestWithParam<NamesRow> {};

TEST_P(DisksOfNames, AreReadFromEitherFormOrNotAtAll) {
    EXPECT_EQ(DisksOfPieceNames(GetParam().Names), GetParam().Disks);
}

using Disks = std::vector<qint16>;

INSTANTIATE_TEST_SUITE_P(
    Rows, DisksOfNames,
    ::testing::Values(
        NamesRow{
            "FoldersInAnyOrder", {"3/REPORT.pkn", "1/REPORT.pkn", "2/REPORT.pkn"}, Disks{3, 1, 2}},
        NamesRow{"BesideInAnyOrder",
                 {"REPORT_00003.pkn", "REPORT.pkn", "REPORT_00002.pkn"},
                 Disks{3, 1, 2}},
        NamesRow{"OnePieceAlone", {"REPORT.pkn"}, Disks{1}},
        // A file whose own name looks like a later piece's: the shortest name is the first.
        NamesRow{"AFirstNameWithDigitsOfItsOwn", {"R_00002_00002.pkn", "R_00002.pkn"}, Disks{2, 1}},
        NamesRow{"NoSlashNoDisk", {"REPORT.pkn", "NOTES.TXT"}, std::nullopt},
        NamesRow{"BothForms", {"1/REPORT.pkn", "REPORT_00002.pkn"}, std::nullopt},
        NamesRow{"ADiskTwice", {"1/REPORT.pkn", "1/REPORT.pkn"}, std::nullopt},
        NamesRow{"ADiskMissing", {"1/REPORT.pkn", "3/REPORT.pkn"}, std::nullopt},
        NamesRow{"DiskZero", {"0/REPORT.pkn"}, std::nullopt},
        NamesRow{"ASignedNumber", {"+1/REPORT.pkn"}, std::nullopt},
        NamesRow{"BeyondTheLastDisk", {"40000/REPORT.pkn"}, std::nullopt},
        NamesRow{"AFolderDeeper", {"1/A/REPORT.pkn"}, std::nullopt},
        NamesRow{"ANameWithFewerDigits", {"REPORT.pkn", "REPORT_2.pkn"}, std::nullopt},
        NamesRow{"NotAPieceName", {"REPORT.DOC"}, std::nullopt},
        NamesRow{"NoNameAtAll", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<NamesRow>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace porukano::testing
