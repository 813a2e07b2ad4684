#include "tests/cli/CliTest.h"

#include "tests/support/TestDrives.h"

#include "engine/header/Crc32.h"

#include <QFile>

#include <algorithm>

namespace fs = std::filesystem;

namespace porukano::testing {

PknResult CliTest::Pkn(const QStringList& arguments, const QByteArray& input) const {
    return PknProcess::Run(arguments, input, InDir());
}

std::vector<fs::path> CliTest::CutBySize(const QString& source, const QString& size,
                                         const QString& folder) {
    fs::create_directories(Dir() / folder.toStdString());
    const PknResult cut =
        Pkn({QStringLiteral("split"), source, folder, QStringLiteral("--size"), size});
    EXPECT_EQ(cut.exitCode, 0) << Said(cut);
    const QString base = source.left(source.indexOf(QLatin1Char('.'))) + QStringLiteral(".pkn");
    std::vector<fs::path> pieces;
    for (int disk = 1; fs::exists(Dir() / folder.toStdString() / std::to_string(disk)); ++disk) {
        pieces.push_back(Dir() / folder.toStdString() / std::to_string(disk) / base.toStdString());
    }
    return pieces;
}

QStringList CliTest::Listing(const fs::path& dir) {
    QStringList names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names << QString::fromStdString(fs::relative(entry.path(), dir).string());
    }
    names.sort();
    return names;
}

void CliTest::Write(const fs::path& path, const QByteArray& bytes) {
    TestDrives::writeHostFile(path, bytes);
}

QByteArray CliTest::Read(const fs::path& path) {
    return TestDrives::readHostFile(path);
}

PieceHeader CliTest::HeaderOf(const fs::path& piece) {
    const QByteArray bytes = Read(piece);
    HeaderBytes header{};
    EXPECT_GE(bytes.size(), kHeaderSize) << piece;
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), kHeaderSize), header.begin());
    return DecodeHeader(header);
}

void CliTest::Patch(const fs::path& piece, const std::function<void(PieceHeader&)>& change) {
    PieceHeader header = HeaderOf(piece);
    HeaderBytes before{};
    const QByteArray raw = Read(piece);
    std::copy_n(raw.constData(), std::min<qsizetype>(raw.size(), kHeaderSize), before.begin());
    const auto reserved = header.Reserved;
    change(header);
    // A header that says otherwise, as a writer would have sealed it; not a damaged one. A
    // change of the reserved bytes themselves stays as it was made.
    if (const std::optional<Integrity> block = ReadIntegrity(before);
        block && header.Reserved == reserved) {
        SetIntegrity(header, *block);
    }
    const HeaderBytes bytes = EncodeHeader(header);
    QFile file(Arg(piece));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes.data(), kHeaderSize), kHeaderSize);
}

void CliTest::Seal(const std::vector<fs::path>& pieces, quint32 fileCrcXor) {
    quint32 fileCrc = 0;
    for (const fs::path& piece : pieces) {
        PieceHeader header = HeaderOf(piece);
        const qint64 length = header.LastPiece > 0
                                  ? header.TotalSize - qint64(header.FirstBlock - 1) * BlockSize
                                  : qint64(header.LastBlock - header.FirstBlock + 1) * BlockSize;
        const QByteArray data = Read(piece).mid(kHeaderSize, length);
        const quint32 dataCrc = Crc32(0, data.constData(), data.size());
        fileCrc = Crc32(fileCrc, data.constData(), data.size());
        SetIntegrity(header, dataCrc, header.LastPiece > 0 ? fileCrc ^ fileCrcXor : 0);
        const HeaderBytes bytes = EncodeHeader(header);
        QFile file(Arg(piece));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes.data(), kHeaderSize), kHeaderSize);
    }
}

QString CliTest::SoundIntegrity(const fs::path& piece) {
    const QByteArray bytes = Read(piece);
    HeaderBytes header{};
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), kHeaderSize), header.begin());
    return ReadIntegrity(header) ? QStringLiteral("あり、正常") : QStringLiteral("なし");
}

void CliTest::Damage(const fs::path& piece, qint64 dataOffset) {
    QFile file(Arg(piece));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(kHeaderSize + dataOffset));
    char byte = 0;
    ASSERT_TRUE(file.getChar(&byte));
    ASSERT_TRUE(file.seek(kHeaderSize + dataOffset));
    ASSERT_TRUE(file.putChar(char(byte ^ 0x5A)));
}

std::string Said(const PknResult& result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "stderr:\n" + Visible(result.err).toStdString();
}

}  // namespace porukano::testing
