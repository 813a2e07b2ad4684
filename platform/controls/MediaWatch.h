#pragma once
// Tells the window when the removable media change (a stick put in, mounted, taken out), from
// the event loop, so that its drive lists can be read again.

#include <QObject>

class QSocketNotifier;

namespace porukano::platform {

class MediaWatch : public QObject {
    Q_OBJECT
  public:
    explicit MediaWatch(QObject* parent = nullptr);

  signals:
    void changed();

  private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace porukano::platform
