#include "ui/WindowRun.h"

#include "engine/AssembleFile.h"
#include "engine/SplitFile.h"
#include "platform/User.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/ProgramEnd.h"

#include <QCoreApplication>

#include <utility>

namespace porukano {

namespace {

void ShowLabel(platform::Label* label, const QString& text) {
    label->setCaption(text);
    label->refresh();
}

OperationRequest RequestFromChoices() {
    OperationRequest request;
    request.SourcePath = SourcePath;
    request.SourceFileName = SourceFileName;
    request.TargetPath = TargetPath;
    request.TargetFileName = TargetFileName;
    return request;
}

// The end of every operation: the progress window hidden, StopPush down (its handler sees a
// running operation and asks it to stop), then ProcessMode 0, last.
void LeaveOperation() {
    TheExecForm().hide();
    TheBackupForm().StopPush->setValue(true);
    ProcessMode = 0;
}

OperationResult Finish(const OperationResult& result) {
    LeaveOperation();
    if (ExitPending()) {
        EndProgram();
    }
    return result;
}

}  // namespace

void WindowFrontEnd::Begin() {
    ProgressReset();
}

void WindowFrontEnd::ShowParticular(Particular which, const QString& text) {
    ExecForm& form = TheExecForm();
    switch (which) {
        case Particular::FileName:
            ShowLabel(form.FileNameLabel, text);
            break;
        case Particular::FileSize:
            ShowLabel(form.FileSizeLabel, text);
            break;
        case Particular::FileTime:
            ShowLabel(form.FileTimeLabel, text);
            break;
    }
}

void WindowFrontEnd::ShowStatus(const QString& text, bool now) {
    platform::Label* status = TheExecForm().MessageLabel;
    status->setCaption(text);
    if (now) {
        status->refresh();
    }
}

void WindowFrontEnd::ShowProgress(qint32 blocks, qint32 total) {
    ProgressUpdate(blocks, total);
}

// Once the program is to end, nobody is there to answer: every question is a Cancel and no
// message waits for its OK.
bool WindowFrontEnd::Ask(const QString& text) {
    if (ExitPending()) {
        return false;
    }
    return platform::MsgBox(text, platform::MbOkCancel) == platform::IdOk;
}

void WindowFrontEnd::Message(const QString& text, MessageStyle style) {
    if (!ExitPending()) {
        platform::MsgBox(text, int(style));
    }
}

void WindowFrontEnd::Beep() {
    if (!ExitPending()) {
        platform::Beep();
    }
}

bool WindowFrontEnd::Yield() {
    platform::DoEvents();
    return StopAsked();
}

// The window keeps answering while the disk takes its bytes: the yield of the block loop is the
// user's to replace (tests play it), this one is the window system's own.
bool WindowFrontEnd::AnswerWhileWaiting() {
    QCoreApplication::processEvents();
    return StopAsked();
}

bool WindowFrontEnd::StopAsked() {
    return ProcessMode < 0;
}

void WindowFrontEnd::Stop() {
    ProcessMode = -1;
}

OperationResult RunSplit(WindowFrontEnd& frontEnd) {
    return Finish(SplitFile(RequestFromChoices(), frontEnd));
}

OperationResult RunAssemble(WindowFrontEnd& frontEnd, std::optional<PieceHeader> chosen) {
    OperationRequest request = RequestFromChoices();
    request.ChosenHeader = std::move(chosen);
    const OperationResult result = AssembleFile(request, frontEnd);
    TargetFileName = result.TargetFileName;
    return Finish(result);
}

OperationResult RunSplit() {
    WindowFrontEnd frontEnd;
    return RunSplit(frontEnd);
}

OperationResult RunAssemble(std::optional<PieceHeader> chosen) {
    WindowFrontEnd frontEnd;
    return RunAssemble(frontEnd, std::move(chosen));
}

}  // namespace porukano
