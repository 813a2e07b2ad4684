#pragma once
// The real main window after start-up, on C: (a temporary directory, the current one) and A:
// (a simulated removable drive), with a scripted user and the program's end caught.

#include "app/Startup.h"
#include "engine/header/FileTime.h"
#include "engine/header/PieceHeader.h"
#include "platform/WinHelp.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/ProgramEnd.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <filesystem>

namespace porukano::testing {

namespace fs = std::filesystem;

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        DestroyExecForm();
        DestroyBackupForm();
        exits = 0;
        SetExitHook(&CountExit);
    }
    void TearDown() override {
        platform::WinHelp(nullptr, platform::HelpFile(), platform::HelpQuit, 0);
        SetExitHook(nullptr);
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }

    // Starts the program on the files the test has laid out.
    BackupForm& Open() {
        Startup();
        return TheBackupForm();
    }
    static BackupForm& Form() { return TheBackupForm(); }

    // Clicks a name in the source file list, as the user would; false when it is not listed.
    static bool Choose(const QString& name) {
        auto* list = Form().SourceFile;
        if (list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
            return false;
        }
        list->setFileName(name);
        return true;
    }
    static QStringList Listed() {
        QStringList names;
        for (int i = 0; i < Form().SourceFile->count(); ++i) {
            names << Form().SourceFile->item(i)->text();
        }
        return names;
    }

    static void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    static void Mouse(QWidget* target, QEvent::Type type, QPoint at = {-1, -1}) {
        if (at == QPoint(-1, -1)) {
            at = target->rect().center();
        }
        const bool move = type == QEvent::MouseMove;
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                          move ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void MoveOver(QWidget* target, QPoint at = {-1, -1}) {
        Mouse(target, QEvent::MouseMove, at);
    }
    static void Click(QWidget* target) {
        Mouse(target, QEvent::MouseButtonPress);
        Mouse(target, QEvent::MouseButtonRelease);
    }

    static QStringList Captions() {
        const BackupForm& f = Form();
        return {f.FileNameLabel->caption(), f.FileSizeLabel->caption(), f.FileDateLabel->caption(),
                f.FileTimeLabel->caption(), f.DiskNumberLabel->caption()};
    }

    static void SetModified(const fs::path& path, const QDateTime& when) {
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // A piece file as a split writes it: header, then one block.
    static void WritePiece(const fs::path& path, const QString& fileName, qint32 total,
                           qint16 number, qint16 last) {
        PieceHeader header;
        header.FileName = fileName;
        header.TotalSize = total;
        header.FileTime = FileTimeText(QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2)));
        header.PieceNumber = number;
        header.SplitStamp = QStringLiteral("STAMP");
        header.FirstBlock = 1;
        header.LastBlock = 1;
        header.LastPiece = last;
        const HeaderBytes bytes = EncodeHeader(header);
        TestDrives::writeHostFile(path,
                                  QByteArray(bytes.data(), kHeaderSize) + QByteArray(512, 'x'));
    }

    // A disk prompt answered after putting disk `index` into A:.
    ScriptedUser::BoxHandler InsertAndOk(int index) {
        return [this, index](const QString&, int) {
            drives.a().insert(index);
            return int(platform::IdOk);
        };
    }

    static void CountExit() {
        ++exits;
        modeAtExit = ProcessMode;
    }
    static inline int exits = 0;
    static inline qint16 modeAtExit = 0;

    TestDrives drives;
    ScriptedUser user;
};

}  // namespace porukano::testing
