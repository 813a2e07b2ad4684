#pragma once
// Before a split starts in the window: what lies at the first piece's name where it goes. An
// earlier piece of the same file is written over as ever; another file's piece of the same name
// (archive.tar.gz and archive.tar.xz both give archive.pkn) is named and written over only when
// the user says so; a file that is no piece at all is never written over.

namespace porukano {

// True when the split may go on; false once the user was told why not, or said no.
bool MayWriteOverTarget();

}  // namespace porukano
