/*
 * Turns the host's file failures into error numbers according to what was being attempted.
 * Opening, reading or closing, and searching each ask deviceFailureNumber first: a number from it
 * wins, and an empty answer leaves the choice to the call.
 */
#include "runtime/files/FileFailures.h"

#include "runtime/errors/ErrorNumbers.h"

namespace gq {

using platform::FileFailure;

std::optional<int> deviceFailureNumber(FileFailure failure) {
  switch (failure) {
    case FileFailure::LockConflict:
    case FileFailure::WriteProtected: return err::PermissionDenied;
    case FileFailure::UnknownUnit: return err::DeviceUnavailable;
    case FileFailure::DriveNotReady: return err::DiskNotReady;
    case FileFailure::UnknownMedium: return err::DiskMediaError;
    case FileFailure::OutOfPaper: return err::OutOfPaper;
    case FileFailure::WriteFault: return err::DeviceFault;
    case FileFailure::DeviceNotReady: return err::DeviceTimeout;
    case FileFailure::TooManyFiles: return err::TooManyFiles;
    case FileFailure::DeviceIO: return err::DeviceIOError;
    // The meaning of these depends on the call, so the callers choose: AccessDenied becomes 75 on
    // an open but 53 on a search.
    case FileFailure::FileNotFound:
    case FileFailure::PathNotFound:
    case FileFailure::AccessDenied:
    case FileFailure::NoSuchDrive: return std::nullopt;
  }
  return err::DeviceIOError;
}

int openFailureNumber(FileFailure failure) {
  if (std::optional<int> device = deviceFailureNumber(failure)) return *device;
  switch (failure) {
    case FileFailure::PathNotFound: return err::PathNotFound;
    case FileFailure::AccessDenied: return err::PathFileAccessError;
    // FileNotFound and NoSuchDrive both end here.
    default: return err::FileNotFound;
  }
}

int readFailureNumber(FileFailure failure, Reader reader, bool characterDevice) {
  if (std::optional<int> device = deviceFailureNumber(failure)) return *device;
  // Tested before the device kind, which therefore matters to channels only.
  if (reader == Reader::ImageLoader) return err::BadFileMode;
  return characterDevice ? err::DeviceIOError : err::PathFileAccessError;
}

int searchFailureNumber(FileFailure failure) {
  return deviceFailureNumber(failure).value_or(err::FileNotFound);
}

}  // namespace gq
