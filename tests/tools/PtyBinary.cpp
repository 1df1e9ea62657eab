#include "e2e/PtySession.h"

// The author's tool, gql.
const char* gq::test::ptyBinary() { return GQ_BINARY; }
