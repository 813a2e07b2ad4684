#pragma once
// A user for fuzz runs: every box is answered by `answer`, beeps and yields are counted, and
// nothing waits. Installs itself for its lifetime.

#include "platform/User.h"

#include <QStringList>

#include <functional>

namespace porukano::fuzzcheck {

class FuzzUser : public platform::User {
  public:
    FuzzUser() { platform::SetUser(this); }
    ~FuzzUser() override { platform::SetUser(nullptr); }
    FuzzUser(const FuzzUser&) = delete;
    FuzzUser& operator=(const FuzzUser&) = delete;

    std::function<int(const QString& text, int style)> answer;
    QStringList boxes;
    int beeps = 0;
    long long yields = 0;

    int msgBox(const QString& text, int style) override {
        boxes << text;
        return answer ? answer(text, style) : int(platform::IdOk);
    }
    void beep() override { ++beeps; }
    void doEvents() override { ++yields; }
};

}  // namespace porukano::fuzzcheck
