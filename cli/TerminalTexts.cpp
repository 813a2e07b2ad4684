/*
 * Builds the wording pkn shows on a terminal: each function looks up a Japanese source text under
 * the "TerminalTexts" context, puts the caller's values in its numbered places and returns the
 * finished string. Nothing is printed or kept here, so callers choose the stream and add line
 * ends, and the lookup is done anew at each call, following the translator installed at that time.
 * Where no translation is found, Qt returns the Japanese text itself. A few functions work without
 * the catalogue, or build on others: a file error goes through About, and a full folder through
 * the file error.
 */
#include "cli/TerminalTexts.h"

#include "platform/files/FileError.h"

#include <QCoreApplication>

namespace porukano::texts {

QString NoCommand() {
    return QCoreApplication::translate("TerminalTexts", "コマンドを指定してください");
}

QString NoSuchCommand(const QString& command) {
    return QCoreApplication::translate("TerminalTexts", "そのようなコマンドはありません: %1")
        .arg(command);
}

// Both values go in with one arg call, which fills the places in a single pass. An option typed as
// "--x%1" is therefore shown as typed; the places are not searched again after the first value is
// in.
QString OptionNotForCommand(const QString& command, const QString& option) {
    return QCoreApplication::translate("TerminalTexts", "%1 では使えないオプションです: %2")
        .arg(command, option);
}

QString OptionNeedsValue(const QString& option) {
    return QCoreApplication::translate("TerminalTexts", "%1 には値を指定してください").arg(option);
}

QString OptionTakesNoValue(const QString& option) {
    return QCoreApplication::translate("TerminalTexts", "%1 は値をとりません").arg(option);
}

QString UsageHint() {
    return QCoreApplication::translate("TerminalTexts", "使い方は pkn --help で表示します");
}

QString NoPiecesGiven(const QString& command) {
    return QCoreApplication::translate("TerminalTexts", "%1 には分割ファイルを指定してください")
        .arg(command);
}

QString SplitOperandsWanted() {
    return QCoreApplication::translate("TerminalTexts",
                                       "split には FILE と DIR を指定してください");
}

// The accepted counts 0, 1 and 2 are spelled out in the text, so a change to what --recovery takes
// has to change this sentence and its translations too.
QString RecoveryCountWanted(const QString& value) {
    return QCoreApplication::translate("TerminalTexts",
                                       "--recovery は 0、1、2 のどれかにしてください: %1")
        .arg(value);
}

// The examples in the parentheses are part of the message and must stay forms that --size accepts:
// a number with k or m, or a plain byte count.
QString SizeNotReadable(const QString& value) {
    return QCoreApplication::translate(
               "TerminalTexts", "--size の値が正しくありません: %1（1440k、100m、65536 など）")
        .arg(value);
}

// Each arg call fills the lowest numbered place left, so the order of the calls is least, header,
// value. The two numbers cannot bring in a new place, and the user's own text goes last, so a "%1"
// typed in it is left as it is.
QString SizeTooSmall(qint64 least, int header, const QString& value) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "--size は %1 byte 以上にしてください（ヘッダー %2 byte とブロック 1 つ）: %3")
        .arg(least)
        .arg(header)
        .arg(value);
}

// The newline belongs to this text, unlike the others here: it suits WriteOutput, while SayOutput
// would add a second one and leave an empty line.
QString VersionLine(const QString& version) {
    return QCoreApplication::translate("TerminalTexts", "pkn (ポルカノ) %1\n").arg(version);
}

// Plain joining, without the catalogue or arg: percent signs in either part stay as they are, and
// the order "name: text" is the same in every language.
QString About(const QString& name, const QString& text) {
    return name + QStringLiteral(": ") + text;
}

// The error's words take About's first place and the file's name the second, so the result reads
// "reason: name", the reverse of what About's parameter names suggest.
QString FileErrorAbout(int errorNumber, const QString& name) {
    return About(platform::ErrorText(errorNumber), name);
}

// The letter is a single character and goes in first; the argument as typed goes in last, so
// nothing in it is taken for a place to fill.
QString NoSuchDrive(QChar letter, const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "ドライブ %1: がありません: %2")
        .arg(letter)
        .arg(argument);
}

