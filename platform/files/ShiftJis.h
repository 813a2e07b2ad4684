#pragma once
// Text in the fixed-width fields of files written for a Japanese system: Shift-JIS (code page
// 932), blank-filled, no terminator.

#include <QByteArray>
#include <QString>

namespace porukano::platform {

// Whether every character of `text` can be held in code page 932 and comes back as itself
// (the yen sign, for one, would come back as a backslash).
bool FitsShiftJis(const QString& text);
QByteArray ToShiftJis(const QString& text);     // characters it cannot hold become "?"
QString FromShiftJis(const QByteArray& bytes);  // bytes it cannot read become U+FFFD

// Encodes `text` for a field of `width` bytes: Shift-JIS, or UTF-8 when Shift-JIS cannot hold
// it or when its Shift-JIS bytes would pass for other UTF-8 text; cut at the width on a
// character boundary (never half a double-byte character or a UTF-8 sequence); filled with
// blanks (0x20) to exactly `width` bytes.
QByteArray ToField(const QString& text, int width);
// Decodes a field: valid UTF-8 as UTF-8, anything else as Shift-JIS; trailing blanks removed.
QString FromField(const char* bytes, int width);

}  // namespace porukano::platform
