// A header's time text and set stamp: what a split writes, what the windows show of it, and
// what they show of texts that older systems wrote or that are not times at all.

#include "engine/header/FileTime.h"
#include "engine/header/PieceHeader.h"
#include "platform/files/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

using namespace porukano;

namespace {

// The text ends at whole seconds and cuts the rest: 09:05:02.999 is written 090502, not rounded
// up. An invalid time gives an empty text.
TEST(FileTime, OurTextIsIsoBasicToTheSecond) {
    const struct {
        QDateTime time;
        QString text;
    } table[] = {
        {QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2, 999)), QStringLiteral("19960307T090502")},
        {QDateTime(QDate(2079, 12, 31), QTime(23, 59, 59)), QStringLiteral("20791231T235959")},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), QStringLiteral("19800101T000000")},
        {QDateTime(), QString()},
    };
    for (const auto& row : table) {
        const QString text = FileTimeText(row.time);
        EXPECT_EQ(text, row.text);
        // The invalid row has no text to read back. The others are compared without milliseconds,
        // which the text does not hold.
        if (row.time.isValid()) {
            const auto back = ParseFileTime(text);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            EXPECT_EQ(back->date(), row.time.date());
            EXPECT_EQ(back->time(), QTime(row.time.time().hour(), row.time.time().minute(),
                                          row.time.time().second()));
        }
    }
}

// Besides the T form without separators, dates with slashes or hyphens are read, with one- or
// two-digit parts and blanks or a T before the time. In the rows a missing end goes with a length
// of 16: "1996/03/07 9:05:" has lost its seconds, and "1996/03/07    12", 10 + 4 + 2 characters,
// its minutes and seconds.
TEST(FileTime, ReadsOurFormAndTheFormsOfOlderSystems) {
    const struct {
        QString text;
        QString shown;  // "yy/mm/dd    hh:mm:ss"
    } table[] = {
        {QStringLiteral("19960307T090502"), QStringLiteral("96/03/07    09:05:02")},
        {QStringLiteral("96/03/07 9:05:02"), QStringLiteral("96/03/07    09:05:02")},
        {QStringLiteral("1996/3/7 9:5:2"), QStringLiteral("96/03/07    09:05:02")},
        {QStringLiteral("1996-03-07 09:05"), QStringLiteral("96/03/07    09:05:00")},
        {QStringLiteral("1996-03-07T09:05"), QStringLiteral("96/03/07    09:05:00")},
        // Whole 16-byte fields, heads of longer texts: what the cut took reads as 0.
        {QStringLiteral("1996/03/07 9:05:"), QStringLiteral("96/03/07    09:05:00")},
        {QStringLiteral("1996/03/07 19:05"), QStringLiteral("96/03/07    19:05:00")},
        {QStringLiteral("96/03/07 19:05:0"), QStringLiteral("96/03/07    19:05:00")},
        {QStringLiteral("96/03/07    09:0"), QStringLiteral("96/03/07    09:00:00")},
        {QStringLiteral("1996/03/07    12"), QStringLiteral("96/03/07    12:00:00")},
        // Two-digit years: 80-99 in the 1900s, 00-79 in the 2000s.
        {QStringLiteral("80/1/1 0:00:00"), QStringLiteral("80/01/01    00:00:00")},
        {QStringLiteral("79/12/31 23:59:59"), QStringLiteral("79/12/31    23:59:59")},
        {QStringLiteral("00/2/29 12:00:00"), QStringLiteral("00/02/29    12:00:00")},
    };
    for (const auto& row : table) {
        EXPECT_EQ(FormatDateTimeOf(row.text), row.shown) << row.text.toStdString();
    }
    // The shown text has two year digits, which 1979 and 2079 share, so the century has to be
    // checked on the parsed date.
    EXPECT_EQ(ParseFileTime(QStringLiteral("79/12/31 23:59:59"))->date().year(), 2079);
    EXPECT_EQ(ParseFileTime(QStringLiteral("80/1/1 0:00:00"))->date().year(), 1980);
    // 29 February tells the centuries apart by itself: 2000 was a leap year and 1900 was not.
    EXPECT_EQ(ParseFileTime(QStringLiteral("00/2/29 12:00:00"))->date(), QDate(2000, 2, 29));
}

