#pragma once

namespace porukano {

// Writes SourcePath + SourceFileName onto a sequence of disks in the target drive as piece files
// TargetPath + TargetFileName, asking for each disk. On entry ProcessMode is 1; on return the
// progress window is hidden, StopPush is down and ProcessMode is 0, whatever the outcome.
void SplitFile();

}  // namespace porukano
