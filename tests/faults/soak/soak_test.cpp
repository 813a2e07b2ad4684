// Seeded random split-and-assemble runs: files up to 4 MB, disks of random sizes (some too small
// for a single block), and a user who at random presses Stop, cancels a prompt, pulls the disk
// out in the middle of a piece, or hands over a write-protected disk and then removes the tab; now
// and then a sync fails, or the source is rewritten in place while it is split. A disk refuses a
// long write at its last whole page, as a real one does, and every disk the split calls full has
// not room for one more block. The disks lose what was not synced when they leave the drive, and
// the split's disks are judged once the last of them is out: what is on the medium. No run may
// crash or leave a descriptor open; a split that reports success leaves a set that holds the file
// exactly, each piece with its check, one that does not leaves no set that looks whole; an assemble
// that reports success rebuilds the file byte for byte, and it is on the medium: the target disk,
// pulled right after the closing message, still holds it. Any other leaves an older file of the
// same name as it was and nothing partial beside it. The assemble also meets a damaged piece (a
// changed byte of its data or of its header, when the piece carries its check), then a good copy at
// the re-ask, and a target disk that refuses a write, a sync, a close or the final rename.
//
// A third of the splits also write one or two recovery disks, given at random too small (told,
// and asked for again), write-protected, or pulled out while they are written. A split that
// reports success has put on them recovery files that rebuild a lost piece of the set byte for
// byte once the disks are out of the drive; the assemble of such a set may go on without a disk
// whose prompt was cancelled and rebuild it from them at the end, and half of those assembles go
// without one or two disks chosen at random: with nothing else in the way, they end rebuilt.
//
// Now and then the user first hands over, for a recovery disk, the one an earlier split of the
// same name left: it is refused, and the set's own is asked for again.
//
// Now and then a second assemble of the same file into the same folder starts while the first
// waits for its disk 1: it is refused, and the first one's partial file stays its own.
//
// PORUKANO_SOAK_RUNS (default 20) and PORUKANO_SOAK_SEED choose how many runs and which;
// scripts/soak runs 200.

#include "engine/header/PieceHeader.h"
#include "engine/par2/Par2Folder.h"
#include "engine/run/AssembleFile.h"
#include "engine/run/SplitFile.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/support/OperationCall.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtEndian>

#include <zlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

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
const QString kDamaged = QStringLiteral("のデータが壊れています");
const QByteArray kOlder("an older DATA.BIN, to be kept unless the assemble finishes");

int EnvNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The bytes of a recovery file as an earlier split of the same name wrote them: another stamp in
// its creator packet, whose MD5 holds again.
QByteArray OfAnEarlierSplit(QByteArray bytes) {
    const QByteArray type("PAR 2.0\0Creator\0", 16);
    for (qsizetype at = bytes.indexOf(type); at >= 48; at = bytes.indexOf(type, at + 1)) {
        const qsizetype start = at - 48;
        const qsizetype length =
            qsizetype(qFromLittleEndian<quint64>(bytes.constData() + start + 8));
        const qsizetype stamp = start + 64 + 9;  // behind "Porukano "
        if (length < 64 + 9 + 1 || start + length > bytes.size()) {
            continue;
        }
        for (qsizetype i = stamp; i < start + length && bytes[i] != '\0'; ++i) {
            bytes[i] = 'Z';
        }
        bytes.replace(
            start + 16, 16,
            QCryptographicHash::hash(QByteArrayView(bytes).sliced(start + 32, length - 32),
                                     QCryptographicHash::Md5));
    }
    return bytes;
}

