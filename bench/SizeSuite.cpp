#include "bench/SizeSuite.h"

#include "bench/Files.h"
#include "engine/header/Crc32.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace porukano::bench {

namespace fs = std::filesystem;

namespace {

void CheckRun(const OperationRun& run, const QString& closing, const std::string& what) {
    Expect(!run.boxes.isEmpty() && run.boxes.last() == closing,
           what + " did not end with its closing message: " +
               run.boxes.join(QStringLiteral(" | ")).toStdString());
}

// Seconds per GiB of the engine's CRC-32 over a run of 256 KiB in memory: the CRC of a run just
// read, as the split and the assemble compute it.
double CrcSecondsPerGiB(const fs::path& source, qint64 bytes) {
    std::vector<char> run(256 * 1024);
    FILE* in = std::fopen(source.c_str(), "rb");
    Expect(in != nullptr && std::fread(run.data(), 1, run.size(), in) > 0, "cannot read source");
    std::fclose(in);
    const qint64 total = std::max<qint64>(bytes, 64 << 20);
    Meter meter;
    meter.start();
    quint32 crc = 0;
    for (qint64 done = 0; done < total; done += qint64(run.size())) {
        crc = porukano::Crc32(crc, run.data(), qint64(run.size()));
    }
    const Sample s = meter.stop();
    // Keeps the loop from being optimised away.
    if (crc == 0x12345678u) {
        std::printf(" ");
    }
    return s.seconds / (double(total) / kGiB);
}

}  // namespace

SizeResult MeasureSize(const BenchDrive& drive, int sizeMiB, int runs) {
    SizeResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();

    auto note = [&](const char* row, const OperationRun& run) {
        result.series[row].add(run.sample, run.calls);
        result.maxLabelChanges = std::max(result.maxLabelChanges, run.labelChanges);
        result.maxWidthChanges = std::max(result.maxWidthChanges, run.widthChanges);
    };
    auto settle = [&] {
        drive.clearOutputs();
        SettleDisk();
    };

    for (int r = 0; r < runs; ++r) {
        TimeCopyTools(drive, result.series, Tools::All);
        struct Variant {
            YieldKind yield;
            Drawing drawing;
            const char* splitRow;
            const char* assembleRow;
        };
        for (const Variant& v :
             {Variant{YieldKind::Program, Drawing::Progress, kSplit, kAssemble},
              Variant{YieldKind::NoEvents, Drawing::Progress, kSplitQuiet, kAssembleQuiet},
              Variant{YieldKind::Program, Drawing::NoProgress, kSplitUndrawn, kAssembleUndrawn}}) {
            const char* splitRow = v.splitRow;
            const char* assembleRow = v.assembleRow;
            drive.clearPiece();
            settle();
            const OperationRun split = TimeSplit(v.yield, v.drawing);
            CheckRun(split, QStringLiteral("ファイルの分割を終了しました"), "the split");
            Expect(qint64(fs::file_size(drive.piece())) == 512 + bytes,
                   "the piece is not the header and the whole file");
            note(splitRow, split);

            settle();
            const OperationRun assemble = TimeAssemble(v.yield, v.drawing);
            CheckRun(assemble, QStringLiteral("ファイルの組立てを終了しました"), "the assemble");
            Expect(SameContents(drive.source(), drive.rebuilt()),
                   "the rebuilt file differs from the source");
            note(assembleRow, assemble);
        }
        result.crcSecondsPerGiB.push_back(CrcSecondsPerGiB(drive.source(), bytes));
    }
    return result;
}

}  // namespace porukano::bench
