// The one name check on any name, in a real folder that is drive C:, and the
// opening of what it names.
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "runtime/errors/ErrorNumbers.h"
#include "support/TempDir.h"

namespace gq::fuzz {
namespace {

// The wildcards * and ? are not in this list, since a qualified name may keep them and reports
// them in hasWildcard.
constexpr std::string_view kForbidden = "\"+,:;<=>[]|";

bool isSeparator(char c) { return c == '\\' || c == '/'; }
// Only a to z change; characters above 127 stay as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The views point into path, which must outlive them. Empty components are kept: "A\\B" with two
// separators gives "A", "" and "B".
std::vector<std::string_view> componentsOf(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  // The loop runs one step past the last character to push the final component, so the result has
  // at least one element even for an empty path, and parts.back() in checkQualified has something
  // to return.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !isSeparator(path[i])) continue;
    out.push_back(path.substr(from, i - from));
    from = i + 1;
  }
  return out;
}

// Whether the "." and ".." components of the name, read from the root, would
// climb above it. An empty component (two separators in a row) is one too.
bool climbsAboveRoot(std::string_view rest, bool absolute) {
  std::vector<std::string_view> parts = componentsOf(rest);
  // A leading separator yields an empty first component that stands for the root, not for a
  // folder. If it were counted, "\.." would go to 1 and back to 0 and not be seen as climbing.
  if (absolute) parts.erase(parts.begin());
  int depth = 0;
  for (std::string_view c : parts) {
    if (c == "..") --depth;
    else if (c != ".") ++depth;
    // Tested after each component, not at the end: "..\A" ends at depth 0 but has been at -1 on
    // the way.
    if (depth < 0) return true;
  }
  return false;
}

// The members are built in the order of their declaration: host needs the path of dir, and runTime
// needs terminal, streams and host. Changing the order would hand over objects not yet built.
struct Folder {
  Folder() {
    dir.write("A.TXT", "a");
    dir.write("SUB/B.GQL", "b");
    dir.write("story.\xFF", "s");
    dir.mkdir("DIR.X");
  }
  test::TempDir dir;
  platform::HeadlessTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host{dir.path().string()};
  RunTime runTime{terminal, streams, host};
  FileService& files = runTime.files;
};

// To be called only for a name that was qualified without an error; input is the name as typed,
// which the drive and wildcard checks compare with.
void checkQualified(const QualifiedName& q, std::string_view input, bool defaultExtension) {
  const std::string& n = q.name;
  GQ_FUZZ_CHECK(n.size() <= 129, "a qualified name is at most 129 bytes");
  if (defaultExtension && !q.hasExtension) GQ_FUZZ_CHECK(n.size() <= 128, "at most 128 bytes with the default extension");
  // This check comes before the reads of n[0] and the substr(3) below, which need at least three
  // characters.
  GQ_FUZZ_CHECK(n.size() >= 3 && n[1] == ':' && isSeparator(n[2]), "a qualified name starts with a drive, a colon and a separator");
  const bool driveGiven = input.size() >= 2 && input[1] == ':';
  GQ_FUZZ_CHECK(n[0] == (driveGiven ? upper(input[0]) : 'C'), "the drive is the one named, else the current one");
  // The first three characters are the drive, colon and separator. For the bare root "C:\" one
  // empty component is left, and it passes the checks of the loop.
  const std::vector<std::string_view> parts = componentsOf(std::string_view(n).substr(3));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view c = parts[i];
    GQ_FUZZ_CHECK(c != "." && c != "..", "no \".\" or \"..\" is left: the name never climbs above the root");
    const std::size_t dot = c.find('.');
    GQ_FUZZ_CHECK(dot == std::string_view::npos || c.find('.', dot + 1) == std::string_view::npos, "one dot a component");
    // The dot's index is the length of the name part, so an index of 8 is the largest allowed.
    GQ_FUZZ_CHECK((dot == std::string_view::npos ? c.size() : dot) <= 8, "a name part of at most 8 characters");
    // The difference counts the dot itself, hence 4 for three characters: in "A.TXT" it is 5 - 1.
    GQ_FUZZ_CHECK(dot == std::string_view::npos || c.size() - dot <= 4, "an extension of at most 3 characters");
    for (char ch : c) {
      GQ_FUZZ_CHECK(static_cast<unsigned char>(ch) >= 32, "no control character");
      GQ_FUZZ_CHECK(kForbidden.find(ch) == std::string_view::npos, "no forbidden character");
      GQ_FUZZ_CHECK(!(ch >= 'a' && ch <= 'z'), "letters are upper case");
    }
  }
  // The checks below compare the flags with the last component and are made only for names
  // qualified without a default extension.
  if (defaultExtension) return;
  const std::string_view last = parts.back();
  // A wildcard in extension characters that were dropped still counts.
  if (last.find_first_of("*?") != std::string_view::npos) GQ_FUZZ_CHECK(q.hasWildcard, "hasWildcard tells the last component");
  // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole input is taken.
  const std::string_view typedLast = input.substr(input.find_last_of("\\/") + 1);
  if (q.hasWildcard) GQ_FUZZ_CHECK(typedLast.find_first_of("*?") != std::string_view::npos, "hasWildcard only for a typed wildcard");
  GQ_FUZZ_CHECK(q.hasExtension == (last.find('.') != std::string_view::npos), "hasExtension tells the last component");
}

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  // The folder is built once and serves every input; the target only qualifies names and opens
  // them for reading, so its tree needs no reset.
  static fuzz::Folder folder;
  fuzz::FuzzInput in(data, size);
  const bool withExtension = in.byte() & 1;
  // 400 bytes go well past the 129 a qualified name may have, so names that are too long are tried
  // as well.
  const ByteString name(in.bytes(400));
  const std::optional<std::string_view> extension = withExtension ? std::optional<std::string_view>(".BAS") : std::nullopt;

  QualifiedName q;
  const int error = fuzz::raisedOnly({err::BadFileName, err::DeviceUnavailable}, "the name check raises only 64 and 68",
                                     [&] { q = folder.files.qualifyFileName(name, extension); });
  std::string_view rest = name.view();
  char drive = 'C';
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = fuzz::upper(rest[0]);
    rest.remove_prefix(2);
  }
  // An empty rest counts as relative, so "D:" alone is expected to raise 68 like "D:A".
  const bool relative = rest.empty() || !fuzz::isSeparator(rest[0]);
  // The drive is judged before the path: "D:..\X" must raise 68, although its path would climb
  // above the root. Other errors are still possible for names that neither branch covers.
  if (drive != 'C' && relative)
    GQ_FUZZ_CHECK(error == err::DeviceUnavailable, "a drive other than C: has no current directory: 68");
  else if (fuzz::climbsAboveRoot(rest, !relative))
    GQ_FUZZ_CHECK(error == err::BadFileName, "a name that climbs above the root is 64");
  // After an error q was never assigned, so nothing below may look at it.
  if (error) return 0;
  fuzz::checkQualified(q, name.view(), withExtension);

  if (!withExtension) {
    const QualifiedName again = folder.files.qualifyFileName(ByteString(q.name), std::nullopt);
    GQ_FUZZ_CHECK(again.name == q.name && again.hasExtension == q.hasExtension, "a qualified name qualifies to itself");
  }
  // The value -1 stays when opening raises, which tells the close below that there is nothing to
  // close.
  platform::FileHandle handle = -1;
  fuzz::raisedOnly({err::PathNotFound, err::PermissionDenied, err::PathFileAccessError, err::FileNotFound},
                   "opening raises only 76, 70, 75 and 53",
                   [&] { handle = folder.files.openForReading(q, platform::Sharing::DenyWrite); });
  // Folder lives as long as the process, so a handle left open would add up over the inputs until
  // no descriptor is free.
  if (handle >= 0) folder.files.close(handle, Reader::ImageLoader);
  return 0;
}
