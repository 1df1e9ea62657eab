#pragma once
#include "runtime/errors/RuntimeError.h"

namespace gq {

// The message of an error number; "Unprintable error" for a number not listed.
const char* messageText(int number);
const char* internalFailureText(InternalFailure failure);

}  // namespace gq
