/*
 * Presents the display before pausing, so fresh text shows meanwhile.
 */
#include "runtime/console/ConsoleSystemOutput.h"

#include <chrono>

namespace gq {

void ConsoleSystemOutput::shortPause() {
  display_.present();
  terminal_.pause(std::chrono::milliseconds(100));
}

}  // namespace gq
