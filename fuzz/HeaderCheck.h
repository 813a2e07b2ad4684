#pragma once
// What must hold for any bytes that stand where a piece header should be: the header codec, its
// integrity block, the time-text reader and the plain-name check meet outside input here. Shared by
// the fuzz target and the test that replays its seed corpus; returns "" when everything holds, else
// what broke.

#include "engine/header/FileTime.h"
#include "engine/header/PieceHeader.h"
#include "engine/header/PlainName.h"
#include "fuzz/FuzzDrives.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <zlib.h>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace porukano::fuzzcheck {

namespace header_detail {

inline std::string Describe(const QString& text) {
    return text.toStdString();
}

template <typename T>
T NumberAt(const std::uint8_t* bytes, int at) {
    return qFromLittleEndian<T>(bytes + at);
}

inline QString WithoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// The numbers and the reserved bytes are carried exactly; no text keeps a trailing blank.
inline std::string CheckDecoded(const HeaderBytes& raw, const PieceHeader& h) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(raw.data());
    if (h.TotalSize != NumberAt<qint32>(b, 256) || h.FileAttributes != NumberAt<qint16>(b, 276) ||
        h.PieceNumber != NumberAt<qint16>(b, 278) || h.FirstBlock != NumberAt<qint32>(b, 296) ||
        h.LastBlock != NumberAt<qint32>(b, 300) || h.LastPiece != NumberAt<qint16>(b, 304)) {
        return "a number field does not read as its little-endian bytes";
    }
    if (std::memcmp(h.Reserved.data(), raw.data() + 306, kReservedWidth) != 0) {
        return "the reserved bytes were not carried through";
    }
    for (const QString* text : {&h.FileName, &h.FileTime, &h.SplitStamp}) {
        if (text->endsWith(QLatin1Char(' '))) {
            return "a text field kept a trailing blank: " + Describe(*text);
        }
    }
    const HeaderBytes again = EncodeHeader(h);
    for (int at : {256, 276, 278, 296, 300, 304}) {
        const int width = at == 256 || at == 296 || at == 300 ? 4 : 2;
        if (std::memcmp(again.data() + at, raw.data() + at, std::size_t(width)) != 0) {
            return "re-encoding changed the number at byte " + std::to_string(at);
        }
    }
    if (std::memcmp(again.data() + 306, raw.data() + 306, kReservedWidth) != 0) {
        return "re-encoding changed the reserved bytes";
    }
    // What one decode gives is a header in our own form: it must survive being written again.
    if (DecodeHeader(EncodeHeader(DecodeHeader(again))) != DecodeHeader(again)) {
        return "a decoded header does not come back from its own encoding";
    }
    return {};
}

inline quint32 CrcOfFirst320(const HeaderBytes& bytes) {
    return quint32(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), 320));
}

// Version 2's HeaderCrc: bytes 0 to 319, then 324 to 511.
inline quint32 CrcAroundTheCrc(const HeaderBytes& bytes) {
    return quint32(
        ::crc32(CrcOfFirst320(bytes), reinterpret_cast<const Bytef*>(bytes.data()) + 324, 188));
}

inline quint32 HeaderCrcOfVersion(const HeaderBytes& bytes, quint16 version) {
    return version == 2 ? CrcAroundTheCrc(bytes) : CrcOfFirst320(bytes);
}

// The block as its bytes say, read here apart from the program.
inline Integrity BlockAsItsBytes(const std::uint8_t* b) {
    Integrity block{NumberAt<quint32>(b, 312), NumberAt<quint32>(b, 316),
                    NumberAt<quint16>(b, 310)};
    if (block.Version == 2) {
        block.FileSize = NumberAt<quint64>(b, 324);
        block.RecoveryDisks = NumberAt<quint16>(b, 332);
    }
    return block;
}

// A size is given only by a sound block or a TotalSize other than -1, and never past what 32-bit
// block numbers reach.
inline std::string CheckSize(const PieceHeader& h, const std::optional<Integrity>& block) {
    const std::optional<qint64> size = SplitFileSize(h, block);
    if (block && block->Version == 2) {
        const bool reachable = block->FileSize <= quint64(kMaxFileSize);
        if (size.has_value() != reachable || (size && quint64(*size) != block->FileSize)) {
            return "a version 2 FileSize was not taken as it stands, or taken past the limit";
        }
    } else if (size.has_value() == (h.TotalSize == -1) || (size && *size != h.TotalSize)) {
        return "a TotalSize was taken other than as it stands, or -1 without a version 2 block";
    }
    return {};
}

