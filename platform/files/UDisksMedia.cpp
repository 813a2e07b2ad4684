#include "platform/files/UDisksMedia.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QThread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// Long enough for the service to be started on demand, short enough not to hold up a program
// that goes on without it.
constexpr int kAnswerWithinMs = 10000;
// Unmounting writes what the file system still holds; a slow stick takes its time.
constexpr int kTakeOutWithinMs = 120000;

// A D-Bus "ay" path ends in a NUL the service puts there.
fs::path PathOfBytes(QByteArray bytes) {
    while (bytes.endsWith('\0')) {
        bytes.chop(1);
    }
    return fs::path(bytes.toStdString());
}

// The first of the mount points (a volume mounted twice is written to at its first).
fs::path FirstMountPoint(const QVariant& value) {
    QList<QByteArray> points;
    if (value.canConvert<QDBusArgument>()) {
        value.value<QDBusArgument>() >> points;
    } else {
        points = value.value<QList<QByteArray>>();
    }
    for (const QByteArray& point : points) {
        fs::path path = PathOfBytes(point);
        if (!path.empty()) {
            return path;
        }
    }
    return {};
}

QVariantMap MapOf(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    return value.toMap();
}

// a{sa{sv}}: each interface with its properties.
std::vector<std::pair<QString, QVariantMap>> InterfacesOf(const QDBusArgument& argument) {
    std::vector<std::pair<QString, QVariantMap>> out;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString interface;
        QVariantMap properties;
        argument.beginMapEntry();
        argument >> interface >> properties;
        argument.endMapEntry();
        out.emplace_back(interface, properties);
    }
    argument.endMap();
    return out;
}

QString ObjectPathOf(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return value.toString();
}

QDBusMessage Call(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& method, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call << QVariant::fromValue(QVariantMap());
    return bus.call(call, QDBus::Block, timeoutMs);
}

}  // namespace

std::unique_ptr<UDisksMedia> UDisksMedia::OnSystemBus() {
    // A connection of its own: the shared one hands its messages out only once the main
    // thread's event loop runs, which pkn's never does.
    const QString name = QStringLiteral("porukano-udisks-system");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    std::unique_ptr<UDisksMedia> media(new UDisksMedia(bus, name));
    return media->start() ? std::move(media) : nullptr;
}

std::unique_ptr<UDisksMedia> UDisksMedia::OnBus(const QString& address) {
    static QAtomicInteger<int> made = 0;
    const QString name = QStringLiteral("porukano-udisks-%1").arg(made.fetchAndAddRelaxed(1));
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    std::unique_ptr<UDisksMedia> media(new UDisksMedia(bus, name));
    return media->start() ? std::move(media) : nullptr;
}

UDisksMedia::UDisksMedia(QDBusConnection bus, QString connectionName)
    : bus_(std::move(bus)), connectionName_(std::move(connectionName)) {
    changed_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

bool UDisksMedia::start() {
    if (changed_ < 0) {
        return false;
    }
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("removable media"));
    listener_ = new detail::UDisksListener(this);
    listener_->moveToThread(thread_);
    thread_->start();
    bool loaded = false;
    QMetaObject::invokeMethod(listener_, "load", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, loaded));
    return loaded;
}

