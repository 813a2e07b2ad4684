#pragma once
// The error number an action ends with, 0 when it ends normally.

#include "platform/files/FileError.h"

#include <functional>

namespace porukano::testing {

inline int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::FileError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace porukano::testing
