#pragma once
// One sync of a whole file system (syncfs) in place of a sync of each file and each folder written
// on it: where nothing is asked between the files, it keeps the same promise with one journal
// commit and one flush of the disk's cache instead of one of each per file and folder.

#include "platform/files/File.h"

#include <QString>
#include <QtGlobal>

namespace porukano::platform {

// Which file system the directory `dosDir` lies on: equal for two folders of one file system.
// Throws as a failed sync does; 76 when the directory is missing.
quint64 VolumeOf(const QString& dosDir);
// A wait for everything written on the file system of `dosDir` to be on its medium, the names of
// the files and folders made there among it: run it anywhere, then VolumeSynced(dosDir) once it
// has returned.
MediumWait VolumeWait(const QString& dosDir);
void VolumeSynced(const QString& dosDir);
// The unit the file system of `dosDir` gives room in (a FAT medium's cluster); 512 when the
// file system does not say.
qint64 AllocationUnitOf(const QString& dosDir);

}  // namespace porukano::platform
