#include "runtime/RunTime.h"

namespace gq {

RunTime::RunTime(platform::Terminal& terminal, platform::Streams& streams, platform::HostFiles& host)
    : console(memory, terminal, streams),
      keyboard(terminal, streams, console),
      systemOutput(console, keyboard, terminal),
      files(host),
      images(files, memory),
      listing(console, files),
      channels(files, keyboard) {
  // Every way the program ends closes the channels first.
  endSteps.add([this] { channels.closeAllChannels(); });
}

}  // namespace gq