// The doubled backslash is the C++ escape for one: the message shows a single backslash between
// the brackets.
QString BackslashInName(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "「\\」を含む名前は扱えません: %1")
        .arg(argument);
}

QString CannotWriteTo(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "ディスクの書込みができません: %1")
        .arg(argument);
}

QString CannotMakeFolder(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "ディレクトリを作れません: %1")
        .arg(argument);
}

QString CannotSplitFolder(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "ディレクトリは分割できません: %1")
        .arg(argument);
}

QString TypeTheDisksPath() {
    return QCoreApplication::translate("TerminalTexts",
                                       "使うディスクのラベルかパスを入力してください");
}

QString NotAFolder(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "ディレクトリではありません: %1")
        .arg(argument);
}

// The adjacent literals are joined by the compiler before the lookup, so the catalogue's key is
// the whole sentence. Changing either half makes it a new source text, for which the old
// translation is no longer found.
QString NotOurRecoveryFileOfThatName(const QString& file) {
    return QCoreApplication::translate("TerminalTexts",
                                       "回復ファイルの名前のファイルがありますが、"
                                       "この分割ファイルの回復ファイルではありません: %1")
        .arg(file);
}

QString NotAPieceOfThatName(const QString& file) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "分割ファイルの名前のファイルがありますが、分割ファイルではありません: %1")
        .arg(file);
}

// Two file names go in at once: with two separate arg calls, a "%2" inside the first name would be
// taken as the place for the second.
QString PiecesOfAnotherFile(const QString& file, const QString& fileName) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "%1 は %2 の分割ファイルです（別のファイルの分割ファイルは消しません）")
        .arg(file, fileName);
}

QString EarlierSetThere(const QString& file) {
    return QCoreApplication::translate(
               "TerminalTexts", "前の分割ファイルがあります（消して分割するときは --force）: %1")
        .arg(file);
}

QString CannotRemoveEarlier(const QString& file) {
    return QCoreApplication::translate("TerminalTexts", "前の分割ファイルを消せません: %1")
        .arg(file);
}

// Names the numbered folder the piece was meant for, not just DIR: with "out" and disk 3 the
// message is the disk-full error's words followed by "out/3". The error number is fixed here, so
// no errno has to be at hand.
QString PieceFolderFull(const QString& dirArgument, qint16 disk) {
    return FileErrorAbout(platform::ErrDiskFull,
                          dirArgument + QLatin1Char('/') + QString::number(disk));
}

QString CannotWriteStandardOutput() {
    return QCoreApplication::translate("TerminalTexts", "標準出力に書けません");
}

// Ended passes the outcome's words and the run's summary. Both are finished texts that may hold a
// file's name, so they are put in together in one pass.
QString ClosingLine(const QString& closing, const QString& summary) {
    return QCoreApplication::translate("TerminalTexts", "%1（%2）").arg(closing, summary);
}

QString NotOntoTerminal() {
    return QCoreApplication::translate(
        "TerminalTexts",
        "組み立てたファイルを端末には書きません（-o - はパイプかファイルに向けてください。"
        "それでも端末に書くなら --force）");
}

QString OutputNotAFile(const QString& argument) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "-o にはディレクトリ、新しい名前、または（--force で）ふつうのファイルを指定して"
               "ください: %1")
        .arg(argument);
}

QString OutputFolderNotAFolder(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts",
                                       "-o のディレクトリがディレクトリではありません: %1")
        .arg(argument);
}

QString FolderOfThatName(const QString& argument) {
    return QCoreApplication::translate("TerminalTexts", "同じ名前のディレクトリがあります: %1")
        .arg(argument);
}

QString FileOfThatName(const QString& file) {
    return QCoreApplication::translate(
               "TerminalTexts", "同じ名前のファイルが既にあります（置き換えるときは --force）: %1")
        .arg(file);
}

QString ScratchFolderNotMade(const QString& path) {
    return QCoreApplication::translate("TerminalTexts", "作業用のディレクトリが作れません: %1")
        .arg(path);
}

QString DiskMissing(qint16 disk) {
    return QCoreApplication::translate("TerminalTexts", "ディスク #%1 がありません").arg(disk);
}

QString LastDiskMissing() {
    return QCoreApplication::translate("TerminalTexts", "最終ディスクがありません");
}

