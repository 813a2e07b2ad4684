// Which given file is which slice of a set: each given file read once at most, whatever the number
// of files in the set, and a claim of a slice far larger than anything given costing nothing.

#include "engine/par2/Par2Stripes.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>

namespace porukano::par2 {
namespace {

using testing::TestDrives;

// A set of files in memory, described as a split describes its pieces.
struct MemorySet {
    std::vector<QByteArray> Files;
    Description Set;

    explicit MemorySet(const std::vector<qint64>& sizes) {
        std::vector<InputName> names;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            Files.push_back(TestDrives::pattern(sizes[i], unsigned(i) + 3));
            names.push_back(
                {QByteArray::number(qulonglong(i + 1)) + "/REPORT.pkn", quint64(sizes[i])});
        }
        Set = Encode(names, {}, ReaderOf(Files), [](int, qint64, const char*, qint64) {});
    }
    // The file of the set named "k/REPORT.pkn".
    const QByteArray& Piece(int k) const { return Files[std::size_t(k - 1)]; }
    int SliceOf(int k) const { return SliceIndexOf(Set, QByteArray::number(k) + "/REPORT.pkn"); }

    static InputReader ReaderOf(const std::vector<QByteArray>& files) {
        return [&files](int index, qint64 offset, char* into, qint64 n) {
            const QByteArray& file = files[std::size_t(index)];
            const qint64 inside = std::clamp<qint64>(file.size() - offset, 0, n);
            std::memcpy(into, file.constData() + offset, std::size_t(inside));
            std::memset(into + inside, 0, std::size_t(n - inside));
        };
    }
};

// What IdentifyInputs reads of each input, counted.
struct Counted {
    std::vector<QByteArray> Given;
    std::map<int, qint64> BytesRead;

    std::vector<int> Identify(const Description& set, quint64 backed = 0) {
        std::vector<quint64> lengths;
        for (const QByteArray& file : Given) {
            lengths.push_back(quint64(file.size()));
        }
        const InputReader inner = MemorySet::ReaderOf(Given);
        return IdentifyInputs(
            set, lengths,
            [&](int index, qint64 offset, char* into, qint64 n) {
                BytesRead[index] += n;
                inner(index, offset, into, n);
            },
            backed);
    }
};

enum class Given { Intact, ByteChanged, Cut, Twice, SameLengthOtherBytes };

struct Row {
    const char* Name;
    std::vector<qint64> Sizes;
    Given How;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.Name;
}

class Identify : public ::testing::TestWithParam<Row> {};

// Piece 2 given as the row says, the others intact: each is taken for its own slice and nothing
// else, and no input is read more than once.
TEST_P(Identify, TakesEachFileForItsSliceReadingItOnceAtMost) {
    const Row& row = GetParam();
    const MemorySet set(row.Sizes);
    Counted given;
    for (std::size_t k = 1; k <= row.Sizes.size(); ++k) {
        given.Given.push_back(set.Piece(int(k)));
    }
    QByteArray& second = given.Given[1];
    switch (row.How) {
        case Given::Intact:
            break;
        case Given::ByteChanged:
            second[second.size() - 7] = char(second[second.size() - 7] ^ 1);
            break;
        case Given::Cut:
            second.chop(4);
            break;
        case Given::Twice:
            given.Given.push_back(second);
            break;
        case Given::SameLengthOtherBytes:
            second = TestDrives::pattern(second.size(), 99);
            break;
    }
    const std::vector<int> identified = given.Identify(set.Set);

    ASSERT_EQ(identified.size(), given.Given.size());
    for (std::size_t i = 0; i < row.Sizes.size(); ++i) {
        const bool secondLost = i == 1 && row.How != Given::Intact && row.How != Given::Twice;
        EXPECT_EQ(identified[i], secondLost ? -1 : set.SliceOf(int(i) + 1)) << "piece " << i + 1;
    }
    if (row.How == Given::Twice) {
        EXPECT_EQ(identified.back(), -1) << "a slice is taken by one input only";
    }
    qint64 total = 0;
    for (std::size_t i = 0; i < given.Given.size(); ++i) {
        const qint64 read = given.BytesRead[int(i)];
        EXPECT_LE(read, given.Given[i].size()) << "input " << i;
        total += read;
    }
    if (row.How == Given::Cut) {
        // No file of the set is that long: nothing of it is read.
        EXPECT_EQ(given.BytesRead[1], 0);
    }
    if (row.How == Given::SameLengthOtherBytes) {
        // Its first part already tells it is none of the set's: it is not read to its end.
        EXPECT_LT(given.BytesRead[1], second.size());
    }
    EXPECT_LE(total, [&] {
        qint64 sum = 0;
        for (const QByteArray& file : given.Given) {
            sum += file.size();
        }
        return sum;
    }());
}

const std::vector<qint64> kFour = {3 * kStripeSize + 10, 3 * kStripeSize + 10, 3 * kStripeSize + 10,
                                   20001};

INSTANTIATE_TEST_SUITE_P(
    Pieces, Identify,
    ::testing::Values(Row{"Intact", kFour, Given::Intact},
                      Row{"AByteChanged", kFour, Given::ByteChanged}, Row{"Cut", kFour, Given::Cut},
                      Row{"GivenTwice", kFour, Given::Twice},
                      Row{"SameLengthOtherBytes", kFour, Given::SameLengthOtherBytes}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.Name); });

// Two hundred pieces of one length, as a split cuts them: all of them are read once, so the
// bytes read are the set's bytes, not a multiple of them.
TEST(IdentifyMany, ReadsTheBytesOfTheSetOnceWhateverTheNumberOfPieces) {
    const MemorySet set(std::vector<qint64>(200, 20000));
    Counted given;
    for (int k = 1; k <= 200; ++k) {
        given.Given.push_back(set.Piece(k));
    }
    std::swap(given.Given[0], given.Given[150]);  // given in another order than the set's
    const std::vector<int> identified = given.Identify(set.Set);
    EXPECT_EQ(identified[0], set.SliceOf(151));
    EXPECT_EQ(identified[150], set.SliceOf(1));
    qint64 total = 0;
    for (const auto& [input, read] : given.BytesRead) {
        total += read;
    }
    EXPECT_EQ(total, 200 * 20000);
}

// A description claiming a slice of 1 TiB whose file is as long as a piece given and starts as
// it does: hashing its padding would take hours; it is not taken, without a byte read, unless
// the recovery slices in hand are that large.
TEST(IdentifyMany, AClaimOfASliceFarLargerThanTheBytesGivenCostsNothing) {
    const MemorySet set(std::vector<qint64>{5000, 5000});
    Description claimed = set.Set;
    claimed.SliceSize = quint64(1) << 40;
    Counted given;
    given.Given = {set.Piece(1)};
    const std::vector<int> identified = given.Identify(claimed);
    EXPECT_EQ(identified, std::vector<int>{-1});
    EXPECT_EQ(given.BytesRead[0], 0);

    // The padding of the last piece of a real set is within the bytes given: it is taken.
    const MemorySet real(std::vector<qint64>{9000, 9000, 1000});
    Counted last;
    last.Given = {real.Piece(3)};
    EXPECT_EQ(last.Identify(real.Set, 9000), std::vector<int>{real.SliceOf(3)});
}

}  // namespace
}  // namespace porukano::par2