// A text is taken whole or not at all. "96/03/07 9:05" has 13 characters, so no cut explains its
// missing seconds. "1996/03/07     1" does fill 16, but its 1 may be the hour 1 or the start of 10
// to 19, so it is refused.
TEST(FileTime, ShowsNothingRatherThanAWrongDate) {
    const QString table[] = {
        QString(),
        QStringLiteral("garbage"),
        QStringLiteral("19961307T090502"),     // month 13
        QStringLiteral("19970229T090502"),     // no 29 February in 1997
        QStringLiteral("19960307T240000"),     // hour 24
        QStringLiteral("19960307T0905"),       // ours, but short
        QStringLiteral("96/03/07 9:60:00"),    // minute 60
        QStringLiteral("96/00/07 9:05:02"),    // month 0
        QStringLiteral("96/03/07 9:05"),       // seconds missing, and no cut to explain it
        QStringLiteral("1996/03/07"),          // no time at all
        QStringLiteral("1996/03/07     1"),    // the cut took part of the hour
        QStringLiteral("996/03/07 9:05:02"),   // a three-digit year
        QStringLiteral("3/7/96 9:05:02"),      // month first
        QStringLiteral("1996/03-07 9:05:02"),  // mixed separators
        QStringLiteral("96/03/07 9:05:02x"),
        QStringLiteral(" 96/03/07 9:05:02"),
        QStringLiteral("96/03/07\t9:05:02"),
        QStringLiteral("９６/03/07 9:05:02"),  // full-width digits
        QStringLiteral("96/03/07 9::02"),
    };
    for (const QString& text : table) {
        // A refused text must give an empty string from the three formatters too, so a window
        // shows a blank and not part of a date.
        EXPECT_FALSE(ParseFileTime(text).has_value()) << text.toStdString();
        EXPECT_EQ(FormatDateOf(text), QString()) << text.toStdString();
        EXPECT_EQ(FormatTimeOf(text), QString()) << text.toStdString();
        EXPECT_EQ(FormatDateTimeOf(text), QString()) << text.toStdString();
    }
}

TEST(FileTime, FormatsForTheWindows) {
    const QDateTime time(QDate(2005, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(FormatDate(time), QStringLiteral("05/01/02"));
    EXPECT_EQ(FormatTime(time), QStringLiteral("03:04:05"));
    EXPECT_EQ(FormatDateTime(time), QStringLiteral("05/01/02    03:04:05"));
    EXPECT_EQ(FormatDateOf(QStringLiteral("20050102T030405")), QStringLiteral("05/01/02"));
    EXPECT_EQ(FormatTimeOf(QStringLiteral("20050102T030405")), QStringLiteral("03:04:05"));
    EXPECT_EQ(FormatDateTime(QDateTime()), QString());
}

TEST(SplitStamp, EveryStampDiffersAndSurvivesTheHeader) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized before the threads start, and each thread writes to its own inner vector, so no lock
    // is needed; the vectors are read after the joins.
    std::vector<std::vector<QString>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < kEach; ++i) {
                taken[t].push_back(NewSplitStamp());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<QString> distinct;
    for (const auto& stamps : taken) {
        for (const QString& stamp : stamps) {
            distinct.insert(stamp);
            // A stamp has to come back from its fixed-width field unchanged: it may not be longer
            // than the field, and its characters stay within 0x21 to 0x7E, which leaves out blanks
            // and control characters.
            const QByteArray field = platform::ToField(stamp, kSplitStampWidth);
            EXPECT_TRUE(std::all_of(stamp.begin(), stamp.end(), [](QChar c) {
                return c.unicode() > 0x20 && c.unicode() < 0x7F;
            })) << stamp.toStdString();
            EXPECT_LE(stamp.size(), kSplitStampWidth);
            EXPECT_EQ(platform::FromField(field.constData(), kSplitStampWidth), stamp);
        }
    }
    // 4 threads with 500 stamps each must leave 2000 in the set; a stamp given out twice would
    // make it smaller.
    EXPECT_EQ(distinct.size(), size_t(kThreads * kEach));
}

}  // namespace
