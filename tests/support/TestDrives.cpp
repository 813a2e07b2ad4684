#include "tests/support/TestDrives.h"

#include "platform/files/DriveTable.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>

#include <chrono>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace porukano::testing {

TestDrives::TestDrives() : oldCwd_(fs::current_path()) {
    if (!tmp_.isValid()) {
        ADD_FAILURE() << "no temporary directory";
        return;
    }
    const fs::path root = tmp_.path().toStdString();
    fs::create_directories(root / "c");
    fs::create_directories(root / "a");
    a_ = std::make_shared<platform::SimulatedDrive>(root / "a");

    auto& table = platform::DriveTable::instance();
    table.clear();
    table.addDrive({QChar('C'),
                    platform::DriveKind::Fixed,
                    QString::fromStdString((root / "c").string()),
                    QStringLiteral("\\"),
                    {}});
    table.addDrive({QChar('A'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), a_});
    fs::current_path(root / "c");
}

TestDrives::~TestDrives() {
    std::error_code ec;
    fs::current_path(oldCwd_, ec);
    platform::DriveTable::instance().clear();
    platform::DriveTable::instance().loadDefaults();
}

fs::path TestDrives::cRoot() const {
    return fs::path(tmp_.path().toStdString()) / "c";
}

fs::path TestDrives::diskRoot(int index) const {
    return a_->disk(index)->root();
}

void TestDrives::writeHostFile(const fs::path& path, const QByteArray& bytes) {
    fs::create_directories(path.parent_path());
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void TestDrives::writeHostFileOf1996(const fs::path& path, const QByteArray& bytes) {
    writeHostFile(path, bytes);
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path;
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2)),
                              QFileDevice::FileModificationTime));
}

QByteArray TestDrives::readHostFile(const fs::path& path) {
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

QByteArray TestDrives::pattern(qint64 size, unsigned seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 rng(seed);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = char(rng() & 0xFF);
    }
    return bytes;
}

int TestDrives::openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

int TestDrives::descriptorsOnceBackTo(int expected) {
    int open = openDescriptors();
    for (int i = 0; i < 100 && open != expected; ++i) {
        // Waits for: the worker of a wait left behind to close its descriptor (see the header).
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        open = openDescriptors();
    }
    return open;
}

}  // namespace porukano::testing
