#include "engine/header/Crc32.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstddef>

namespace porukano {

namespace {

constexpr quint32 kPolynomial = 0xEDB88320u;  // the IEEE polynomial, bits reflected

// For each top byte, the table entry that has it: the top bytes of the 256 entries of a CRC-32
// table are all different, so one byte step is undone from the state it left.
struct StepTables {
    std::array<quint32, 256> entry{};
    std::array<quint8, 256> indexOfTop{};
};

StepTables MakeTables() {
    StepTables t;
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) != 0 ? (c >> 1) ^ kPolynomial : c >> 1;
        }
        t.entry[i] = c;
        t.indexOfTop[c >> 24] = quint8(i);
    }
    return t;
}

}  // namespace

quint32 Crc32(quint32 crc, const char* data, qint64 n) {
    if (n <= 0) {
        return crc;
    }
    return quint32(libdeflate_crc32(crc, data, std::size_t(n)));
}

quint32 Crc32Combine(quint32 crcA, quint32 crcB, qint64 lengthB) {
    return quint32(crc32_combine(crcA, crcB, z_off_t(lengthB)));
}

quint32 Crc32WithoutTail(quint32 crc, const char* tail, qint64 n) {
    static const StepTables tables = MakeTables();
    // A byte step is state = (state >> 8) ^ entry[(state ^ byte) & 0xFF]; its top byte is the
    // entry's own, which names the entry, and so the low byte and the rest of the state before.
    quint32 state = ~crc;
    for (qint64 i = n - 1; i >= 0; --i) {
        const quint8 index = tables.indexOfTop[state >> 24];
        state = ((state ^ tables.entry[index]) << 8) | quint32(index ^ quint8(tail[i]));
    }
    return ~state;
}

}  // namespace porukano
