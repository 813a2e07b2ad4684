#include "engine/header/Crc32.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstddef>

namespace porukano {

quint32 Crc32(quint32 crc, const char* data, qint64 n) {
    if (n <= 0) {
        return crc;
    }
    return quint32(libdeflate_crc32(crc, data, std::size_t(n)));
}

quint32 Crc32Combine(quint32 crcA, quint32 crcB, qint64 lengthB) {
    return quint32(crc32_combine(crcA, crcB, z_off_t(lengthB)));
}

}  // namespace porukano
