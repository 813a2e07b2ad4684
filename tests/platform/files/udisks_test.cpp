// The removable media: the desktop's disk service (a UDisks2 stand-in on a private bus), the
// mount table where there is none, and which volume a removable drive follows.

#include "platform/files/DriveTable.h"
#include "platform/files/MountTableMedia.h"
#include "platform/files/RemovableMedia.h"
#include "tests/support/UDisksStandIn.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::UDisksStandIn;

namespace {

// Gives back a copy of the first match, so it does not depend on the list passed in. The tests
// that dereference the result straight away rely on an earlier wait having seen the label.
std::optional<Volume> Labelled(const std::vector<Volume>& volumes, const QString& label) {
    for (const Volume& volume : volumes) {
        if (volume.label == label) {
            return volume;
        }
    }
    return std::nullopt;
}

// False both for a volume that is not listed and for one listed without a mount point, so it
// cannot show that a stick is gone; WaitGone asks Labelled for that.
bool MountedAs(const std::vector<Volume>& volumes, const QString& label) {
    const auto volume = Labelled(volumes, label);
    return volume && !volume->mountPoint.empty();
}

class UDisks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        standIn_ = std::make_unique<UDisksStandIn>(Base());
        ASSERT_EQ(standIn_->Failure(), QString());
        media_ = standIn_->Connect();
        ASSERT_NE(media_, nullptr);
    }
    fs::path Base() const { return fs::path(tmp_.path().toStdString()) / "media"; }
    // Plugs in a stick the desktop mounts at Base()/LABEL, and waits until it is known.
    void PlugMounted(const QString& name, const QString& label) {
        standIn_->AddStick(name, label, label + QStringLiteral("-UUID"),
                           Base() / label.toStdString());
        // News of the stick comes over the bus after AddStick has returned. Without this wait a
        // test could read a list that lacks the stick or shows it unmounted.
        ASSERT_TRUE(UDisksStandIn::WaitFor(
            *media_, [&](const auto& volumes) { return MountedAs(volumes, label); }));
    }
    void WaitGone(const QString& label) {
        // Waits for the entry itself to vanish; a volume that is merely unmounted stays in the
        // list and would not end the wait.
        ASSERT_TRUE(UDisksStandIn::WaitFor(
            *media_, [&](const auto& volumes) { return !Labelled(volumes, label); }));
    }

    QTemporaryDir tmp_;
    std::unique_ptr<UDisksStandIn> standIn_;
    std::unique_ptr<RemovableMedia> media_;
};

TEST_F(UDisks, AStickPutInIsKnownAtOnceWithItsLabelAndWhereItIsMounted) {
    EXPECT_TRUE(media_->volumes().empty());
    PlugMounted("sdb", "STICK_A");
    const Volume stick = *Labelled(media_->volumes(), "STICK_A");
    EXPECT_EQ(stick.uuid, QStringLiteral("STICK_A-UUID"));
    EXPECT_EQ(stick.mountPoint, Base() / "STICK_A");
    EXPECT_TRUE(stick.canTakeOut);
    EXPECT_EQ(media_->source(), QStringLiteral("UDisks2"));
}

TEST_F(UDisks, ASecondStickPutInAtAPromptIsTheOneTakenAndTheFirstOutLeavesIt) {
    PlugMounted("sdb", "STICK_A");
    // The mark must be taken before the second stick goes in. Only a volume with an arrival number
    // above it counts as put in at the prompt, which is what singles out STICK_B below.
    const quint64 promptStarts = LatestArrival(media_->volumes());
    PlugMounted("sdc", "STICK_B");

    const VolumeChoice atPrompt = ChooseVolume(media_->volumes(), {}, promptStarts);
    ASSERT_TRUE(atPrompt.volume);
    EXPECT_EQ(atPrompt.volume->label, QStringLiteral("STICK_B"));
    EXPECT_TRUE(atPrompt.newArrival);

    // With no prompt to tell which is meant, both are named and neither is taken silently.
    const VolumeChoice cold = ChooseVolume(media_->volumes(), {}, std::nullopt);
    // The check is on the candidates because a choice in doubt may still carry a guess in its
    // volume, as a row of the table further down shows. A list that is not empty is the sign of
    // doubt.
    EXPECT_EQ(LabelList(cold.candidates), QStringLiteral("STICK_A, STICK_B"));

    standIn_->RemoveStick("sdb");
    WaitGone("STICK_A");
    const VolumeChoice after = ChooseVolume(media_->volumes(), {}, std::nullopt);
    ASSERT_TRUE(after.volume);
    EXPECT_EQ(after.volume->label, QStringLiteral("STICK_B"));
    EXPECT_TRUE(after.candidates.empty());
}

