#include "cli/ProgressLine.h"
#include "cli/TerminalTexts.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace porukano::cli {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A bar narrower than this says nothing the percentage does not.
constexpr int kLeastBar = 10;
constexpr int kMostBar = 40;

// The longest start of `text` that takes at most `columns` columns ("" for none).
QString Cut(const QString& text, int columns) {
    QString cut;
    int used = 0;
    for (const char32_t c : text.toUcs4()) {
        used += IsWide(c) ? 2 : 1;
        if (used > columns) {
            break;
        }
        cut += QString::fromUcs4(&c, 1);
    }
    return cut;
}

}  // namespace

int Columns(const QString& text) {
    int columns = 0;
    for (const char32_t c : text.toUcs4()) {
        columns += IsWide(c) ? 2 : 1;
    }
    return columns;
}

QString Duration(qint64 seconds) {
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    const QString mmss = QStringLiteral("%1:%2")
                             .arg(m, h > 0 ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QStringLiteral("%1:").arg(h) + mmss : mmss;
}

QString ProgressLine(const QString& status, qint64 done, qint64 total, double rate, int columns) {
    const double share = std::clamp(double(done) / double(total), 0.0, 1.0);
    const QString percent = texts::ProgressPercent(int(std::floor(share * 100.0)));
    QString speed = texts::SpeedUnknown();
    QString left = texts::TimeLeftUnknown();
    if (rate > 0) {
        speed = texts::Speed(rate / 1e6);
        left = texts::TimeLeft(Duration(qint64(std::ceil(double(total - done) / rate))));
    }
    if (done >= total) {
        left = texts::TimeLeft(Duration(0));
    }
    // One column is kept free: a line that fills the last column wraps on some terminals, and a
    // wrapped line is never drawn over again.
    const int room = std::max(columns - 1, 1);
    const QString gap = QStringLiteral("  ");

    // The whole line with a bar of 10 to 40 columns, when it fits.
    const QString head = status + QStringLiteral(" [");
    const QString tail = QStringLiteral("] ") + percent + gap + speed + gap + left;
    const int barRoom = room - Columns(head) - Columns(tail);
    if (barRoom >= kLeastBar) {
        const int width = std::min(barRoom, kMostBar);
        const int filled = int(std::floor(share * width));
        return head + QString(filled, QLatin1Char('#')) +
               QString(width - filled, QLatin1Char('.')) + tail;
    }
    // Narrower: the bar goes first, then the speed, then the time left; the percentage stays.
    for (const QString& numbers :
         {percent + gap + speed + gap + left, percent + gap + left, percent}) {
        const QString line = status + gap + numbers;
        if (Columns(line) <= room) {
            return line;
        }
    }
    // Narrower still: the status is cut to what is left beside the percentage.
    const int statusRoom = room - Columns(gap + percent);
    if (statusRoom <= 0) {
        return Cut(percent, room);
    }
    return Cut(status, statusRoom) + gap + percent;
}

}  // namespace porukano::cli
