#pragma once
// What must hold for any bytes that stand where a recovery file (NAME.par2, NAME.volE+01.par2)
// should be: the PAR 2.0 packet reader meets outside input here, and what it takes from it is then
// used to rebuild a slice. Shared by the fuzz target and the test that replays its seed corpus;
// returns "" when everything holds, else what broke.

#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Stripes.h"
#include "engine/run/RecoveryNames.h"
#include "fuzz/FuzzDrives.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace porukano::fuzzcheck {

// The bytes given as one recovery file, read back as the assemble reads recovery files.
inline par2::FoundRecovery ReadAsRecoveryFile(const std::uint8_t* data, std::size_t size,
                                              FuzzDrives& drives, QString& path) {
    drives.clearC();
    const char* name = "REPORT.vol00+01.par2";
    {
        std::ofstream out(drives.outHost() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    path = drives.outDir() + QString::fromLatin1(name);
    return par2::ReadRecoveryFiles({path});
}

inline std::string CheckRecoveryInput(const std::uint8_t* data, std::size_t size,
                                      FuzzDrives& drives) {
    QString path;
    const par2::FoundRecovery found = ReadAsRecoveryFile(data, size, drives, path);
    if (!found.Set) {
        return found.Slices.empty() ? "" : "recovery slices without a set";
    }
    const par2::Description& set = *found.Set;
    for (const par2::InputFile& file : set.Files) {
        if (file.Length > set.SliceSize) {
            return "a file longer than the set's slice";
        }
    }
    // The names give each file its disk, once each from 1, or no disks at all.
    std::vector<QByteArray> names;
    for (const par2::InputFile& file : set.Files) {
        names.push_back(file.Name);
    }
    if (const std::optional<std::vector<qint16>> disks = DisksOfPieceNames(names)) {
        const std::set<qint16> distinct(disks->begin(), disks->end());
        if (disks->size() != names.size() || distinct.size() != disks->size() ||
            *distinct.begin() != 1 || *distinct.rbegin() != qint16(disks->size())) {
            return "disks of the names that are not 1 to their count once each";
        }
    }
    std::set<quint32> exponents;
    for (const par2::FoundSlice& slice : found.Slices) {
        if (slice.Length != set.SliceSize) {
            return "a slice of another size than the set's";
        }
        if (slice.Path != path || slice.DataOffset < 0 ||
            quint64(slice.DataOffset) + slice.Length > size) {
            return "a slice outside the file it lies in";
        }
        if (!exponents.insert(slice.Exponent).second) {
            return "two slices of one exponent";
        }
    }
    if (found.Slices.empty() || set.Files.empty()) {
        return "";
    }

    // The first file rebuilt from the others (all zeros) and the first slice: whatever comes out,
    // it comes only as that file's bytes, within its length.
    const par2::FoundSlice& slice = found.Slices.front();
    const std::vector<par2::RecoveryInput> recovery{
        {slice.Exponent, [&](qint64 offset, char* into, qint64 n) {
             platform::File file = platform::File::openRead(slice.Path);
             file.seek(slice.DataOffset + offset);
             for (qint64 got = 0; got < n;) {
                 const qint64 now = file.read(into + got, n - got);
                 if (now <= 0) {
                     throw platform::FileError(platform::ErrInputPastEnd);
                 }
                 got += now;
             }
         }}};
    std::string broke;
    const auto zeros = [](int, qint64, char* into, qint64 n) {
        std::memset(into, 0, std::size_t(n));
    };
    const quint64 length = set.Files.front().Length;
    try {
        par2::Rebuild(
            set, {0}, recovery, zeros, [&](int output, qint64 offset, const char*, qint64 n) {
                if (output != 0 || offset < 0 || n <= 0 || quint64(offset) + quint64(n) > length) {
                    broke = "rebuilt bytes outside the lost file";
                }
            });
    } catch (const platform::FileError&) {
        return "the slice the reader found could not be read back";
    }
    return broke;
}

}  // namespace porukano::fuzzcheck
