#include "tests/engine/assemble/AssembleRig.h"

#include "tests/support/OperationCall.h"

#include "engine/header/Crc32.h"
#include "engine/header/FileTime.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QDateTime>
#include <QFile>

namespace fs = std::filesystem;

namespace porukano::testing {

namespace {

const QString kStamp = QStringLiteral("STAMP-1");

void SetAssembleValues() {
    SourcePath = QStringLiteral("A:\\");
    SourceFileName = QStringLiteral("REPORT.pkn");
    TargetPath = QStringLiteral("C:\\OUT\\");
    TargetFileName = QStringLiteral("REPORT.DOC");
}

}  // namespace

AssembleTest::AssembleTest() {
    ResetGlobals();
    SetAssembleValues();
    fs::create_directories(OutDir());
    TheExecForm().MessageLabel->setCaption(QString());
    user.statusProbe = [] { return TheExecForm().MessageLabel->caption(); };
    // Messages are acknowledged; every disk prompt must be scripted by the test.
    user.promptsMustBeScripted();
}

AssembleTest::~AssembleTest() {
    DestroyExecForm();
    DestroyBackupForm();
    ResetGlobals();
}

QByteArray AssembleTest::SplitOnto(qint64 size, const std::vector<qint64>& capacities) {
    const QByteArray bytes = TestDrives::pattern(size, unsigned(size) + 11);
    const fs::path path = drives.cRoot() / "REPORT.DOC";
    TestDrives::writeHostFileOf1996(path, bytes);
    {
        ScriptedUser splitter;
        splitter.setFallback([](const QString&, int) { return int(platform::IdOk); });
        for (const qint64 capacity : capacities) {
            const int index = drives.a().addDisk(capacity);
            splitter.then([this, index](const QString&, int) {
                drives.a().insert(index);
                return int(platform::IdOk);
            });
        }
        SourcePath = QStringLiteral("C:\\");
        SourceFileName = QStringLiteral("REPORT.DOC");
        TargetPath = QStringLiteral("A:\\");
        TargetFileName = QStringLiteral("REPORT.pkn");
        PressStart(1);
        RunSplit();
        EXPECT_TRUE(splitter.boxTexts().endsWith(QStringLiteral("ファイルの分割を終了しました")))
            << splitter.boxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(splitter.scriptExhausted()) << "the split used fewer disks than given";
    }
    platform::SetUser(&user);
    fs::remove(path);
    drives.a().eject();
    SetAssembleValues();
    return bytes;
}

PieceHeader AssembleTest::Header(int number, int first, int last, bool lastPiece, qint32 total) {
    PieceHeader h;
    h.FileName = QStringLiteral("REPORT.DOC");
    h.TotalSize = total;
    h.FileTime = FileTimeText(QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2)));
    h.FileAttributes = 0x20;
    h.PieceNumber = qint16(number);
    h.SplitStamp = kStamp;
    h.FirstBlock = first;
    h.LastBlock = last;
    h.LastPiece = lastPiece ? 1 : 0;
    return h;
}

int AssembleTest::AddPiece(const PieceHeader& header, const QByteArray& data) {
    const int index = drives.a().addDisk(1 << 30);
    const HeaderBytes head = EncodeHeader(header);
    TestDrives::writeHostFile(drives.diskRoot(index) / "REPORT.pkn",
                              QByteArray(head.data(), kHeaderSize) + data);
    return index;
}

std::vector<int> AssembleTest::AddSet(const QByteArray& source,
                                      const std::vector<int>& blocksPerPiece) {
    return AddPieces(source, blocksPerPiece, false);
}

std::vector<int> AssembleTest::AddCheckedSet(const QByteArray& source,
                                             const std::vector<int>& blocksPerPiece) {
    return AddPieces(source, blocksPerPiece, true);
}

