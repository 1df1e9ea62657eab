#pragma once
#include <optional>

#include "platform/HostFiles.h"

namespace gq {

// Who reads a file: the numbers of a failing read or close differ.
enum class Reader { Channel, ImageLoader };

// The number of a device-level failure (or of no descriptor left, 67), the
// same whatever the call; none for the other failures.
std::optional<int> deviceFailureNumber(platform::FileFailure failure);

// Opening an existing file for reading: 76, 75, 53 or a device-level number.
int openFailureNumber(platform::FileFailure failure);

// Reading or closing an open file. A channel raises 57 on a character device
// and 75 on a disk file; the image loader raises 54. A device-level failure
// (70 for a lock conflict) raises its own number for both.
int readFailureNumber(platform::FileFailure failure, Reader reader, bool characterDevice);

// Searching a directory: a device-level number (57 for a folder whose entries
// cannot be read), else 53.
int searchFailureNumber(platform::FileFailure failure);

}  // namespace gq
