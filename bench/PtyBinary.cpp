#include "e2e/PtySession.h"

// The viewer, glimmerquill.
const char* gq::test::ptyBinary() { return GQ_BINARY; }
