#include "engine/par2/Par2Field.h"

// The library's header declares C functions without saying so to C++.
extern "C" {
#include <gf_complete.h>
}

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace porukano::par2 {
namespace {

// One field for the whole process: built once, only read afterwards, so any thread may use it.
gf_t& Field() {
    static gf_t* const field = [] {
        static gf_t built;
        // The generator named rather than left to the library's default, so that a library built
        // with another default cannot change what is written.
        if (gf_init_hard(&built, 16, GF_MULT_DEFAULT, GF_REGION_DEFAULT, GF_DIVIDE_DEFAULT,
                         kGenerator, 0, 0, nullptr, nullptr) == 0) {
            throw std::runtime_error("gf-complete has no GF(2^16)");
        }
        return &built;
    }();
    return *field;
}

// The region call counts its bytes in an int.
constexpr qint64 kLargestRegion = qint64(1) << 30;
// What a misaligned source is copied through at a time.
constexpr qint64 kCopyChunk = qint64(1) << 16;

}  // namespace

quint16 Multiply(quint16 a, quint16 b) {
    gf_t& field = Field();
    return quint16(field.multiply.w32(&field, a, b));
}

quint16 Power(quint16 a, quint32 exponent) {
    quint16 result = 1;
    quint16 square = a;
    for (; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) {
            result = Multiply(result, square);
        }
        square = Multiply(square, square);
    }
    return result;
}

quint16 Inverse(quint16 a) {
    gf_t& field = Field();
    return quint16(field.inverse.w32(&field, a));
}

void MultiplyAdd(char* target, const char* source, quint16 factor, qint64 bytes) {
    gf_t& field = Field();
    // The library's wide path needs both regions at the same offset from a 16-byte boundary.
    // The stripes of a pass are all allocated alike, so only an odd caller pays for the copy.
    const auto misaligned = [](const char* a, const char* b) {
        return (reinterpret_cast<quintptr>(a) - reinterpret_cast<quintptr>(b)) % 16 != 0;
    };
    std::vector<char> aligned;
    while (bytes > 0) {
        qint64 n = std::min(bytes, kLargestRegion);
        const char* from = source;
        if (misaligned(source, target)) {
            n = std::min<qint64>(n, kCopyChunk);
            aligned.resize(std::size_t(kCopyChunk + 16));
            const quintptr shift =
                (reinterpret_cast<quintptr>(target) - reinterpret_cast<quintptr>(aligned.data())) %
                16;
            char* copy = aligned.data() + shift;
            std::memcpy(copy, source, std::size_t(n));
            from = copy;
        }
        field.multiply_region.w32(&field, const_cast<char*>(from), target, factor, int(n), 1);
        target += n;
        source += n;
        bytes -= n;
    }
}

quint16 InputConstant(int index) {
    quint32 exponent = 0;
    for (int found = -1; found < index;) {
        ++exponent;
        if (std::gcd(exponent, 65535u) == 1) {
            ++found;
        }
    }
    return Power(2, exponent);
}

}  // namespace porukano::par2
