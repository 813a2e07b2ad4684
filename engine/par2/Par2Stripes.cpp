/*
 * Computes recovery slices, tells which files belong to a set, and solves for lost slices, a
 * stripe at a time so that memory need not hold whole slices. Each file is one slice, padded with
 * zeros to a common size, and its position in the sorted set picks its constant; Encode and
 * Rebuild must agree on that order or the equations do not fit. Bytes come in and go out through
 * callbacks, and the readers must supply zeros past a file's end. Encode gathers the checksums,
 * and IdentifyInputs and Rebuild judge their results by the slice MD5.
 */
#include "engine/par2/Par2Stripes.h"

#include "engine/header/Crc32.h"
#include "engine/par2/HashPool.h"
#include "engine/par2/Par2Field.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <optional>

namespace porukano::par2 {
namespace {

constexpr qint64 kFirstPart = 16384;  // the part of a file its second MD5 covers
// The first parts kept between the ids and the first stripe: 512 pieces' worth, a few MiB at
// most beside the stripes.
constexpr qint64 kMostFirstPartsKept = qint64(8) << 20;

using Matrix = std::vector<std::vector<quint16>>;

// Gauss-Jordan elimination over the field, where adding is XOR. Nothing when the matrix is
// singular.
std::optional<Matrix> Inverted(Matrix a) {
    const std::size_t n = a.size();
    Matrix b(n, std::vector<quint16>(n, 0));
    for (std::size_t i = 0; i < n; ++i) {
        b[i][i] = 1;
    }
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        // Zero has no inverse, so a row with something in this column is swapped in; when no row
        // from here down has one, the matrix is singular.
        while (pivot < n && a[pivot][column] == 0) {
            ++pivot;
        }
        if (pivot == n) {
            return std::nullopt;
        }
        std::swap(a[pivot], a[column]);
        std::swap(b[pivot], b[column]);
        // Taken before the loop, which turns this very element into 1.
        const quint16 scale = Inverse(a[column][column]);
        for (std::size_t k = 0; k < n; ++k) {
            a[column][k] = Multiply(a[column][k], scale);
            b[column][k] = Multiply(b[column][k], scale);
        }
        for (std::size_t row = 0; row < n; ++row) {
            // Copied for the same reason: the loop below clears a[row][column] when k reaches the
            // column.
            const quint16 factor = a[row][column];
            if (row == column || factor == 0) {
                continue;
            }
            for (std::size_t k = 0; k < n; ++k) {
                a[row][k] ^= Multiply(factor, a[column][k]);
                b[row][k] ^= Multiply(factor, b[column][k]);
            }
        }
    }
    return b;
}

// InputConstant of 0 .. count - 1 in one walk over the exponents: asked one by one, each walks
// from the first again, and a set of 32767 pieces took a minute before its first byte.
std::vector<quint16> Constants(std::size_t count) {
    std::vector<quint16> constants;
    constants.reserve(count);
    for (quint32 exponent = 1; constants.size() < count; ++exponent) {
        // 65535 is 3 * 5 * 17 * 257, and exponents sharing a factor with it are passed over: 1, 2,
        // 4 and 7 are taken, giving 2, 4, 16 and 128. There are 32768 such exponents below 65535;
        // past that count the constants would repeat and two slices could no longer be told apart.
        if (std::gcd(exponent, 65535u) == 1) {
            constants.push_back(Power(2, exponent));
        }
    }
    return constants;
}

qint64 StripeLength(quint64 sliceSize, qint64 offset) {
    return std::min<qint64>(kStripeSize, qint64(sliceSize) - offset);
}

// The buffers of a stripe: no larger than the slice, so that memory follows the bytes a set
// really has, not the count of its slices.
std::size_t StripeBuffer(quint64 sliceSize) {
    // At least 4 bytes, so that the buffers are not empty even for a slice size of 0.
    return std::size_t(std::min<quint64>(quint64(kStripeSize), std::max<quint64>(sliceSize, 4)));
}

// The bytes of a stripe that lie inside a file of `length` bytes.
qint64 InsideFile(quint64 length, qint64 offset, qint64 n) {
    // The clamp handles stripes wholly past the end: a length of 10 gives 10 of 12 bytes at offset
    // 0, and 0 at offset 16, where the difference is negative.
    return std::clamp<qint64>(qint64(length) - offset, 0, n);
}

}  // namespace

quint64 SliceSizeFor(const std::vector<InputName>& inputs) {
    quint64 largest = 0;
    for (const InputName& input : inputs) {
        largest = std::max(largest, input.Length);
    }
    // Lengths 5 and 10 give 12, the largest rounded up to a multiple of 4. With no inputs, or only
    // empty ones, the size is 0 and Encode's stripe loop does not run.
    return (largest + 3) / 4 * 4;
}