QString IsAFolder() {
    return QCoreApplication::translate("TerminalTexts", "ディレクトリです");
}

QString SizeNotReadableInHeader() {
    return QCoreApplication::translate("TerminalTexts",
                                       "データが壊れています（ファイルの大きさが読めません）");
}

// The five numbers are filled in the order of their places: disk, first block, last block, last
// piece, size. A translation may move the places about in the sentence without any change here,
// because arg goes by their numbers and not by where they stand.
QString HeaderNumbersDoNotHold(qint16 disk, qint32 first, qint32 last, qint16 lastPiece,
                               qint64 size) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "分割ファイルではありません（ヘッダーの番号が合いません: ディスク %1、"
               "ブロック %2 - %3、最終 %4、%5 byte）")
        .arg(disk)
        .arg(first)
        .arg(last)
        .arg(lastPiece)
        .arg(size);
}

QString NoHeader() {
    return QCoreApplication::translate(
        "TerminalTexts", "分割ファイルではありません（512 byte のヘッダーがありません）");
}

QString HeaderDiffers(const QString& name, qint64 size) {
    return QCoreApplication::translate("TerminalTexts",
                                       "ヘッダーが他のディスクと合いません（%1、%2 byte）")
        .arg(name)
        .arg(size);
}

QString BlocksDoNotFit(qint32 first, qint32 last, qint32 blocks) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "ブロック番号がファイルに合いません（%1 - %2、ファイルは %3 ブロック）")
        .arg(first)
        .arg(last)
        .arg(blocks);
}

// The wanted size comes first and the size found second: 65536 and 1024 read as 1024 bytes there
// out of 65536. Both are qint64, so swapped arguments would compile without a word.
QString DataShort(qint64 wanted, qint64 there) {
    return QCoreApplication::translate("TerminalTexts",
                                       "データが足りません（%1 byte のうち %2 byte）")
        .arg(wanted)
        .arg(there);
}

// Both values are written as eight hexadecimal digits with leading zeros, so that they can be
// compared digit by digit: 0x1a2b becomes "00001a2b". The kept value comes first, the one found in
// the data second.
QString WholeFileCrcDiffers(quint32 kept, quint32 found) {
    return QCoreApplication::translate("TerminalTexts",
                                       "ファイル全体の検査値が合いません（%1 でなく %2）")
        .arg(kept, 8, 16, QLatin1Char('0'))
        .arg(found, 8, 16, QLatin1Char('0'));
}

QString OtherSplit(const QString& name, const QString& stamp) {
    return QCoreApplication::translate("TerminalTexts",
                                       "他の分割のディスクです（%1 の分割、スタンプ %2）")
        .arg(name, stamp);
}

QString SameDiskAs(const QString& file, qint16 disk) {
    return QCoreApplication::translate("TerminalTexts", "%1 と同じディスク #%2 です")
        .arg(file)
        .arg(disk);
}

QString UnfinishedDisk() {
    return QCoreApplication::translate("TerminalTexts", "分割が終わっていないディスクです");
}

QString HeaderDamaged() {
    return QCoreApplication::translate("TerminalTexts",
                                       "ヘッダーが壊れています（ヘッダーの検査値が合いません）");
}

QString DataDamaged() {
    return QCoreApplication::translate("TerminalTexts",
                                       "データが壊れています（検査値が合いません）");
}

QString CheckMissing() {
    return QCoreApplication::translate("TerminalTexts",
                                       "検査値がありません（ディスク #1 にはあります）");
}

QString AfterLastDisk(qint16 last) {
    return QCoreApplication::translate("TerminalTexts", "最終ディスク #%1 より後のディスクです")
        .arg(last);
}

// Blocks are numbered from 1, not 0, so a first block of 0 is as wrong here as one of 2.
QString FirstBlockNotOne(qint32 first) {
    return QCoreApplication::translate("TerminalTexts",
                                       "最初のブロックが 1 ではありません（%1 から）")
        .arg(first);
}

// For example, with disk 2 before it, 201 wanted and 301 found, the message says that this is not
// what follows disk #2: it should start at block 201 but starts at 301.
QString DoesNotContinue(qint16 previousDisk, qint32 wanted, qint32 first) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "ディスク #%1 の続きではありません（ブロック %2 からのはずが %3 から）")
        .arg(previousDisk)
        .arg(wanted)
        .arg(first);
}

