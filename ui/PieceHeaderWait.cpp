#include "ui/PieceHeaderWait.h"

#include "engine/medium/MediumReader.h"
#include "engine/medium/MediumWaiter.h"
#include "engine/medium/PieceHeaderRead.h"

#include <QCoreApplication>

namespace porukano {

namespace {

class WindowWaiter final : public MediumWaiter {
  public:
    explicit WindowWaiter(const std::function<bool()>& leave) : leave_(leave) {}
    bool AnswerWhileWaiting() override {
        QCoreApplication::processEvents();
        return leave_();
    }
    bool StopAsked() override { return leave_(); }

  private:
    const std::function<bool()>& leave_;
};

}  // namespace

std::optional<HeaderBytes> WaitForPieceHeader(const QString& path,
                                              const std::function<bool()>& leave) {
    WindowWaiter waiter(leave);
    MediumReader reader(waiter);
    try {
        return ReadPieceHeaderBytes(path, reader);
    } catch (const RunStopped&) {
        return std::nullopt;
    }
}

}  // namespace porukano