// With `known`, the description is returned as it was given and only the recovery slices are
// computed, without hashing. Otherwise the ids are made first, because they decide which slice
// each input is. Names must differ, as they link the sorted files to the inputs, and each name in
// `known` must be among the inputs.
Description Encode(const std::vector<InputName>& inputs, const std::vector<quint32>& exponents,
                   const InputReader& read, const StripeSink& sink, const Description* known) {
    Description set;
    set.SliceSize = SliceSizeFor(inputs);
    std::vector<int> order;  // order[k]: the input that is slice k
    // The first part of each input, read for the ids and kept for the first stripe while the
    // set is small enough, so that every byte of an input is read once.
    std::vector<QByteArray> firstParts(inputs.size());
    if (known) {
        set = *known;
        for (const InputFile& file : set.Files) {
            const auto at = std::find_if(inputs.begin(), inputs.end(),
                                         [&](const InputName& i) { return i.Name == file.Name; });
            order.push_back(int(at - inputs.begin()));
        }
    } else {
        // The order of the slices follows the files' ids, which need the first 16 KiB of each.
        std::vector<InputFile> files(inputs.size());
        qint64 kept = 0;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            files[i].Name = inputs[i].Name;
            files[i].Length = inputs[i].Length;
            const qint64 n = std::min<qint64>(kFirstPart, qint64(inputs[i].Length));
            QByteArray part(n, '\0');
            read(int(i), 0, part.data(), n);
            files[i].Md5Of16k = QCryptographicHash::hash(part, QCryptographicHash::Md5);
            // A part that does not fit is dropped and read again with the first stripe.
            // EncodeReads repeats this decision and must be changed along with it.
            if (kept + n <= kMostFirstPartsKept) {
                kept += n;
                firstParts[i] = std::move(part);
            }
        }
        set.Files = files;
        SortById(set.Files);
        for (const InputFile& file : set.Files) {
            const auto at = std::find_if(files.begin(), files.end(),
                                         [&](const InputFile& f) { return f.Name == file.Name; });
            order.push_back(int(at - files.begin()));
        }
    }

    const std::vector<quint16> constants = Constants(order.size());
    std::vector<std::vector<quint16>> factors(exponents.size());
    for (std::size_t e = 0; e < exponents.size(); ++e) {
        for (quint16 constant : constants) {
            // Slice k enters recovery slice e multiplied by its constant to the power of the
            // exponent. For exponent 0 every factor is 1, so that recovery slice is the plain XOR
            // of the inputs.
            factors[e].push_back(Power(constant, exponents[e]));
        }
    }
    // The MD5s go on beside the reading and the multiplying, one per file: its slice's MD5 is
    // its file's gone on with the zeros of its padding.
    std::optional<HashPool> hashes;
    if (!known) {
        hashes.emplace(int(order.size()), kStripeSize);
    }
    std::vector<char> ownBuffer(known ? std::size_t(kStripeSize) : 0);
    std::vector<quint32> crcs(order.size(), 0);
    std::vector<std::vector<char>> sums(exponents.size(),
                                        std::vector<char>(std::size_t(kStripeSize)));

    for (qint64 offset = 0; offset < qint64(set.SliceSize); offset += kStripeSize) {
        const qint64 n = StripeLength(set.SliceSize, offset);
        for (std::vector<char>& sum : sums) {
            // MultiplyAdd adds to what is there, so the sums must start each stripe at zero.
            std::memset(sum.data(), 0, std::size_t(n));
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int input = order[k];
            std::vector<char> buffer = hashes ? hashes->Buffer() : std::move(ownBuffer);
            const QByteArray& first = firstParts[std::size_t(input)];
            // Takes from the kept first part what it has, and reads only the rest. A 10-byte input
            // in a slice of 12 copies 10 bytes and asks the reader for 2 past the end, which must
            // come back as zeros.
            const qint64 cached = offset == 0 ? std::min<qint64>(first.size(), n) : 0;
            std::memcpy(buffer.data(), first.constData(), std::size_t(cached));
            if (cached < n) {
                read(input, offset + cached, buffer.data() + cached, n - cached);
            }
            if (!known) {
                // The CRC runs over the padding too, as it describes the whole slice, whereas the
                // pool below is given only the bytes inside the file.
                crcs[k] = Crc32(crcs[k], buffer.data(), n);
            }
            for (std::size_t e = 0; e < exponents.size(); ++e) {
                MultiplyAdd(sums[e].data(), buffer.data(), factors[e][k], n);
            }
            if (hashes) {
                // This hands the buffer away, so the CRC and the multiplying have to come before
                // it.
                hashes->Add(int(k), std::move(buffer), InsideFile(set.Files[k].Length, offset, n));
            } else {
                ownBuffer = std::move(buffer);
            }
        }
        if (offset == 0) {
            firstParts = {};
        }
        for (std::size_t e = 0; e < exponents.size(); ++e) {
            // The sums are reused for the next stripe, so the sink must be done with the data when
            // it returns.
            sink(int(e), offset, sums[e].data(), n);
        }
    }
    if (hashes) {
        for (std::size_t k = 0; k < set.Files.size(); ++k) {
            // The zeros left out above are made up here: a 10-byte file in a slice of 12 gets 2
            // more after its own MD5 has been taken.
            auto [file, slice] =
                hashes->ResultAndPadded(int(k), qint64(set.SliceSize - set.Files[k].Length));
            set.Files[k].Md5 = file;
            set.Files[k].SliceMd5 = slice;
            set.Files[k].SliceCrc = crcs[k];
        }
    }
    return set;
}

