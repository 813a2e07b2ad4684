// Seeded random split-and-assemble runs: files up to 4 MB, disks of random sizes (some too small
// for a single block), and a user who at random presses Stop, cancels a prompt, pulls the disk
// out in the middle of a piece, or hands over a write-protected disk and then removes the tab; now
// and then a sync fails. The disks lose what was not synced when they leave the drive, and the
// split's disks are judged once the last of them is out: what is on the medium.
// No run may crash or leave a descriptor open; a split that reports success leaves a set that
// holds the file exactly, each piece with its check, one that does not leaves no set that looks
// whole; an assemble that reports success rebuilds the file byte for byte, any other leaves no
// rebuilt file behind.
//
// PORUKANO_SOAK_RUNS (default 20) and PORUKANO_SOAK_SEED choose how many runs and which;
// scripts/soak runs 200.

#include "engine/PieceHeader.h"
#include "engine/SplitFile.h"
#include "platform/files/FileError.h"
#include "tests/support/OperationCall.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QRegularExpression>

#include <zlib.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using testing::ExpectIdle;
using testing::PressStart;
using testing::ScriptedUser;
using testing::TestDrives;
using testing::WarmUpWindows;

const QString kSplitDone = QStringLiteral("ファイルの分割を終了しました");
const QString kAssembleDone = QStringLiteral("ファイルの組立てを終了しました");
const QString kAssembleStopped = QStringLiteral("ファイルの組立てを中断しました");
const QString kCannotWrite = QStringLiteral("ディスクの書込みができません");

int EnvNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