// Comes from the catalogue so that a translation can use its own comma and space. Placed between
// two results of DiskInList it gives "#2、#5".
QString ListSeparator() {
    return QCoreApplication::translate("TerminalTexts", "、");
}

// Brings the "#" with the number. Messages that take a text of several disks, such as
// RebuiltDiffers, have no "#" before their place, while those for a single disk number, such as
// DiskMissing, write it themselves.
QString DiskInList(qint16 disk) {
    return QStringLiteral("#%1").arg(disk);
}

QString NoRecoveryDescription(const QString& files) {
    return QCoreApplication::translate("TerminalTexts",
                                       "回復ファイルに回復データの説明がありません: %1")
        .arg(files);
}

QString RebuiltDiffers(const QString& disks) {
    return QCoreApplication::translate(
               "TerminalTexts", "回復データから作り直したディスク %1 が元のものと一致しません")
        .arg(disks);
}

QString RebuiltDisk(qint16 disk) {
    return QCoreApplication::translate("TerminalTexts",
                                       "ディスク #%1 を回復データから作り直しました")
        .arg(disk);
}

QString RecoveryChecking() {
    return QCoreApplication::translate("TerminalTexts", "回復データで分割ファイルを確認中");
}

QString RebuildingDisks(const QString& disks) {
    return QCoreApplication::translate("TerminalTexts", "ディスク %1 を回復データから作り直し中")
        .arg(disks);
}

QString RecoveryNotDescribed() {
    return QCoreApplication::translate("TerminalTexts",
                                       "回復データ: 回復ファイルに回復データの説明がありません");
}

// translate itself puts the count in for %n and picks the plural form, so no arg follows. It takes
// an int, hence the narrowing from qsizetype.
QString RecoveryAllSound(qsizetype slices) {
    return QCoreApplication::translate(
        "TerminalTexts", "回復データ: 回復スライス %n 個、どのディスクも回復データと合っています",
        nullptr, int(slices));
}

// Filled in two steps: translate replaces %n with the slice count, then arg puts the disks in at
// %1. The two kinds of place do not disturb each other.
QString RecoveryCanRebuild(qsizetype slices, const QString& disks) {
    return QCoreApplication::translate("TerminalTexts",
                                       "回復データ: 回復スライス %n 個、ディスク %1 を戻せます",
                                       nullptr, int(slices))
        .arg(disks);
}

// %n stands twice and gets the same number both times: with 2 slices the text says that there are
// 2 and that at most 2 disks can be restored. The sentence thus rests on one slice restoring one
// disk.
QString RecoveryCannotRebuild(qsizetype slices, const QString& disks) {
    return QCoreApplication::translate("TerminalTexts",
                                       "回復データ: 回復スライス %n 個、ディスク %1 "
                                       "は戻せません（戻せるのは %n 枚までです）",
                                       nullptr, int(slices))
        .arg(disks);
}

QString RecoveryOfAnotherSplit() {
    return QCoreApplication::translate("TerminalTexts", "回復データは別の分割のものです");
}

QString RecoveryNamesNotOurs() {
    return QCoreApplication::translate(
        "TerminalTexts", "回復データの分割ファイル名からディスクの番号がわかりません");
}

QString RecoverySliceNotTheSets() {
    return QCoreApplication::translate("TerminalTexts",
                                       "回復スライスがこの組のものと合わないので使いませんでした");
}

QString RebuiltPiece(qint16 disk, const QString& files) {
    return QCoreApplication::translate("TerminalTexts", "ディスク #%1（%2 から作り直したもの）")
        .arg(disk)
        .arg(files);
}

// Puts the "回復データ: " in front, so `why` has to come without it. RecoveryNotDescribed,
// RecoveryAllSound and the two about rebuilding carry it already and would show it twice;
// RecoveryOfAnotherSplit does not.
QString RecoveryUnusable(const QString& why) {
    return QCoreApplication::translate("TerminalTexts", "回復データ: %1").arg(why);
}

