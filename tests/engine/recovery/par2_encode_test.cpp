// The passes of a split's recovery disks: each reads every byte of the source's pieces once, the
// first hashes each piece once (its file's MD5 and its padded slice's from one pass), and the
// later ones reuse those hashes and only make their recovery slice.

#include "engine/par2/Par2Stripes.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>

#include <cstring>
#include <map>

namespace porukano::par2 {
namespace {

using testing::TestDrives;

struct Pieces {
    std::vector<QByteArray> Bytes;
    std::vector<InputName> Names;
    // The bytes of each input read from its file (not its padding), counted.
    std::map<int, qint64> Read;

    explicit Pieces(const std::vector<qint64>& sizes) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            Bytes.push_back(TestDrives::pattern(sizes[i], unsigned(i) + 11));
            Names.push_back(
                {QByteArray::number(qulonglong(i + 1)) + "/REPORT.pkn", quint64(sizes[i])});
        }
    }
    InputReader Reader() {
        return [this](int index, qint64 offset, char* into, qint64 n) {
            const QByteArray& file = Bytes[std::size_t(index)];
            const qint64 inside = std::clamp<qint64>(file.size() - offset, 0, n);
            Read[index] += inside;
            std::memcpy(into, file.constData() + offset, std::size_t(inside));
            std::memset(into + inside, 0, std::size_t(n - inside));
        };
    }
    qint64 ReadInAll() const {
        qint64 sum = 0;
        for (const auto& [index, n] : Read) {
            sum += n;
        }
        return sum;
    }
    qint64 Total() const {
        qint64 sum = 0;
        for (const QByteArray& bytes : Bytes) {
            sum += bytes.size();
        }
        return sum;
    }
};

// Each output's bytes, as the sink gets them.
struct Slices {
    std::map<int, QByteArray> Of;
    StripeSink Sink() {
        return [this](int output, qint64 offset, const char* data, qint64 n) {
            QByteArray& slice = Of[output];
            EXPECT_EQ(slice.size(), offset);
            slice.append(data, n);
        };
    }
};

QByteArray Md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

TEST(EncodePasses, EachReadsEveryByteOnceAndTheLaterOnesReuseTheHashes) {
    Pieces pieces({3 * kStripeSize + 10, 3 * kStripeSize + 10, 20001});

    Slices first;
    const Description set = Encode(pieces.Names, {0}, pieces.Reader(), first.Sink());
    EXPECT_EQ(pieces.ReadInAll(), pieces.Total()) << "the first pass";
    EXPECT_EQ(EncodeReads(pieces.Names, false), qint64(set.SliceSize) * 3);

    // One MD5 per piece gives both the file's and the padded slice's.
    for (const InputFile& file : set.Files) {
        const int index = file.Name.left(1).toInt() - 1;
        const QByteArray& bytes = pieces.Bytes[std::size_t(index)];
        EXPECT_EQ(file.Md5, Md5(bytes)) << file.Name.toStdString();
        EXPECT_EQ(file.SliceMd5,
                  Md5(bytes + QByteArray(qsizetype(set.SliceSize) - bytes.size(), 0)))
            << file.Name.toStdString();
    }

    pieces.Read.clear();
    Slices second;
    const Description again = Encode(pieces.Names, {1}, pieces.Reader(), second.Sink(), &set);
    EXPECT_EQ(pieces.ReadInAll(), pieces.Total()) << "the second pass";
    EXPECT_EQ(again, set);

    // The slices are those of one pass making both.
    Slices both;
    Encode(pieces.Names, {0, 1}, pieces.Reader(), both.Sink());
    EXPECT_TRUE(first.Of[0] == both.Of[0]);
    EXPECT_TRUE(second.Of[0] == both.Of[1]);
}

// Past 512 pieces the first 16 KiB of each are read again with the first stripe rather than
// kept, so that memory stays a few MiB beside the stripes; the slices are the same.
TEST(EncodePasses, ALargeSetReadsTheFirstPartsPastTheKeptOnesAgain) {
    Pieces pieces(std::vector<qint64>(600, 20000));
    Slices slices;
    const Description set = Encode(pieces.Names, {0}, pieces.Reader(), slices.Sink());
    EXPECT_EQ(pieces.ReadInAll(), pieces.Total() + (600 - 512) * 16384);
    EXPECT_EQ(EncodeReads(pieces.Names, false), pieces.ReadInAll());
    pieces.Read.clear();
    Slices again;
    Encode(pieces.Names, {0}, pieces.Reader(), again.Sink(), &set);
    EXPECT_EQ(pieces.ReadInAll(), pieces.Total());
    EXPECT_TRUE(slices.Of[0] == again.Of[0]);
}

}  // namespace
}  // namespace porukano::par2
