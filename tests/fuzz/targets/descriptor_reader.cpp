// Text fields read from a channel on any file bytes, as the story prompt
// reads a descriptor: only the field rules' errors, no zero byte in a value,
// at most 32,766 characters, the end is the end for good, no error closes
// the channel.
#include <filesystem>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "runtime/errors/ErrorNumbers.h"
#include "support/Rig.h"
#include "support/TempDir.h"

namespace gq::fuzz {
namespace {

using test::Rig;

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  static fuzz::Rig rig;
  fuzz::FuzzInput in(data, size);
  const int recordLength = 1 + in.byte() % 16;  // small buffers cross refills often
  const bool defaultLength = recordLength > 12;
  rig.dir.write("D.TXT", in.rest());
  ChannelService& channels = rig.runTime.channels;
  channels.closeAllChannels();
  channels.openChannel("I", 1, "D.TXT", defaultLength ? ChannelService::kDefaultRecordLength : recordLength);
  bool ended = false;
  for (int field = 0; field < 6; ++field) {
    ByteString value;
    const int error = fuzz::raisedOnly({err::InputPastEnd, err::IllegalFunctionCall}, "only the field rules' errors",
                                       [&] { value = channels.readField(1); });
    GQ_FUZZ_CHECK(channels.isOpen(1), "no error closes the channel");
    if (ended) GQ_FUZZ_CHECK(error == err::InputPastEnd, "after the end every field is past the end");
    if (error == err::InputPastEnd) ended = true;
    if (error) continue;
    GQ_FUZZ_CHECK(value.size() <= 32766, "a field holds at most 32,766 characters");
    GQ_FUZZ_CHECK(value.view().find('\0') == std::string_view::npos, "a zero byte is never collected");
  }
  channels.closeChannels({1});
  GQ_FUZZ_CHECK(!channels.isOpen(1), "closed by number");
  return 0;
}
