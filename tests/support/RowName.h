#pragma once
// A table row's test name made of its own words (its command line, its file, its spelling):
// letters and digits kept, every run of anything else one "_", and each "-" or "." an "_" of its
// own (so that "--help" and "help" stay apart), so that ctest lists the row as itself and the same
// in every build.

#include <QString>
#include <QStringList>

#include <string>

namespace porukano::testing {

inline std::string RowName(const std::string& words) {
    std::string name;
    bool gap = false;
    for (const char c : words) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (c == '-' || c == '.') {
            name += gap ? "__" : "_";
            gap = false;
            continue;
        }
        if (!kept) {
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += '_';
            gap = false;
        }
        name += c;
    }
    return name.empty() ? std::string("Nothing") : name;
}

inline std::string RowName(const QString& words) {
    return RowName(words.toStdString());
}

inline std::string RowName(const QStringList& words) {
    return RowName(words.join(QLatin1Char(' ')));
}

}  // namespace porukano::testing
