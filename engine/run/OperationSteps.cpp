/*
 * Turns errors of the file layer into results a run can end with, and holds small helpers for
 * progress, path comparison and closing. ReadFailure picks out the read errors that have their own
 * reason and leaves the rest to FileFailure.
 */
#include "engine/run/OperationSteps.h"

#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <utility>

namespace porukano {

OperationResult FailedFor(OperationReason reason) {
    OperationResult result;
    result.Reason = reason;
    return result;
}

OperationResult ReadFailure(const platform::FileError& error) {
    const int number = error.number();
    if (number == platform::ErrDeviceIO) {
        return FailedFor(OperationReason::CannotRead);
    }
    // Permission denied counts as busy only when access was not refused; a refusal falls through
    // and keeps its error details.
    if (number == platform::ErrPermissionDenied && !error.accessRefused()) {
        return FailedFor(OperationReason::SourceBusy);
    }
    return FileFailure(error);
}

OperationResult FileFailure(const platform::FileError& error) {
    OperationResult result = FailedFor(OperationReason::FileError);
    result.ErrorNumber = error.number();
    result.AccessRefused = error.accessRefused();
    result.ErrorFile = error.detail();
    return result;
}

void ShowProgress(OperationFrontEnd& frontEnd, qint64 blocks, qint64 total) {
    if (total == 0) {
        throw platform::FileError(platform::ErrDivisionByZero);
    }
    frontEnd.ShowProgress(blocks, total);
}

bool NameTheSameFile(const QString& a, const QString& b) {
    return platform::SameHostFile(a, b);
}

void Drop(platform::File& file) {
    // The local takes the file over and is destroyed on return, so there is no explicit close
    // whose error would need handling.
    platform::File dropped(std::move(file));
}

}  // namespace porukano