TEST_F(UDisks, AMediumTheDesktopLeftUnmountedIsMountedByUs) {
    // With no mount folder given, the stick is announced but left unmounted, so the wait below
    // asks for the label alone and not for MountedAs.
    standIn_->AddStick("sdd", "CARD", "", {});
    ASSERT_TRUE(UDisksStandIn::WaitFor(
        *media_, [](const auto& volumes) { return Labelled(volumes, "CARD").has_value(); }));
    const Volume card = *Labelled(media_->volumes(), "CARD");
    EXPECT_TRUE(card.mountPoint.empty());
    // Not mounted, it is no drive's volume yet.
    EXPECT_FALSE(ChooseVolume(media_->volumes(), {}, std::nullopt).volume);

    QString why;
    const auto point = media_->mount(card.id, &why);
    ASSERT_TRUE(point) << why.toStdString();
    EXPECT_EQ(*point, Base() / "CARD");
    EXPECT_TRUE(fs::is_directory(*point));
    // Read without a wait: mount() has to bring the list up to date before it returns, not at some
    // later bus signal.
    EXPECT_TRUE(MountedAs(media_->volumes(), "CARD"));
    EXPECT_EQ(standIn_->Events(), QStringList{"Mount sdd"});
}

TEST_F(UDisks, AnUnmountIsRefusedWhileTheStickIsBusyAndItStaysMounted) {
    PlugMounted("sdb", "STICK_A");
    standIn_->SetBusy("sdb", true);
    const TakeOut out = media_->takeOut(Labelled(media_->volumes(), "STICK_A")->id, true);
    EXPECT_FALSE(out.unmounted);
    // Power-off was asked for, yet a refused unmount ends the attempt. The event list below holds
    // the refusal and no PowerOff, so a busy stick never loses its power.
    EXPECT_FALSE(out.poweredOff);
    EXPECT_TRUE(out.busy);
    EXPECT_EQ(out.why, QStringLiteral("target is busy"));
    EXPECT_TRUE(MountedAs(media_->volumes(), "STICK_A"));
    EXPECT_EQ(standIn_->Events(), QStringList{"Unmount refused sdb"});
}

TEST_F(UDisks, TakingAStickOutUnmountsItAndPowersItsDriveOff) {
    PlugMounted("sdb", "STICK_A");
    const TakeOut out = media_->takeOut(Labelled(media_->volumes(), "STICK_A")->id, true);
    EXPECT_TRUE(out.unmounted);
    EXPECT_TRUE(out.poweredOff);
    EXPECT_EQ(out.why, QString());
    // The test never calls RemoveStick: powering the drive off is enough to take the volume off
    // the list.
    WaitGone("STICK_A");
    EXPECT_EQ(standIn_->Events(), (QStringList{"Unmount sdb", "PowerOff sdb"}));
}