UDisksMedia::~UDisksMedia() {
    if (thread_) {
        QMetaObject::invokeMethod(
            listener_, [listener = listener_] { delete listener; }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        delete thread_;
    }
    if (!connectionName_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    if (changed_ >= 0) {
        ::close(changed_);
    }
}

QString UDisksMedia::source() const {
    return QStringLiteral("UDisks2");
}

short UDisksMedia::changeEvents() const {
    return POLLIN;
}

void UDisksMedia::takeChange() {
    eventfd_t count = 0;
    ::eventfd_read(changed_, &count);
}

void UDisksMedia::notify() {
    ::eventfd_write(changed_, 1);
}

std::vector<Volume> UDisksMedia::volumes() const {
    const std::lock_guard lock(mutex_);
    std::vector<Volume> out;
    for (const auto& [path, object] : objects_) {
        if (!object.block || !object.filesystem || object.hintIgnore || object.hintSystem) {
            continue;
        }
        const auto drive = objects_.find(object.drivePath);
        if (drive == objects_.end() || !(drive->second.removable || drive->second.mediaRemovable)) {
            continue;
        }
        Volume volume;
        volume.id = path;
        volume.uuid = object.uuid;
        volume.mountPoint = object.mountPoint;
        volume.label = !object.label.isEmpty() ? object.label
                       : !object.uuid.isEmpty()
                           ? object.uuid
                           : QFile::decodeName(object.mountPoint.filename().c_str());
        volume.arrival = object.arrival;
        volume.canTakeOut = drive->second.canPowerOff || drive->second.ejectable;
        out.push_back(volume);
    }
    std::sort(out.begin(), out.end(),
              [](const Volume& a, const Volume& b) { return a.arrival < b.arrival; });
    return out;
}

void UDisksMedia::applyInterfaces(const QString& path, const QVariantMap& properties,
                                  const QString& interface) {
    {
        const std::lock_guard lock(mutex_);
        Object& object = objects_[path];
        const bool wasVolume = object.block && object.filesystem;
        const bool wasMounted = !object.mountPoint.empty();
        const auto has = [&](const char* name) { return properties.contains(QLatin1String(name)); };
        const auto flag = [&](const char* name) {
            return properties.value(QLatin1String(name)).toBool();
        };
        if (interface == kBlock) {
            object.block = true;
            if (has("IdLabel")) {
                object.label = properties.value(QStringLiteral("IdLabel")).toString();
            }
            if (has("IdUUID")) {
                object.uuid = properties.value(QStringLiteral("IdUUID")).toString();
            }
            if (has("HintIgnore")) {
                object.hintIgnore = flag("HintIgnore");
            }
            if (has("HintSystem")) {
                object.hintSystem = flag("HintSystem");
            }
            if (has("Drive")) {
                object.drivePath = ObjectPathOf(properties.value(QStringLiteral("Drive")));
            }
        } else if (interface == kFilesystem) {
            object.filesystem = true;
            if (has("MountPoints")) {
                object.mountPoint =
                    FirstMountPoint(properties.value(QStringLiteral("MountPoints")));
            }
        } else if (interface == kDrive) {
            object.drive = true;
            if (has("Removable")) {
                object.removable = flag("Removable");
            }
            if (has("MediaRemovable")) {
                object.mediaRemovable = flag("MediaRemovable");
            }
            if (has("CanPowerOff")) {
                object.canPowerOff = flag("CanPowerOff");
            }
            if (has("Ejectable")) {
                object.ejectable = flag("Ejectable");
            }
        } else {
            return;
        }
        // A medium put in, or one mounted, is the latest to have come.
        if ((!wasVolume && object.block && object.filesystem) ||
            (!wasMounted && !object.mountPoint.empty())) {
            object.arrival = ++arrivals_;
        }
    }
    notify();
}

void UDisksMedia::removeInterfaces(const QString& path, const QStringList& interfaces) {
    {
        const std::lock_guard lock(mutex_);
        const auto it = objects_.find(path);
        if (it == objects_.end()) {
            return;
        }
        Object& object = it->second;
        if (interfaces.contains(kBlock)) {
            object.block = false;
        }
        if (interfaces.contains(kFilesystem)) {
            object.filesystem = false;
            object.mountPoint.clear();
        }
        if (interfaces.contains(kDrive)) {
            object.drive = false;
        }
        if (!object.block && !object.filesystem && !object.drive) {
            objects_.erase(it);
        }
    }
    notify();
}

std::optional<fs::path> UDisksMedia::mount(const QString& id, QString* why) {
    const QDBusMessage reply =
        Call(bus_, id, kFilesystem, QStringLiteral("Mount"), kTakeOutWithinMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        *why = reply.errorMessage();
        return std::nullopt;
    }
    const fs::path point(QFile::encodeName(reply.arguments().value(0).toString()).toStdString());
    {
        // Known at once, whether or not the service's own word of it has come yet.
        const std::lock_guard lock(mutex_);
        Object& object = objects_[id];
        if (object.mountPoint.empty()) {
            object.mountPoint = point;
            object.arrival = ++arrivals_;
        }
    }
    notify();
    return point;
}

TakeOut UDisksMedia::takeOut(const QString& id, bool powerOff) {
    TakeOut result;
    QString drivePath;
    bool canPowerOff = false, ejectable = false;
    {
        const std::lock_guard lock(mutex_);
        const auto it = objects_.find(id);
        if (it == objects_.end()) {
            result.why = QStringLiteral("no such volume");
            return result;
        }
        drivePath = it->second.drivePath;
        const auto drive = objects_.find(drivePath);
        if (drive != objects_.end()) {
            canPowerOff = drive->second.canPowerOff;
            ejectable = drive->second.ejectable;
        }
    }
    const QDBusMessage unmounted =
        Call(bus_, id, kFilesystem, QStringLiteral("Unmount"), kTakeOutWithinMs);
    if (unmounted.type() != QDBusMessage::ReplyMessage) {
        result.busy = unmounted.errorName().endsWith(QLatin1String(".DeviceBusy"));
        result.why = unmounted.errorMessage();
        return result;
    }
    result.unmounted = true;
    {
        const std::lock_guard lock(mutex_);
        const auto it = objects_.find(id);
        if (it != objects_.end()) {
            it->second.mountPoint.clear();
        }
    }
    notify();
    if (!powerOff || !(canPowerOff || ejectable)) {
        return result;
    }
    const QDBusMessage off =
        Call(bus_, drivePath, kDrive,
             canPowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Eject"), kTakeOutWithinMs);
    if (off.type() != QDBusMessage::ReplyMessage) {
        result.why = off.errorMessage();
        return result;
    }
    result.poweredOff = true;
    return result;
}

namespace detail {

bool UDisksListener::load() {
    QDBusConnection bus = media_->bus_;
    // Watched before the first look, so that nothing that happens in between is missed; what
    // comes twice is applied twice, to the same effect.
    bus.connect(kService, kRoot, kObjectManager, QStringLiteral("InterfacesAdded"), this,
                SLOT(interfacesAdded(QDBusMessage)));
    bus.connect(kService, kRoot, kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                SLOT(interfacesRemoved(QDBusMessage)));
    bus.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QDBusMessage)));
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kRoot, kObjectManager,
                                                             QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerWithinMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    const QDBusArgument objects = reply.arguments().value(0).value<QDBusArgument>();
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        objects.beginMapEntry();
        objects >> path;
        for (const auto& [interface, properties] : InterfacesOf(objects)) {
            media_->applyInterfaces(path.path(), properties, interface);
        }
        objects.endMapEntry();
    }
    objects.endMap();
    return true;
}

void UDisksListener::interfacesAdded(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2) {
        return;
    }
    const QString path = ObjectPathOf(arguments[0]);
    for (const auto& [interface, properties] : InterfacesOf(arguments[1].value<QDBusArgument>())) {
        media_->applyInterfaces(path, properties, interface);
    }
}

void UDisksListener::interfacesRemoved(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2) {
        return;
    }
    media_->removeInterfaces(ObjectPathOf(arguments[0]), arguments[1].toStringList());
}

void UDisksListener::propertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || !message.path().startsWith(kRoot)) {
        return;
    }
    media_->applyInterfaces(message.path(), MapOf(arguments[1]), arguments[0].toString());
}

}  // namespace detail

}  // namespace porukano::platform
