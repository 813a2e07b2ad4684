// Waits begun on the medium worker and looked at later: a failure is the beginner's to see, and a
// wait let go of before the worker took it up holds no descriptor any more.

#include "engine/medium/MediumWorker.h"
#include "platform/files/FileError.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <future>

namespace porukano::testing {
namespace {

class QuietWaiter final : public MediumWaiter {
  public:
    bool AnswerWhileWaiting() override { return false; }
    bool StopAsked() override { return false; }
};

platform::Descriptor Dup(int fd) {
    return platform::Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// A wait for the bytes of `fd`; `medium` runs on the worker once they are there.
platform::MediumWait RangeWait(int fd, std::function<void()> medium = nullptr) {
    return platform::MediumWait(Dup(fd), platform::MediumWait::Kind::Range, 0,
                                QStringLiteral("C:\\WAIT.BIN"), std::move(medium));
}

class MediumWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(pipe_), 0);
        file_ = platform::Descriptor(::open(drives.cRoot().c_str(), O_TMPFILE | O_RDWR, 0600));
        ASSERT_TRUE(file_.isOpen());
    }
    void TearDown() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }

    TestDrives drives;
    QuietWaiter waiter;
    int pipe_[2] = {-1, -1};  // no range of a pipe can be waited for: its wait fails
    platform::Descriptor file_;
};

TEST_F(MediumWorkerTest, ABegunWaitsFailureIsThrownWhenItIsLookedAt) {
    MediumWorker worker;
    MediumWorker::Pending failing = worker.Begin(RangeWait(pipe_[1]));
    MediumWorker::Pending after = worker.Begin(RangeWait(file_.get()));
    ASSERT_TRUE(worker.Await(after, waiter));
    // The worker takes its waits in turn: the first is over, and looking at it never waits.
    EXPECT_THROW(worker.Finished(failing), platform::FileError);
    EXPECT_FALSE(failing.Begun());

    MediumWorker::Pending awaited = worker.Begin(RangeWait(pipe_[1]));
    EXPECT_THROW(worker.Await(awaited, waiter), platform::FileError);
}

TEST_F(MediumWorkerTest, AWaitLetGoOfBeforeItIsUnderWayHoldsNoDescriptor) {
    MediumWorker worker;
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    MediumWorker::Pending holding =
        worker.Begin(RangeWait(file_.get(), [released] { released.wait(); }));
    const int before = TestDrives::openDescriptors();
    MediumWorker::Pending queued = worker.Begin(RangeWait(file_.get()));
    EXPECT_EQ(TestDrives::openDescriptors(), before + 1);
    worker.LetGo(queued, waiter);
    EXPECT_FALSE(queued.Begun());
    EXPECT_EQ(TestDrives::openDescriptors(), before) << "dropped with the wait";

    go.set_value();
    EXPECT_TRUE(worker.Await(holding, waiter));
    EXPECT_TRUE(worker.Drain(waiter));
    EXPECT_TRUE(worker.Idle());
}

}  // namespace
}  // namespace porukano::testing
