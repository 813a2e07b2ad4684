// The talk about one disk, as every run has it: what the user is shown and asked, in order, for
// each way a disk given can turn out, and how the talk ends.

#include "engine/run/DiskDialogue.h"
#include "tests/support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace porukano::testing {
namespace {

// Writes down every call the dialogue makes of its front end, in a word or two each.
class Transcript : public ScriptedFrontEnd {
  public:
    // Both stage calls go through Stage and differ in the leading words, so a dialogue that used
    // the wrong one for its kind of disk would leave a different line in the transcript.
    void ShowStage(qint16 disk, DiskStage stage) override { Stage("disk", disk, stage); }
    void ShowRecoveryStage(qint16 disk, DiskStage stage) override {
        Stage("recovery disk", disk, stage);
    }
    Answer AskForDisk(qint16 disk) override {
        said << QStringLiteral("ask for disk %1").arg(disk);
        return Next();
    }
    Answer AskForRecoveryDisk(qint16 disk) override {
        said << QStringLiteral("ask for recovery disk %1").arg(disk);
        return Next();
    }
    // The reason goes unnamed and unrecorded, so the transcript proves that a refusal was shown
    // and for which disk, but not which DiskRefusal came with it.
    void DiskRefused(qint16 disk, DiskRefusal) override {
        said << QStringLiteral("disk %1 refused").arg(disk);
    }
    void RecoveryDiskRefused(qint16 disk, DiskRefusal) override {
        said << QStringLiteral("recovery disk %1 refused").arg(disk);
    }
    void RecoveryDiskTooSmall(qint16 disk) override {
        said << QStringLiteral("recovery disk %1 too small").arg(disk);
    }
    Answer AskRetryWrite() override {
        said << QStringLiteral("ask to try again");
        return Next();
    }
    void Beep() override { said << QStringLiteral("beep"); }

    std::deque<Answer> answers;
    // One list for both sides of the talk: the table test's callback adds "disk given" here too,
    // which fixes the order of disk reads against prompts and messages.
    QStringList said;

