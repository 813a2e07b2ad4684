#pragma once
// Before a split starts in the window: what lies, on the disk in the drive now, at the names the
// split writes there. At a piece's name (the first piece's, and those of the pieces a disk takes
// beside it, REPORT_00002.pkn ...) an earlier piece of the same file is written over as ever;
// another file's piece of the same name (archive.tar.gz and archive.tar.xz both give
// archive.pkn) is named and written over only when the user says so; a file that is no piece at
// all is never written over. At the names of the recovery files and their notes, when the split
// writes recovery disks, only the files this program wrote for pieces of this name are written
// over.

namespace porukano {

// True when the split may go on; false once the user was told why not, or said no.
bool MayWriteOverTarget();

}  // namespace porukano
