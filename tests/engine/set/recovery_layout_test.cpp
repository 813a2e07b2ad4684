// Where each piece of a set lies in the file, read from the recovery data's description alone:
// the rebuild's layout, with no disk touched.

#include "engine/run/RecoveryLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

namespace porukano::testing {
namespace {

// One file of a description: its name and its length, header included.
using Described = std::pair<QByteArray, quint64>;

par2::Description DescriptionOf(const std::vector<Described>& files) {
    par2::Description set;
    set.SliceSize = 4096;
    for (const auto& [name, length] : files) {
        par2::InputFile file;
        file.Name = name;
        file.Length = length;
        set.Files.push_back(file);
    }
    return set;
}

struct LayoutRow {
    const char* Name;
    std::vector<Described> Files;
    // By disk: the description's file that is the piece, its first block, its bytes of the file.
    std::optional<std::map<qint16, std::tuple<int, qint32, qint64>>> Places;
    qint64 FileSize = 0;
};

void PrintTo(const LayoutRow& row, std::ostream* out) {
    *out << row.Name;
}

class Layout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(Layout, PlacesEachPieceByItsDiskOrIsNoSetOfOurs) {
    const LayoutRow& row = GetParam();
    const std::optional<SetLayout> layout = LayoutOf(DescriptionOf(row.Files));
    ASSERT_EQ(layout.has_value(), row.Places.has_value());
    if (!layout) {
        return;
    }
    std::map<qint16, std::tuple<int, qint32, qint64>> places;
    for (const auto& [disk, place] : layout->Places) {
        places[disk] = {place.Slice, place.FirstBlock, place.Bytes};
    }
    EXPECT_EQ(places, *row.Places);
    EXPECT_EQ(layout->FileSize, row.FileSize);
}

using Places = std::map<qint16, std::tuple<int, qint32, qint64>>;

INSTANTIATE_TEST_SUITE_P(
    Rows, Layout,
    ::testing::Values(
        // Two whole pieces of 2 blocks, then one of 100 bytes: blocks 1-2, 3-4, 5.
        LayoutRow{"FoldersPerDisk",
                  {{"1/R.pkn", 512 + 1024}, {"2/R.pkn", 512 + 1024}, {"3/R.pkn", 512 + 100}},
                  Places{{1, {0, 1, 1024}}, {2, {1, 3, 1024}}, {3, {2, 5, 100}}},
                  2148},
        LayoutRow{"PiecesBesideEachOther",
                  {{"R.pkn", 512 + 1536}, {"R_00002.pkn", 512 + 1}},
                  Places{{1, {0, 1, 1536}}, {2, {1, 4, 1}}},
                  1537},
        // The description lists its files by their ids: the blocks still follow the disks.
        LayoutRow{"FilesInAnotherOrderThanTheirDisks",
                  {{"2/R.pkn", 512 + 600}, {"1/R.pkn", 512 + 1024}},
                  Places{{1, {1, 1, 1024}}, {2, {0, 3, 600}}},
                  1624},
        LayoutRow{
            "APieceOfAHeaderAlone", {{"1/R.pkn", 512 + 1024}, {"2/R.pkn", 512}}, std::nullopt},
        LayoutRow{
            "ADiskMissingAmongTheNames", {{"1/R.pkn", 1024}, {"3/R.pkn", 1024}}, std::nullopt},
        LayoutRow{"FilesOfAnotherProgram", {{"a.bin", 4096}, {"b.bin", 4096}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace porukano::testing
