#pragma once
// How the recovery disks' part of a run ended: the split's writing of them, and the assemble's
// rebuild of the disks the user has not got from them.

namespace porukano {

enum class RecoveryOutcome {
    Done,         // split: every recovery disk written and on its medium; assemble: every
                  // missing piece rebuilt and holding its checks
    Stopped,      // a Cancel at a prompt, or the Stop button
    Unavailable,  // the front end had no disk to give
};

}  // namespace porukano
