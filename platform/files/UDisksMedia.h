#pragma once
// The removable volumes as the desktop's disk service knows them: UDisks2 on the system bus.
// It is watched through its object manager's InterfacesAdded and InterfacesRemoved and each
// object's PropertiesChanged, on a thread of its own, so that a stick plugged in while the
// program waits at a prompt (or runs no event loop at all, as pkn) is known at once.

#include "platform/files/RemovableMedia.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class QDBusMessage;
class QThread;

namespace porukano::platform {

namespace detail {
class UDisksListener;
}

class UDisksMedia : public RemovableMedia {
  public:
    // Connects to the service on the system bus (DBUS_SYSTEM_BUS_ADDRESS, where set); nullptr
    // when no bus or no UDisks2 answers.
    static std::unique_ptr<UDisksMedia> OnSystemBus();
    // The same on the bus at `address` (a test's private bus).
    static std::unique_ptr<UDisksMedia> OnBus(const QString& address);
    ~UDisksMedia() override;

    QString source() const override;
    std::vector<Volume> volumes() const override;
    int changeFd() const override { return changed_; }
    short changeEvents() const override;
    void takeChange() override;
    std::optional<std::filesystem::path> mount(const QString& id, QString* why) override;
    TakeOut takeOut(const QString& id, bool powerOff) override;

    // What the service says of one object, as far as the program cares.
    struct Object {
        bool block = false, filesystem = false, drive = false;
        QString label, uuid, drivePath;
        bool hintIgnore = false, hintSystem = false;
        std::filesystem::path mountPoint;
        bool removable = false, mediaRemovable = false, canPowerOff = false, ejectable = false;
        quint64 arrival = 0;
    };

  private:
    friend class detail::UDisksListener;
    UDisksMedia(QDBusConnection bus, QString connectionName);
    bool start();
    // Called on the listener's thread.
    void applyInterfaces(const QString& path, const QVariantMap& properties,
                         const QString& interface);
    void removeInterfaces(const QString& path, const QStringList& interfaces);
    void notify();

    QDBusConnection bus_;
    QString connectionName_;  // the connection's name, ours to close
    QThread* thread_ = nullptr;
    detail::UDisksListener* listener_ = nullptr;
    int changed_ = -1;  // an eventfd, written at every change

    mutable std::mutex mutex_;
    std::map<QString, Object> objects_;
    quint64 arrivals_ = 0;
};

namespace detail {

// Receives the service's signals on the media's own thread.
class UDisksListener : public QObject {
    Q_OBJECT
  public:
    explicit UDisksListener(UDisksMedia* media) : media_(media) {}

  public slots:
    bool load();
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);

  private:
    UDisksMedia* media_;
};

}  // namespace detail

}  // namespace porukano::platform
