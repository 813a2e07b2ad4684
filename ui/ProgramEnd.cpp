#include "ui/ProgramEnd.h"

#include "platform/WinHelp.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace porukano {

namespace {
void (*exitHook)() = nullptr;
bool exitPending = false;

// A signal handler may do almost nothing: it writes one byte, and the event loop reads it.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[0], &byte, 1);
}

}  // namespace

void EndProgram() {
    if (ProcessMode != 0) {
        // Ending now would leave half a piece or half a rebuilt file behind under its real
        // name; the operation stops at its next step and cleans up first.
        exitPending = true;
        RequestStop();
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            box->reject();
        }
        return;
    }
    exitPending = false;
    platform::WinHelp(BackupFormExists() ? &TheBackupForm() : nullptr, HelpFilePath,
                      platform::HelpQuit, 0);
    if (exitHook != nullptr) {
        exitHook();
        return;
    }
    // At once: no handler runs any more, and the system closes whatever is still open.
    _exit(0);
}

void SetExitHook(void (*hook)()) {
    exitHook = hook;
}

bool ExitPending() {
    return exitPending;
}

void EndProgramOnSignals() {
    if (signalPipe[0] >= 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (read(signalPipe[1], bytes, sizeof bytes) > 0) {
        }
        EndProgram();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace porukano
