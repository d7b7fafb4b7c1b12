// The status of one file's conversion: what the converter's SaveToFile and ConvertFile give, what
// the conversion driver adds for a file it never hands to them, and what the file list keeps and
// shows in each item's status column. The numbers are stored and shown, so they never change.
#pragma once

#include <cstdint>

namespace rs {

enum TConversionStatus : int32_t {
    // No conversion was tried yet (or, inside the converter, nothing has ended it so far).
    convStatusNone = 0,
    convStatusChanged = 1,
    convStatusNotChanged = 2,
    // The result was written, but a step asked for after it failed: the source could not be
    // deleted.
    convStatusError = 4,
    convStatusFileNotFound = 5,
    convStatusInvalidFileName = 6,
    // The target exists and may not be replaced, or another result of the run is there.
    convStatusFileExists = 7,
    // The source is missing, cannot be read, or changed while it was read.
    convStatusLoadingFailed = 8,
    // The text was refused: a step failed, the target encoding cannot hold it, the source could not
    // be decoded without loss, the source is binary.
    convStatusProcessingFailed = 9,
    // The target could not be created or written.
    convStatusSavingFailed = 10,
};

// Whether the file got its result: changed, or found to need no change.
[[nodiscard]] constexpr bool ConversionSucceeded(TConversionStatus status)
{
    return status == convStatusChanged || status == convStatusNotChanged;
}

} // namespace rs
