// pkn assemble of a folder set with a piece lost, at each way its recovery files can be wrong: a
// volume damaged (with a sound one beside it, or alone), cut short, missing, or another split's;
// NAME.par2 damaged or missing. What is sound is used (a volume carries the set's description
// too); what is not is passed over, and a set that cannot be rebuilt then is refused before a
// byte of the file is written.

#include "tests/cli/PknProcess.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <vector>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using testing::PknOptions;
using testing::PknProcess;
using testing::PknResult;
using testing::TestDrives;

enum class Wrong {
    None,
    Damaged,   // a byte of its recovery slice (or, for NAME.par2, of its first packet) changed
    CutShort,  // only its first half
    Missing,   // not given
    OtherSet,  // the file of the same name from another split
};

struct Row {
    const char* name;
    Wrong index;   // NAME.par2
    Wrong first;   // NAME.vol00+01.par2
    Wrong second;  // NAME.vol01+01.par2
    bool rebuilt;  // the file comes back; else refused with nothing written
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class RecoveryUseFaults : public ::testing::TestWithParam<Row> {
  protected:
    fs::path Dir() const { return fs::path(dir.path().toStdString()); }
    PknResult Pkn(const QStringList& arguments) {
        PknOptions options;
        options.workingDir = Dir();
        return PknProcess::Run(arguments, {}, options);
    }
    static std::string Said(const PknResult& r) {
        return (r.err + QStringLiteral("\n") + r.out).toStdString();
    }
    // Makes `file` wrong in the row's way; false when it is not to be given at all.
    bool MakeWrong(const fs::path& file, Wrong wrong, const fs::path& other) {
        switch (wrong) {
            case Wrong::None:
                return true;
            case Wrong::Damaged: {
                QByteArray bytes = TestDrives::readHostFile(file);
                const qsizetype at = bytes.size() > 4000 ? 2000 : 70;
                bytes[at] = char(bytes[at] ^ 0x55);
                TestDrives::writeHostFile(file, bytes);
                return true;
            }
            case Wrong::CutShort:
                fs::resize_file(file, fs::file_size(file) / 2);
                return true;
            case Wrong::Missing:
                return false;
            case Wrong::OtherSet:
                fs::copy_file(other / file.filename(), file, fs::copy_options::overwrite_existing);
                return true;
        }
        return true;
    }
    QTemporaryDir dir;
};

TEST_P(RecoveryUseFaults, UsesWhatIsSoundAndRefusesBeforeWritingWhenThatIsTooLittle) {
    const Row& row = GetParam();
    const QByteArray source = TestDrives::pattern(150000, 13);
    TestDrives::writeHostFile(Dir() / "REPORT.DOC", source);
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "64k", "--recovery", "2"});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    // Another split of a file of the same name, for recovery files that are not this set's.
    for (const Wrong wrong : {row.index, row.first, row.second}) {
        if (wrong == Wrong::OtherSet && !fs::exists(Dir() / "OTHER" / "SET")) {
            TestDrives::writeHostFile(Dir() / "OTHER" / "REPORT.DOC",
                                      TestDrives::pattern(150000, 14));
            const PknResult again =
                Pkn({"split", "OTHER/REPORT.DOC", "OTHER/SET", "--size", "64k", "--recovery", "2"});
            ASSERT_EQ(again.exitCode, 0) << Said(again);
        }
    }
    const fs::path set = Dir() / "SET";
    const fs::path other = Dir() / "OTHER" / "SET";

    QStringList arguments = {"assemble"};
    for (int disk = 1; fs::exists(set / std::to_string(disk)); ++disk) {
        if (disk != 2) {  // disk 2 lost
            arguments << QStringLiteral("SET/%1/REPORT.pkn").arg(disk);
        }
    }
    const struct {
        const char* name;
        Wrong wrong;
    } files[] = {{"REPORT.par2", row.index},
                 {"REPORT.vol00+01.par2", row.first},
                 {"REPORT.vol01+01.par2", row.second}};
    for (const auto& file : files) {
        if (MakeWrong(set / file.name, file.wrong, other)) {
            arguments << QStringLiteral("SET/") + QString::fromLatin1(file.name);
        }
    }
    arguments << "-o"
              << "OUT.DOC";
    const PknResult back = Pkn(arguments);

    if (row.rebuilt) {
        ASSERT_EQ(back.exitCode, 0) << Said(back);
        EXPECT_TRUE(back.err.contains(QStringLiteral("ディスク #2 を回復データから作り直しました")))
            << Said(back);
        EXPECT_TRUE(TestDrives::readHostFile(Dir() / "OUT.DOC") == source);
    } else {
        EXPECT_EQ(back.exitCode, 2) << Said(back);
        EXPECT_TRUE(back.err.contains(QStringLiteral("ディスク #2"))) << Said(back);
        EXPECT_FALSE(fs::exists(Dir() / "OUT.DOC"));
    }
    // Nothing half-made is left beside the target.
    for (const auto& entry : fs::directory_iterator(Dir())) {
        EXPECT_EQ(entry.path().filename().string().rfind('~', 0), std::string::npos)
            << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecoveryUseFaults,
    ::testing::Values(
        Row{"OneVolumeDamagedTheOtherSound", Wrong::None, Wrong::Damaged, Wrong::None, true},
        Row{"TheOnlyVolumeDamaged", Wrong::None, Wrong::Damaged, Wrong::Missing, false},
        Row{"TheOnlyVolumeCutShort", Wrong::None, Wrong::CutShort, Wrong::Missing, false},
        Row{"NoVolume", Wrong::None, Wrong::Missing, Wrong::Missing, false},
        Row{"AnotherSplitsVolume", Wrong::None, Wrong::OtherSet, Wrong::Missing, false},
        Row{"IndexMissing", Wrong::Missing, Wrong::None, Wrong::Missing, true},
        Row{"IndexDamaged", Wrong::Damaged, Wrong::Missing, Wrong::None, true}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano
