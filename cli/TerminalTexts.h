#pragma once
// The catalogue's section for pkn alone: its command line, its refusals before a run, the set
// check's findings, the lines of info and verify, the progress line and its prompts' words. What
// pkn says about a run itself is in Texts.h, shared with the windows; its help pages are in
// TerminalHelp.h. Names and arguments come in already made printable.

#include <QString>
#include <QtGlobal>

namespace porukano::texts {

// The command line.
QString NoCommand();
QString NoSuchCommand(const QString& command);
QString OptionNotForCommand(const QString& command, const QString& option);
QString OptionNeedsValue(const QString& option);
QString OptionTakesNoValue(const QString& option);
QString UsageHint();                            // where the help is, after every usage error
QString NoPiecesGiven(const QString& command);  // assemble, info, verify
QString SplitOperandsWanted();
QString RecoveryCountWanted(const QString& value);
QString SizeNotReadable(const QString& value);
QString SizeTooSmall(qint64 least, int header, const QString& value);
QString VersionLine(const QString& version);

// A text about one of the user's names or files: "NAME: TEXT".
QString About(const QString& name, const QString& text);
// A failure of the file layer about one of the user's names: its text, then the name.
QString FileErrorAbout(int errorNumber, const QString& name);
// The user's names.
QString NoSuchDrive(QChar letter, const QString& argument);
QString BackslashInName(const QString& argument);
QString CannotWriteTo(const QString& argument);
QString CannotMakeFolder(const QString& argument);

// At a prompt where several removable disks could be meant.
QString TypeTheDisksPath();

// pkn split's refusals before a run.
QString CannotSplitFolder(const QString& argument);
QString NotAFolder(const QString& argument);
QString NotAPieceOfThatName(const QString& file);
// A file at a name a recovery file or its note takes that is not this split's own.
QString NotOurRecoveryFileOfThatName(const QString& file);
QString EarlierSetThere(const QString& file);
// Pieces of another file of the same piece name at a name the split writes.
QString PiecesOfAnotherFile(const QString& file, const QString& fileName);
QString CannotRemoveEarlier(const QString& file);
// A numbered folder of pieces cut by size that took nothing.
QString PieceFolderFull(const QString& dirArgument, qint16 disk);

// pkn assemble's refusals before a run.
QString CannotWriteStandardOutput();
// pkn's closing line of a finished run: its closing message with what the run did,
// "ファイルの分割を終了しました（ディスク 3 枚、回復ディスク 1 枚）".
QString ClosingLine(const QString& closing, const QString& summary);
// -o - with standard output a terminal.
QString NotOntoTerminal();
QString OutputNotAFile(const QString& argument);
QString OutputFolderNotAFolder(const QString& argument);
QString FolderOfThatName(const QString& argument);
QString FileOfThatName(const QString& file);
QString ScratchFolderNotMade(const QString& path);
QString DiskMissing(qint16 disk);
QString LastDiskMissing();

// The set check: why a file is no piece, and what is wrong with a piece of the set.
QString IsAFolder();
QString SizeNotReadableInHeader();
QString HeaderNumbersDoNotHold(qint16 disk, qint32 first, qint32 last, qint16 lastPiece,
                               qint64 size);
QString NoHeader();
QString HeaderDiffers(const QString& name, qint64 size);
QString BlocksDoNotFit(qint32 first, qint32 last, qint32 blocks);
QString DataShort(qint64 wanted, qint64 there);
QString WholeFileCrcDiffers(quint32 kept, quint32 found);
QString OtherSplit(const QString& name, const QString& stamp);
QString SameDiskAs(const QString& file, qint16 disk);
QString UnfinishedDisk();
QString HeaderDamaged();
QString DataDamaged();
QString CheckMissing();
QString AfterLastDisk(qint16 last);
QString FirstBlockNotOne(qint32 first);
QString DoesNotContinue(qint16 previousDisk, qint32 wanted, qint32 first);
// Several findings of one file, or several disks, in one line.
QString ListSeparator();

// Recovery files given to assemble or verify.
QString DiskInList(qint16 disk);  // "#2"
QString NoRecoveryDescription(const QString& files);
QString RebuiltDiffers(const QString& disks);
QString RebuiltDisk(qint16 disk);
// The progress line's status while the given pieces are checked against the recovery files, and
// while the lost disks ("#2、#4") are rebuilt.
QString RecoveryChecking();
QString RebuildingDisks(const QString& disks);
QString RecoveryNotDescribed();
QString RecoveryAllSound(qsizetype slices);
QString RecoveryCanRebuild(qsizetype slices, const QString& disks);
QString RecoveryCannotRebuild(qsizetype slices, const QString& disks);
QString RecoveryOfAnotherSplit();
QString RecoveryNamesNotOurs();
QString RecoverySliceNotTheSets();
// How a message names a piece rebuilt from the recovery files `files`.
QString RebuiltPiece(qint16 disk, const QString& files);
// verify: why the recovery files given cannot serve the set.
QString RecoveryUnusable(const QString& why);

// pkn info: one piece's particulars, line by line.
QString InfoFileName(const QString& name);
QString InfoSize(qint64 size);
QString InfoDate(const QString& dateTime);
QString InfoAttributes(const QString& hex, const QString& letters);
QString InfoDisk(qint16 disk);
QString InfoBlocks(const QString& blocks);
QString InfoLastDisk(bool last);
QString InfoSplitStamp(const QString& stamp);
QString InfoIntegrity(const QString& state);
QString NoAttributes();
QString TimeNotReadable(const QString& stored);
QString BlocksUnfinished(qint32 first, qint32 last);
QString BlocksOfFile(qint32 first, qint32 last, qint64 count, qint32 fileBlocks);
QString IntegrityNotChecked();
QString IntegrityAbsent();
QString IntegrityValid();
QString IntegrityDamaged();

// pkn verify: the set, a line per disk, the files that are no disk of it, and the verdict.
QString NoPieceFound();
QString SetLine(const QString& name, qint64 size, const QString& dateTime, const QString& stamp);
QString DiskLineHead(qint16 disk);
QString DiskAbsent();
QString DiskSound();
QString WithoutIntegrityBlock();
QString IntegrityBlockNotChecked();
// The head of a line for a file given that is no disk of the set: one that could not be read as
// a piece at all (missing, not a piece, a folder ...), or a piece left out (another split's, a
// second copy of a disk).
QString NotReadAsPieceHead();
QString LeftOutOfSetHead();
QString DiskCount(qint16 count);
QString DiskCountUnknown();
QString SetComplete(bool complete);

// pkn's words around the prompts of a run.
QString TerminalAnswers();                    // " [Enter: OK / q: 中断] "
QString TerminalAnswersWithMissing();         // " [Enter: OK / s: ない / q: 中断] "
QString SplitDiskAskedAgain(qint16 disk);     // the split's disk was not taken
QString AssembleDiskAskedAgain(qint16 disk);  // the assemble's disk was not taken
QString PieceNotUsable(const QString& file, qint16 disk);

// The particulars of a run's file, the progress line, the answers a prompt takes.
QString RunParticulars(const QString& name, const QString& size, const QString& time);
QString ProgressPercent(int percent);
QString SpeedUnknown();
QString Speed(double megabytesPerSecond);
QString TimeLeft(const QString& duration);
QString TimeLeftUnknown();

}  // namespace porukano::texts
