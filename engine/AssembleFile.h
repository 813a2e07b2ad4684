#pragma once

namespace porukano {

// Rebuilds TargetPath + TargetFileName from the piece files SourcePath + SourceFileName on a
// sequence of disks, asking for each in order and refusing any that does not continue the set.
// On entry ProcessMode is 2; on return the progress window is hidden, StopPush is down and
// ProcessMode is 0, whatever the outcome.
void AssembleFile();

}  // namespace porukano
