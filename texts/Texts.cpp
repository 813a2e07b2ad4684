/*
 * Words what a split or an assembly tells its user: disk stages, prompts, refusals, the outcome
 * and the note put with a recovery disk. The sentences are looked up in the installed translation
 * at the moment of the call, with the Japanese source as the fallback; the note alone goes round
 * the installed translation and carries both languages. RunTally collects stage and rebuild
 * reports during a run, and RunSummary reads it afterwards. OutcomeText takes a whole result and
 * passes the reasons that need no further facts to Refusal. Several functions answer with an empty
 * string where they have no sentence, which callers must expect.
 */
#include "texts/Texts.h"

#include "engine/par2/Par2Files.h"
#include "engine/run/PieceCount.h"
#include "platform/files/FileError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <algorithm>

namespace porukano::texts {

namespace {

// Whole sentences, not a stage word glued after the disk, so that a language that puts the verb
// first can.
QString StageText(OperationKind kind, DiskStage stage) {
    // A kind other than Split gets the assembly wording. Each sentence stands as a full literal
    // inside its translate call because Qt's lupdate collects literals, not strings put together
    // at run time. The %1 is left in for DiskStatus to fill.
    const bool split = kind == OperationKind::Split;
    switch (stage) {
        case DiskStage::Preparing:
            return split ? QCoreApplication::translate("Texts", "ディスク #%1 分割準備")
                         : QCoreApplication::translate("Texts", "ディスク #%1 組立準備");
        case DiskStage::Working:
            return split ? QCoreApplication::translate("Texts", "ディスク #%1 分割中")
                         : QCoreApplication::translate("Texts", "ディスク #%1 組立中");
        case DiskStage::Finished:
            return split ? QCoreApplication::translate("Texts", "ディスク #%1 分割終了")
                         : QCoreApplication::translate("Texts", "ディスク #%1 組立終了");
        case DiskStage::Interrupted:
            return split ? QCoreApplication::translate("Texts", "ディスク #%1 分割中断")
                         : QCoreApplication::translate("Texts", "ディスク #%1 組立中断");
    }
    return {};
}

// Kept apart from StageText so that the recovery wording is a sentence of its own for translators;
// a stage added to one switch needs its line in the other too.
QString RecoveryStageText(OperationKind kind, DiskStage stage) {
    const bool split = kind == OperationKind::Split;
    switch (stage) {
        case DiskStage::Preparing:
            return split ? QCoreApplication::translate("Texts", "回復ディスク #%1 分割準備")
                         : QCoreApplication::translate("Texts", "回復ディスク #%1 組立準備");
        case DiskStage::Working:
            return split ? QCoreApplication::translate("Texts", "回復ディスク #%1 分割中")
                         : QCoreApplication::translate("Texts", "回復ディスク #%1 組立中");
        case DiskStage::Finished:
            return split ? QCoreApplication::translate("Texts", "回復ディスク #%1 分割終了")
                         : QCoreApplication::translate("Texts", "回復ディスク #%1 組立終了");
        case DiskStage::Interrupted:
            return split ? QCoreApplication::translate("Texts", "回復ディスク #%1 分割中断")
                         : QCoreApplication::translate("Texts", "回復ディスク #%1 組立中断");
    }
    return {};
}

QString ErrorTextOf(const OperationResult& result) {
    // A refused access is decided by its flag first; the error number is consulted only without
    // it.
    return result.AccessRefused ? platform::AccessRefusedText()
                                : platform::ErrorText(result.ErrorNumber);
}

}  // namespace

QString DiskStatus(OperationKind kind, qint16 disk, DiskStage stage) {
    return StageText(kind, stage).arg(disk);
}

QString RunSummary(OperationKind kind, const RunTally& tally) {
    const int disks = tally.DataDisks();
    // The last argument is the count: translate puts it in place of %n and, in a language with
    // plural forms, picks the form by it. The nullptr is the unused disambiguation text.
    QString summary = QCoreApplication::translate("Texts", "ディスク %n 枚", nullptr, disks);
    // A split names its recovery disks only when it has some, and returns before the rebuilt part.
    // With 3 data disks and 1 recovery disk the result is "ディスク 3 枚、回復ディスク 1 枚".
    if (kind == OperationKind::Split) {
        if (tally.RecoveryDisks() > 0) {
            summary += QCoreApplication::translate("Texts", "、回復ディスク %n 枚", nullptr,
                                                   tally.RecoveryDisks());
        }
        return summary;
    }
    // Only an assembly gets here. For 5 disks with 2 and 5 rebuilt, "、#2、#5 は回復データから作り直しました"
    // follows the count.
    if (!tally.Rebuilt().empty()) {
        summary += QCoreApplication::translate("Texts", "、%1 は回復データから作り直しました")
                       .arg(DiskList(tally.Rebuilt()));
    }
    return summary;
}

namespace {

// The note's words as written (Japanese), whatever language the program speaks.
struct AsWritten {
    // The context is ignored and no translator is asked, so the note begins with the same Japanese
    // words even while the program speaks English. IsRecoveryNoteOf depends on that.
    QString translate(const char*, const char* source) const { return QString::fromUtf8(source); }
};

// The same words in English, from the program's own English translation.
struct InEnglish {
    // This translator is loaded for the note alone and never installed, so the language on the
    // screen stays as it is. It is needed because InstallLanguage loads no English translator
    // while the program speaks Japanese.
    InEnglish() { loaded = english.load(QStringLiteral(":/i18n/porukano_en.qm")); }
    QString translate(const char* context, const char* source) const {
        // A failed load and a text missing from the translation both end in an empty string, and
        // the Japanese source is then used, so the note is never left without its words.
        const QString text = loaded ? english.translate(context, source) : QString();
        return text.isEmpty() ? QString::fromUtf8(source) : text;
    }
    QTranslator english;
    bool loaded = false;
};

// Speaker is any type with translate(context, source), which lets one text and one list of values
// serve both languages. lupdate also recognises member calls of that name, so the literal below
// can be collected under the context "RecoveryNote".
template <class Speaker>
QString NoteIn(const Speaker& speaker, const RecoveryNoteFacts& f) {
    // Each arg call fills the lowest-numbered marker still left, in every place it occurs, so the
    // calls must keep the order %1 to %5 and the last call then fills %6 to %8 together. A
    // translation may move the markers about freely. %2 and %7 are used more than once on purpose.
    // The opening words must stay in step with the bytes in IsRecoveryNoteOf.
    return speaker
        .translate(
            "RecoveryNote",
            "ポルカノの回復ディスク #%1（回復ディスクは全 %2 枚）\n"
            "\n"
            "このディスクは、ファイル「%3」（%4 byte）を %5 枚のディスクに分割した組の"
            "回復ディスクです。分割スタンプは %6 です。\n"
            "入っているファイル: %7（組の説明）と %8（回復データ）。\n"
            "組のディスクのうち %2 枚までがなくなったり壊れたりしても、元のファイルを"
            "作り直せます。\n"
            "\n"
            "使い方:\n"
            "- ポルカノのウィンドウ: 組立てモードで組み立て、手元にないディスクを求められたら"
            "「ディスクがない」を押します。最後に回復ディスクを求められたら、このディスクを"
            "入れて OK を押します。\n"
            "- 端末: pkn assemble に分割ファイルといっしょに %7 と %8 を与えます。\n"
            "- par2: 各ディスクの分割ファイルを番号のフォルダ（1/、2/ …）にコピーし、"
            "このディスクのファイルをそのフォルダの並びに置いて、par2 repair %7 を"
            "実行します。\n")
        .arg(f.Disk)
        .arg(f.RecoveryDisks)
        .arg(f.FileName)
        .arg(f.FileSize)
        .arg(f.Pieces)
        .arg(f.SplitStamp, f.IndexFile, f.VolumeFile);
}

}  // namespace

// Gives the note's file name and its bytes in UTF-8. The Japanese half must come first, as
// IsRecoveryNoteOf looks at the start of the text.
RecoveryNote RecoveryNoteOf(const RecoveryNoteFacts& facts) {
    // Drops the last extension only: an index file "photo.zip.par2" gives "photo.zip", and the
    // note of disk 1 is then "photo.zip.recovery-1.txt".
    const QString base = facts.IndexFile.section(QLatin1Char('.'), 0, -2);
    const QString text =
        NoteIn(AsWritten(), facts) + QStringLiteral("\n----\n\n") + NoteIn(InEnglish(), facts);
    // CR LF: the note is read on any system, the one that split the file among them.
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The arg call belongs to the literal alone and runs before the joining, so a % in the base
    // name is not taken for a marker.
    return {base + QStringLiteral(".recovery-%1.txt").arg(facts.Disk), crlf.toUtf8()};
}

// Tells whether a text found on a disk is a note for the set of this piece. The opening words
// alone would also fit a note of another set, so the name of the set's index file must occur in it
// as well.
bool IsRecoveryNoteOf(const QByteArray& text, const QString& pieceName) {
    // A note is a few KB; a large file at its name is somebody's, and is not read through.
    constexpr qsizetype kLargestNote = 64 * 1024;
    // The order matters for the cost: the size is checked first, then a few bytes at the start,
    // and only a text that passes both is searched through for the index name.
    return text.size() <= kLargestNote &&
           // The note's first words, as written whatever the language.
           text.startsWith(QByteArrayLiteral("\xe3\x83\x9d\xe3\x83\xab\xe3\x82\xab\xe3\x83\x8e"
                                             "\xe3\x81\xae\xe5\x9b\x9e\xe5\xbe\xa9")) &&
           text.contains(par2::IndexFileName(pieceName).toUtf8());
}

// Keeps the highest disk number rather than a count, so repeated reports for one disk change
// nothing. That equals the number of disks as long as they are numbered from 1 without gaps.
// Preparing and Interrupted do not count by themselves: with 1 and 2 finished and 3 only prepared,
// the tally stays 2.
void RunTally::Stage(qint16 disk, DiskStage stage) {
    if (stage == DiskStage::Working || stage == DiskStage::Finished) {
        dataDisks_ = std::max(dataDisks_, disk);
    }
}

void RunTally::RecoveryStage(qint16 disk, DiskStage stage) {
    if (stage == DiskStage::Working || stage == DiskStage::Finished) {
        recoveryDisks_ = std::max(recoveryDisks_, disk);
    }
}

// Keeps the list sorted and free of duplicates, whatever the order of the reports: 5, 2, 5 gives
// 2, 5.
void RunTally::PieceRebuilt(qint16 disk) {
    if (std::find(rebuilt_.begin(), rebuilt_.end(), disk) == rebuilt_.end()) {
        rebuilt_.push_back(disk);
        std::sort(rebuilt_.begin(), rebuilt_.end());
    }
    // A rebuilt disk counts as a data disk even without a report to Stage: with 1 and 2 finished
    // and 3 rebuilt, the tally is 3.
    dataDisks_ = std::max(dataDisks_, disk);
}

QString DiskPrompt(qint16 disk) {
    return QCoreApplication::translate("Texts", "ディスク #%1 をセットしてください").arg(disk);
}

// Each pairing of data and recovery disk has its own whole sentence, for the same reason as in
// StageText. In all four, %1 is the disk to take out and %2 the one to put in, so the single arg
// chain at the end serves them all.
QString TakeOutAndInsertPrompt(RunDisk finished, RunDisk disk) {
    QString text;
    if (!finished.recovery && !disk.recovery) {
        text = QCoreApplication::translate(
            "Texts", "ディスク #%1 を取り出して、ディスク #%2 をセットしてください");
    } else if (!finished.recovery) {
        // The disk to insert is a recovery disk here, because the first test has already taken the
        // pairing of two data disks.
        text = QCoreApplication::translate(
            "Texts", "ディスク #%1 を取り出して、回復ディスク #%2 をセットしてください");
    } else if (disk.recovery) {
        text = QCoreApplication::translate(
            "Texts", "回復ディスク #%1 を取り出して、回復ディスク #%2 をセットしてください");
    } else {
        text = QCoreApplication::translate(
            "Texts", "回復ディスク #%1 を取り出して、ディスク #%2 をセットしてください");
    }
    return text.arg(finished.number).arg(disk.number);
}

QString CannotTakeOut(RunDisk disk, const QString& why, bool busy) {
    // The reason is filled in last, so a % inside it is not mistaken for a marker.
    if (disk.recovery) {
        return (busy ? QCoreApplication::translate(
                           "Texts", "回復ディスク #%1 は使用中のため取り出せません（%2）")
                     : QCoreApplication::translate("Texts",
                                                   "回復ディスク #%1 を取り出せません（%2）"))
            .arg(disk.number)
            .arg(why);
    }
    return (busy ? QCoreApplication::translate("Texts",
                                               "ディスク #%1 は使用中のため取り出せません（%2）")
                 : QCoreApplication::translate("Texts", "ディスク #%1 を取り出せません（%2）"))
        .arg(disk.number)
        .arg(why);
}

QString SeveralRemovableDisks(int count, const QString& labels) {
    // The labels go in after the count for the same reason: nothing is replaced after them.
    return QCoreApplication::translate("Texts", "リムーバブルディスクが %1 枚あります: %2")
        .arg(count)
        .arg(labels);
}

QString DiskIsAt(RunDisk disk, const QString& mountPoint, const QString& label) {
    // The mount point and the label go in through one call, which replaces both markers in a
    // single pass. With two calls, a mount point holding "%3" would have the label put into it.
    return (disk.recovery ? QCoreApplication::translate("Texts", "回復ディスク #%1: %2 [%3]")
                          : QCoreApplication::translate("Texts", "ディスク #%1: %2 [%3]"))
        .arg(disk.number)
        .arg(mountPoint, label);
}

QString MediumArrived(const QString& label) {
    return QCoreApplication::translate("Texts", "%1 がセットされました").arg(label);
}

QString CannotMountMedium(const QString& label, const QString& why) {
    return QCoreApplication::translate("Texts", "%1 をマウントできません（%2）").arg(label, why);
}

QString RecoveryDiskStatus(OperationKind kind, qint16 disk, DiskStage stage) {
    return RecoveryStageText(kind, stage).arg(disk);
}

QString RecoveryDiskPrompt(qint16 disk) {
    return QCoreApplication::translate("Texts", "回復ディスク #%1 をセットしてください").arg(disk);
}

QString RecoveryDiskTooSmall(qint16 disk) {
    return QCoreApplication::translate(
               "Texts",
               "回復ディスク #%1 に回復データが入りきりません\n"
               "データのディスクと同じ容量の空のディスクをセットしてください")
        .arg(disk);
}

// Words the refusals that have a sentence of their own for a recovery disk. The others end in the
// default and give an empty string, and so would a value added to DiskRefusal later, without a
// compiler warning.
QString RecoveryDiskRefusedReason(DiskRefusal why) {
    switch (why) {
        case DiskRefusal::NoPiece:
            return QCoreApplication::translate("Texts", "このディスクには回復データがありません");
        case DiskRefusal::OtherSet:
            return QCoreApplication::translate("Texts", "このディスクは別の分割の回復ディスクです");
        case DiskRefusal::OtherDisk:
            // The same refusal reads differently for the two sorts of disk: here the disk was
            // already read, while DiskRefusedReason says that the disk has another number.
            return QCoreApplication::translate("Texts", "この回復ディスクはもう読込みました");
        case DiskRefusal::NamesWithoutDisks:
            return QCoreApplication::translate(
                "Texts",
                "このディスクの回復データは、分割ファイルの名前からディスクの番号がわからないため"
                "使えません");
        default:
            break;
    }
    return {};
}

QString RecoveryDiskDamaged(qint16 disk) {
    return QCoreApplication::translate("Texts",
                                       "回復ディスク #%1 のデータが壊れています\n"
                                       "別のコピーか、同じディスクをもう一度セットしてください")
        .arg(disk);
}

// Keeps the order it is given and removes no duplicates; an empty list gives an empty string. The
// separator is translated too, so each language can join the numbers in its own way.
QString DiskList(const std::vector<qint16>& disks) {
    QStringList names;
    for (qint16 disk : disks) {
        names << QStringLiteral("#%1").arg(disk);
    }
    return names.join(QCoreApplication::translate("Texts", "、"));
}

QString SizeRoundedUp(qint64 bytes) {
    // Below 1000 the number is exact and has no decimals: 999 gives "999 byte", while 1000 gives
    // "1.0 KB".
    if (bytes < 1000) {
        return QStringLiteral("%1 byte").arg(bytes);
    }
    // Tenths of the largest decimal unit below the size, rounded up: the size said is never below
    // the one needed, so that giving it works.
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    qint64 unit = 1000;
    int u = 0;
    // Stops at TB, the last entry of the table, so larger sizes simply get a larger number before
    // it. The unit is chosen before the rounding, so 999950 stays in KB and reads "1000.0 KB".
    while (u < 3 && bytes >= unit * 1000) {
        unit *= 1000;
        ++u;
    }
    // Adding unit - 1 before the division rounds up: 1234567 in MB gives (12345670 + 999999) /
    // 1000000 = 13 tenths, said as "1.3 MB". The sum is taken in 64 bits, so bytes must stay below
    // about 9.2e17.
    const qint64 tenths = (bytes * 10 + unit - 1) / unit;
    return QStringLiteral("%1.%2 %3")
        .arg(tenths / 10)
        .arg(tenths % 10)
        .arg(QLatin1String(units[u]));
}

QString TooManyPieces(qint64 leastPieceSize) {
    return QCoreApplication::translate(
               "Texts", "分割ファイルが %1 個を超えます（分割サイズを %2 以上にしてください）")
        .arg(kMostPieces)
        .arg(SizeRoundedUp(leastPieceSize));
}

QString TooManyMissing(const std::vector<qint16>& disks, qint16 recoveryDisks) {
    // translate itself replaces %n by the number of recovery disks, so only %1 is left for the
    // list of disks.
    return QCoreApplication::translate(
               "Texts",
               "ディスク %1 がないか壊れています（回復ディスクで作り直せるのは %n 枚までです）",
               nullptr, recoveryDisks)
        .arg(DiskList(disks));
}

QString CannotWriteDisk() {
    return QCoreApplication::translate("Texts", "ディスクの書込みができません");
}

QString DiskRefusedReason(DiskRefusal why) {
    switch (why) {
        case DiskRefusal::NoPiece:
            return QCoreApplication::translate("Texts", "このディスクには分割ファイルがありません");
        case DiskRefusal::NotChosen:
            return QCoreApplication::translate(
                "Texts", "このディスクは選んだファイルの分割ファイルではありません");
        case DiskRefusal::OtherDisk:
            return QCoreApplication::translate("Texts", "このディスクは別の番号のディスクです");
        case DiskRefusal::OtherSet:
            return QCoreApplication::translate("Texts", "このディスクは別の分割のディスクです");
        case DiskRefusal::Unfinished:
            return QCoreApplication::translate(
                "Texts", "このディスクの分割ファイルは書込みが終わっていません");
        case DiskRefusal::NotNext:
            return QCoreApplication::translate("Texts",
                                               "このディスクは前のディスクの続きではありません");
        // These three give an empty string. Damage and an unchanged disk have sentences with the
        // disk's number in DiskDamaged and DiskNotChanged, and NamesWithoutDisks is worded in
        // RecoveryDiskRefusedReason. With no default here, a compiler can warn when a new refusal
        // is left out.
        case DiskRefusal::Damaged:
        case DiskRefusal::NotChanged:
        case DiskRefusal::NamesWithoutDisks:
            break;
    }
    return {};
}

// The first line must stay a complete sentence, in a translation too, and the line break must stay
// after it: OutcomeText cuts the text there and uses the first line alone.
QString DiskDamaged(qint16 disk) {
    return QCoreApplication::translate("Texts",
                                       "ディスク #%1 のデータが壊れています\n"
                                       "別のコピーか、同じディスクをもう一度セットしてください")
        .arg(disk);
}

// The outcome decides first, and the reason is looked at only for a failed run, so a reason left
// in a finished or interrupted result has no effect.
std::optional<QString> OutcomeText(OperationKind kind, const OperationResult& result) {
    const bool split = kind == OperationKind::Split;
    switch (result.Outcome) {
        case OperationOutcome::Finished:
            return split ? QCoreApplication::translate("Texts", "ファイルの分割を終了しました")
                         : QCoreApplication::translate("Texts", "ファイルの組立てを終了しました");
        case OperationOutcome::Interrupted:
            return split ? QCoreApplication::translate("Texts", "ファイルの分割を中断しました")
                         : QCoreApplication::translate("Texts", "ファイルの組立てを中断しました");
        case OperationOutcome::Failed:
            break;
    }
    switch (result.Reason) {
        case OperationReason::None:
        case OperationReason::Stopped:
        case OperationReason::DiskUnavailable:
            // No text at all, as opposed to an empty one, tells the caller that these reasons have
            // no closing sentence here.
            return std::nullopt;
        case OperationReason::FileError:
            return ErrorTextOf(result);
        case OperationReason::TooManyMissing:
            return TooManyMissing(result.MissingDisks, result.RecoveryDisks);
        case OperationReason::AnotherRunWriting:
            return split ? QCoreApplication::translate("Texts", "別の分割が書込み中です")
                         : QCoreApplication::translate("Texts",
                                                       "別の組立てが同じファイルを書込み中です");
        case OperationReason::TooManyPieces:
            // Only a split can be mended by choosing a larger piece size, so only its sentence
            // names the least one; an assembly is just told the limit.
            return split ? TooManyPieces(result.LeastPieceSize)
                         : QCoreApplication::translate(
                               "Texts", "分割ファイルが %1 個を超えるため組立てできません")
                               .arg(kMostPieces);
        case OperationReason::StreamDamaged:
            // Keeps the first line of the damage text and drops the request for another copy, then
            // adds that the output is cut short.
            return DiskDamaged(result.Disk).section(QLatin1Char('\n'), 0, 0) +
                   QCoreApplication::translate("Texts", "（出力は途中で切れています）");
        default:
            // A reason whose sentence needs the kind of run or a value from the result must have
            // its own case above, since Refusal receives the reason alone.
            return Refusal(result.Reason);
    }
}

QString Refusal(OperationReason reason) {
    switch (reason) {
        case OperationReason::OntoItself:
            return QCoreApplication::translate(
                "Texts", "分割ファイルが元のファイルと同じ名前のため分割できません");
        case OperationReason::TooLarge:
            return QCoreApplication::translate("Texts", "1TB以上のファイルは分割できません");
        case OperationReason::EmptyFile:
            return QCoreApplication::translate("Texts", "空のファイルは分割できません");
        case OperationReason::NoRecoveryRoom:
            return QCoreApplication::translate(
                "Texts",
                "ディスクが小さすぎて回復ディスクを作れません（回復データの空きが残りません）");
        case OperationReason::BadName:
            return QCoreApplication::translate("Texts",
                                               "ファイル名が正しくないため組立てできません");
        case OperationReason::SameAsPiece:
            return QCoreApplication::translate(
                "Texts", "組立てるファイルが分割ファイルと同じ名前のため組立てできません");
        case OperationReason::NotTheOriginal:
            return QCoreApplication::translate("Texts",
                                               "組立てたファイルが元のファイルと一致しません");
        case OperationReason::OntoSwappedDisk:
            return QCoreApplication::translate(
                "Texts",
                "組立てるファイルを、ディスクを入れ替えるドライブには作れません\n"
                "（作りかけのファイルがあるとディスクを取り出せません）\n"
                "別のドライブかディレクトリに組立ててください");
        case OperationReason::CannotRead:
            return QCoreApplication::translate("Texts", "ファイルを読込むことができません");
        case OperationReason::SourceBusy:
            return QCoreApplication::translate("Texts",
                                               "他のアプリケーションでファイルが占有されています");
        case OperationReason::DiskFull:
            return QCoreApplication::translate("Texts", "ディスクの容量不足です");
        case OperationReason::CannotWrite:
            return CannotWriteDisk();
        case OperationReason::SourceChanged:
            return QCoreApplication::translate(
                "Texts", "分割中に元のファイルが変更されたため、分割を中止しました");
        case OperationReason::None:
        case OperationReason::Stopped:
        case OperationReason::DiskUnavailable:
        case OperationReason::FileError:
        case OperationReason::StreamDamaged:
        case OperationReason::TooManyMissing:
        case OperationReason::AnotherRunWriting:
            return QCoreApplication::translate("Texts", "別の分割が書込み中です");
        case OperationReason::TooManyPieces:
            // Gives an empty string: the sentence needs the kind of run and, for a split, the
            // least piece size, which OutcomeText has and a bare reason does not carry.
            break;
    }
    return {};
}

QString DiskNotChanged(qint16 disk) {
    return QCoreApplication::translate("Texts",
                                       "ディスクが替わっていません（ディスク #%1 のままです）")
        .arg(disk);
}

}  // namespace porukano::texts