  private:
    void Stage(const char* what, qint16 disk, DiskStage stage) {
        // The stage's number is the index, so the words must stand in the order of DiskStage's
        // enumerators, one for each: a stage added there needs its word here, or the read runs
        // past the array.
        const char* words[] = {"being made ready", "working", "finished", "interrupted"};
        // Each arg fills the lowest-numbered placeholder left, so the three calls must keep this
        // order; "disk", 3 and the first word give "disk 3 being made ready".
        said << QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(what))
                    .arg(disk)
                    .arg(QLatin1String(words[int(stage)]));
    }
    // Serves the prompts and the retry question alike, in the order asked. An empty script is
    // reported as a failure and answered with Cancel, since front on an empty deque is undefined;
    // Cancel ends a talk that has no callback for declined answers.
    Answer Next() {
        if (answers.empty()) {
            ADD_FAILURE() << "asked more often than the row answers";
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct Talk {
    std::string name;
    DiskDialogue::Kind kind;
    FirstAsk first;
    std::vector<Answer> answers;    // to the prompts and the retry question, in turn
    std::vector<Verdict> verdicts;  // of the disks given, in turn
    QStringList said;               // what the front end was shown and asked
    DialogueEnd end;
};

// GoogleTest finds this through the namespace of Talk and uses it to print the parameter; without
// it a failing row would be shown as raw bytes.
void PrintTo(const Talk& talk, std::ostream* os) {
    *os << talk.name;
}

class DiskTalk : public ::testing::TestWithParam<Talk> {};

// Plays one row: Until puts its questions to the transcript, and the callback stands in for the
// run and hands back the next verdict. Both scripts must be used up exactly: running short fails
// inside Next or the callback, leftovers fail at the end.
TEST_P(DiskTalk, ShowsAndAsksInTurnAndEndsAsTheDiskTurnsOut) {
    const Talk& talk = GetParam();
    Transcript frontEnd;
    frontEnd.answers.assign(talk.answers.begin(), talk.answers.end());
    DiskDialogue dialogue(frontEnd, talk.kind);
    std::deque<Verdict> verdicts(talk.verdicts.begin(), talk.verdicts.end());
    const DialogueEnd end = dialogue.Until(
        3,
        [&] {
            frontEnd.said << QStringLiteral("disk given");
            // Stopped ends the talk, so a dialogue that takes disks too often fails here once
            // instead of going round without end.
            if (verdicts.empty()) {
                ADD_FAILURE() << "a disk taken more often than the row has verdicts";
                return Verdict::Stopped;
            }
            const Verdict verdict = verdicts.front();
            verdicts.pop_front();
            // What a run does before it asks again: says why, or asks whether to try again.
            if (verdict == Verdict::AskAgain) {
                // Called while Until is still running: the refusal has to stand in the transcript
                // between this disk and the stage shown for the next one.
                dialogue.Refuse(3, DiskRefusal::OtherSet);
            }
            // RetryWrite turns the user's answer into the verdict Until sees. With Ok the callback
            // runs again with no new prompt, with Cancel the talk ends as Declined, as the two
            // write-protected rows show.
            return verdict == Verdict::TryAgain ? dialogue.RetryWrite() : verdict;
        },
        talk.first);

    EXPECT_EQ(frontEnd.said.join(QStringLiteral(" | ")).toStdString(),
              talk.said.join(QStringLiteral(" | ")).toStdString());
    EXPECT_EQ(end, talk.end);
    EXPECT_TRUE(verdicts.empty()) << "the talk ended before every disk was given";
    EXPECT_TRUE(frontEnd.answers.empty()) << "the talk ended before every answer was asked for";
}

// The 3 in these texts is the disk number that the tests pass to Until; the two must change
// together.
const QString kMadeReady = QStringLiteral("disk 3 being made ready");
const QString kAsk = QStringLiteral("ask for disk 3");
const QString kGiven = QStringLiteral("disk given");
const QString kRefused = QStringLiteral("disk 3 refused");

// FirstAsk bears on the first round alone: Prompt shows the stage and asks, StageOnly shows the
// stage, Nothing does neither. After a refusal all three show and ask, so the StageOnly row with
// two disks needs one answer. The retry question takes an answer as well: the freed disk's row has
// two answers but a single prompt. Names become test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Talks, DiskTalk,
    ::testing::Values(Talk{"TheFirstDiskGivenIsTaken",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Ok},
                           {Verdict::Taken},
                           {kMadeReady, kAsk, kGiven},
                           DialogueEnd::Taken},
                      Talk{"ARefusedDiskIsAskedForAgainAfterItsReason",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Ok, Answer::Ok},
                           {Verdict::AskAgain, Verdict::Taken},
                           {kMadeReady, kAsk, kGiven, kRefused, kMadeReady, kAsk, kGiven},
                           DialogueEnd::Taken},
                      Talk{"ACancelAtThePromptEndsItUnread",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Cancel},
                           {},
                           {kMadeReady, kAsk},
                           DialogueEnd::Declined},
                      Talk{"NoDiskToGiveEndsItUnread",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Unavailable},
                           {},
                           {kMadeReady, kAsk},
                           DialogueEnd::Unavailable},
                      Talk{"AWriteProtectedDiskFreedIsTriedAgainUnasked",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Ok, Answer::Ok},
                           {Verdict::TryAgain, Verdict::Taken},
                           {kMadeReady, kAsk, kGiven, QStringLiteral("beep"),
                            QStringLiteral("ask to try again"), kGiven},
                           DialogueEnd::Taken},
                      Talk{"AWriteProtectedDiskNotFreedEndsIt",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Ok, Answer::Cancel},
                           {Verdict::TryAgain},
                           {kMadeReady, kAsk, kGiven, QStringLiteral("beep"),
                            QStringLiteral("ask to try again")},
                           DialogueEnd::Declined},
                      Talk{"ADiskInPlaceIsShownBeingMadeReadyButNotAskedFor",
                           DiskDialogue::Kind::Data,
                           FirstAsk::StageOnly,
                           {Answer::Ok},
                           {Verdict::AskAgain, Verdict::Taken},
                           {kMadeReady, kGiven, kRefused, kMadeReady, kAsk, kGiven},
                           DialogueEnd::Taken},
                      Talk{"ADiskAlreadyInTheDriveIsTakenAsItIsThenAskedForAsAnyOther",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Nothing,
                           {Answer::Ok},
                           {Verdict::AskAgain, Verdict::Taken},
                           {kGiven, kRefused, kMadeReady, kAsk, kGiven},
                           DialogueEnd::Taken},
                      Talk{"AStopWhileADiskIsTakenEndsIt",
                           DiskDialogue::Kind::Data,
                           FirstAsk::Prompt,
                           {Answer::Ok},
                           {Verdict::Stopped},
                           {kMadeReady, kAsk, kGiven},
                           DialogueEnd::Stopped},
                      Talk{"ARecoveryDiskIsAskedForAndRefusedAsARecoveryDisk",
                           DiskDialogue::Kind::Recovery,
                           FirstAsk::Prompt,
                           {Answer::Ok, Answer::Ok},
                           {Verdict::AskAgain, Verdict::Taken},
                           {QStringLiteral("recovery disk 3 being made ready"),
                            QStringLiteral("ask for recovery disk 3"), kGiven,
                            QStringLiteral("recovery disk 3 refused"),
                            QStringLiteral("recovery disk 3 being made ready"),
                            QStringLiteral("ask for recovery disk 3"), kGiven},
                           DialogueEnd::Taken}),
    [](const ::testing::TestParamInfo<Talk>& info) { return info.param.name; });