// Foretells the bytes Encode asks its reader for, padding included. For 600 new pieces of 1 MiB
// each, the first parts of 512 are kept and the other 88 read twice, which adds 88 * 16384 bytes
// to the 600 MiB.
qint64 EncodeReads(const std::vector<InputName>& inputs, bool known) {
    const qint64 slice = qint64(SliceSizeFor(inputs));
    qint64 reads = 0;
    qint64 kept = 0;
    for (const InputName& input : inputs) {
        const qint64 first = std::min<qint64>(kFirstPart, qint64(input.Length));
        reads += slice;
        if (!known) {
            // The first part is read for the id, and again with the first stripe unless kept.
            const bool keep = kept + first <= kMostFirstPartsKept;
            kept += keep ? first : 0;
            reads += keep ? 0 : first;
        }
    }
    return reads;
}

int SliceIndexOf(const Description& set, const QByteArray& name) {
    for (std::size_t k = 0; k < set.Files.size(); ++k) {
        if (set.Files[k].Name == name) {
            return int(k);
        }
    }
    return -1;
}

// Narrows by length, then by the MD5 of the first 16 KiB, and reads a file to its end only when
// both fit some file of the set. The slice MD5 then decides.
std::vector<int> IdentifyInputs(const Description& set, const std::vector<quint64>& lengths,
                                const InputReader& read, quint64 backed) {
    std::vector<int> identified(lengths.size(), -1);
    quint64 paddingLeft = backed;
    for (quint64 length : lengths) {
        // Bounds the zeros hashed by the bytes really present, whatever slice size the set states.
        // Lengths 10 and 4 with a slice of 12 and nothing backed allow 14; the paddings of 2 and 8
        // fit in that.
        paddingLeft += std::min(length, set.SliceSize);
    }
    std::multimap<quint64, int> byLength;
    for (std::size_t k = 0; k < set.Files.size(); ++k) {
        byLength.emplace(set.Files[k].Length, int(k));
    }
    std::vector<std::vector<int>> candidates(lengths.size());
    HashPool pool(int(lengths.size()), kStripeSize);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const quint64 length = lengths[i];
        const auto [from, to] = byLength.equal_range(length);
        // The length is compared with the slice size first, since the unsigned subtraction would
        // wrap round for a longer file.
        if (from == to || length > set.SliceSize || set.SliceSize - length > paddingLeft) {
            continue;
        }
        std::vector<char> buffer = pool.Buffer();
        const qint64 first = std::min<qint64>(kStripeSize, qint64(length));
        read(int(i), 0, buffer.data(), first);
        const QByteArray firstPart = QCryptographicHash::hash(
            QByteArrayView(buffer.data(), std::min(first, kFirstPart)), QCryptographicHash::Md5);
        for (auto it = from; it != to; ++it) {
            if (set.Files[std::size_t(it->second)].Md5Of16k == firstPart) {
                candidates[i].push_back(it->second);
            }
        }
        if (candidates[i].empty()) {
            continue;
        }
        pool.Add(int(i), std::move(buffer), first);
        for (qint64 offset = first; offset < qint64(length);) {
            const qint64 n = std::min<qint64>(kStripeSize, qint64(length) - offset);
            std::vector<char> next = pool.Buffer();
            read(int(i), offset, next.data(), n);
            pool.Add(int(i), std::move(next), n);
            offset += n;
        }
        // Charged only for a file that is really hashed; those dropped by their first part leave
        // the allowance whole.
        paddingLeft -= set.SliceSize - length;
        pool.AddZeros(int(i), qint64(set.SliceSize - length));
    }
    std::vector<bool> taken(set.Files.size(), false);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (candidates[i].empty()) {
            continue;
        }
        const QByteArray md5 = pool.Result(int(i));
        for (int k : candidates[i]) {
            // Files of equal content share a slice MD5, so each one in the set is given out once,
            // the lowest index first.
            if (!taken[std::size_t(k)] && set.Files[std::size_t(k)].SliceMd5 == md5) {
                taken[std::size_t(k)] = true;
                identified[i] = k;
                break;
            }
        }
    }
    return identified;
}

