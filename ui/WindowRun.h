#pragma once
// The windows as the front end of a split or an assemble: the progress window shows the file,
// the status line and the progress; message boxes ask and tell; a Stop press in either window
// is a stop request. Start runs an operation through it and then leaves as every run leaves.

#include "engine/Operation.h"
#include "engine/PieceHeader.h"

#include <optional>

namespace porukano {

class WindowFrontEnd : public OperationFrontEnd {
  public:
    void Begin() override;
    void ShowParticular(Particular which, const QString& text) override;
    void ShowStatus(const QString& text, bool now) override;
    void ShowProgress(qint32 blocks, qint32 total) override;
    bool Ask(const QString& text) override;
    void Message(const QString& text, MessageStyle style) override;
    void Beep() override;
    bool Yield() override;
    bool AnswerWhileWaiting() override;
    bool StopAsked() override;
    void Stop() override;
};

// The split and the assemble of the choices in the process-wide values, as Start runs them
// (ProcessMode already 1 or 2). Whatever the outcome, on return the progress window is hidden,
// StopPush is down and ProcessMode is 0; an end of the program asked for during the run follows.
// `chosen`: the header of the piece file the user chose, which disk 1 must match.
OperationResult RunSplit(WindowFrontEnd& frontEnd);
OperationResult RunAssemble(WindowFrontEnd& frontEnd,
                            std::optional<PieceHeader> chosen = std::nullopt);
OperationResult RunSplit();
OperationResult RunAssemble(std::optional<PieceHeader> chosen = std::nullopt);

}  // namespace porukano
