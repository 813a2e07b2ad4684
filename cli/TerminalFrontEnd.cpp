#include "cli/TerminalFrontEnd.h"

#include "cli/Printable.h"
#include "cli/ProgressLine.h"
#include "cli/Terminal.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace porukano::cli {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// A speed taken over less than this is mostly noise.
constexpr double kLeastSpeedSeconds = 0.25;

const QString kAnswers = QStringLiteral(" [Enter: OK / q: 中断] ");

// The disk a prompt asks for ("ディスク #2 をセットしてください"), 0 for any other question.
qint16 PromptedDisk(const QString& text) {
    static const QRegularExpression prompt(
        QStringLiteral("^ディスク #(\\d+) をセットしてください$"));
    const QRegularExpressionMatch match = prompt.match(text);
    return match.hasMatch() ? qint16(match.captured(1).toInt()) : qint16(0);
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(FrontEndPlan plan)
    : plan_(std::move(plan)), terminal_(ErrorIsTerminal()) {}

void TerminalFrontEnd::Begin() {
    done_ = 0;
    total_ = 0;
    diskStartBytes_ = 0;
    diskStart_ = Clock::now();
}

void TerminalFrontEnd::ShowParticular(Particular which, const QString& text) {
    switch (which) {
        case Particular::FileName:
            name_ = Printable(text);
            break;
        case Particular::FileSize:
            size_ = text;
            total_ = text.toLongLong();
            break;
        case Particular::FileTime:
            EndBar();
            if (!plan_.Quiet) {
                SayError(name_ + QStringLiteral("  ") + size_ + QStringLiteral(" byte  ") +
                         Printable(text));
            }
            break;
    }
}

void TerminalFrontEnd::ShowStatus(const QString& text, bool now) {
    // "ディスク #2 分割中", "ディスク #2 組立中": a disk is under way from here.
    if (!now || !text.endsWith(QStringLiteral("中"))) {
        return;
    }
    EndBar();
    barStatus_ = text;
    diskStart_ = Clock::now();
    diskStartBytes_ = done_;
    if (!terminal_ && !plan_.Quiet) {
        SayError(text);
    }
}

void TerminalFrontEnd::ShowProgress(qint32 blocks, qint32 total) {
    total_ = total;
    done_ = std::min<qint64>(qint64(blocks) * BlockSize, total);
    lastPrompt_ = 0;
    if (terminal_ && !plan_.Quiet) {
        DrawBar(done_ >= total_);
    }
}

bool TerminalFrontEnd::Ask(const QString& text) {
    EndBar();
    if (const qint16 disk = PromptedDisk(text)) {
        return AnswerPrompt(text, disk);
    }
    if (plan_.AnswersItself) {
        Complain(text);
        refused_ = true;
        return false;
    }
    return AskUser(text);
}

bool TerminalFrontEnd::AnswerPrompt(const QString& text, qint16 disk) {
    const bool again = disk == lastPrompt_;
    lastPrompt_ = disk;
    const bool first = std::exchange(firstPrompt_, false);
    if (plan_.AnswersItself) {
        if (again) {
            Complain(plan_.Unusable(disk));
            refused_ = true;
            return false;
        }
        return true;
    }
    if (first && disk == 1 && plan_.DiskOneInPlace) {
        return true;
    }
    if (again && plan_.AskedAgain) {
        SayError(plan_.AskedAgain(disk));
    }
    const std::optional<PieceHeader> before =
        disk > 1 && plan_.PieceInDrive ? plan_.PieceInDrive() : std::nullopt;
    for (;;) {
        if (!AskUser(text)) {
            return false;
        }
        // OK with the finished disk still in the drive would write the next piece over it.
        if (before && plan_.PieceInDrive() == before) {
            SayError(QStringLiteral("ディスクが替わっていません（ディスク #%1 のままです）")
                         .arg(before->PieceNumber));
            continue;
        }
        return true;
    }
}

bool TerminalFrontEnd::AskUser(const QString& text) {
    WriteError(QStringLiteral("\a") + text + kAnswers);
    for (;;) {
        const std::optional<QString> answer = ReadAnswer();
        if (!answer) {
            // The end of input or a stop leaves the cursor behind the question.
            WriteError(QStringLiteral("\n"));
            return false;
        }
        const QString word = answer->trimmed();
        if (word.isEmpty()) {
            return true;
        }
        if (word.compare(QLatin1String("q"), Qt::CaseInsensitive) == 0) {
            return false;
        }
        WriteError(text + kAnswers);
    }
}

void TerminalFrontEnd::Message(const QString& text, MessageStyle style) {
    EndBar();
    if (style == MessageStyle::Exclamation) {
        Complain(text);
    } else if (!plan_.Quiet) {
        SayError(text);
    }
}

// The window beeps at each finished piece; on a terminal the bell calls the user only to a
// question (AskUser), not once for every piece of a run that asks nothing.
void TerminalFrontEnd::Beep() {}

bool TerminalFrontEnd::Yield() {
    return StopAsked();
}

bool TerminalFrontEnd::StopAsked() {
    return cancelled_ || StopSignalled();
}

void TerminalFrontEnd::Stop() {
    cancelled_ = true;
}

void TerminalFrontEnd::DrawBar(bool force, bool final) {
    const Clock::time_point now = Clock::now();
    if (!force && barShown_ && now - lastDraw_ < kRedrawEvery) {
        return;
    }
    const double seconds = std::chrono::duration<double>(now - diskStart_).count();
    // The line a disk leaves behind gives its speed however short it took.
    const double rate = seconds >= kLeastSpeedSeconds || (final && seconds > 0)
                            ? double(done_ - diskStartBytes_) / seconds
                            : 0.0;
    WriteError(QStringLiteral("\r") +
               ProgressLine(barStatus_, done_, std::max<qint64>(total_, 1), rate, ErrorColumns()) +
               QStringLiteral("\x1b[K"));
    barShown_ = true;
    lastDraw_ = now;
}

void TerminalFrontEnd::EndBar() {
    if (barShown_) {
        DrawBar(true, true);
        WriteError(QStringLiteral("\n"));
        barShown_ = false;
    }
}

}  // namespace porukano::cli