// An answer other than OK goes to the run first: it may have the disk asked for again, or go on
// without it, which ends the talk as if it were taken, no disk read.
TEST(DiskTalkDeclined, TheRunMayAskAgainOrGoOnWithoutTheDisk) {
    Transcript frontEnd;
    frontEnd.answers = {Answer::Cancel, Answer::Missing};
    DiskDialogue dialogue(frontEnd, DiskDialogue::Kind::Data);
    QStringList declined;
    int given = 0;
    const DialogueEnd end = dialogue.Until(
        3,
        [&] {
            // Must not run at all: given still 0 at the end shows that Taken came from the
            // declined answer and not from a disk.
            ++given;
            return Verdict::Taken;
        },
        FirstAsk::Prompt,
        [&](Answer answer) {
            declined << (answer == Answer::Cancel ? QStringLiteral("cancel")
                                                  : QStringLiteral("missing"));
            return answer == Answer::Cancel ? Verdict::AskAgain : Verdict::Taken;
        });

    EXPECT_EQ(end, DialogueEnd::Taken);
    EXPECT_EQ(given, 0);
    EXPECT_EQ(declined, (QStringList{QStringLiteral("cancel"), QStringLiteral("missing")}));
    // Nothing stands between the two rounds: asking again after a declined answer brings the stage
    // and prompt back without a refusal or a beep.
    EXPECT_EQ(frontEnd.said, (QStringList{kMadeReady, kAsk, kMadeReady, kAsk}));
}

// A recovery disk without room for its files: a beep, and the user is told.
TEST(DiskTalkRefusals, ARecoveryDiskTooSmallIsToldAfterABeep) {
    Transcript frontEnd;
    DiskDialogue dialogue(frontEnd, DiskDialogue::Kind::Recovery);
    dialogue.TooSmall(2);
    // The third argument adds the beep before the refusal; the table's callback leaves it out, and
    // there the refusal stands without one.
    dialogue.Refuse(2, DiskRefusal::Damaged, true);
    EXPECT_EQ(frontEnd.said,
              (QStringList{QStringLiteral("beep"), QStringLiteral("recovery disk 2 too small"),
                           QStringLiteral("beep"), QStringLiteral("recovery disk 2 refused")}));
}

}  // namespace
}  // namespace porukano::testing
