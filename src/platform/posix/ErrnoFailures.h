/*
 * Translates the errno of a failed system call into the program's own failure kinds, merging codes
 * that callers need not tell apart.
 */
#pragma once
#include <cerrno>

#include "platform/HostFiles.h"

namespace gq::platform {

// The failure kind of a call's errno.
inline FileFailure failureOfErrno(int error) {
  switch (error) {
    case ENOENT: return FileFailure::FileNotFound;
    case ENOTDIR: return FileFailure::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return FileFailure::AccessDenied;
    case EWOULDBLOCK: return FileFailure::LockConflict;
    case EIO: return FileFailure::DeviceIO;
    case EMFILE:
    case ENFILE: return FileFailure::TooManyFiles;
    // An errno not listed above also counts as a file not found.
    default: return FileFailure::FileNotFound;
  }
}

}  // namespace gq::platform
