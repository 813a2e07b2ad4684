/*
 * Supplies the windows' Japanese captions, help lines, placeholders and questions. The functions
 * keep no state, so they can be called in any order. A text with a value in it is put together at
 * the call, by QString::arg or by joining pieces; the rest are fixed literals.
 */
#include "texts/WindowTexts.h"

#include "platform/files/FileError.h"

namespace porukano::texts {

// The mark for the last disk is joined on without a space: disk 3 gives "DISK 3", or "DISK 3(最終)"
// when it is the last.
QString DiskNumberCaption(qint16 disk, bool last) {
    return QStringLiteral("DISK ") + QString::number(disk) +
           (last ? QStringLiteral("(最終)") : QString());
}

QString ModeCaption(OperationKind kind) {
    return kind == OperationKind::Split ? QStringLiteral("分解") : QStringLiteral("組立");
}

QString SplitModeHelp() {
    return QStringLiteral("ファイル分割の設定を行います");
}

QString AssembleModeHelp() {
    return QStringLiteral("ファイル組立の設定を行います");
}

QString StartHelp() {
    return QStringLiteral("ファイルの分割・組立てを実行します");
}

QString StopHelp() {
    return QStringLiteral("ファイルの分割・組立てを中止します");
}

QString HelpHelp() {
    return QStringLiteral("オンラインヘルプを表示します");
}

QString PieceSizeHelp() {
    return QStringLiteral("分割ファイルの大きさを選びます（分解のとき）");
}

QString RecoveryDisksHelp() {
    return QStringLiteral("回復ディスクの枚数を選びます（分解のとき）");
}

QString ExitHelp() {
    return QStringLiteral("ポルカノを終了します");
}

QString HelpPanelCaption() {
    return QStringLiteral("ヘルプメッセージ");
}

QString StartCaption() {
    return QStringLiteral("開始");
}

QString ExitCaption() {
    return QStringLiteral("終了");
}

QString FileCaption() {
    return QStringLiteral("ファイル");
}

QString ByteCaption() {
    return QStringLiteral("byte");
}

QString StopCaption() {
    return QStringLiteral("中断");
}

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
    return QStringLiteral("0 ％");
}

// 5 gives " 5 ％", with a leading space that PercentAtStart does not have.
QString Percent(int percent) {
    return QStringLiteral(" %1 ％").arg(percent);
}

QString PieceSizeDiskFull() {
    return QStringLiteral("分割サイズ：ディスクいっぱい");
}

QString PieceSizeFloppy() {
    return QStringLiteral("分割サイズ：1.44MB");
}

// GB counts by 1024 here: 4294967296 less 1 is 4294967295, the largest file FAT32 can hold. In the
// size dialog's text GB counts by 1000.
QString PieceSizeFat32() {
    return QStringLiteral("分割サイズ：4GB－1");
}

QString PieceSizeOwnToChoose() {
    return QStringLiteral("分割サイズ：指定…");
}

QString PieceSizeOwn(qint64 bytes) {
    return QStringLiteral("分割サイズ：%1 byte").arg(bytes);
}

QString PieceSizeDialogTitle() {
    return QStringLiteral("分割サイズ");
}

// 1.44MB is named apart because the rule for MB would make it 1440000 byte, not 1457664.
QString PieceSizeDialogLabel() {
    return QStringLiteral(
        "分割ファイルの大きさ（byte。1440k・1.2m・1200k・1.2MB・100m・2g も可。\n"
        "k・m・g は 1024 倍、KB・MB・GB は 1000 倍、1.44MB はフロッピーの 1457664 byte）");
}

QString PieceSizeNotASize(const QString& typed) {
    return QStringLiteral(
               "「%1」は大きさとして読めません\n"
               "1457664 のような byte 数か、1440k・1.2m・1200k・1.2MB のように単位を付けて"
               "書いてください")
        .arg(typed);
}

// Each chained arg fills the lowest marker left, so bytes must come before least.
QString PieceSizeTooSmall(qint64 bytes, qint64 least) {
    return QStringLiteral(
               "%1 byte では小さすぎます\n"
               "分割ファイルはヘッダーとブロック 1 つの %2 byte 以上にしてください")
        .arg(bytes)
        .arg(least);
}

QString RecoveryDiskChoice(qint16 count) {
    return count == 0 ? QStringLiteral("回復ディスクなし")
                      : QStringLiteral("回復ディスク %1 枚").arg(count);
}

// One arg call fills both %1 markers, so the two lines name the same disk.
QString GoOnWithout(qint16 disk) {
    return QStringLiteral(
               "ディスク #%1 なしで続けますか？\n"
               "ディスク #%1 は最後に回復ディスクから作り直します\n"
               "（いいえ: もう一度セットします　キャンセル: 組立てを中断します）")
        .arg(disk);
}

QString NoFileChosen() {
    return QStringLiteral("ファイル名を指定してください");
}

// Both parts go into a single arg call: with two chained calls, a path that itself contains %2
// would get the error text put inside it.
QString GivenFileNotFound(const QString& argument) {
    return QStringLiteral("%1\n%2").arg(argument, platform::ErrorText(platform::ErrFileNotFound));
}

QString UnexpectedError(const QString& what) {
    return QStringLiteral("予期しないエラーが発生しました（%1）").arg(what);
}

}  // namespace porukano::texts
