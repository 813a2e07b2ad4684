#include "engine/header/PlainName.h"

namespace porukano {

namespace {

bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

}  // namespace

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    bool onlyDotsAndBlanks = true;
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':') ||
            IsControl(c)) {
            return false;
        }
        if (c != QLatin1Char('.') && c != QLatin1Char(' ')) {
            onlyDotsAndBlanks = false;
        }
    }
    // "." and ".." name a directory, and to DOS so does any other run of dots and blanks: it
    // drops a name's trailing dots and blanks (a FAT disk on Linux its trailing dots), which
    // leaves nothing of such a name.
    return !onlyDotsAndBlanks;
}

}  // namespace porukano