// The block counts exactly when its mark, a known version and that version's HeaderCrc hold, as
// zlib computes the CRC here apart from the program; one set on any header reads back, in its
// layout, until a field it covers changes.
inline std::string CheckIntegrity(const HeaderBytes& raw) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(raw.data());
    const quint16 version = NumberAt<quint16>(b, 310);
    const bool sound = std::memcmp(raw.data() + 306, "PKNi", 4) == 0 &&
                       (version == 1 || version == 2) &&
                       NumberAt<quint32>(b, 320) == HeaderCrcOfVersion(raw, version);
    const std::optional<Integrity> block = ReadIntegrity(raw);
    if (block.has_value() != sound) {
        return sound ? "a sound integrity block was read as absent"
                     : "an integrity block was read where mark, version or HeaderCrc is wrong";
    }
    if (block && *block != BlockAsItsBytes(b)) {
        return "the integrity block's fields do not read as their little-endian bytes";
    }
    if (std::string broke = CheckSize(DecodeHeader(raw), block); !broke.empty()) {
        return broke;
    }

    // A header in our own form (decoded twice), which comes back from its own encoding. The
    // block is set in the version its bytes name when that is 2, else in version 1.
    PieceHeader withBlock = DecodeHeader(EncodeHeader(DecodeHeader(raw)));
    const HeaderBytes fields = EncodeHeader(withBlock);
    Integrity set = BlockAsItsBytes(b);
    if (set.Version != 2) {
        set = Integrity{set.DataCrc, set.FileCrc};
    }
    SetIntegrity(withBlock, set);
    const HeaderBytes written = EncodeHeader(withBlock);
    const auto* w = reinterpret_cast<const std::uint8_t*>(written.data());
    if (std::memcmp(written.data(), fields.data(), 306) != 0) {
        return "setting the integrity block changed a field";
    }
    const int zerosFrom = set.Version == 2 ? 334 : 324;
    if (std::memcmp(written.data() + 306, "PKNi", 4) != 0 ||
        NumberAt<quint16>(w, 310) != set.Version || BlockAsItsBytes(w) != set ||
        NumberAt<quint32>(w, 320) != HeaderCrcOfVersion(written, set.Version) ||
        std::any_of(written.begin() + zerosFrom, written.end(), [](char c) { return c != 0; })) {
        return "an integrity block was not written in its layout";
    }
    if (ReadIntegrity(written) != set) {
        return "an integrity block just set does not read back";
    }
    if (DecodeHeader(written) != withBlock || EncodeHeader(DecodeHeader(written)) != written) {
        return "a header with its integrity block does not come back from its bytes";
    }
    PieceHeader stale = withBlock;
    stale.LastBlock ^= 1;
    if (ReadIntegrity(EncodeHeader(stale))) {
        return "an integrity block still counted after LastBlock changed";
    }
    return {};
}

// `count` characters of `text` from character `from` on, never half a surrogate pair.
inline QString Characters(const QString& text, qsizetype from, qsizetype count) {
    const QList<uint> points = text.toUcs4();
    const qsizetype begin = std::min(from, points.size());
    const qsizetype n = std::min(count, points.size() - begin);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + begin), n);
}

// Text that fits its field comes back exactly, whatever script it is in.
inline std::string CheckTextRoundTrip(const QString& text) {
    PieceHeader h;
    h.FileName = Characters(text, 0, 40);  // 40 characters take at most 160 bytes, in any encoding
    h.FileTime = Characters(text, 0, 4);   // 4 take at most 16
    h.SplitStamp = Characters(text, 4, 4);
    const PieceHeader back = DecodeHeader(EncodeHeader(h));
    for (const auto& [wrote, read] :
         {std::pair{h.FileName, back.FileName}, std::pair{h.FileTime, back.FileTime},
          std::pair{h.SplitStamp, back.SplitStamp}}) {
        if (read != WithoutTrailingBlanks(wrote)) {
            return "text " + Describe(wrote) + " came back as " + Describe(read);
        }
    }
    return {};
}

