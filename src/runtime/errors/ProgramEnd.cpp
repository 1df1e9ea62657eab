#include "runtime/errors/ProgramEnd.h"

namespace gq {

void endProgram() { throw ProgramEnd{false}; }

}  // namespace gq
