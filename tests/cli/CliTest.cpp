#include "tests/cli/CliTest.h"

#include "tests/support/TestDrives.h"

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
    change(header);
    const HeaderBytes bytes = EncodeHeader(header);
    QFile file(Arg(piece));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes.data(), kHeaderSize), kHeaderSize);
}

std::string Said(const PknResult& result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "stderr:\n" + Visible(result.err).toStdString();
}

}  // namespace porukano::testing
