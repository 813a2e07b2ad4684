#pragma once
// The text forms of a file's time stamp: what a header stores, and what the windows show.

#include <QDateTime>
#include <QString>

#include <optional>

namespace porukano {

// The form this program writes into a header: ISO 8601 basic, "19960307T090502" (15 bytes).
QString FileTimeText(const QDateTime& time);

// Reads a header's time text back. Besides our own form it reads what older Japanese systems
// wrote ("96/03/07 9:05:02", "1996/03/07 9:05:", cut at 16 bytes; two-digit years 80-99 as 19xx
// and 00-79 as 20xx) and hyphenated dates ("1996-03-07 09:05:02"). Anything it cannot read with
// confidence gives nothing, never a wrong date. The result is the wall-clock time as written,
// held as UTC so that no local daylight-saving rule shifts it.
std::optional<QDateTime> ParseFileTime(const QString& text);

// "yy/mm/dd", "hh:mm:ss", and the progress window's "yy/mm/dd    hh:mm:ss".
QString FormatDate(const QDateTime& time);
QString FormatTime(const QDateTime& time);
QString FormatDateTime(const QDateTime& time);
// The same for a header's time text; "" for a text that cannot be read.
QString FormatDateOf(const QString& fileTimeText);
QString FormatTimeOf(const QString& fileTimeText);
QString FormatDateTimeOf(const QString& fileTimeText);

// The set stamp of a split: from the system clock, at most 16 bytes, different for two splits
// started even a millisecond apart (and for two in the same millisecond of this process).
QString NewSplitStamp();

}  // namespace porukano
