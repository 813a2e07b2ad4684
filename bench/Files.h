#pragma once
// The benchmark's source file and the check that a copy of it came out whole.

#include <QtGlobal>

#include <filesystem>
#include <string>

namespace porukano::bench {

// Incompressible, so that no layer can take a short cut over runs of equal bytes.
void WriteSourceFile(const std::filesystem::path& path, qint64 bytes);

bool SameContents(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether `path` lies in memory (tmpfs, ramfs): a sync there has nothing to write.
bool InMemory(const std::filesystem::path& path);

// The machine's load average over the last minute, as `uptime` shows it: the benchmark shares
// the machine, and its figures are read beside it.
double LoadNow();

// Throws std::runtime_error(what) unless `ok`.
void Expect(bool ok, const std::string& what);

}  // namespace porukano::bench
