#pragma once
// The name a piece header gives for the rebuilt file is outside input that picks a path: only a
// plain file name is accepted.

#include <QString>

namespace porukano {

// Not empty, no "\", "/" or ":", not "." or "..", no control characters.
bool IsPlainFileName(const QString& name);

}  // namespace porukano
