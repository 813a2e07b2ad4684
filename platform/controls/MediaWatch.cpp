#include "platform/controls/MediaWatch.h"

#include "platform/files/RemovableMedia.h"

#include <QSocketNotifier>

#include <poll.h>

namespace porukano::platform {

MediaWatch::MediaWatch(QObject* parent) : QObject(parent) {
    RemovableMedia& media = Media();
    if (media.changeFd() < 0) {
        return;
    }
    // The mount table marks a change as an exception (POLLPRI), the disk service as input.
    const auto type =
        (media.changeEvents() & POLLPRI) != 0 ? QSocketNotifier::Exception : QSocketNotifier::Read;
    notifier_ = new QSocketNotifier(media.changeFd(), type, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        Media().takeChange();
        emit changed();
    });
}

}  // namespace porukano::platform
