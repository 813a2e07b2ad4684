#pragma once
// The desktop's disk service played for a test: a private message bus of its own and, on it, a
// stand-in for UDisks2 (python3-dbusmock with the template in tests/support/udisks/). The test
// plugs sticks in and pulls them out through it, and sees what the program asked of it. A
// program pointed at it with DBUS_SYSTEM_BUS_ADDRESS takes it for the system's own.

#include "platform/files/RemovableMedia.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>

namespace porukano::testing {

class UDisksStandIn {
  public:
    // Filesystem.Mount mounts a stick in `mountBase`/LABEL.
    explicit UDisksStandIn(const std::filesystem::path& mountBase);
    ~UDisksStandIn();
    UDisksStandIn(const UDisksStandIn&) = delete;
    UDisksStandIn& operator=(const UDisksStandIn&) = delete;

    // Empty once the bus and the service run; otherwise why not.
    QString Failure() const { return failure_; }
    QString Address() const { return address_; }

    // A stick named `name` (its device) with a file system labelled `label`, mounted at
    // `mountPoint` (made here) or, with an empty one, left unmounted.
    void AddStick(const QString& name, const QString& label, const QString& uuid,
                  const std::filesystem::path& mountPoint);
    void MountStick(const QString& name, const std::filesystem::path& mountPoint);
    void RemoveStick(const QString& name);
    void SetBusy(const QString& name, bool busy);
    // What the program asked the service for, in order: "Mount sdb", "Unmount sdb" …
    QStringList Events();

    // The media of this program over the stand-in's bus.
    std::unique_ptr<platform::RemovableMedia> Connect() const;

    // Waits for `media` to show what `shows` looks for, taking each change as it comes; false
    // when it does not come (the stand-in stopped answering).
    static bool WaitFor(platform::RemovableMedia& media,
                        const std::function<bool(const std::vector<platform::Volume>&)>& shows);

  private:
    void Call(const QString& method, const QVariantList& arguments);

    std::filesystem::path dir_;
    QProcess bus_;
    QProcess service_;
    QString address_;
    QString control_;  // the name of the test's own connection
    QString failure_;
};

}  // namespace porukano::testing