int PromptedDisk(const QString& text) {
    static const QRegularExpression prompt(
        QStringLiteral("^ディスク #(\\d+) をセットしてください$"));
    const auto match = prompt.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

PieceHeader HeaderOf(const QByteArray& piece) {
    HeaderBytes raw{};
    std::copy(piece.begin(), piece.begin() + kHeaderSize, raw.begin());
    return DecodeHeader(raw);
}

std::optional<Integrity> CheckOf(const QByteArray& piece) {
    HeaderBytes raw{};
    std::copy(piece.begin(), piece.begin() + kHeaderSize, raw.begin());
    return ReadIntegrity(raw);
}

quint32 CrcOf(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

class SoakRun {
  public:
    explicit SoakRun(unsigned seed) : rng_(seed) {
        WarmUpWindows();
        ResetGlobals();
        const qint64 size = chance(0.5) ? 1 + below(64 * 1024) : 1 + below(4 * 1024 * 1024);
        source_ = TestDrives::pattern(size, seed);
        blocks_ = int((size + 511) / 512);
        TestDrives::writeHostFile(drives_.cRoot() / "SRC" / "DATA.BIN", source_);
        const char* dirs[] = {"", "SET", "SET/SUB"};
        dir_ = dirs[below(3)];
    }

    void run() {
        if (split()) {
            assemble();
        }
    }

  private:
    int below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    fs::path pieceOn(int disk) const { return drives_.diskRoot(disk) / dir_ / "DATA.pkn"; }

    int newDisk() {
        const int k = chance(0.1) ? 0 : 1 + below(std::max(1, blocks_ / 2));
        return drives_.a().addDisk(512 * qint64(1 + k) + below(512));
    }

    bool split() {
        SourcePath = QStringLiteral("C:\\SRC\\");
        SourceFileName = QStringLiteral("DATA.BIN");
        TargetPath = dir_.empty() ? QStringLiteral("A:\\")
                                  : QStringLiteral("A:\\%1\\")
                                        .arg(QString::fromStdString(dir_))
                                        .replace(QLatin1Char('/'), QLatin1Char('\\'));
        TargetFileName = QStringLiteral("DATA.pkn");
        // The split yields once per run of blocks.
        const int runs = (blocks_ + SplitRunBlocks - 1) / SplitRunBlocks;
        const int stopAt = chance(0.15) ? 1 + below(runs + 2) : -1;
        const int ejectAt = chance(0.2) ? 2 + below(runs + 1) : -1;
        const int cancelAt = chance(0.1) ? 1 + below(6) : -1;
        const int protectAt = chance(0.2) ? 1 + below(4) : -1;
        const int protectAnswer = chance(0.8) ? platform::IdOk : platform::IdCancel;
        const bool syncFails = chance(0.1);
        const int syncSkip = below(8);
        const int syncError = chance(0.5) ? platform::ErrDeviceIO : platform::ErrDiskFull;
        drives_.a().setVolatileCache(true);
        if (syncFails) {
            drives_.a().failNext(platform::SimOp::Sync, syncError, syncSkip);
        }

        ScriptedUser user;
        int yields = 0;
        int prompts = 0;
        int lastNumber = 0;
        bool ejected = false;
        int inserted = -1;
        user.onYield = [&] {
            ++yields;
            if (yields == stopAt) {
                TheExecForm().StopCommand->click();
            }
            if (yields == ejectAt) {
                drives_.a().eject();
                ejected = true;
            }
        };
        user.setFallback([&](const QString& text, int) {
            if (user.boxes() > 400) {
                ADD_FAILURE() << "the split keeps asking: " << text.toStdString();
                return int(platform::IdCancel);
            }
            if (const int n = PromptedDisk(text)) {
                if (++prompts == cancelAt) {
                    return int(platform::IdCancel);
                }
                // The disk pulled out goes back in; a disk that was not enough is replaced.
                if (!(n == lastNumber && ejected && inserted >= 0)) {
                    inserted = newDisk();
                }
                ejected = false;
                lastNumber = n;
                diskFor_[n] = inserted;
                if (prompts == protectAt) {
                    drives_.a().setWriteProtected(inserted, true);
                }
                drives_.a().insert(inserted);
                return int(platform::IdOk);
            }
            if (text == kCannotWrite && inserted >= 0) {
                drives_.a().setWriteProtected(inserted, false);
                return protectAnswer;
            }
            return int(platform::IdOk);
        });

        const int descriptors = TestDrives::openDescriptors();
        PressStart(1);
        RunSplit();
        ExpectIdle(descriptors);
        // The user takes the last disk out.
        drives_.a().eject();

        const bool finished = user.boxTexts().contains(kSplitDone);
        // Every piece on every disk is true to its header, finished or not.
        bool lastPieceSeen = false;
        for (int d = 0; d < drives_.a().diskCount(); ++d) {
            if (!fs::exists(pieceOn(d))) {
                continue;
            }
            const QByteArray piece = TestDrives::readHostFile(pieceOn(d));
            if (piece.size() < kHeaderSize) {
                continue;
            }
            const PieceHeader h = HeaderOf(piece);
            if (h.LastBlock == 0 && h.LastPiece == 0) {
                continue;
            }
            EXPECT_GE(h.LastBlock, h.FirstBlock) << "disk " << d;
            const QByteArray blocks = source_.mid(qsizetype(h.FirstBlock - 1) * 512,
                                                  qsizetype(h.LastBlock - h.FirstBlock + 1) * 512);
            EXPECT_EQ(piece.mid(kHeaderSize, blocks.size()), blocks) << "disk " << d;
            const auto check = CheckOf(piece);
            EXPECT_TRUE(check.has_value()) << "a finished piece without its check on disk " << d;
            if (check) {
                EXPECT_EQ(check->DataCrc, CrcOf(blocks)) << "disk " << d;
                EXPECT_EQ(check->FileCrc, h.LastPiece > 0 ? CrcOf(source_) : 0u) << "disk " << d;
            }
            lastPieceSeen = lastPieceSeen || h.LastPiece > 0;
        }
        if (!finished) {
            EXPECT_FALSE(lastPieceSeen) << "an unfinished split left a set that looks whole";
            return false;
        }
        // The disks given for 1, 2, 3 ... hold the file, block after block.
        QByteArray carried;
        for (int n = 1;; ++n) {
            const auto it = diskFor_.find(n);
            if (it == diskFor_.end()) {
                ADD_FAILURE() << "no piece " << n << " in a finished split";
                return false;
            }
            const QByteArray piece = TestDrives::readHostFile(pieceOn(it->second));
            if (piece.size() < kHeaderSize) {
                ADD_FAILURE() << "piece " << n << " is missing";
                return false;
            }
            const PieceHeader h = HeaderOf(piece);
            EXPECT_EQ(h.PieceNumber, n);
            EXPECT_EQ(h.FirstBlock, carried.size() / 512 + 1);
            carried += piece.mid(kHeaderSize, qsizetype(h.LastBlock - h.FirstBlock + 1) * 512);
            if (h.LastPiece > 0 || n > blocks_) {
                break;
            }
        }
        EXPECT_EQ(carried.left(source_.size()), source_);
        EXPECT_EQ(carried.size(), source_.size());
        return true;
    }

    void assemble() {
        fs::create_directories(drives_.cRoot() / "OUT");
        drives_.a().eject();
        SourcePath = TargetPath;
        SourceFileName = QStringLiteral("DATA.pkn");
        TargetPath = QStringLiteral("C:\\OUT\\");
        TargetFileName = QStringLiteral("DATA.BIN");
        const int stopAt = chance(0.1) ? 1 + below(blocks_ + 4) : -1;
        const int ejectAt = chance(0.2) ? 2 + below(blocks_ + 2) : -1;
        const int cancelAt = chance(0.1) ? 1 + below(4) : -1;

        ScriptedUser user;
        int yields = 0;
        int prompts = 0;
        user.onYield = [&] {
            ++yields;
            if (yields == stopAt) {
                TheExecForm().StopCommand->click();
            }
            if (yields == ejectAt) {
                drives_.a().eject();
            }
        };
        user.setFallback([&](const QString& text, int) {
            if (user.boxes() > 400) {
                ADD_FAILURE() << "the assemble keeps asking: " << text.toStdString();
                return int(platform::IdCancel);
            }
            if (const int n = PromptedDisk(text)) {
                const auto it = diskFor_.find(n);
                if (++prompts == cancelAt || it == diskFor_.end()) {
                    return int(platform::IdCancel);
                }
                drives_.a().insert(it->second);
            }
            return int(platform::IdOk);
        });

        const int descriptors = TestDrives::openDescriptors();
        PressStart(2);
        RunAssemble();
        ExpectIdle(descriptors);

        const fs::path rebuilt = drives_.cRoot() / "OUT" / "DATA.BIN";
        const QStringList boxes = user.boxTexts();
        ASSERT_FALSE(boxes.isEmpty());
        if (boxes.last() == kAssembleDone) {
            EXPECT_EQ(TestDrives::readHostFile(rebuilt), source_);
        } else {
            EXPECT_EQ(boxes.last(), kAssembleStopped);
            EXPECT_FALSE(fs::exists(rebuilt));
        }
    }

    TestDrives drives_;
    std::mt19937 rng_;
    QByteArray source_;
    int blocks_ = 0;
    std::string dir_;
    std::map<int, int> diskFor_;  // disk number -> the simulated disk last given for it
};

TEST(Soak, RandomRunsNeverLoseOrFakeAFile) {
    const int runs = EnvNumber("PORUKANO_SOAK_RUNS", 20);
    const unsigned seed = unsigned(EnvNumber("PORUKANO_SOAK_SEED", 1996));
    for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE("run " + std::to_string(i) + " of seed " + std::to_string(seed));
        SoakRun(seed + unsigned(i)).run();
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace porukano
