/*
 * Builds the wording of the windows' captions, help lines, prompts and message boxes. Nearly every
 * function looks its Japanese text up in the "WindowTexts" context of the translation catalogue at
 * the moment of the call, then fills in numbers and names. The source text is itself the key of
 * the lookup, so changing even one character here leaves a translation of the old wording
 * unmatched. No state is kept and no order of calls is needed, but a caller that stores a result
 * keeps the language installed when it asked.
 */
#include "ui/WindowTexts.h"

#include "platform/files/FileError.h"

#include <QCoreApplication>

namespace porukano::texts {

// Both forms are whole catalogue entries, so a translation can place the number and the mark of
// the last disk as it likes. The parentheses matter: without them the number would be filled into
// the second form only.
QString DiskNumberCaption(qint16 disk, bool last) {
    return (last ? QCoreApplication::translate("WindowTexts", "DISK %1(最終)")
                 : QCoreApplication::translate("WindowTexts", "DISK %1"))
        .arg(disk);
}

QString ModeCaption(OperationKind kind) {
    return kind == OperationKind::Split ? QCoreApplication::translate("WindowTexts", "分解")
                                        : QCoreApplication::translate("WindowTexts", "組立");
}

QString SplitModeHelp() {
    return QCoreApplication::translate("WindowTexts", "ファイル分割の設定を行います");
}

QString AssembleModeHelp() {
    return QCoreApplication::translate("WindowTexts", "ファイル組立の設定を行います");
}

QString StartHelp() {
    return QCoreApplication::translate("WindowTexts", "ファイルの分割・組立てを実行します");
}

QString StopHelp() {
    return QCoreApplication::translate("WindowTexts", "ファイルの分割・組立てを中止します");
}

QString HelpHelp() {
    return QCoreApplication::translate("WindowTexts", "オンラインヘルプを表示します");
}

QString PieceSizeHelp() {
    return QCoreApplication::translate("WindowTexts",
                                       "分割ファイルの大きさを選びます（分解のとき）");
}

QString RecoveryDisksHelp() {
    return QCoreApplication::translate("WindowTexts", "回復ディスクの枚数を選びます（分解のとき）");
}

QString ExitHelp() {
    return QCoreApplication::translate("WindowTexts", "ポルカノを終了します");
}

QString HelpPanelCaption() {
    return QCoreApplication::translate("WindowTexts", "ヘルプメッセージ");
}

QString StartCaption() {
    return QCoreApplication::translate("WindowTexts", "開始");
}

QString ExitCaption() {
    return QCoreApplication::translate("WindowTexts", "終了");
}

QString FileCaption() {
    return QCoreApplication::translate("WindowTexts", "ファイル");
}

QString ByteCaption() {
    return QCoreApplication::translate("WindowTexts", "byte");
}

QString StopCaption() {
    return QCoreApplication::translate("WindowTexts", "中断");
}

// The placeholders for name, size and time bypass the catalogue: they hold no words, so they look
// the same in every language.
QString FileNamePlaceholder() {
    return QStringLiteral("--------");
}

QString FileSizePlaceholder() {
    return QStringLiteral("0000");
}

QString FileTimePlaceholder() {
    return QStringLiteral("00/00/00    00:00:00");
}

QString PercentAtStart() {
    return QCoreApplication::translate("WindowTexts", "0 ％");
}

// The number is shown as given, neither rounded nor limited to 100. The leading blank belongs to
// the text, and the caption at the start goes without it.
QString Percent(int percent) {
    return QCoreApplication::translate("WindowTexts", " %1 ％").arg(percent);
}

QString PieceSizeDiskFull() {
    return QCoreApplication::translate("WindowTexts", "分割サイズ：ディスクいっぱい");
}

QString PieceSizeFloppy() {
    return QCoreApplication::translate("WindowTexts", "分割サイズ：1.44MB");
}

QString PieceSizeFat32() {
    return QCoreApplication::translate("WindowTexts", "分割サイズ：4GB－1");
}

QString PieceSizeOwnToChoose() {
    return QCoreApplication::translate("WindowTexts", "分割サイズ：指定…");
}

// The size is written in plain digits without grouping, as in "分割サイズ：1457664 byte".
QString PieceSizeOwn(qint64 bytes) {
    return QCoreApplication::translate("WindowTexts", "分割サイズ：%1 byte").arg(bytes);
}

QString PieceSizeDialogTitle() {
    return QCoreApplication::translate("WindowTexts", "分割サイズ");
}

// States the units the user may type, so it must agree with the code that reads the size. By this
// text 1440k is 1440 × 1024 = 1474560 byte and 1.2MB is 1200000, while 1.44MB is the exception:
// 1457664, not 1440000.
QString PieceSizeDialogLabel() {
    return QCoreApplication::translate(
        "WindowTexts",
        "分割ファイルの大きさ（byte。1440k・1.2m・1200k・1.2MB・100m・2g も可。\n"
        "k・m・g は 1024 倍、KB・MB・GB は 1000 倍、1.44MB はフロッピーの 1457664 byte）");
}

QString PieceSizeNotASize(const QString& typed) {
    return QCoreApplication::translate(
               "WindowTexts",
               "「%1」は大きさとして読めません\n"
               "1457664 のような byte 数か、1440k・1.2m・1200k・1.2MB のように単位を付けて"
               "書いてください")
        .arg(typed);
}

QString PieceSizeTooSmall(qint64 bytes, qint64 least) {
    return QCoreApplication::translate(
               "WindowTexts",
               "%1 byte では小さすぎます\n"
               "分割ファイルはヘッダーとブロック 1 つの %2 byte 以上にしてください")
        .arg(bytes)
        .arg(least);
}

// Zero has a sentence of its own. Other counts go through %n, which also lets a translation choose
// between singular and plural.
QString RecoveryDiskChoice(qint16 count) {
    return count == 0
               ? QCoreApplication::translate("WindowTexts", "回復ディスクなし")
               : QCoreApplication::translate("WindowTexts", "回復ディスク %n 枚", nullptr, count);
}

QString RecoveryDiskButtonCaption(qint16 count) {
    return QCoreApplication::translate("WindowTexts", "回復 %1").arg(count);
}

QString DiskOfDisks(qint16 disk, qint64 disks) {
    return QCoreApplication::translate("WindowTexts", "ディスク #%1 / %2").arg(disk).arg(disks);
}

QString RecoveryDiskOfDisks(qint16 disk, qint64 disks) {
    return QCoreApplication::translate("WindowTexts", "回復ディスク #%1 / %2").arg(disk).arg(disks);
}

// The count for %n is an int, so the number of disks is narrowed here and has to fit one.
QString DisksNeeded(qint64 disks) {
    return QCoreApplication::translate("WindowTexts", "全 %n 枚", nullptr, int(disks));
}

QString MoreDisksThanASetHolds(qint64 most) {
    return QCoreApplication::translate("WindowTexts", "%1 枚超").arg(most);
}

QString MissingDiskAnswer() {
    return QCoreApplication::translate("WindowTexts", "ディスクがない");
}

QString MissingDiskHint(bool countKnown) {
    const QString skip =
        QCoreApplication::translate("WindowTexts",
                                    "手元にないディスクは「ディスクがない」で飛ばせます（最後に回復"
                                    "ディスクから作り直します）。");
    // With the count known, the loss of the last disk leaves nothing to find out, so the second
    // sentence is left off.
    if (countKnown) {
        return skip;
    }
    return skip + QLatin1Char('\n') +
           QCoreApplication::translate("WindowTexts",
                                       "最後のディスクがない場合は、「ディスクがない」のあとに"
                                       "回復ディスクを求めて、ディスクの枚数を確かめます。");
}

// The one argument fills both places of %1, so disk 3 is named twice. The last line explains Yes,
// No and Cancel, so the box that shows this needs exactly those buttons with those meanings.
QString GoOnWithout(qint16 disk) {
    return QCoreApplication::translate(
               "WindowTexts",
               "ディスク #%1 なしで続けますか？\n"
               "ディスク #%1 は最後に回復ディスクから作り直します\n"
               "（いいえ: もう一度セットします　キャンセル: 組立てを中断します）")
        .arg(disk);
}

// Both names go in with a single call. Filled in one after the other, a "%2" inside the path would
// itself be replaced by the second name.
QString PieceOfAnotherFile(const QString& file, const QString& fileName) {
    return QCoreApplication::translate("WindowTexts",
                                       "%1 は %2 の分割ファイルです\n書き換えてもよろしいですか")
        .arg(file, fileName);
}

QString NotAPieceAtTheName(const QString& file) {
    return QCoreApplication::translate(
               "WindowTexts", "%1 は分割ファイルではありません\n書き換えずに分割を中止します")
        .arg(file);
}

QString NotOurRecoveryFileAtTheName(const QString& file) {
    return QCoreApplication::translate(
               "WindowTexts",
               "%1 はこの分割ファイルの回復ファイルではありません\n書き換えずに分割を中止します")
        .arg(file);
}

QString NoFileChosen() {
    return QCoreApplication::translate("WindowTexts", "ファイル名を指定してください");
}

// Only joins two finished strings, so there is nothing to translate; the argument is shown just as
// it was given.
QString GivenFileRefused(const QString& argument, int errorNumber) {
    return QStringLiteral("%1\n%2").arg(argument, platform::ErrorText(errorNumber));
}

QString UnexpectedError(const QString& what) {
    return QCoreApplication::translate("WindowTexts", "予期しないエラーが発生しました（%1）")
        .arg(what);
}

// Data and recovery disks are numbered separately, so the number alone would not tell which is
// wanted. With three disks present and data disk 2 asked for, %1 becomes 3 and %2 becomes 2.
QString WhichRemovableDisk(int count, RunDisk disk) {
    return (disk.recovery
                ? QCoreApplication::translate("WindowTexts",
                                              "リムーバブルディスクが %1 枚あります\n回復ディスク "
                                              "#%2 にするものを選んでください")
                : QCoreApplication::translate("WindowTexts",
                                              "リムーバブルディスクが %1 枚あります\nディスク #%2 "
                                              "にするものを選んでください"))
        .arg(count)
        .arg(disk.number);
}

// The mount point tells apart two disks that carry the same label.
QString RemovableDiskItem(const QString& label, const QString& mountPoint) {
    return QCoreApplication::translate("WindowTexts", "%1（%2）").arg(label, mountPoint);
}

}  // namespace porukano::texts
