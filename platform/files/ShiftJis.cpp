#include "platform/files/ShiftJis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>
#include <vector>

namespace porukano::platform {

namespace {

constexpr char kBlank = ' ';
constexpr char32_t kReplacement = 0xFFFD;

// An iconv handle, opened once for each thread that converts (handles are not safe to share
// between threads): opening one loads the code page's tables, which cost more than converting a
// header's texts, and a split of thousands of small pieces writes two headers a piece.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; stops at the first byte it cannot convert and reports how far it
    // got. `out` receives what was converted up to there.
    size_t convert(const QByteArray& in, QByteArray& out, bool* complete) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char buffer[256];
        *complete = true;
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, qsizetype(dst - buffer));
            if (rc == size_t(-1) && errno != E2BIG) {
                *complete = false;
                break;
            }
        }
        return size_t(in.size()) - srcLeft;
    }

  private:
    iconv_t cd_;
};

Converter& ToShiftJisConverter() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& FromShiftJisConverter() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// The text cut into its characters (code points), a lone surrogate standing as U+FFFD.
std::vector<char32_t> CodePoints(const QString& text) {
    std::vector<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (c.isSurrogate()) {
            points.push_back(kReplacement);
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

QByteArray Utf8Of(char32_t point) {
    return QString::fromUcs4(&point, 1).toUtf8();
}

// A character in code page 932, or nothing for a character it cannot hold. Some characters
// have a code only one way (the yen sign becomes a backslash, the wave dash a full-width
// tilde): they count as not held, since they would come back as another character.
std::optional<QByteArray> ShiftJisChar(char32_t point) {
    Converter& toShiftJis = ToShiftJisConverter();
    Converter& back = FromShiftJisConverter();
    const QByteArray utf8 = Utf8Of(point);
    QByteArray encoded;
    QByteArray decoded;
    bool complete = false;
    bool returned = false;
    if (toShiftJis.ok() && back.ok() && point != kReplacement) {
        toShiftJis.convert(utf8, encoded, &complete);
        back.convert(encoded, decoded, &returned);
    }
    const bool held = complete && returned && !encoded.isEmpty() && decoded == utf8;
    return held ? std::optional<QByteArray>(encoded) : std::nullopt;
}

// Each character in code page 932, or nothing for one it cannot hold. The code page has no
// shift states, so characters encode one at a time exactly as they would together; and each
// thread remembers the characters it has encoded, since every header of a split holds the same
// names (a few hundred converter calls and allocations a header otherwise).
std::vector<std::optional<QByteArray>> ShiftJisChars(const std::vector<char32_t>& points) {
    constexpr std::size_t kMostRemembered = 4096;
    thread_local std::unordered_map<char32_t, std::optional<QByteArray>> known;
    std::vector<std::optional<QByteArray>> chars;
    chars.reserve(points.size());
    for (const char32_t point : points) {
        auto at = known.find(point);
        if (at == known.end()) {
            if (known.size() >= kMostRemembered) {
                known.clear();
            }
            at = known.emplace(point, ShiftJisChar(point)).first;
        }
        chars.push_back(at->second);
    }
    return chars;
}

// A strict check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        int follow = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n) {
                return false;
            }
            const unsigned char c = p[i + k];
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (c < min || c > max) {
                return false;
            }
        }
        i += follow + 1;
    }
    return true;
}

QByteArray WithoutTrailingBlanks(QByteArray bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == kBlank) {
        --end;
    }
    bytes.truncate(end);
    return bytes;
}

QString WithoutTrailingBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(kBlank)) {
        --end;
    }
    text.truncate(end);
    return text;
}

// Puts whole characters into `width` bytes while they fit, then fills with blanks; `kept`
// receives the characters that made it in.
QByteArray Fill(const std::vector<QByteArray>& chars, const std::vector<char32_t>& points,
                int width, QString* kept) {
    QByteArray field;
    std::vector<char32_t> keptPoints;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (field.size() + chars[i].size() > width) {
            break;
        }
        field.append(chars[i]);
        keptPoints.push_back(points[i]);
    }
    *kept = QString::fromUcs4(keptPoints.data(), qsizetype(keptPoints.size()));
    field.append(QByteArray(width - field.size(), kBlank));
    return field;
}

}  // namespace

bool FitsShiftJis(const QString& text) {
    const auto chars = ShiftJisChars(CodePoints(text));
    return std::all_of(chars.begin(), chars.end(), [](const auto& c) { return c.has_value(); });
}

QByteArray ToShiftJis(const QString& text) {
    QByteArray encoded;
    for (const auto& c : ShiftJisChars(CodePoints(text))) {
        encoded.append(c ? *c : QByteArray("?"));
    }
    return encoded;
}

QString FromShiftJis(const QByteArray& bytes) {
    Converter& toUtf8 = FromShiftJisConverter();
    QByteArray decoded;
    QByteArray rest = bytes;
    while (!rest.isEmpty()) {
        bool complete = false;
        const size_t used = toUtf8.ok() ? toUtf8.convert(rest, decoded, &complete) : 0;
        if (complete) {
            break;
        }
        // One byte that starts no character (or a lead byte cut off at the end) stands for
        // itself as U+FFFD; the bytes after it are read afresh.
        decoded.append(Utf8Of(kReplacement));
        rest = rest.mid(qsizetype(used) + 1);
    }
    return QString::fromUtf8(decoded);
}

QByteArray ToField(const QString& text, int width) {
    if (width <= 0) {
        return {};
    }
    const std::vector<char32_t> points = CodePoints(text);
    QString kept;

    const auto held = ShiftJisChars(points);
    if (std::all_of(held.begin(), held.end(), [](const auto& c) { return c.has_value(); })) {
        std::vector<QByteArray> shiftJis;
        for (const auto& c : held) {
            shiftJis.push_back(*c);
        }
        const QByteArray field = Fill(shiftJis, points, width, &kept);
        // Shift-JIS bytes that happen to form valid UTF-8 would be read back as UTF-8, as
        // other text: then the field takes UTF-8 after all.
        if (FromField(field.constData(), width) == WithoutTrailingBlanks(kept)) {
            return field;
        }
    }

    std::vector<QByteArray> utf8;
    for (const char32_t point : points) {
        utf8.push_back(Utf8Of(point));
    }
    return Fill(utf8, points, width, &kept);
}

QString FromField(const char* bytes, int width) {
    if (width <= 0) {
        return {};
    }
    const QByteArray text = WithoutTrailingBlanks(QByteArray(bytes, width));
    if (IsValidUtf8(text)) {
        return QString::fromUtf8(text);
    }
    return FromShiftJis(text);
}

}  // namespace porukano::platform