std::vector<int> AssembleTest::AddPieces(const QByteArray& source,
                                         const std::vector<int>& blocksPerPiece, bool checked) {
    std::vector<int> disks;
    int first = 1;
    for (std::size_t i = 0; i < blocksPerPiece.size(); ++i) {
        const int last = first + blocksPerPiece[i] - 1;
        const bool lastPiece = i + 1 == blocksPerPiece.size();
        const QByteArray data = source.mid(qint64(first - 1) * 512, qint64(last - first + 1) * 512);
        PieceHeader header = Header(int(i) + 1, first, last, lastPiece, qint32(source.size()));
        if (checked) {
            SetIntegrity(header, Crc32(0, data.constData(), data.size()),
                         lastPiece ? Crc32(0, source.constData(), source.size()) : 0);
        }
        disks.push_back(AddPiece(header, data));
        first = last + 1;
    }
    return disks;
}

ScriptedUser::BoxHandler AssembleTest::Insert(int index) {
    return [this, index](const QString&, int) {
        drives.a().insert(index);
        return int(platform::IdOk);
    };
}

void AssembleTest::InsertInTurn(const std::vector<int>& disks) {
    for (const int disk : disks) {
        user.then(Insert(disk));
    }
}

void AssembleTest::PressStop() {
    TheBackupForm().StopPush->setValue(true);
}

void AssembleTest::Run() {
    PressStart(2);
    ASSERT_FALSE(TheBackupForm().StopPush->value());
    TheExecForm().show();
    TheExecForm().hide();
    const int descriptors = TestDrives::openDescriptors();
    RunAssemble(run, Chosen);
    ExpectIdle(descriptors);
}

fs::path AssembleTest::OutDir() const {
    return drives.cRoot() / "OUT";
}

fs::path AssembleTest::RebuiltPath() const {
    return OutDir() / "REPORT.DOC";
}

QByteArray AssembleTest::Rebuilt() const {
    return TestDrives::readHostFile(RebuiltPath());
}

fs::path AssembleTest::PartialPath() const {
    return OutDir() / "~REPORT.DOC.pkn-part";
}

namespace {
const QByteArray kOlder("an older REPORT.DOC, to be kept");
}

QByteArray AssembleTest::OlderContents() {
    return kOlder;
}

void AssembleTest::WriteOlderFile() {
    TestDrives::writeHostFile(RebuiltPath(), kOlder);
}

void AssembleTest::ExpectOnlyTheOlderFile() const {
    EXPECT_TRUE(Rebuilt() == kOlder) << "the older file holds " << Rebuilt().size() << " bytes";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(OutDir())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"REPORT.DOC"});
}

std::vector<fs::path> AssembleTest::FilesBesidesPieces() const {
    std::vector<fs::path> found;
    const fs::path top = drives.cRoot().parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_regular_file() && entry.path().filename() != "REPORT.pkn") {
            found.push_back(entry.path());
        }
    }
    return found;
}

QString AssembleTest::Prompt(int disk) {
    return QStringLiteral("ディスク #%1 をセットしてください").arg(disk);
}

QStringList AssembleTest::Prompts() const {
    QStringList prompts;
    for (const auto& e : user.events()) {
        if (e.kind == UserEvent::Box && e.text.endsWith(QStringLiteral(" をセットしてください"))) {
            prompts << e.text.section(QLatin1Char('\n'), -1);
        }
    }
    return prompts;
}

QStringList AssembleTest::Refusals() const {
    QStringList reasons;
    for (const auto& e : user.events()) {
        if (e.kind == UserEvent::Box && e.text.endsWith(QStringLiteral(" をセットしてください")) &&
            e.text.contains(QLatin1Char('\n'))) {
            reasons << e.text.section(QLatin1Char('\n'), 0, -2);
        }
    }
    return reasons;
}

void AssembleTest::ExpectFailureMessage(const QString& text) const {
    user.expectFailureMessage(text);
}

}  // namespace porukano::testing
