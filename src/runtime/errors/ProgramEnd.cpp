/*
 * Ends the program by exception, so the stack unwinds and local destructors run.
 */
#include "runtime/errors/ProgramEnd.h"

namespace gq {

void endProgram() { throw ProgramEnd{}; }

}  // namespace gq
