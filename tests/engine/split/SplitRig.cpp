#include "tests/engine/split/SplitRig.h"

#include "tests/support/OperationCall.h"

#include "engine/header/FileTime.h"
#include "platform/files/FileSystem.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QDateTime>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace fs = std::filesystem;

namespace porukano::testing {

namespace {
const QString kSourceDos = QStringLiteral("C:\\REPORT.DOC");
}

quint32 CrcOf(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

SplitTest::SplitTest() {
    ResetGlobals();
    SourcePath = QStringLiteral("C:\\");
    SourceFileName = QStringLiteral("REPORT.DOC");
    TargetPath = QStringLiteral("A:\\");
    TargetFileName = QStringLiteral("REPORT.pkn");
    TheExecForm().MessageLabel->setCaption(QString());
    user.statusProbe = [] { return TheExecForm().MessageLabel->caption(); };
    // Messages are acknowledged; every disk prompt must be scripted by the test.
    user.promptsMustBeScripted();
}

SplitTest::~SplitTest() {
    DestroyExecForm();
    DestroyBackupForm();
    ResetGlobals();
}

QByteArray SplitTest::MakeSource(qint64 size) {
    const QByteArray bytes = TestDrives::pattern(size, unsigned(size) + 7);
    const fs::path path = drives.cRoot() / "REPORT.DOC";
    TestDrives::writeHostFileOf1996(path, bytes);
    return bytes;
}

void SplitTest::AddDisks(std::initializer_list<qint64> capacities) {
    for (const qint64 capacity : capacities) {
        drives.a().addDisk(capacity);
    }
}

ScriptedUser::BoxHandler SplitTest::Insert(int index) {
    return [this, index](const QString&, int) {
        drives.a().insert(index);
        return int(platform::IdOk);
    };
}

void SplitTest::InsertInTurn(int disks) {
    for (int i = 0; i < disks; ++i) {
        user.then(Insert(i));
    }
}

void SplitTest::PressStop() {
    TheBackupForm().StopPush->setValue(true);
}

void SplitTest::Run() {
    // The Start handler has already run when the split is called: only its switch state.
    PressStart(1);
    ASSERT_FALSE(TheBackupForm().StopPush->value());
    const int descriptors = TestDrives::openDescriptors();
    RunSplit(run);
    ExpectIdle(descriptors);
}

std::optional<PieceOnDisk> SplitTest::PieceOn(int disk) {
    const fs::path path = drives.diskRoot(disk) / PieceRelative;
    if (!fs::exists(path)) {
        return std::nullopt;
    }
    PieceOnDisk piece;
    piece.bytes = TestDrives::readHostFile(path);
    HeaderBytes head{};
    std::memcpy(head.data(), piece.bytes.constData(),
                std::min<std::size_t>(head.size(), std::size_t(piece.bytes.size())));
    piece.header = DecodeHeader(head);
    if (piece.bytes.size() >= kHeaderSize) {
        piece.integrity = ReadIntegrity(head);
    }
    return piece;
}

QStringList SplitTest::Prompts() const {
    QStringList prompts;
    for (const auto& e : user.events()) {
        if (e.kind == UserEvent::Box && e.text.endsWith(QStringLiteral(" をセットしてください"))) {
            prompts << e.text;
        }
    }
    return prompts;
}

QString SplitTest::Prompt(int disk) {
    return QStringLiteral("ディスク #%1 をセットしてください").arg(disk);
}

void SplitTest::ExpectSet(const std::vector<int>& disks, const QByteArray& source) {
    QByteArray carried;
    QString stamp;
    const int blocks = int((source.size() + 511) / 512);
    for (std::size_t i = 0; i < disks.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "disk " << disks[i]);
        const auto piece = PieceOn(disks[i]);
        ASSERT_TRUE(piece.has_value());
        const PieceHeader& h = piece->header;
        const bool last = i + 1 == disks.size();
        EXPECT_EQ(h.FileName, QStringLiteral("REPORT.DOC"));
        EXPECT_EQ(h.TotalSize, source.size());
        EXPECT_EQ(FormatDateTimeOf(h.FileTime), QStringLiteral("96/03/07    09:05:02"));
        EXPECT_EQ(h.FileAttributes, platform::FileAttributes(kSourceDos));
        EXPECT_EQ(h.PieceNumber, int(i) + 1);
        EXPECT_EQ(h.FirstBlock, carried.size() / 512 + 1);
        EXPECT_GE(h.LastBlock, h.FirstBlock);
        EXPECT_EQ(h.LastPiece, last ? 1 : 0);
        if (i == 0) {
            stamp = h.SplitStamp;
            EXPECT_FALSE(stamp.isEmpty());
        }
        EXPECT_EQ(h.SplitStamp, stamp);
        const qint64 from = qint64(h.FirstBlock - 1) * 512;
        const qint64 length = std::min<qint64>(qint64(h.LastBlock) * 512, source.size()) - from;
        ASSERT_GE(piece->bytes.size(), kHeaderSize + length);
        if (last) {
            EXPECT_EQ(h.LastBlock, blocks);
            EXPECT_EQ(piece->bytes.size(), kHeaderSize + length);
        }
        const QByteArray data = piece->bytes.mid(kHeaderSize, length);
        ASSERT_TRUE(piece->integrity.has_value()) << "a finished piece without its check";
        EXPECT_EQ(piece->integrity->DataCrc, CrcOf(data));
        EXPECT_EQ(piece->integrity->FileCrc, last ? CrcOf(source) : 0u);
        carried += data;
    }
    EXPECT_TRUE(carried == source) << "the pieces carry " << carried.size() << " bytes of "
                                   << source.size() << ", or different ones";
}

void SplitTest::ExpectFinishedPiece(int disk, int number, int first, int last,
                                    const QByteArray& source) {
    SCOPED_TRACE(::testing::Message() << "disk " << disk);
    const auto piece = PieceOn(disk);
    ASSERT_TRUE(piece.has_value());
    EXPECT_EQ(piece->header.PieceNumber, number);
    EXPECT_EQ(piece->header.FirstBlock, first);
    EXPECT_EQ(piece->header.LastBlock, last);
    EXPECT_EQ(piece->header.LastPiece, 0);
    const qint64 length = qint64(last - first + 1) * 512;
    EXPECT_TRUE(piece->bytes.mid(kHeaderSize, length) == source.mid((first - 1) * 512, length));
    ASSERT_TRUE(piece->integrity.has_value()) << "a finished piece without its check";
    EXPECT_EQ(piece->integrity->DataCrc, CrcOf(source.mid((first - 1) * 512, length)));
    EXPECT_EQ(piece->integrity->FileCrc, 0u);
}

void SplitTest::ExpectNoFinishedPiece(int disk) {
    SCOPED_TRACE(::testing::Message() << "disk " << disk);
    const auto piece = PieceOn(disk);
    if (piece.has_value()) {
        EXPECT_EQ(piece->header.LastBlock, 0);
        EXPECT_EQ(piece->header.LastPiece, 0);
        EXPECT_FALSE(piece->integrity.has_value()) << "an unfinished piece carries a check";
    }
}

}  // namespace porukano::testing
