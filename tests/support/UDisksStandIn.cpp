/*
 * Runs a private D-Bus daemon and, on it, a python-dbusmock process that owns the UDisks2 name, so
 * media code can be exercised without the machine's own disks service. The constructor starts the
 * bus first, because both the control connection and the service need the address it prints. Tests
 * then change the simulated sticks through the control connection, while Connect hands the same
 * address to the code under test. Start-up errors and failed calls are kept in failure_ instead of
 * being thrown.
 */
#include "tests/support/UDisksStandIn.h"

#include "platform/files/UDisksMedia.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <poll.h>

#include <atomic>

namespace porukano::testing {

namespace {

namespace fs = std::filesystem;

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// Only a stand-in that has stopped answering takes this long; nothing is timed by it.
constexpr int kGiveUpMs = 60000;

QString Host(const fs::path& path) {
    return QFile::decodeName(path.c_str());
}

}  // namespace

UDisksStandIn::UDisksStandIn(const fs::path& mountBase) {
    static std::atomic<int> made{0};
    // Qt keeps connections by name for the whole process, so each object needs its own. The first
    // gets control-0, and its directory below ends in -1, as the counter has moved on by then.
    control_ = QStringLiteral("udisks-standin-control-%1").arg(made++);
    const QString templatePath =
        QString::fromUtf8(PORUKANO_SOURCE_DIR "/tests/support/udisks/udisks2_standin.py");
    dir_ = fs::temp_directory_path() /
           ("porukano-bus-" + std::to_string(::getpid()) + "-" + std::to_string(made.load()));
    fs::create_directories(dir_);
    const fs::path config = dir_ / "bus.conf";
    QFile file(Host(config));
    file.open(QIODevice::WriteOnly);
    // The bus puts its socket in dir_ and lets any client own any name, which the mock needs to
    // claim the UDisks2 one.
    file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                              "</busconfig>\n")
                   .arg(Host(dir_))
                   .toUtf8());
    // Flushes the buffered text to disk before the daemon reads it.
    file.close();

    // Without forking, the daemon stays the direct child that bus_ watches and the destructor
    // terminates.
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + Host(config), QStringLiteral("--nofork"),
                QStringLiteral("--print-address")});
    if (!bus_.waitForStarted(kGiveUpMs)) {
        failure_ = QStringLiteral("dbus-daemon did not start: ") + bus_.errorString();
        return;
    }
    // Output may arrive in pieces, so this waits for a whole line. It also ends when the daemon
    // exits or stays silent, and the empty address is then reported below.
    while (!bus_.canReadLine() && bus_.waitForReadyRead(kGiveUpMs)) {
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    if (address_.isEmpty()) {
        failure_ = QStringLiteral("dbus-daemon gave no address");
        return;
    }

    QDBusConnection control = QDBusConnection::connectToBus(address_, control_);
    // The watcher exists before the service starts, so its registration cannot slip by unseen.
    QDBusServiceWatcher watcher(kService, control, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    // A service that exits early, for example because a Python module is absent, ends the wait
    // without using up the full limit.
    QObject::connect(&service_, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The mock's --system option looks for the system bus at this address, which leads it to the
    // private bus.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    service_.setProcessEnvironment(environment);
    service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service_.setStandardOutputFile(QProcess::nullDevice());
    // The system's own Python, where python3-dbusmock is installed.
    service_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                    QStringLiteral("--template"), templatePath, QStringLiteral("--parameters"),
                    QStringLiteral("{\"MountBase\": \"%1\"}").arg(Host(mountBase))});
    // If the name is already owned, no wait is needed. The second check is what separates success
    // from the loop's other two ways out, exit and timeout.
    if (!control.interface()->isServiceRegistered(kService).value()) {
        loop.exec();
    }
    if (!control.interface()->isServiceRegistered(kService).value()) {
        failure_ = QStringLiteral("the UDisks2 stand-in did not start (python3-dbusmock?)");
    }
}

UDisksStandIn::~UDisksStandIn() {
    QDBusConnection::disconnectFromBus(control_);
    // The service goes before the bus it is connected to. A process that never started is skipped,
    // and kill is used only when terminate brings no exit in time.
    for (QProcess* process : {&service_, &bus_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(kGiveUpMs)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void UDisksStandIn::Call(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kRoot, kMock, method);
    call.setArguments(arguments);
    // Blocks until the mock has answered, so its method has run when this returns. A later success
    // does not clear an earlier failure_.
    const QDBusMessage reply = QDBusConnection(control_).call(call, QDBus::Block, kGiveUpMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        failure_ = method + QStringLiteral(": ") + reply.errorMessage();
    }
}

void UDisksStandIn::AddStick(const QString& name, const QString& label, const QString& uuid,
                             const fs::path& mountPoint) {
    // With an empty mountPoint no directory is made, and the path is passed on as it is.
    if (!mountPoint.empty()) {
        fs::create_directories(mountPoint);
    }
    Call(QStringLiteral("AddStick"), {name, label, uuid, Host(mountPoint)});
}

void UDisksStandIn::MountStick(const QString& name, const fs::path& mountPoint) {
    Call(QStringLiteral("MountStick"), {name, Host(mountPoint)});
}

void UDisksStandIn::RemoveStick(const QString& name) {
    Call(QStringLiteral("RemoveStick"), {name});
}

void UDisksStandIn::SetBusy(const QString& name, bool busy) {
    Call(QStringLiteral("SetBusy"), {name, busy});
}

QStringList UDisksStandIn::Events() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kRoot, kMock, QStringLiteral("Events"));
    const QDBusMessage reply = QDBusConnection(control_).call(call, QDBus::Block, kGiveUpMs);
    return reply.arguments().value(0).toStringList();
}

std::unique_ptr<platform::RemovableMedia> UDisksStandIn::Connect() const {
    return platform::UDisksMedia::OnBus(address_);
}

// The condition is tested before the first wait, so a state already reached returns true without
// needing another change.
bool UDisksStandIn::WaitFor(
    platform::RemovableMedia& media,
    const std::function<bool(const std::vector<platform::Volume>&)>& shows) {
    for (;;) {
        if (shows(media.volumes())) {
            return true;
        }
        // Descriptor and events are asked for anew each round, as the media object may want
        // different ones after takeChange.
        pollfd changed{media.changeFd(), media.changeEvents(), 0};
        // The limit applies to each wait and starts again after every change, so it does not bound
        // the whole call. When it runs out, one last look decides the result.
        if (::poll(&changed, 1, kGiveUpMs) <= 0) {
            return shows(media.volumes());
        }
        media.takeChange();
    }
}

}  // namespace porukano::testing