TEST_F(UDisks, TakingAStickOutWithoutPowerOffOnlyUnmountsIt) {
    PlugMounted("sdb", "STICK_A");
    const TakeOut out = media_->takeOut(Labelled(media_->volumes(), "STICK_A")->id, false);
    EXPECT_TRUE(out.unmounted);
    EXPECT_FALSE(out.poweredOff);
    // Unmounted but still powered, the stick stays listed with an empty mount point, so it could
    // be mounted again by its id.
    const auto stick = Labelled(media_->volumes(), "STICK_A");
    ASSERT_TRUE(stick);
    EXPECT_TRUE(stick->mountPoint.empty());
    EXPECT_EQ(standIn_->Events(), QStringList{"Unmount sdb"});
}

// A drive that follows the medium shows the volume's own label, and the next one after a swap.
TEST_F(UDisks, ARemovableDriveFollowsTheMediumAndShowsItsLabel) {
    // The drive table looks at the media installed for the whole process, so the fixture's media
    // is handed over and the former one kept for the end. From here media_ is null and the test
    // goes through the reference below.
    std::unique_ptr<RemovableMedia> before = SetMedia(std::move(media_));
    RemovableMedia& media = Media();
    DriveTable& table = DriveTable::instance();
    table.clear();
    table.addDrive({'A', DriveKind::Removable, {}, "\\", nullptr});
    EXPECT_EQ(table.displayName('A'), QStringLiteral("a:"));
    EXPECT_FALSE(table.isReady('A'));

    // Mounted at a folder whose name is not the label: the label is the volume's.
    standIn_->AddStick("sdb", "STICK_A", "", Base() / "sdb1");
    ASSERT_TRUE(UDisksStandIn::WaitFor(
        media, [](const auto& volumes) { return MountedAs(volumes, "STICK_A"); }));
    EXPECT_EQ(table.displayName('A'), QStringLiteral("a: [STICK_A]"));
    EXPECT_EQ(table.hostRootOf('A'), Base() / "sdb1");

    standIn_->RemoveStick("sdb");
    standIn_->AddStick("sdc", "STICK_B", "", Base() / "STICK_B");
    // The removal and the new stick are sent back to back, so the wait covers both. With STICK_A
    // still listed there would be two mounted volumes and the drive's choice would be in doubt.
    ASSERT_TRUE(UDisksStandIn::WaitFor(media, [](const auto& volumes) {
        return MountedAs(volumes, "STICK_B") && !Labelled(volumes, "STICK_A");
    }));
    EXPECT_EQ(table.displayName('A'), QStringLiteral("a: [STICK_B]"));
    EXPECT_EQ(table.hostRootOf('A'), Base() / "STICK_B");

    SetMedia(std::move(before));
    table.loadDefaults();
}

// Which volume a drive takes, by the volumes there are, the disks the run is done with and
// whether a prompt is waiting.
struct ChoiceRow {
    // Also the suffix of the test's name, so it may hold only ASCII letters and digits and must
    // differ from row to row.
    const char* name;
    std::vector<Volume> volumes;
    // Holds volume ids, not labels; V() gives both the same text, so the rows do not show the
    // difference.
    std::set<QString> done;
    // Arrival mark of a waiting prompt, or nullopt when none waits. The comparison is strict: with
    // a mark of 2, arrival 3 is new and arrival 2 is not.
    std::optional<quint64> since;
    QString taken;       // "" for none
    QString candidates;  // the labels listed, "" when the choice is not in doubt
    bool newArrival;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const ChoiceRow& row, std::ostream* out) {
    *out << row.name;
}

// V("STICK_A", 2) has STICK_A as both id and label, is mounted at /media/u/STICK_A and came
// second. Nothing is created on disk; unmounted means an empty mount point.
Volume V(const char* id, quint64 arrival, bool mounted = true) {
    return {id, id, {}, mounted ? fs::path("/media/u") / id : fs::path(), arrival, true};
}

