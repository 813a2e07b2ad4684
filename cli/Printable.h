#pragma once
// A piece header is anybody's bytes: its texts reach the terminal only with their control
// characters written out, so that a crafted name cannot move the cursor, ring, or recolour.

#include <QString>

namespace porukano::cli {

// `text` with every control character (ESC, BEL, CR, DEL, C1 …) as "\x1b", the rest as it is.
QString Printable(const QString& text);

// JSON text with DEL and the C1 controls, which JSON lets through as they are, written as
// "\u007f" … like the controls below them; a terminal reading the output sees no control.
QString JsonForTerminal(const QByteArray& json);

}  // namespace porukano::cli