// Takes the kept slices out of the recovery slices, then multiplies what remains by the inverted
// matrix to get the lost ones. The sink has received the bytes before the final MD5 check, so they
// count only if Rebuilt is returned.
RebuildOutcome Rebuild(const Description& set, const std::vector<int>& lost,
                       const std::vector<RecoveryInput>& recovery, const InputReader& read,
                       const StripeSink& sink) {
    const std::size_t k = lost.size();
    if (recovery.size() < k) {
        return RebuildOutcome::TooFew;
    }
    if (k == 0) {
        return RebuildOutcome::Rebuilt;
    }
    const std::vector<quint16> constants = Constants(set.Files.size());
    // What the recovery slices still hold once the kept slices are taken out of them is
    // sum over j of c[lost j]^e[r] · slice[lost j]: k equations in the k lost slices.
    Matrix equations(k, std::vector<quint16>(k));
    for (std::size_t r = 0; r < k; ++r) {
        for (std::size_t j = 0; j < k; ++j) {
            // Only the first k recovery slices are used, one equation for each lost slice. Row r
            // belongs to recovery[r] and column j to lost[j], which the solution's indices below
            // depend on.
            equations[r][j] = Power(constants[std::size_t(lost[j])], recovery[r].Exponent);
        }
    }
    const std::optional<Matrix> solution = Inverted(equations);
    if (!solution) {
        return RebuildOutcome::TooFew;
    }

    std::vector<bool> isLost(set.Files.size(), false);
    for (int index : lost) {
        isLost[std::size_t(index)] = true;
    }
    const std::size_t stripe = StripeBuffer(set.SliceSize);
    std::vector<std::vector<char>> sums(k, std::vector<char>(stripe));
    std::vector<std::vector<char>> rebuilt(k, std::vector<char>(stripe));
    std::vector<char> buffer(stripe);
    std::vector<Md5> hashes(k);

    for (qint64 offset = 0; offset < qint64(set.SliceSize); offset += kStripeSize) {
        const qint64 n = StripeLength(set.SliceSize, offset);
        for (std::size_t r = 0; r < k; ++r) {
            recovery[r].Read(offset, sums[r].data(), n);
        }
        for (std::size_t i = 0; i < set.Files.size(); ++i) {
            if (isLost[i]) {
                continue;
            }
            read(int(i), offset, buffer.data(), n);
            for (std::size_t r = 0; r < k; ++r) {
                // In this field adding and subtracting are the same XOR, so adding a kept slice
                // with the factor it was encoded with removes it.
                MultiplyAdd(sums[r].data(), buffer.data(),
                            Power(constants[i], recovery[r].Exponent), n);
            }
        }
        for (std::size_t j = 0; j < k; ++j) {
            std::memset(rebuilt[j].data(), 0, std::size_t(n));
            for (std::size_t r = 0; r < k; ++r) {
                // The inverse has its indices the other way round: row j is the lost slice, column
                // r the recovery slice.
                MultiplyAdd(rebuilt[j].data(), sums[r].data(), (*solution)[j][r], n);
            }
            // All n bytes are hashed, because SliceMd5 covers the padding, but only those inside
            // the file go to the sink, which keeps the file at its true length. For a lost empty
            // file the sink is not called.
            hashes[j].Add(rebuilt[j].data(), n);
            const quint64 length = set.Files[std::size_t(lost[j])].Length;
            const qint64 inside = InsideFile(length, offset, n);
            if (inside > 0) {
                sink(int(j), offset, rebuilt[j].data(), inside);
            }
        }
    }
    for (std::size_t j = 0; j < k; ++j) {
        if (hashes[j].Result() != set.Files[std::size_t(lost[j])].SliceMd5) {
            return RebuildOutcome::WrongData;
        }
    }
    return RebuildOutcome::Rebuilt;
}

}  // namespace porukano::par2
