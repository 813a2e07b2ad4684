// The name a piece header gives for the rebuilt file: only a plain file name is taken, so no
// header can steer the rebuilt file into another directory.

#include "engine/header/PlainName.h"

#include <gtest/gtest.h>

using namespace porukano;

namespace {

// Two tables hold the rule from both sides: each name here must be accepted, each in the next test
// refused. Dots, blanks and non-ASCII letters are no ground for refusal in themselves, so "a..b"
// and "x." pass.
TEST(PlainFileName, TakesPlainNames) {
    const QString table[] = {
        QStringLiteral("REPORT.DOC"),
        QStringLiteral("報告書.DOC"),
        QStringLiteral("README"),
        QStringLiteral(".profile"),
        QStringLiteral("a..b"),
        QStringLiteral("x."),
        QStringLiteral("  leading blanks"),
        QStringLiteral("Crème brûlée ¥.txt"),
        QStringLiteral("ｱｲｳ"),
        QStringLiteral("😀"),
    };
    // EXPECT rather than ASSERT lets the loop go on after a failure, so one run reports every name
    // that is wrongly refused.
    for (const QString& name : table) {
        EXPECT_TRUE(IsPlainFileName(name)) << name.toStdString();
    }
}

TEST(PlainFileName, RefusesAnythingThatPicksAPath) {
    // Names of nothing but dots and blanks, either slash, a colon anywhere, and control characters
    // from NUL through DEL to 0x9F each suffice for refusal.
    const QString table[] = {
        QString(),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("..."),
        QStringLiteral(". ."),
        QStringLiteral(" "),
        QStringLiteral("..\\..\\x"),
        QStringLiteral("\\x"),
        QStringLiteral("DIR\\x"),
        QStringLiteral("/etc/x"),
        QStringLiteral("a/b"),
        QStringLiteral("C:x"),
        QStringLiteral("x:"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("tab\t"),
        QStringLiteral("del\x7f"),
        QStringLiteral("c1") + QChar(0x85),
        QStringLiteral("c1") + QChar(0x9F),
    };
    for (const QString& name : table) {
        EXPECT_FALSE(IsPlainFileName(name)) << name.toStdString();
    }
}

}  // namespace
