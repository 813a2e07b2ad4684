#pragma once
// What the drive, directory and file lists share in looks: the small pictures beside their
// entries, and a plain black border with a dark blue highlight.

#include <QIcon>

class QAbstractItemView;

namespace porukano::platform {

constexpr int kListIconWidth = 16;
constexpr int kListIconHeight = 12;

const QIcon& FixedDriveIcon();
const QIcon& RemovableDriveIcon();
const QIcon& ClosedFolderIcon();
const QIcon& OpenFolderIcon();

void StyleClassicList(QAbstractItemView* list);

}  // namespace porukano::platform