class ChooseVolumeTable : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ChooseVolumeTable, TakesTheRightOne) {
    const ChoiceRow& row = GetParam();
    const VolumeChoice choice = ChooseVolume(row.volumes, row.done, row.since);
    EXPECT_EQ(choice.volume ? choice.volume->id : QString(), row.taken);
    EXPECT_EQ(LabelList(choice.candidates), row.candidates);
    EXPECT_EQ(choice.newArrival, row.newArrival);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChooseVolumeTable,
    ::testing::Values(
        ChoiceRow{"NoneMounted", {V("CARD", 1, false)}, {}, std::nullopt, "", "", false},
        ChoiceRow{"TheOnlyOne", {V("STICK_A", 1)}, {}, std::nullopt, "STICK_A", "", false},
        ChoiceRow{"SeveralAreListedAndTheLastMountedIsTheGuess",
                  {V("STICK_A", 2), V("ARCHIVE", 1)},
                  {},
                  std::nullopt,
                  "STICK_A",
                  "ARCHIVE, STICK_A",
                  false},
        ChoiceRow{"TheOnePutInAtThePromptWinsOverOthers",
                  {V("ARCHIVE", 1), V("STICK_B", 3), V("STICK_A", 2)},
                  {"STICK_A"},
                  2,
                  "STICK_B",
                  "",
                  true},
        ChoiceRow{"AFinishedDiskIsNeverTheNextOne",
                  {V("STICK_A", 1), V("STICK_B", 2)},
                  {"STICK_A"},
                  2,
                  "STICK_B",
                  "",
                  false},
        ChoiceRow{"OnlyFinishedDisksMeansNone", {V("STICK_A", 1)}, {"STICK_A"}, 1, "", "", false}),
    [](const ::testing::TestParamInfo<ChoiceRow>& info) { return std::string(info.param.name); });

// Where no disk service answers: the mount table, below the folders desktops mount sticks in.
TEST(MountTableMedia, ListsTheVolumesMountedRightBelowTheDesktopsFolders) {
    QTemporaryDir tmp;
    const fs::path table = fs::path(tmp.path().toStdString()) / "mounts";
    // Each call truncates the table and writes it anew. The temporary stream closes at the end of
    // the statement, so the text is in the file before volumes() reads it.
    const auto write = [&](const std::string& text) { std::ofstream(table) << text; };
    // Of the four lines two count: the root lies below neither folder and deeper/X is one level
    // too deep. The mount table writes a space as the octal escape \040, which must be decoded for
    // both path and label.
    write(
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdb1 /media/alice/STICK\\040A vfat rw 0 0\n"
        "/dev/sdc1 /media/alice/deeper/X vfat rw 0 0\n"
        "/dev/sdd1 /run/media/alice/ARCHIVE vfat rw 0 0\n");
    MountTableMedia media({"/media/alice", "/run/media/alice"}, table);
    std::vector<Volume> volumes = media.volumes();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].mountPoint, fs::path("/media/alice/STICK A"));
    EXPECT_EQ(volumes[0].label, QStringLiteral("STICK A"));
    EXPECT_EQ(volumes[1].label, QStringLiteral("ARCHIVE"));
    EXPECT_FALSE(volumes[0].canTakeOut);

    // One unmounted and another mounted: the new one is the latest to have come.
    write(
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdd1 /run/media/alice/ARCHIVE vfat rw 0 0\n"
        "/dev/sde1 /media/alice/STICK_B vfat rw 0 0\n");
    // Taken from the old list before it is overwritten; computed after the second read, the mark
    // would include STICK_B and nothing would be newer than it.
    const quint64 before = LatestArrival(volumes);
    volumes = media.volumes();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].label, QStringLiteral("ARCHIVE"));
    EXPECT_EQ(volumes[1].label, QStringLiteral("STICK_B"));
    EXPECT_GT(volumes[1].arrival, before);
    EXPECT_EQ(ChooseVolume(volumes, {}, before).volume->label, QStringLiteral("STICK_B"));

    QString why;
    // The mount table can only be read, so mounting fails with a reason for the user and taking
    // out leaves the volume mounted.
    EXPECT_FALSE(media.mount(volumes[0].id, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(media.takeOut(volumes[0].id, true).unmounted);
}

}  // namespace
