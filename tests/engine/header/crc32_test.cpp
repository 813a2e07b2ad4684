// The CRC-32 of the integrity block: zlib's, whatever the run is cut into.

#include "engine/header/Crc32.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

using namespace porukano;
using porukano::testing::TestDrives;

namespace {

TEST(Crc32, IsTheIeeeCrcOfTheStandardCheckText) {
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(0, "a", 1), 0xE8B7BE43u);
    EXPECT_EQ(Crc32(0, "", 0), 0u);
    // No bytes, or a count below zero, leave the CRC as it was.
    EXPECT_EQ(Crc32(0xCBF43926u, "x", 0), 0xCBF43926u);
    EXPECT_EQ(Crc32(0xCBF43926u, "x", -1), 0xCBF43926u);
}

TEST(Crc32, ARunCutAnywhereOrCombinedGivesTheCrcOfTheWhole) {
    const QByteArray bytes = TestDrives::pattern(5000, 11);
    const quint32 whole = Crc32(0, bytes.constData(), bytes.size());
    for (const qsizetype cut : {0, 1, 511, 512, 513, 4999, 5000}) {
        const qsizetype rest = bytes.size() - cut;
        const quint32 first = Crc32(0, bytes.constData(), cut);
        EXPECT_EQ(Crc32(first, bytes.constData() + cut, rest), whole) << cut;
        EXPECT_EQ(Crc32Combine(first, Crc32(0, bytes.constData() + cut, rest), rest), whole) << cut;
    }
}

}  // namespace
