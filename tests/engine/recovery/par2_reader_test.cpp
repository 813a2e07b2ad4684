// Recovery files made to stall or swamp the reader: each is read in one pass from its start to
// its end, and what it claims is taken only as far as a set of pieces can be so.

#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Stripes.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QtEndian>

#include <ostream>

namespace porukano::par2 {
namespace {

using testing::TestDrives;

constexpr qint64 kMiB = qint64(1) << 20;

// A set of `files` files of `length` bytes each (not their real hashes: only the reader is
// under test), and its packets as NAME.par2 holds them.
Description SetOf(int files, quint64 length, quint64 sliceSize) {
    Description set;
    set.SliceSize = sliceSize;
    for (int k = 1; k <= files; ++k) {
        InputFile file;
        file.Name = QByteArray::number(k) + "/REPORT.pkn";
        file.Length = length;
        file.Md5 = file.Md5Of16k = file.SliceMd5 = QByteArray(16, char(k));
        set.Files.push_back(file);
    }
    SortById(set.Files);
    return set;
}

QByteArray SlicePacket(const Description& set, quint32 exponent) {
    const QByteArray data = TestDrives::pattern(qint64(set.SliceSize), exponent + 1);
    RecoveryPacketHash hash(set.SetId(), exponent);
    hash.Add(data.constData(), data.size());
    return hash.RecoveryHead(set.SliceSize) + data;
}

// A packet header of `type` whose MD5 is wrong, claiming `length` bytes.
QByteArray DamagedHeader(const QByteArray& realPacket, quint64 length) {
    QByteArray header = realPacket.left(kPacketHeaderSize);
    qToLittleEndian(length, header.data() + 8);
    header[16] = char(header[16] ^ 0x55);
    return header;
}

struct Shape {
    const char* Name;
    // The bytes of the file, and what the reader is to find in it.
    QByteArray (*Make)();
    bool SetFound;
    std::size_t Slices;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.Name;
}

const Description kSet = SetOf(3, 40000, 40000);

// Damaged slice packets, each claiming the rest of the file, one after another before the set:
// a reader that starts again a byte on after each hashes to the end each time.
QByteArray DamagedPacketsBeforeTheSet() {
    const QByteArray slice = SlicePacket(kSet, 0);
    QByteArray file;
    const QByteArray tail = IndexBytes(kSet) + slice;
    const int damaged = 400;
    const qint64 size = damaged * (kPacketHeaderSize + 4) + tail.size() + 3 * kMiB;
    for (int i = 0; i < damaged; ++i) {
        file += DamagedHeader(slice, quint64(size - file.size()) / 4 * 4);
        file += QByteArray(4, 'x');
    }
    file += QByteArray(3 * kMiB, '\0');
    return file + tail;
}

// Headers that are not packets at all, a magic every 16 bytes, and the set after them.
QByteArray MagicEverywhere() {
    QByteArray junk;
    while (junk.size() < 2 * kMiB) {
        junk += QByteArray(kMagic, sizeof kMagic) + QByteArray(8, '\xff');
    }
    return junk + IndexBytes(kSet) + SlicePacket(kSet, 1);
}

// A small file claiming a slice of 16 TiB for files of a few bytes.
QByteArray SliceFarLargerThanItsFiles() {
    return IndexBytes(SetOf(3, 1812, quint64(16) << 40));
}

// Many files of a few bytes and a slice packet of each exponent for every one of them: a rebuild
// of all of them would solve for hundreds of slices.
QByteArray HundredsOfTinySlices() {
    const Description set = SetOf(300, 4, 4);
    QByteArray file = IndexBytes(set);
    for (quint32 e = 0; e < 300; ++e) {
        file += SlicePacket(set, e);
    }
    return file;
}

// A main packet naming one file twice.
QByteArray AFileNamedTwice() {
    Description set = SetOf(2, 40000, 40000);
    set.Files[1] = set.Files[0];
    return IndexBytes(set);
}

// Reads straight from the file, counting the bytes; from its `stopAt`th read on, a stop.
class CountedInput final : public Input {
  public:
    struct Stopped {};
    explicit CountedInput(int stopAt = 0) : stopAt_(stopAt) {}
    qint64 ReadAll(platform::File& file, char* buffer, qint64 n) override {
        if (++reads == stopAt_) {
            throw Stopped{};
        }
        const qint64 got = direct_.ReadAll(file, buffer, n);
        bytes += got;
        return got;
    }
    int reads = 0;
    qint64 bytes = 0;

  private:
    int stopAt_;
    DirectInput direct_;
};

class HostileFile : public ::testing::TestWithParam<Shape> {
  protected:
    TestDrives drives;
};

TEST_P(HostileFile, IsReadInOnePassAndTakenOnlyAsFarAsASetCanBe) {
    const Shape& shape = GetParam();
    const QByteArray bytes = shape.Make();
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.par2", bytes);
    CountedInput input;
    const FoundRecovery found = ReadRecoveryFiles({QStringLiteral("C:\\REPORT.par2")}, &input);
    EXPECT_EQ(input.bytes, bytes.size()) << "read once from its start to its end";
    EXPECT_EQ(found.Set.has_value(), shape.SetFound);
    EXPECT_EQ(found.Slices.size(), shape.Slices);
    if (shape.SetFound && found.Set->Files.size() == kSet.Files.size()) {
        EXPECT_EQ(*found.Set, kSet);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HostileFile,
    ::testing::Values(Shape{"DamagedPacketsBeforeTheSet", DamagedPacketsBeforeTheSet, true, 1},
                      Shape{"MagicEverywhere", MagicEverywhere, true, 1},
                      Shape{"SliceFarLargerThanItsFiles", SliceFarLargerThanItsFiles, false, 0},
                      Shape{"HundredsOfTinySlices", HundredsOfTinySlices, true, kMostSlices},
                      Shape{"AFileNamedTwice", AFileNamedTwice, false, 0}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.Name); });

// A stop the input throws while a file is read ends the read there.
TEST(HostileFileStop, AStopBetweenChunksEndsTheRead) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.par2", MagicEverywhere());
    CountedInput input(2);
    EXPECT_THROW(ReadRecoveryFiles({QStringLiteral("C:\\REPORT.par2")}, &input),
                 CountedInput::Stopped);
    EXPECT_EQ(input.reads, 2);
}

}  // namespace
}  // namespace porukano::par2
