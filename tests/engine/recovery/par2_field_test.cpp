// The field arithmetic of the PAR 2.0 format: values worked by hand from its generator
// x^16 + x^12 + x^3 + x + 1, the constants of its first input slices, and the region multiply
// against the word-by-word product.

#include "engine/par2/Par2Field.h"

#include <gtest/gtest.h>
#include <QByteArray>

namespace porukano::par2 {
namespace {

TEST(Par2Field, ProductsReduceByTheFormatsGenerator) {
    EXPECT_EQ(Multiply(0x0003, 0x0003), 0x0005);  // (x + 1)^2 = x^2 + 1
    EXPECT_EQ(Multiply(0x8000, 0x0002), 0x100B);  // x^16 = x^12 + x^3 + x + 1
    // x^30 = x^14 · x^16, reduced step by step through x^17, x^18, x^22 and x^26.
    EXPECT_EQ(Multiply(0x8000, 0x8000), 0x8EFA);
    EXPECT_EQ(Multiply(0x1234, 0x0001), 0x1234);
    EXPECT_EQ(Multiply(0x1234, 0x0000), 0x0000);
}

TEST(Par2Field, InverseAndPower) {
    // x · (x^15 + x^11 + x^2 + 1) = the generator minus 1, which is 1 in the field.
    EXPECT_EQ(Inverse(0x0002), 0x8805);
    for (quint16 a : {quint16(1), quint16(3), quint16(0x100B), quint16(0xFFFF)}) {
        EXPECT_EQ(Multiply(a, Inverse(a)), 1) << a;
    }
    EXPECT_EQ(Power(2, 16), 0x100B);
    EXPECT_EQ(Power(0x8000, 2), 0x8EFA);
    EXPECT_EQ(Power(0x1234, 0), 1);
    EXPECT_EQ(Power(2, 65535), 1);  // 2 generates the field's 65535 non-zero words
}

TEST(Par2Field, InputConstantsAreTwoToThePowersPrimeTo65535) {
    // Powers 1, 2, 4, 7, 8, 11, 13, 14, 16: 3, 5, 6, 9, 10, 12 and 15 share a factor with 65535.
    const quint16 expected[] = {2, 4, 16, 128, 256, 2048, 8192, 16384, 0x100B};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(InputConstant(i), expected[i]) << i;
    }
}

TEST(Par2Field, RegionMultiplyAddsLittleEndianWords) {
    const char source[] = {'\x00', '\x80', '\x03', '\x00'};  // 0x8000, 0x0003
    char target[] = {'\x01', '\x00', '\x00', '\x00'};        // 0x0001, 0x0000
    MultiplyAdd(target, source, 2, 4);
    EXPECT_EQ(QByteArray(target, 4), QByteArray("\x0A\x10\x06\x00", 4));  // 0x100A, 0x0006
}

TEST(Par2Field, RegionMultiplyMatchesTheWordProductOverALongRegion) {
    // Long enough for the library's wide path, with an odd number of words.
    const int words = 70001;
    QByteArray source(words * 2, '\0');
    QByteArray target(words * 2, '\0');
    for (int i = 0; i < words * 2; ++i) {
        source[i] = char(i * 7 + 3);
        target[i] = char(i * 13 + 1);
    }
    QByteArray expected = target;
    const quint16 factor = 0xBEEF;
    for (int w = 0; w < words; ++w) {
        const quint16 s = quint16(quint8(source[2 * w]) | quint8(source[2 * w + 1]) << 8);
        const quint16 t = quint16(quint8(target[2 * w]) | quint8(target[2 * w + 1]) << 8);
        const quint16 sum = t ^ Multiply(s, factor);
        expected[2 * w] = char(sum & 0xFF);
        expected[2 * w + 1] = char(sum >> 8);
    }
    MultiplyAdd(target.data(), source.constData(), factor, target.size());
    EXPECT_TRUE(target == expected);
}

}  // namespace
}  // namespace porukano::par2
