#pragma once
// GF(2^16) as the PAR 2.0 format computes its recovery data: the field of 16-bit words modulo the
// generator x^16 + x^12 + x^3 + x + 1 (0x1100B), the words of a slice read little-endian. The
// arithmetic itself is gf-complete's; only the format's choice of constants is ours.

#include <QtGlobal>

namespace porukano::par2 {

// The generator polynomial, its leading x^16 included.
constexpr quint32 kGenerator = 0x1100B;

quint16 Multiply(quint16 a, quint16 b);
// a^exponent; 0^0 is 1.
quint16 Power(quint16 a, quint32 exponent);
// The b with a · b = 1; a must not be 0.
quint16 Inverse(quint16 a);

// target ^= factor · source, word by word over `bytes` bytes (even). gf-complete's region
// multiply: the hot loop of every recovery slice, never a word at a time here.
void MultiplyAdd(char* target, const char* source, quint16 factor, qint64 bytes);

// The constant of input slice `index` (0 for the first): 2 raised to the index-th power that the
// format allows, those prime to 65535 (1, 2, 4, 7, 8, 11 ...), so that any choice of as many
// recovery slices as slices lost can be solved for them.
quint16 InputConstant(int index);

}  // namespace porukano::par2
