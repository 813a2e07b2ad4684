// The real disk prompt: a medium put in presses OK for the user, in the two-button prompt and in
// the one with an answer for a missing disk; a change that brings no disk leaves the box up for
// the user, and the user's own buttons still answer.

#include "platform/User.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <string>

namespace porukano::platform {
namespace {

enum class Then { MediumComes, ChangeWithoutDisk, UserPressesOther, UserPressesCancel };

struct PromptRow {
    const char* name;
    int style;
    Then then;
    int answer;
    int arrivedCalls;  // how often the box asked whether the disk has come
};

class DiskPrompt : public ::testing::TestWithParam<PromptRow> {};

// The box is looked at once it is up: a change on the pipe stands for the media changing; a
// second one, where the first brings no disk, brings it.
TEST_P(DiskPrompt, AMediumPutInAnswersAsOkAndTheUsersButtonsStillDo) {
    const PromptRow& row = GetParam();
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    int calls = 0;
    MediumArrival arrival;
    arrival.fd = pipe[0];
    arrival.events = POLLIN;
    arrival.arrived = [&] {
        char byte = 0;
        EXPECT_EQ(::read(pipe[0], &byte, 1), 1);
        ++calls;
        if (byte == 'd') {
            return true;  // the disk asked for has come
        }
        // A change that brought no disk: the box is still up, and the user answers it then.
        QTimer::singleShot(0, [] {
            auto* still = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(still, nullptr);
            still->button(QMessageBox::Cancel)->click();
        });
        return false;
    };
    QString shownOther;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole) {
                shownOther = button->text();
            }
        }
        switch (row.then) {
            case Then::MediumComes:
                ASSERT_EQ(::write(pipe[1], "d", 1), 1);
                break;
            case Then::ChangeWithoutDisk:
                ASSERT_EQ(::write(pipe[1], "x", 1), 1);
                break;
            case Then::UserPressesOther:
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::ActionRole) {
                        button->click();
                    }
                }
                break;
            case Then::UserPressesCancel:
                box->button(QMessageBox::Cancel)->click();
                break;
        }
    });
    const int answer =
        DesktopUser().diskPrompt(QStringLiteral("ディスク #3 をセットしてください"), row.style,
                                 {{}, QStringLiteral("ディスクがない")}, arrival);
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(calls, row.arrivedCalls);
    EXPECT_EQ(shownOther,
              row.style == MbOkOtherCancel ? QStringLiteral("ディスクがない") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DiskPrompt,
    ::testing::Values(
        PromptRow{"OkCancelMediumComes", MbOkCancel, Then::MediumComes, IdOk, 1},
        PromptRow{"OkCancelChangeWithoutDisk", MbOkCancel, Then::ChangeWithoutDisk, IdCancel, 1},
        PromptRow{"WithMissingMediumComes", MbOkOtherCancel, Then::MediumComes, IdOk, 1},
        PromptRow{"WithMissingChangeWithoutDisk", MbOkOtherCancel, Then::ChangeWithoutDisk,
                  IdCancel, 1},
        PromptRow{"WithMissingUserSaysMissing", MbOkOtherCancel, Then::UserPressesOther, IdOther,
                  0},
        PromptRow{"WithMissingUserCancels", MbOkOtherCancel, Then::UserPressesCancel, IdCancel, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::platform
