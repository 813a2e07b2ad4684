#pragma once
// The one line a run's progress takes on a terminal: the status, a bar, the percentage, the speed
// and the time left.

#include <QString>
#include <QtGlobal>

namespace porukano::cli {

// `done` of `total` bytes (total > 0); `rate` bytes a second, 0 while it cannot be told yet.
// The line fits `columns` terminal columns (wide characters taking two).
QString ProgressLine(const QString& status, qint64 done, qint64 total, double rate, int columns);

// "0:07", "12:34", "1:02:03".
QString Duration(qint64 seconds);

// Terminal columns a text takes: East Asian wide characters two, the others one.
int Columns(const QString& text);

}  // namespace porukano::cli
