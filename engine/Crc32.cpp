#include "engine/Crc32.h"

#include <zlib.h>

namespace porukano {

quint32 Crc32(quint32 crc, const char* data, qint64 n) {
    if (n <= 0) {
        return crc;
    }
    // crc32_z takes a size_t, so a run longer than 4 GB needs no loop of ours.
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), z_size_t(n)));
}

quint32 Crc32Combine(quint32 crcA, quint32 crcB, qint64 lengthB) {
    return quint32(crc32_combine(crcA, crcB, z_off_t(lengthB)));
}

}  // namespace porukano
