#pragma once
// The talk with the user about one disk, the same for a data disk and a recovery disk: it is
// asked for, and the disk given is taken, or refused with its reason and asked for again; a
// write-protected one may be tried again without asking; a stop or a Cancel ends the talk. The
// run says what taking a disk means; the dialogue says how it goes on.

#include "engine/run/Operation.h"

#include <QtGlobal>

namespace porukano {

// What the run made of the disk given.
enum class Verdict {
    Taken,        // the disk is the one asked for: the talk is over
    AskAgain,     // not taken, the user told why (or beeped at): asked for again
    TryAgain,     // write-protected and freed by the user: the same disk taken again, unasked
    Declined,     // the user answered Cancel to a question about it
    Unavailable,  // the front end had no disk to give
    Stopped,      // a stop came while the disk was being taken
};

// How the talk about a disk ended.
enum class DialogueEnd { Taken, Declined, Unavailable, Stopped };

// How the first asking goes: the prompt, the disk's stage alone (it is in place already, and
// the status says it is being made ready), or nothing at all.
enum class FirstAsk { Prompt, StageOnly, Nothing };

class DiskDialogue {
  public:
    enum class Kind { Data, Recovery };
    DiskDialogue(OperationFrontEnd& frontEnd, Kind kind) : FrontEnd(frontEnd), DiskKind(kind) {}

    // Disk `disk` has reached `stage`, as a data disk or a recovery disk.
    void Show(qint16 disk, DiskStage stage);
    // The disk shown as being made ready, then asked for.
    Answer Ask(qint16 disk);
    // The disk given is not taken: the user hears why (after a beep, when `beep`). `disk` is
    // the disk the reason names.
    void Refuse(qint16 disk, DiskRefusal why, bool beep = false);
    // A recovery disk with no room for its files.
    void TooSmall(qint16 disk);
    // A disk that refused a write: a beep, then whether the user has freed it.
    Verdict RetryWrite();

    // Asks for `disk` until `take` (a Verdict of the disk given) takes it or the talk ends. An
    // answer other than OK goes to `declined`, whose Verdict says what it means: the disk asked
    // for again, the talk over as if the disk were taken (the run goes on without it), or ended.
    template <typename Take, typename Declined>
    DialogueEnd Until(qint16 disk, Take take, FirstAsk first, Declined declined) {
        for (;;) {
            Verdict verdict = Verdict::AskAgain;
            if (first == FirstAsk::StageOnly) {
                Show(disk, DiskStage::Preparing);
            }
            if (first != FirstAsk::Prompt) {
                verdict = take();
            } else if (const Answer answer = Ask(disk); answer != Answer::Ok) {
                verdict = declined(answer);
            } else {
                verdict = take();
            }
            first = FirstAsk::Prompt;
            switch (verdict) {
                case Verdict::Taken:
                    return DialogueEnd::Taken;
                case Verdict::AskAgain:
                    break;
                case Verdict::TryAgain:
                    first = FirstAsk::Nothing;
                    break;
                case Verdict::Declined:
                    return DialogueEnd::Declined;
                case Verdict::Unavailable:
                    return DialogueEnd::Unavailable;
                case Verdict::Stopped:
                    return DialogueEnd::Stopped;
            }
        }
    }

    // The same, an answer other than OK ending the talk as it says.
    template <typename Take>
    DialogueEnd Until(qint16 disk, Take take, FirstAsk first = FirstAsk::Prompt) {
        return Until(disk, take, first, [](Answer answer) {
            return answer == Answer::Unavailable ? Verdict::Unavailable : Verdict::Declined;
        });
    }

  private:
    OperationFrontEnd& FrontEnd;
    Kind DiskKind;
};

}  // namespace porukano