int PromptedRecoveryDisk(const QString& text) {
    static const QRegularExpression prompt(
        QStringLiteral("^回復ディスク #(\\d+) をセットしてください$"));
    const auto match = prompt.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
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
    explicit SoakRun(unsigned seed)
        : rng_(seed), recoveryRng_(seed ^ 0x5eedu), secondRunRng_(seed ^ 0x2badu) {
        WarmUpWindows();
        ResetGlobals();
        // A draw of its own, so that each seed's other choices stay what they were.
        recovery_ = std::bernoulli_distribution(1.0 / 3)(recoveryRng_)
                        ? qint16(1 + std::uniform_int_distribution<int>(0, 1)(recoveryRng_))
                        : qint16(0);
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
        // With recovery disks a piece leaves some 10 KiB free, more for a set of many pieces.
        const qint64 least = recovery_ > 0 ? 32 * 1024 : 0;
        const qint64 capacity = least + 512 * qint64(1 + k) + below(512);
        largest_ = std::max(largest_, capacity);
        return drives_.a().addDisk(capacity);
    }

    // A disk with the recovery files of recovery disk `disk` as an earlier split of the same name
    // left them.
    int earlierSplitsCopyOf(int disk) {
        const int copy = drives_.a().addDisk(largest_ * 2);
        const fs::path from = drives_.diskRoot(disk) / dir_;
        for (const auto& entry : fs::directory_iterator(from)) {
            TestDrives::writeHostFile(drives_.diskRoot(copy) / dir_ / entry.path().filename(),
                                      OfAnEarlierSplit(TestDrives::readHostFile(entry.path())));
        }
        return copy;
    }

    // A recovery disk as large as the largest data disk, or now and then one too small for its
    // files (once for each recovery disk).
    int newRecoveryDisk(int n) {
        const bool small =
            !tooSmallGiven_.count(n) && std::bernoulli_distribution(0.2)(recoveryRng_);
        if (small) {
            tooSmallGiven_.insert(n);
        }
        return drives_.a().addDisk(small ? largest_ / 4 : largest_);
    }

    bool split() {
        SourcePath = QStringLiteral("C:\\SRC\\");
        SourceFileName = QStringLiteral("DATA.BIN");
        TargetPath = dir_.empty() ? QStringLiteral("A:\\")
                                  : QStringLiteral("A:\\%1\\")
                                        .arg(QString::fromStdString(dir_))
                                        .replace(QLatin1Char('/'), QLatin1Char('\\'));
        TargetFileName = QStringLiteral("DATA.pkn");
        RecoveryDiskCount = recovery_;
        // The split yields once per run of blocks.
        const int runs = (blocks_ + RunBlocks - 1) / RunBlocks;
        const int stopAt = chance(0.15) ? 1 + below(runs + 2) : -1;
        const int ejectAt = chance(0.2) ? 2 + below(runs + 1) : -1;
        const int cancelAt = chance(0.1) ? 1 + below(6) : -1;
        const int protectAt = chance(0.2) ? 1 + below(4) : -1;
        const int protectAnswer = chance(0.8) ? platform::IdOk : platform::IdCancel;
        const bool syncFails = chance(0.1);
        const int syncSkip = below(8);
        const int syncError = chance(0.5) ? platform::ErrDeviceIO : platform::ErrDiskFull;
        const int changeAt = chance(0.1) ? 1 + below(runs + 1) : -1;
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
            if (yields == changeAt) {
                QByteArray changed = source_;
                changed[0] = char(changed[0] ^ 0x01);
                TestDrives::writeHostFile(drives_.cRoot() / "SRC" / "DATA.BIN", changed);
            }
        };
        int lastRecovery = 0;
        user.setFallback([&](const QString& text, int) {
            if (user.boxes() > 400) {
                ADD_FAILURE() << "the split keeps asking: " << text.toStdString();
                return int(platform::IdCancel);
            }
            if (const int n = PromptedRecoveryDisk(text)) {
                // As for a data disk: the one pulled out goes back in, any other is replaced.
                if (!(n == lastRecovery && ejected && inserted >= 0)) {
                    inserted = newRecoveryDisk(n);
                    if (std::bernoulli_distribution(0.15)(recoveryRng_)) {
                        drives_.a().setWriteProtected(inserted, true);
                    }
                }
                ejected = false;
                lastRecovery = n;
                recoveryFor_[n] = inserted;
                drives_.a().insert(inserted);
                return int(platform::IdOk);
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
            // A disk is full only when not one more block fits on it; with recovery disks each
            // piece leaves their room free.
            if (h.LastPiece == 0 && recovery_ == 0) {
                const auto disk = drives_.a().disk(d);
                EXPECT_LT(disk->capacity() - disk->used(), 512)
                    << "disk " << d << " left part-empty";
            }
        }
        // A split stopped at its recovery disks has its data disks whole, and says so.
        if (!finished) {
            EXPECT_FALSE(lastPieceSeen && recoveryFor_.empty())
                << "an unfinished split left a set that looks whole";
            return false;
        }
        EXPECT_FALSE(changeAt > 0 && yields >= changeAt) << "a changed source was split";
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
        if (recovery_ > 0) {
            ExpectRecoveryRebuilds();
        }
        return true;
    }

    // The set copied off the disks as a folder (1\DATA.pkn, 2\DATA.pkn ... and the recovery files
    // of every recovery disk), its pieces lost as many as there are recovery disks: the recovery
    // files give them back byte for byte.
    void ExpectRecoveryRebuilds() {
        const fs::path set = drives_.cRoot() / "SET";
        const int pieces = int(diskFor_.size());
        ASSERT_EQ(int(recoveryFor_.size()), int(recovery_));
        for (const auto& [n, disk] : diskFor_) {
            fs::create_directories(set / std::to_string(n));
            fs::copy_file(pieceOn(disk), set / std::to_string(n) / "DATA.pkn");
        }
        for (const auto& [n, disk] : recoveryFor_) {
            const fs::path from = drives_.diskRoot(disk) / dir_;
            const std::string volume = "DATA.vol0" + std::to_string(n - 1) + "+01.par2";
            ASSERT_TRUE(fs::exists(from / volume)) << "recovery disk " << n;
            fs::copy_file(from / volume, set / volume);
            fs::copy_file(from / "DATA.par2", set / "DATA.par2",
                          fs::copy_options::overwrite_existing);
        }
        std::map<int, QByteArray> lost;
        const int first = below(pieces);
        for (int k = 0; k < std::min<int>(recovery_, pieces); ++k) {
            const int n = 1 + (first + k) % pieces;
            const fs::path piece = set / std::to_string(n) / "DATA.pkn";
            lost[n] = TestDrives::readHostFile(piece);
            fs::remove(piece);
        }
        const QString dir = QStringLiteral("C:\\SET\\");
        const par2::FoundRecovery found =
            par2::ReadRecoveryFiles(par2::FolderRecoveryFiles(dir, QStringLiteral("DATA.pkn")));
        ASSERT_TRUE(found.Set) << "no sound description of the set on its recovery disks";
        EXPECT_EQ(int(found.Set->Files.size()), pieces);
        EXPECT_EQ(int(found.Slices.size()), int(recovery_));
        EXPECT_EQ(par2::RepairFolder(dir, found, par2::LostInFolder(dir, found)),
                  par2::RebuildOutcome::Rebuilt);
        for (const auto& [n, bytes] : lost) {
            EXPECT_EQ(TestDrives::readHostFile(set / std::to_string(n) / "DATA.pkn"), bytes)
                << "piece " << n << " rebuilt";
        }
        fs::remove_all(set);
    }

    // An assemble of the same set into the same folder, while the window's own waits at a prompt.
    void SecondAssembleIsRefused(const fs::path& out) {
        const fs::path partial = out / "~DATA.BIN.pkn-part";
        EXPECT_TRUE(fs::exists(partial)) << "no partial file while disk 1 is asked for";
        OperationRequest again;
        again.SourcePath = SourcePath;
        again.SourceFileName = SourceFileName;
        again.TargetPath = TargetPath;
        again.TargetFileName = TargetFileName;
        testing::ScriptedFrontEnd second;
        second.diskAnswer = [](qint16) { return Answer::Cancel; };
        const OperationResult result = AssembleFile(again, second);
        EXPECT_EQ(result.Outcome, OperationOutcome::Failed);
        EXPECT_EQ(result.Reason, OperationReason::AnotherRunWriting);
        EXPECT_TRUE(fs::exists(partial)) << "the second run took the first one's partial file";
        EXPECT_EQ(TestDrives::readHostFile(out / "DATA.BIN"), kOlder);
    }

    void assemble() {
        // The rebuilt file goes to B:, a disk that keeps unsynced writes in its cache and holds
        // an older file of the same name.
        const fs::path bWork = drives_.cRoot().parent_path() / "b";
        fs::create_directories(bWork);
        auto b = std::make_shared<platform::SimulatedDrive>(bWork);
        b->insert(b->addDisk(qint64(64) << 20));
        const fs::path out = b->disk(0)->root() / "OUT";
        TestDrives::writeHostFile(out / "DATA.BIN", kOlder);
        b->setVolatileCache(true);
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
        const bool targetFault = chance(0.25);
        if (targetFault) {
            const platform::SimOp ops[] = {platform::SimOp::Write, platform::SimOp::Sync,
                                           platform::SimOp::Close, platform::SimOp::Rename};
            const platform::SimOp op = ops[below(4)];
            // The second sync is the directory's, after the rename: the file is then whole and in
            // place, though the message says the sync failed (the fault matrix has that row).
            b->failNext(op, platform::ErrDeviceIO, op == platform::SimOp::Sync ? 0 : below(2));
        }

        drives_.a().eject();
        SourcePath = TargetPath;
        SourceFileName = QStringLiteral("DATA.pkn");
        TargetPath = QStringLiteral("B:\\OUT\\");
        TargetFileName = QStringLiteral("DATA.BIN");
        const int stopAt = chance(0.1) ? 1 + below(blocks_ + 4) : -1;
        const int ejectAt = chance(0.2) ? 2 + below(blocks_ + 2) : -1;
        const int cancelAt = chance(0.1) ? 1 + below(4) : -1;
        // A changed byte in one piece that carries its check; the user has a good copy of it.
        int damagedDisk = -1;
        QByteArray goodCopy;
        if (chance(0.3) && !diskFor_.empty()) {
            const auto it = std::next(diskFor_.begin(), below(int(diskFor_.size())));
            const QByteArray piece = TestDrives::readHostFile(pieceOn(it->second));
            HeaderBytes raw{};
            std::copy(piece.begin(), piece.begin() + kHeaderSize, raw.begin());
            if (ReadIntegrity(raw) && piece.size() > kHeaderSize) {
                damagedDisk = it->first;
                goodCopy = piece;
                QByteArray bad = piece;
                // FileTime (260 to 275), under the header's own check, or a byte behind it.
                const qsizetype at = chance(0.3)
                                         ? 260 + below(16)
                                         : kHeaderSize + below(int(piece.size() - kHeaderSize));
                bad[at] = char(bad[at] ^ 0x01);
                TestDrives::writeHostFile(pieceOn(it->second), bad);
            }
        }
        bool damageSeen = false;
        // Half the sets with recovery disks are assembled without one or two of their disks
        // (never more than recovery disks were written), rebuilt at the end.
        std::set<int> goneWithout;
        // One piece at least is left to choose in the window.
        if (recovery_ > 0 && diskFor_.size() > 1 &&
            std::bernoulli_distribution(0.5)(recoveryRng_)) {
            const int pieces = int(diskFor_.size());
            const int count = std::min<int>(
                pieces - 1, 1 + std::uniform_int_distribution<int>(0, recovery_ - 1)(recoveryRng_));
            while (int(goneWithout.size()) < count) {
                goneWithout.insert(1 +
                                   std::uniform_int_distribution<int>(0, pieces - 1)(recoveryRng_));
            }
        }

        // The piece the user chose in the window: on the first disk at hand. Its header tells the
        // run that the set has recovery disks before disk 1 is asked for.
        std::optional<PieceHeader> chosen;
        for (const auto& [n, disk] : diskFor_) {
            if (!goneWithout.empty() && !goneWithout.count(n)) {
                chosen = HeaderOf(TestDrives::readHostFile(pieceOn(disk)));
                break;
            }
        }

        // The recovery disk for which an earlier split's is handed over first; 0 for none.
        const int staleFor =
            recovery_ > 0 && std::bernoulli_distribution(0.3)(recoveryRng_) ? 1 : 0;
        bool staleGiven = false;
        bool staleRefused = false;
        // Now and then a second assemble of the same file into the same folder is started while
        // the first waits for its disk 1: it must be refused and leave the first one's partial
        // file, and the older file, as they are.
        bool secondRun = std::bernoulli_distribution(0.3)(secondRunRng_);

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
        user.setFallback([&](const QString& text, int style) {
            if (user.boxes() > 400) {
                ADD_FAILURE() << "the assemble keeps asking: " << text.toStdString();
                return int(platform::IdCancel);
            }
            // A refused recovery disk's reason comes above the prompt that asks again.
            if (const int n = PromptedRecoveryDisk(text.section(QLatin1Char('\n'), -1))) {
                const auto it = recoveryFor_.find(n);
                if (it == recoveryFor_.end()) {
                    return int(platform::IdCancel);
                }
                staleRefused |= staleGiven && n == staleFor;
                if (n == staleFor && !staleGiven) {
                    staleGiven = true;
                    drives_.a().insert(earlierSplitsCopyOf(it->second));
                    return int(platform::IdOk);
                }
                drives_.a().insert(it->second);
                return int(platform::IdOk);
            }
            if (const int n = PromptedDisk(text)) {
                if (n == 1 && secondRun) {
                    secondRun = false;
                    SecondAssembleIsRefused(out);
                }
                const auto it = diskFor_.find(n);
                if (++prompts == cancelAt || it == diskFor_.end() || goneWithout.count(n)) {
                    // A set with recovery disks: the disk not given is left out, to be rebuilt.
                    return style == platform::MbOkOtherCancel ? int(platform::IdOther)
                                                              : int(platform::IdCancel);
                }
                if (n == damagedDisk && damageSeen) {
                    TestDrives::writeHostFile(pieceOn(it->second), goodCopy);
                }
                drives_.a().insert(it->second);
            }
            if (text.contains(kDamaged)) {
                EXPECT_EQ(PromptedDiskOfDamage(text), damagedDisk) << text.toStdString();
                damageSeen = true;
            }
            if (text == kAssembleDone) {
                // The user takes the target disk out at once.
                b->eject();
                b->insert(0);
            }
            return int(platform::IdOk);
        });

        const int descriptors = TestDrives::openDescriptors();
        PressStart(2);
        RunAssemble(chosen);
        ExpectIdle(descriptors);

        const QStringList boxes = user.boxTexts();
        ASSERT_FALSE(boxes.isEmpty());
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"DATA.BIN"}) << "something partial was left";
        const QByteArray rebuilt = TestDrives::readHostFile(out / "DATA.BIN");
        // Disks gone without are no reason to fail: only a Stop, a Cancel or B:'s fault is.
        if (!goneWithout.empty() && stopAt < 0 && cancelAt < 0 && !targetFault) {
            EXPECT_EQ(boxes.last(), kAssembleDone)
                << goneWithout.size() << " disks gone without: " << boxes.join('|').toStdString();
        }
        if (boxes.last() == kAssembleDone) {
            EXPECT_EQ(rebuilt, source_);
            EXPECT_TRUE(!staleGiven || staleRefused)
                << "an earlier split's recovery disk was taken for the set's";
            EXPECT_TRUE(damagedDisk < 0 || damageSeen || goneWithout.count(damagedDisk))
                << "a damaged piece went by unnoticed";
        } else {
            EXPECT_EQ(rebuilt, kOlder) << "the last box: " << boxes.last().toStdString();
        }
        platform::DriveTable::instance().removeDrive(QChar('B'));
    }

    static int PromptedDiskOfDamage(const QString& text) {
        static const QRegularExpression damaged(QStringLiteral("^ディスク #(\\d+) のデータ"));
        const auto match = damaged.match(text);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    TestDrives drives_;
    std::mt19937 rng_;
    QByteArray source_;
    int blocks_ = 0;
    std::string dir_;
    std::map<int, int> diskFor_;  // disk number -> the simulated disk last given for it
    std::mt19937 recoveryRng_;
    // A draw of its own for a second assemble of the same file started while the first waits.
    std::mt19937 secondRunRng_;
    qint16 recovery_ = 0;             // recovery disks the split writes
    qint64 largest_ = 0;              // the largest data disk given
    std::set<int> tooSmallGiven_;     // recovery disks once given too small
    std::map<int, int> recoveryFor_;  // recovery disk number -> the simulated disk given for it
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
