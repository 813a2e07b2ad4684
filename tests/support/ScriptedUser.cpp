#include "tests/support/ScriptedUser.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <poll.h>

namespace porukano::testing {

ScriptedUser::ScriptedUser() {
    fallback_ = [](const QString& text, int style) {
        ADD_FAILURE() << "unexpected message box (style " << style << "): " << text.toStdString();
        return int(platform::IdCancel);
    };
    platform::SetUser(this);
}

ScriptedUser::~ScriptedUser() {
    platform::SetUser(nullptr);
}

ScriptedUser& ScriptedUser::then(BoxHandler handler) {
    queue_.push_back(std::move(handler));
    return *this;
}

ScriptedUser& ScriptedUser::thenAnswer(int answer, int times) {
    for (int i = 0; i < times; ++i) {
        queue_.push_back([answer](const QString&, int) { return answer; });
    }
    return *this;
}

ScriptedUser& ScriptedUser::thenChoose(ChoiceHandler handler) {
    choiceQueue_.push_back(std::move(handler));
    return *this;
}

ScriptedUser& ScriptedUser::thenChoose(const QString& item) {
    return thenChoose([item](const QString& text, const QStringList& items) -> std::optional<int> {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].startsWith(item)) {
                return int(i);
            }
        }
        ADD_FAILURE() << "no " << item.toStdString() << " in the choice " << text.toStdString()
                      << ": " << items.join(QStringLiteral(" | ")).toStdString();
        return std::nullopt;
    });
}

ScriptedUser& ScriptedUser::thenCancelChoice() {
    return thenChoose([](const QString&, const QStringList&) { return std::nullopt; });
}

std::optional<int> ScriptedUser::choice(const QString& text, const QStringList& items,
                                        int initial) {
    events_.push_back(
        {UserEvent::Choice, text, 0, statusProbe ? statusProbe() : QString(), {}, items, initial});
    if (choiceQueue_.empty()) {
        ADD_FAILURE() << "unscripted choice: " << text.toStdString();
        return std::nullopt;
    }
    const ChoiceHandler handler = std::move(choiceQueue_.front());
    choiceQueue_.pop_front();
    return handler(text, items);
}

std::vector<UserEvent> ScriptedUser::choices() const {
    std::vector<UserEvent> offered;
    for (const auto& e : events_) {
        if (e.kind == UserEvent::Choice) {
            offered.push_back(e);
        }
    }
    return offered;
}

void ScriptedUser::promptsMustBeScripted() {
    fallback_ = [](const QString& text, int style) {
        if (style == platform::MbOkCancel || style == platform::MbOkOtherCancel) {
            ADD_FAILURE() << "unscripted prompt: " << text.toStdString();
            return int(platform::IdCancel);
        }
        return int(platform::IdOk);
    };
}

void ScriptedUser::expectFailureMessage(const QString& text) const {
    ASSERT_GE(events_.size(), 2u);
    EXPECT_EQ(events_[events_.size() - 2].kind, UserEvent::Beep);
    EXPECT_EQ(events_.back().kind, UserEvent::Box);
    EXPECT_EQ(events_.back().text, text);
    EXPECT_EQ(events_.back().style, platform::MbExclamation);
}

int ScriptedUser::msgBox(const QString& text, int style) {
    return msgBoxWith(text, style, {});
}

int ScriptedUser::msgBoxWith(const QString& text, int style, const platform::BoxExtras& extras) {
    events_.push_back(
        {UserEvent::Box, text, style, statusProbe ? statusProbe() : QString(), extras, {}, -1});
    BoxHandler handler = fallback_;
    if (!queue_.empty()) {
        handler = std::move(queue_.front());
        queue_.pop_front();
    }
    return handler(text, style);
}

int ScriptedUser::diskPrompt(const QString& text, int style, const platform::BoxExtras& extras,
                             const platform::MediumArrival& arrival) {
    armedPrompts_ += arrival.fd >= 0 && arrival.arrived ? 1 : 0;
    const int answer = msgBoxWith(text, style, extras);
    if (answer != kAwaitMedium) {
        return answer;
    }
    if (arrival.fd < 0 || !arrival.arrived) {
        ADD_FAILURE() << "no medium can answer the prompt: " << text.toStdString();
        return platform::IdCancel;
    }
    for (;;) {
        // Only a stand-in that stopped answering takes this long; nothing is timed by it.
        pollfd changed{arrival.fd, arrival.events, 0};
        if (::poll(&changed, 1, 60000) <= 0) {
            ADD_FAILURE() << "no medium came to answer: " << text.toStdString();
            return platform::IdCancel;
        }
        if (arrival.arrived()) {
            return platform::IdOk;
        }
    }
}

void ScriptedUser::beep() {
    events_.push_back(
        {UserEvent::Beep, {}, 0, statusProbe ? statusProbe() : QString(), {}, {}, -1});
}

void ScriptedUser::doEvents() {
    ++yields_;
    if (processRealEvents) {
        QCoreApplication::processEvents();
    }
    if (onYield) {
        onYield();
    }
}

QStringList ScriptedUser::boxDetails() const {
    QStringList details;
    for (const auto& e : events_) {
        if (e.kind == UserEvent::Box) {
            details << e.extras.detail;
        }
    }
    return details;
}

QStringList ScriptedUser::boxTexts() const {
    QStringList texts;
    for (const auto& e : events_) {
        if (e.kind == UserEvent::Box) {
            texts << e.text;
        }
    }
    return texts;
}

QStringList ScriptedUser::transcript() const {
    QStringList lines;
    for (const auto& e : events_) {
        QString line = QStringLiteral("beep");
        if (e.kind == UserEvent::Box) {
            line = QStringLiteral("box %1 %2").arg(e.style).arg(e.text);
        } else if (e.kind == UserEvent::Choice) {
            line = QStringLiteral("choice %1: %2").arg(e.text, e.items.join(QStringLiteral(" | ")));
        }
        if (statusProbe) {
            line += QStringLiteral(" [%1]").arg(e.status);
        }
        lines << line;
    }
    return lines;
}

int ScriptedUser::beeps() const {
    int n = 0;
    for (const auto& e : events_) {
        n += e.kind == UserEvent::Beep;
    }
    return n;
}

int ScriptedUser::boxes() const {
    int n = 0;
    for (const auto& e : events_) {
        n += e.kind == UserEvent::Box;
    }
    return n;
}

}  // namespace porukano::testing
