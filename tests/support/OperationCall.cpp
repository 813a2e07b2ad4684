#include "tests/support/OperationCall.h"

#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace porukano::testing {

void PressStart(qint16 mode) {
    auto* start = TheBackupForm().StartPush;
    const QSignalBlocker quiet(start);
    start->setValue(true);
    ProcessMode = mode;
}

void WarmUpWindows() {
    static bool done = false;
    if (!done) {
        TheBackupForm();
        ProgressReset();
        QCoreApplication::processEvents();
        TheExecForm().hide();
        done = true;
    }
}

void ExpectIdle(int descriptorsBefore) {
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(TheBackupForm().StopPush->value());
    EXPECT_FALSE(TheExecForm().isVisible());
    EXPECT_EQ(TestDrives::openDescriptors(), descriptorsBefore);
}

}  // namespace porukano::testing
