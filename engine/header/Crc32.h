#pragma once
// CRC-32 as zlib computes it (the IEEE 802.3 polynomial), the check of the integrity block;
// computed by libdeflate, combined by zlib.

#include <QtGlobal>

namespace porukano {

// The CRC of `n` more bytes after bytes whose CRC is `crc` (0 for none yet); n ≤ 0 adds none.
quint32 Crc32(quint32 crc, const char* data, qint64 n);
// The CRC of bytes A followed by bytes B, from the CRC of each and B's length.
quint32 Crc32Combine(quint32 crcA, quint32 crcB, qint64 lengthB);
// The CRC of bytes A, from the CRC of A followed by the `n` bytes `tail`: the bytes taken off
// the end again, without reading A a second time.
quint32 Crc32WithoutTail(quint32 crc, const char* tail, qint64 n);

}  // namespace porukano