// The labels of the Info lines are padded so that the values line up: two spaces of indent, ten
// columns for these five wide characters and four spaces make 16, and the other labels come to 16
// as well. A translation has to pad its labels to a common width of its own. The name is appended,
// so percent signs in it are left alone.
QString InfoFileName(const QString& name) {
    return QCoreApplication::translate("TerminalTexts", "  ファイル名    ") + name;
}

QString InfoSize(qint64 size) {
    return QCoreApplication::translate("TerminalTexts", "  サイズ        %1 byte").arg(size);
}

QString InfoDate(const QString& dateTime) {
    return QCoreApplication::translate("TerminalTexts", "  日付          ") + dateTime;
}

// The "0x" is in the text, so `hex` is the digits alone.
QString InfoAttributes(const QString& hex, const QString& letters) {
    return QCoreApplication::translate("TerminalTexts", "  属性          0x%1 (%2)")
        .arg(hex)
        .arg(letters);
}

QString InfoDisk(qint16 disk) {
    return QCoreApplication::translate("TerminalTexts", "  ディスク      #%1").arg(disk);
}

QString InfoBlocks(const QString& blocks) {
    return QCoreApplication::translate("TerminalTexts", "  ブロック      ") + blocks;
}

QString InfoLastDisk(bool last) {
    return QCoreApplication::translate("TerminalTexts", "  最終ディスク  ") +
           (last ? QCoreApplication::translate("TerminalTexts", "はい")
                 : QCoreApplication::translate("TerminalTexts", "いいえ"));
}

QString InfoSplitStamp(const QString& stamp) {
    return QCoreApplication::translate("TerminalTexts", "  分割スタンプ  ") + stamp;
}

QString InfoIntegrity(const QString& state) {
    return QCoreApplication::translate("TerminalTexts", "  整合性        ") + state;
}

// Same context and same source text as IntegrityAbsent, so the two share one catalogue entry: a
// translation given to one is shown for the other too. Different words for them would need a
// disambiguation argument.
QString NoAttributes() {
    return QCoreApplication::translate("TerminalTexts", "なし");
}

QString TimeNotReadable(const QString& stored) {
    return QCoreApplication::translate("TerminalTexts", "（読めません: %1）").arg(stored);
}

QString BlocksUnfinished(qint32 first, qint32 last) {
    return QCoreApplication::translate("TerminalTexts",
                                       "%1 から（分割が終わっていません、最後のブロック %2）")
        .arg(first)
        .arg(last);
}

// `count` is taken as given and not worked out from first and last; blocks 1 - 2880 go with a
// count of 2880, as both ends are included.
QString BlocksOfFile(qint32 first, qint32 last, qint64 count, qint32 fileBlocks) {
    return QCoreApplication::translate("TerminalTexts",
                                       "%1 - %2（%3 ブロック、ファイルは %4 ブロック）")
        .arg(first)
        .arg(last)
        .arg(count)
        .arg(fileBlocks);
}

QString IntegrityNotChecked() {
    return QCoreApplication::translate("TerminalTexts", "未確認");
}

QString IntegrityAbsent() {
    return QCoreApplication::translate("TerminalTexts", "なし");
}

QString IntegrityValid() {
    return QCoreApplication::translate("TerminalTexts", "あり、正常");
}

QString IntegrityDamaged() {
    return QCoreApplication::translate("TerminalTexts", "あり、データと合いません");
}

QString NoPieceFound() {
    return QCoreApplication::translate("TerminalTexts", "分割ファイルがありません");
}

QString SetLine(const QString& name, qint64 size, const QString& dateTime, const QString& stamp) {
    return QCoreApplication::translate("TerminalTexts", "%1  %2 byte  %3  分割スタンプ %4")
        .arg(name)
        .arg(size)
        .arg(dateTime, stamp);
}

// Ends with two spaces, so that a state can be written straight behind it, as in "ディスク #3  正常". A
// translation has to keep them.
QString DiskLineHead(qint16 disk) {
    return QCoreApplication::translate("TerminalTexts", "ディスク #%1  ").arg(disk);
}

QString DiskAbsent() {
    return QCoreApplication::translate("TerminalTexts", "ありません");
}

QString DiskSound() {
    return QCoreApplication::translate("TerminalTexts", "正常");
}

