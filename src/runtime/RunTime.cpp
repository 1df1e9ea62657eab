#include "runtime/RunTime.h"

namespace gq {

RunTime::RunTime(platform::Terminal& terminal, platform::Streams& streams, platform::HostFiles& host)
    : console(memory, terminal, streams), files(host), images(files, memory), listing(console, files) {}

}  // namespace gq