inline std::string CheckTimeText(const QString& text) {
    static const QRegularExpression shown(
        QStringLiteral("^\\d\\d/\\d\\d/\\d\\d    \\d\\d:\\d\\d:\\d\\d$"));
    const auto time = ParseFileTime(text);
    const QString formatted = FormatDateTimeOf(text);
    if (!time) {
        return formatted.isEmpty() ? std::string()
                                   : "an unreadable time text was shown as " + Describe(formatted);
    }
    if (!time->isValid()) {
        return "an invalid date and time was read from " + Describe(text);
    }
    if (!shown.match(formatted).hasMatch()) {
        return "time text " + Describe(text) + " was shown as " + Describe(formatted);
    }
    return {};
}

// Our own time text reads back as the moment it was made from.
inline std::string CheckOwnTimeForm(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return {};
    }
    const QDate date(1980 + data[0] % 100, 1 + data[1] % 12, 1 + data[2] % 31);
    const QTime time(data[3] % 24, data[4] % 60, data[5] % 60);
    if (!date.isValid()) {
        return {};
    }
    const QDateTime moment(date, time);
    const QString text = FileTimeText(moment);
    if (text.size() > kFileTimeWidth) {
        return "time text " + Describe(text) + " does not fit its field";
    }
    const auto back = ParseFileTime(text);
    if (!back || back->date() != moment.date() || back->time() != moment.time()) {
        return "time text " + Describe(text) + " does not read back as the moment it came from";
    }
    return {};
}

// A name that passes the check stays inside the directory it is put in.
inline std::string CheckPlainName(const QString& name, const FuzzDrives& drives) {
    if (!IsPlainFileName(name)) {
        return {};
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return "name " + Describe(name) + " passed as plain";
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control) {
            return "name " + Describe(name) + " passed as plain";
        }
    }
    try {
        const auto host = platform::DriveTable::instance().resolve(drives.outDir() + name);
        if (host.path.parent_path() != drives.outHost()) {
            return "plain name " + Describe(name) + " leads to " + host.path.string();
        }
    } catch (const platform::FileError&) {
        // A name the file system refuses creates nothing anywhere.
    }
    return {};
}

// The header as the file layer reads it from a file of these bytes.
inline std::string CheckReadFromFile(const std::uint8_t* data, std::size_t size,
                                     const FuzzDrives& drives) {
    {
        std::ofstream out(drives.outHost() / "PIECE.pkn", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        platform::File file =
            platform::File::openRead(drives.outDir() + QStringLiteral("PIECE.pkn"));
        const PieceHeader h = ReadHeader(file);
        if (size < std::size_t(kHeaderSize)) {
            return "a header was read from a file of " + std::to_string(size) + " bytes";
        }
        HeaderBytes raw{};
        std::memcpy(raw.data(), data, raw.size());
        if (h != DecodeHeader(raw)) {
            return "the header read from the file differs from its bytes";
        }
        if (file.position() != kHeaderSize) {
            return "after the header the position is not where the data begin";
        }
    } catch (const platform::FileError& error) {
        if (size >= std::size_t(kHeaderSize) || error.number() != platform::ErrInputPastEnd) {
            return "reading the header of a file of " + std::to_string(size) +
                   " bytes failed with " + std::to_string(error.number());
        }
    }
    return {};
}

}  // namespace header_detail

inline std::string CheckHeaderInput(const std::uint8_t* data, std::size_t size,
                                    const FuzzDrives& drives) {
    using namespace header_detail;
    const QString asText = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                             qsizetype(std::min<std::size_t>(size, 300)));
    std::string broke = CheckReadFromFile(data, size, drives);
    if (broke.empty()) {
        broke = CheckTextRoundTrip(asText);
    }
    if (broke.empty()) {
        broke = CheckTimeText(asText.left(kFileTimeWidth));
    }
    if (broke.empty()) {
        broke = CheckOwnTimeForm(data, size);
    }
    if (broke.empty()) {
        broke = CheckPlainName(asText, drives);
    }
    if (broke.empty() && size >= std::size_t(kHeaderSize)) {
        HeaderBytes raw{};
        std::memcpy(raw.data(), data, raw.size());
        const PieceHeader h = DecodeHeader(raw);
        broke = CheckDecoded(raw, h);
        if (broke.empty()) {
            broke = CheckIntegrity(raw);
        }
        if (broke.empty()) {
            broke = CheckTimeText(h.FileTime);
        }
        if (broke.empty()) {
            broke = CheckPlainName(h.FileName, drives);
        }
    }
    return broke;
}

}  // namespace porukano::fuzzcheck
