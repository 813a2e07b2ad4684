#pragma once
// The one boundary between the split or the assemble and whoever runs them: the windows, the
// terminal program, or a test. A run takes its inputs as one request, tells its front end what
// the user is to see and asks it what the user answers, and returns how it ended.

#include "engine/PieceHeader.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace porukano {

struct OperationRequest {
    // Directories end in one "\" (or are "", the current directory of the current drive).
    QString SourcePath;
    // Split: the file to split. Assemble: the piece file, under this name on every disk.
    QString SourceFileName;
    QString TargetPath;
    // Split: the name every piece file bears. Assemble: the rebuilt file's name, until disk 1's
    // header gives its own.
    QString TargetFileName;
    // Assemble: the header of the piece the user chose before the run, when one was read. Disk 1
    // must belong to the same set.
    std::optional<PieceHeader> ChosenHeader;
    // Where the piece of disk n lies when it is not at the same place on every disk (pieces
    // copied into folders, a split cut into folders): that disk's directory, ending in "\".
    // Unset: SourcePath (assemble) or TargetPath (split) for every disk.
    std::function<QString(qint16 disk)> PieceDirectory;
    // Assemble: the whole path of disk n's piece, when the pieces do not all bear one name
    // (pieces copied into one folder side by side). Set, it stands in for PieceDirectory and
    // SourceFileName.
    std::function<QString(qint16 disk)> PieceFile;
    // Split: the most bytes one piece file may take, header included; a piece that reaches it is
    // full as on a full disk. 0: as many as the disk takes.
    qint64 PieceCapacity = 0;
    // Assemble: whether the rebuilt file may take the place of a regular file of its name (the
    // window replaces one, pkn only when told to). Anything else at that name, or a file that
    // came there during the run when replacing is not allowed, keeps its place and fails the run.
    bool ReplaceTarget = true;
};

enum class OperationOutcome {
    Finished,     // the closing "終了" message was shown: everything is on the medium
    Interrupted,  // a Stop or a Cancel: nothing half-written is left
    Failed,       // refused or failed, with the reason shown
};

struct OperationResult {
    OperationOutcome Outcome = OperationOutcome::Failed;
    // The name the run wrote under (the assemble takes it from disk 1's header).
    QString TargetFileName;
};

// What a run shows of its file.
enum class Particular { FileName, FileSize, FileTime };

// Message styles: 0 a plain message with OK, 48 a failure with the exclamation icon.
enum class MessageStyle : int { OkOnly = 0, Exclamation = 48 };

class OperationFrontEnd {
  public:
    virtual ~OperationFrontEnd() = default;

    // The run begins: nothing of a file shown yet, 0 %.
    virtual void Begin() = 0;
    virtual void ShowParticular(Particular which, const QString& text) = 0;
    // The status line ("ディスク #2 分割中"). `now`: drawn at once; otherwise the message that
    // follows shows it.
    virtual void ShowStatus(const QString& text, bool now) = 0;
    // `blocks` moved so far, counting the one just written, of a file of `total` bytes (> 0).
    virtual void ShowProgress(qint32 blocks, qint32 total) = 0;
    // A question with OK and Cancel (a disk prompt, the write-protect retry): true for OK.
    virtual bool Ask(const QString& text) = 0;
    virtual void Message(const QString& text, MessageStyle style) = 0;
    virtual void Beep() = 0;
    // Lets the front end handle what is pending (a Stop press among it); true when a stop has
    // been asked for.
    virtual bool Yield() = 0;
    // Whether a stop has been asked for, without yielding.
    virtual bool StopAsked() = 0;
    // The run stops of its own accord: the user cancelled a disk prompt.
    virtual void Stop() = 0;
};

}  // namespace porukano
