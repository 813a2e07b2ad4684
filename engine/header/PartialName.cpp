#include "engine/header/PartialName.h"

#include "engine/header/PieceHeader.h"

#include <QFile>

namespace porukano {

namespace {

// The longest name a host directory takes, in the bytes of the host's encoding.
constexpr qsizetype kNameMax = 255;

}  // namespace

QString PartialFileName(const QString& name) {
    const QString head = QStringLiteral("~");
    const QString tail = PieceExtension + QStringLiteral("-part");
    const qsizetype room = kNameMax - QFile::encodeName(head + tail).size();
    QString kept = name;
    while (QFile::encodeName(kept).size() > room) {
        kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return head + kept + tail;
}

}  // namespace porukano