// Has its own full-width parentheses and no leading space, so it can follow a state such as
// DiskSound directly.
QString WithoutIntegrityBlock() {
    return QCoreApplication::translate("TerminalTexts", "（整合性ブロックなし）");
}

QString IntegrityBlockNotChecked() {
    return QCoreApplication::translate("TerminalTexts", "（整合性ブロックは未確認）");
}

QString NotReadAsPieceHead() {
    return QCoreApplication::translate("TerminalTexts", "分割ファイルとして読めません  ");
}

QString LeftOutOfSetHead() {
    return QCoreApplication::translate("TerminalTexts", "この組に入れません  ");
}

// The count goes in through %n, which lets a translation have separate singular and plural forms;
// Japanese needs just the one.
QString DiskCount(qint16 count) {
    return QCoreApplication::translate("TerminalTexts", "全部で %n 枚のディスクです", nullptr,
                                       count);
}

QString DiskCountUnknown() {
    return QCoreApplication::translate("TerminalTexts",
                                       "最終ディスクがないため、全部で何枚かわかりません");
}

// Each answer is a whole literal in its own call: lupdate collects texts from the source, and
// would not find a sentence put together at run time.
QString SetComplete(bool complete) {
    return complete ? QCoreApplication::translate("TerminalTexts", "そろっています")
                    : QCoreApplication::translate("TerminalTexts", "そろっていません");
}

// Written right behind the question, hence the space at either end: the last one keeps the cursor
// off the bracket. AskUser and AskForDiskIn compare the answer with a fixed "q", in either case,
// so a translation may change the words but not the key.
QString TerminalAnswers() {
    return QCoreApplication::translate("TerminalTexts", " [Enter: OK / q: 中断] ");
}

// The prompts choose this text by the same flag that makes them accept "s", so the key is offered
// just where it works. Like q, the letter is fixed in the code and must stay in a translation.
QString TerminalAnswersWithMissing() {
    return QCoreApplication::translate("TerminalTexts", " [Enter: OK / s: ない / q: 中断] ");
}

QString SplitDiskAskedAgain(qint16 disk) {
    return QCoreApplication::translate(
               "TerminalTexts",
               "ディスク #%1 に書込めませんでした（ディスクが入っていないか、空きがありません）")
        .arg(disk);
}

QString AssembleDiskAskedAgain(qint16 disk) {
    return QCoreApplication::translate(
               "TerminalTexts", "ディスク #%1 の分割ファイルがないか、続きのディスクではありません")
        .arg(disk);
}

QString PieceNotUsable(const QString& file, qint16 disk) {
    return QCoreApplication::translate("TerminalTexts", "%1: ディスク #%2 として組立てに使えません")
        .arg(file)
        .arg(disk);
}

// ShowFileTime calls this with the name and size stored by the earlier calls. The size is already
// text, and one pass fills all three places, so a percent sign in the file's name does no harm.
QString RunParticulars(const QString& name, const QString& size, const QString& time) {
    return QCoreApplication::translate("TerminalTexts", "%1  %2 byte  %3").arg(name, size, time);
}

// The number is right-aligned in three columns, "  5" up to "100", so the rest of the line does
// not shift as the bar is redrawn in place.
QString ProgressPercent(int percent) {
    return QCoreApplication::translate("TerminalTexts", "%1 ％").arg(percent, 3);
}

// As wide as a speed with two digits before the point, such as "12.3 MB/s", so the line keeps its
// width when the first real speed replaces it.
QString SpeedUnknown() {
    return QStringLiteral("--.- MB/s");
}

// One decimal, rounded: 12.34 gives "12.3 MB/s". The value must be in megabytes already, while
// DrawBar reckons its rate in bytes per second.
QString Speed(double megabytesPerSecond) {
    return QStringLiteral("%1 MB/s").arg(megabytesPerSecond, 0, 'f', 1);
}

QString TimeLeft(const QString& duration) {
    return QCoreApplication::translate("TerminalTexts", "残り %1").arg(duration);
}

// A text of its own, not TimeLeft with dashes passed in, so a translation has to word the two
// alike for the line to stay steady.
QString TimeLeftUnknown() {
    return QCoreApplication::translate("TerminalTexts", "残り --:--");
}

}  // namespace porukano::texts
