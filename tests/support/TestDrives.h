#pragma once
// A drive table for one test: C: a fixed drive on a fresh temporary directory (the process's
// working directory for the test's lifetime), A: a simulated removable drive whose disks are
// temporary directories too. Everything is removed and the table reset afterwards.

#include "tests/support/SimulatedDrive.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace porukano::testing {

class TestDrives {
  public:
    TestDrives();
    ~TestDrives();
    TestDrives(const TestDrives&) = delete;
    TestDrives& operator=(const TestDrives&) = delete;

    std::filesystem::path cRoot() const;  // the host directory of C:
    platform::SimulatedDrive& a() { return *a_; }
    std::shared_ptr<platform::SimulatedDrive> aShared() { return a_; }
    // The host directory of simulated disk `index`.
    std::filesystem::path diskRoot(int index) const;

    // Host-side helpers that bypass the file layer (to set up and inspect a test's files).
    static void writeHostFile(const std::filesystem::path& path, const QByteArray& bytes);
    // The same, with the file's modification time set to 7 March 1996, 09:05:02, the moment
    // the tests expect to see in the windows and headers.
    static void writeHostFileOf1996(const std::filesystem::path& path, const QByteArray& bytes);
    static QByteArray readHostFile(const std::filesystem::path& path);
    // A deterministic pseudo-random byte pattern.
    static QByteArray pattern(qint64 size, unsigned seed = 1);

    // Open file descriptors of this process right now.
    static int openDescriptors();
    // How many descriptors the process has open once it is back to `expected`, or after two
    // seconds at most. A wait a run left behind at a Stop (a sync, a read of a slow disk) ends on
    // its worker and closes its own descriptor only once the disk is done with it; nothing tells
    // the test that moment, so this looks again until then.
    static int descriptorsOnceBackTo(int expected);

  private:
    QTemporaryDir tmp_;
    std::shared_ptr<platform::SimulatedDrive> a_;
    std::filesystem::path oldCwd_;
};

}  // namespace porukano::testing
