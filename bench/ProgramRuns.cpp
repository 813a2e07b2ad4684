#include "bench/ProgramRuns.h"

#include "app/Startup.h"
#include "platform/User.h"
#include "platform/files/DriveTable.h"
#include "tests/support/OperationCall.h"
#include "tests/support/ScriptedUser.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace fs = std::filesystem;

namespace porukano::bench {

namespace {

const QString kDataName = QStringLiteral("DATA.BIN");
const QString kPieceName = QStringLiteral("DATA.pkn");

using Clock = std::chrono::steady_clock;

// The user of a benchmark run answers OK to everything, at once.
struct OkUser {
    explicit OkUser(YieldKind yield) {
        user.processRealEvents = false;
        if (yield == YieldKind::Program) {
            user.onYield = [this] { desktop.doEvents(); };
        }
        user.setFallback([](const QString&, int) { return int(platform::IdOk); });
    }
    platform::DesktopUser desktop;
    testing::ScriptedUser user;
};

OperationRun Timed(YieldKind yield, Drawing drawing, void (*operation)()) {
    OkUser ok(yield);
    auto& form = TheExecForm();
    const bool drawn = drawing == Drawing::Progress;
    form.ProcessLabel->setUpdatesEnabled(drawn);
    form.ProcessShape->setUpdatesEnabled(drawn);
    const int labels = form.LabelChanges;
    const int widths = form.WidthChanges;
    Meter meter;
    const CallTimes callsBefore = ReadCallTimes();
    meter.start();
    operation();
    OperationRun run;
    run.sample = meter.stop();
    run.calls = ReadCallTimes() - callsBefore;
    form.ProcessLabel->setUpdatesEnabled(true);
    form.ProcessShape->setUpdatesEnabled(true);
    run.labelChanges = form.LabelChanges - labels;
    run.widthChanges = form.WidthChanges - widths;
    run.boxes = ok.user.boxTexts();
    run.yields = ok.user.yields();
    return run;
}

void SetUpSplit() {
    SourcePath = QStringLiteral("C:\\SRC\\");
    SourceFileName = kDataName;
    TargetPath = QStringLiteral("C:\\PIECES\\");
    TargetFileName = kPieceName;
    testing::PressStart(1);
}

void SetUpAssemble() {
    SourcePath = QStringLiteral("C:\\PIECES\\");
    SourceFileName = kPieceName;
    TargetPath = QStringLiteral("C:\\OUT\\");
    TargetFileName = kDataName;
    testing::PressStart(2);
}

}  // namespace

BenchDrive::BenchDrive(const fs::path& root) : root_(root), oldCwd_(fs::current_path()) {
    for (const char* dir : {"SRC", "PIECES", "OUT", "COPY"}) {
        fs::create_directories(root_ / dir);
    }
    auto& table = platform::DriveTable::instance();
    table.clear();
    table.addDrive({QChar('C'),
                    platform::DriveKind::Fixed,
                    QString::fromStdString(root_.string()),
                    QStringLiteral("\\"),
                    {}});
    // The drive that holds the working directory is the current drive.
    fs::current_path(root_);
}

BenchDrive::~BenchDrive() {
    std::error_code ec;
    fs::current_path(oldCwd_, ec);
}

fs::path BenchDrive::source() const {
    return root_ / "SRC" / kDataName.toStdString();
}
fs::path BenchDrive::piece() const {
    return root_ / "PIECES" / kPieceName.toStdString();
}
fs::path BenchDrive::rebuilt() const {
    return root_ / "OUT" / kDataName.toStdString();
}
fs::path BenchDrive::copy() const {
    return root_ / "COPY" / "copy.bin";
}

void BenchDrive::clearOutputs() const {
    std::error_code ec;
    fs::remove(rebuilt(), ec);
    fs::remove(copy(), ec);
}

void BenchDrive::clearPiece() const {
    std::error_code ec;
    fs::remove(piece(), ec);
}

OperationRun TimeSplit(YieldKind yield, Drawing drawing) {
    SetUpSplit();
    return Timed(yield, drawing, [] { RunSplit(); });
}

OperationRun TimeAssemble(YieldKind yield, Drawing drawing) {
    SetUpAssemble();
    return Timed(yield, drawing, [] { RunAssemble(); });
}

namespace {

// The windows as the front end, counting the blocks they are shown.
class CountingFrontEnd : public WindowFrontEnd {
  public:
    void ShowProgress(qint64 blocks, qint64 total) override {
        ++updates;
        lastBlock = blocks;
        WindowFrontEnd::ShowProgress(blocks, total);
    }
    qint64 updates = 0;
    qint64 lastBlock = 0;
};

}  // namespace

StopRun StopDuringSplit(const BenchDrive& drive, double afterSeconds) {
    SetUpSplit();
    OkUser ok(YieldKind::Program);
    CountingFrontEnd frontEnd;
    StopRun result;
    Clock::time_point pressed;
    qint64 yieldsAtPress = -1;
    qint64 updatesAtPress = -1;
    // A user's click arrives as an event while the split runs, not at a block of our choosing.
    QTimer press;
    press.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [&] {
        yieldsAtPress = ok.user.yields();
        updatesAtPress = frontEnd.updates;
        result.blockAtPress = frontEnd.lastBlock;
        pressed = Clock::now();
        TheExecForm().StopCommand->click();
        result.pressHandledMs =
            std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    });
    press.start(std::chrono::milliseconds(qint64(afterSeconds * 1000)));
    ok.user.setFallback([&](const QString& text, int) {
        if (text.contains(QStringLiteral("中断しました")) && yieldsAtPress >= 0) {
            result.pressToEndMs =
                std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
            result.yieldsAfterPress = ok.user.yields() - yieldsAtPress;
            result.blocksAfterPress = frontEnd.updates - updatesAtPress;
        }
        return int(platform::IdOk);
    });
    RunSplit(frontEnd);
    result.boxes = ok.user.boxTexts();
    result.pieceLeft = fs::exists(drive.piece());

    // The piece held the header and at least the blocks shown before the press.
    if (result.blockAtPress > 0) {
        std::FILE* alike = std::fopen(drive.copy().c_str(), "wb");
        if (alike != nullptr) {
            std::vector<char> chunk(1 << 20, '\x5a');
            for (qint64 left = 512 * (result.blockAtPress + 1); left > 0;
                 left -= qint64(chunk.size())) {
                std::fwrite(chunk.data(), 1, std::size_t(std::min<qint64>(left, chunk.size())),
                            alike);
            }
            std::fclose(alike);
            const auto begin = Clock::now();
            fs::remove(drive.copy());
            result.deleteAlikeMs =
                std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        }
    }
    return result;
}

void BringUpProgram() {
    Startup();
}

}  // namespace porukano::bench
