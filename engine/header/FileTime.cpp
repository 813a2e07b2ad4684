#include "engine/header/FileTime.h"

#include "engine/header/PieceHeader.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <mutex>

namespace porukano {

namespace {

// A digit run read from the text: its value and how many digits it had.
struct Number {
    int value = 0;
    int digits = 0;
};

class Reader {
  public:
    explicit Reader(const QString& text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    bool take(QChar c) {
        if (!atEnd() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    int takeBlanks() {
        int n = 0;
        while (take(QLatin1Char(' '))) {
            ++n;
        }
        return n;
    }
    // At most `most` ASCII digits (other scripts' digits are no part of these forms).
    Number takeDigits(int most) {
        Number number;
        while (number.digits < most && !atEnd() && text_[at_] >= QLatin1Char('0') &&
               text_[at_] <= QLatin1Char('9')) {
            number.value = number.value * 10 + (text_[at_].unicode() - '0');
            ++number.digits;
            ++at_;
        }
        return number;
    }

  private:
    const QString& text_;
    qsizetype at_ = 0;
};

std::optional<QDateTime> Moment(int year, int month, int day, int hour, int minute, int second) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // Held as UTC so that no local daylight-saving rule moves the wall-clock time as written.
    return QDateTime(date, time, QTimeZone::utc());
}

// "19960307T090502"
std::optional<QDateTime> ParseBasic(const QString& text) {
    if (text.size() != 15) {
        return std::nullopt;
    }
    Reader in(text);
    const Number date = in.takeDigits(8);
    if (date.digits != 8 || !in.take(QLatin1Char('T'))) {
        return std::nullopt;
    }
    const Number time = in.takeDigits(6);
    if (time.digits != 6) {
        return std::nullopt;
    }
    return Moment(date.value / 10000, date.value / 100 % 100, date.value % 100, time.value / 10000,
                  time.value / 100 % 100, time.value % 100);
}

// "96/03/07 9:05:02", "1996/03/07 9:05:", "1996-03-07 09:05:02", "1996-03-07T09:05" ...
std::optional<QDateTime> ParseWritten(const QString& text) {
    // A text that fills the whole field may be the head of a longer one: its end may lack the
    // seconds, the minutes, or the last digit of either. Those, and only those, read as 0.
    const bool cut = text.size() == kFileTimeWidth;
    Reader in(text);

    Number year = in.takeDigits(4);
    const QChar separator = in.take(QLatin1Char('/'))   ? QLatin1Char('/')
                            : in.take(QLatin1Char('-')) ? QLatin1Char('-')
                                                        : QChar();
    if ((year.digits != 2 && year.digits != 4) || separator.isNull()) {
        return std::nullopt;
    }
    if (year.digits == 2) {
        year.value += year.value >= 80 ? 1900 : 2000;
    }
    const Number month = in.takeDigits(2);
    if (month.digits == 0 || !in.take(separator)) {
        return std::nullopt;
    }
    const Number day = in.takeDigits(2);
    if (day.digits == 0 || (in.takeBlanks() == 0 && !in.take(QLatin1Char('T')))) {
        return std::nullopt;
    }

    // Hour, minute, second; a part counts only when it is whole (not cut off by the field's
    // end). The hour must be whole, the others read as 0 when the cut took them.
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !in.take(QLatin1Char(':'))) {
            if (in.atEnd() && cut) {
                break;
            }
            return std::nullopt;
        }
        const Number part = in.takeDigits(2);
        const bool whole = part.digits == 2 || (part.digits == 1 && !(in.atEnd() && cut));
        if (!whole) {
            if (i > 0 && cut && in.atEnd()) {
                break;
            }
            return std::nullopt;
        }
        parts[i] = part.value;
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return Moment(year.value, month.value, day.value, parts[0], parts[1], parts[2]);
}

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The last `width` base-36 digits of `value`, zero-padded.
QString Base36(quint64 value, int width) {
    quint64 limit = 1;
    for (int i = 0; i < width; ++i) {
        limit *= 36;
    }
    return QString::number(value % limit, 36).toUpper().rightJustified(width, QLatin1Char('0'));
}

}  // namespace

QString FileTimeText(const QDateTime& time) {
    if (!time.isValid() || time.date().year() < 1 || time.date().year() > 9999) {
        return {};
    }
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("%1%2%3T%4%5%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(TwoDigits(d.month()), TwoDigits(d.day()), TwoDigits(t.hour()), TwoDigits(t.minute()),
             TwoDigits(t.second()));
}

std::optional<QDateTime> ParseFileTime(const QString& text) {
    if (auto basic = ParseBasic(text)) {
        return basic;
    }
    return ParseWritten(text);
}

QString FormatDate(const QDateTime& time) {
    if (!time.isValid()) {
        return {};
    }
    const QDate d = time.date();
    return QStringLiteral("%1/%2/%3")
        .arg(TwoDigits((d.year() % 100 + 100) % 100), TwoDigits(d.month()), TwoDigits(d.day()));
}

QString FormatTime(const QDateTime& time) {
    if (!time.isValid()) {
        return {};
    }
    const QTime t = time.time();
    return QStringLiteral("%1:%2:%3")
        .arg(TwoDigits(t.hour()), TwoDigits(t.minute()), TwoDigits(t.second()));
}

QString FormatDateTime(const QDateTime& time) {
    if (!time.isValid()) {
        return {};
    }
    return FormatDate(time) + QStringLiteral("    ") + FormatTime(time);
}

QString FormatDateOf(const QString& fileTimeText) {
    const auto time = ParseFileTime(fileTimeText);
    return time ? FormatDate(*time) : QString();
}

QString FormatTimeOf(const QString& fileTimeText) {
    const auto time = ParseFileTime(fileTimeText);
    return time ? FormatTime(*time) : QString();
}

QString FormatDateTimeOf(const QString& fileTimeText) {
    const auto time = ParseFileTime(fileTimeText);
    return time ? FormatDateTime(*time) : QString();
}

QString NewSplitStamp() {
    // Milliseconds of the clock, never the same twice in this process (a second stamp in the
    // same millisecond, or after the clock was set back, takes the next one), then the process
    // id so that two programs starting a split in the same millisecond differ too. 9 base-36
    // digits of milliseconds last some 3000 years; 5 hold any process id: 14 bytes in all.
    static std::mutex mutex;
    static qint64 last = -1;
    qint64 ms = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ms = std::max<qint64>(QDateTime::currentMSecsSinceEpoch(), last + 1);
        last = ms;
    }
    const QString stamp =
        Base36(quint64(ms), 9) + Base36(quint64(QCoreApplication::applicationPid()), 5);
    Q_ASSERT(stamp.size() <= kSplitStampWidth);
    return stamp;
}

}  // namespace porukano
