// The toolbar's piece-size choice, picked as the user picks it: a floppy's worth or a size typed
// into the dialog the choice opens. The split then writes pieces of that size beside each other
// in one folder, and the window assembles them back from there byte for byte.

#include "tests/support/EnvironmentValue.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

namespace porukano::testing {
namespace {

using platform::IdOk;

struct Choice {
    const char* name;
    int index;          // the entry picked in the choice
    const char* typed;  // what the user types into the dialog, for the entry of their own
    qint64 bytes;       // the piece size it stands for
};

void PrintTo(const Choice& row, std::ostream* out) {
    *out << row.name;
}

class PieceSizeChoice : public MainWindow, public ::testing::WithParamInterface<Choice> {
  protected:
    // Types `text` into the dialog the choice opens, as soon as it is up, and presses Enter.
    void TypeIntoTheDialog(const QString& text) {
        auto* poll = new QTimer(&Form());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, text] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            auto* line = dialog->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            line->selectAll();
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(line, &press);
            }
            Key(line, Qt::Key_Return);
            dialogSeen = true;
        });
        poll->start(10);
    }
    bool dialogSeen = false;
};

TEST_P(PieceSizeChoice, WritesPiecesOfThatSizeInAFolderAndAssemblesThemBack) {
    QTemporaryDir config;
    EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const Choice& choice = GetParam();
    const qint64 blocks = (choice.bytes - kHeaderSize) / BlockSize;  // blocks in a whole piece
    const QByteArray original = TestDrives::pattern(int(2 * blocks * BlockSize + 1000), 5);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    fs::create_directories(drives.cRoot() / "SET");
    fs::create_directories(drives.cRoot() / "OUT");
    BackupForm& form = Open();

    if (choice.typed != nullptr) {
        TypeIntoTheDialog(QString::fromLatin1(choice.typed));
    }
    // What the combo box gives when the user picks an entry from its list.
    emit form.PieceSizeCombo->activated(choice.index);
    EXPECT_EQ(dialogSeen, choice.typed != nullptr);
    ASSERT_EQ(PieceSize, choice.bytes);

    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\SET"));
    user.promptsMustBeScripted();
    user.thenAnswer(IdOk);
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("ファイルの分割を終了しました")})
        << user.transcript().join('\n').toStdString();

    const fs::path set = drives.cRoot() / "SET";
    const std::vector<std::string> names{"REPORT.pkn", "REPORT_00002.pkn", "REPORT_00003.pkn"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(fs::exists(set / names[i]));
        if (i + 1 < names.size()) {
            EXPECT_EQ(qint64(fs::file_size(set / names[i])), kHeaderSize + blocks * BlockSize);
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(set), fs::directory_iterator()), 3);

    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("c:"));
    form.SourceDir->setPath(QStringLiteral("C:\\SET"));
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    // Disk 1 is asked for once: the other pieces lie beside it.
    const int before = user.boxes();
    user.thenAnswer(IdOk, 2);
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts().mid(before),
              (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                           QStringLiteral("ファイルの組立てを終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == original);
    EXPECT_EQ(ProcessMode, 0);
}

struct Typed {
    const char* name;
    std::vector<const char*> texts;  // typed one after the other, each with Enter
    qint64 bytes;                    // the piece size it ends with
    std::vector<const char*> said;   // the message boxes between them, in order
};

class OwnSizeDialog : public MainWindow, public ::testing::WithParamInterface<Typed> {};

// The dialog reads sizes as pkn's --size does, and says why it refuses one, then asks again with
// what was typed.
TEST_P(OwnSizeDialog, ReadsPknsSpellingsAndSaysWhyItRefuses) {
    QTemporaryDir config;
    EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    BackupForm& form = Open();
    std::vector<QString> pending;
    for (const char* text : GetParam().texts) {
        pending.push_back(QString::fromLatin1(text));
    }
    std::vector<QString> shownAgain;  // what each dialog after the first opened with
    int dialogs = 0;
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->property("typedInto").toBool() || pending.empty()) {
            return;
        }
        dialog->setProperty("typedInto", true);
        auto* line = dialog->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        if (dialogs++ > 0) {
            shownAgain.push_back(line->text());
        }
        line->selectAll();
        for (const QChar c : pending.front()) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(line, &press);
        }
        pending.erase(pending.begin());
        Key(line, Qt::Key_Return);
    });
    if (!GetParam().said.empty()) {
        user.thenAnswer(IdOk, int(GetParam().said.size()));
    }
    poll->start(10);
    emit form.PieceSizeCombo->activated(3);
    poll->stop();

    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(PieceSize, GetParam().bytes);
    EXPECT_EQ(form.PieceSizeCombo->choice(), GetParam().bytes);
    QStringList said;
    for (const char* text : GetParam().said) {
        said << QString::fromUtf8(text);
    }
    EXPECT_EQ(user.boxTexts(), said) << user.transcript().join('\n').toStdString();
    // Each refused text comes back into the dialog that asks again.
    for (std::size_t i = 0; i < shownAgain.size(); ++i) {
        EXPECT_EQ(shownAgain[i], QString::fromLatin1(GetParam().texts[i]).trimmed());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OwnSizeDialog,
    ::testing::Values(
        Typed{"BinaryMegaLowerCase", {"1.2m"}, 1258291, {}},
        Typed{"KibiBytes", {"1200k"}, 1228800, {}},
        Typed{"DecimalMegaBytes", {"1.2MB"}, 1200000, {}},
        Typed{"TheFloppyAsTheWindowNamesIt", {"1.44MB"}, 1457664, {}},
        Typed{"NoSizeThenASize",
              {"12 k", "12k"},
              12288,
              {"「12 k」は大きさとして読めません\n1457664 のような byte 数か、1440k・1.2m・1200k・"
               "1.2MB のように単位を付けて書いてください"}},
        Typed{"TooSmallThenASize",
              {"512", "1k"},
              1024,
              {"512 byte では小さすぎます\n分割ファイルはヘッダーとブロック 1 つの 1024 byte "
               "以上にしてください"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Sizes, PieceSizeChoice,
                         ::testing::Values(Choice{"Floppy", 1, nullptr, 1457664},
                                           Choice{"TypedByTheUser", 3, "20k", 20480}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
