// listDirectory over folders of growing size: the work should grow linearly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"

namespace {

// A folder of n entries: a quarter of them stories, the rest other files.
std::filesystem::path makeFolder(int n) {
  // mkdtemp writes the folder's final name over the X's, so the string must be a writable one.
  std::string pattern = (std::filesystem::temp_directory_path() / "gq-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  const std::filesystem::path dir = pattern;
  for (int i = 0; i < n; ++i) {
    // C2 A0 is the UTF-8 form of the no-break space, which code page 437 keeps at FF, the last
    // byte of the pattern listed below. With n = 100, 25 names end in it and 75 in .GQL.
    const std::string name = "S" + std::to_string(i) + (i % 4 == 0 ? ".\xC2\xA0" : ".GQL");
    std::ofstream(dir / name) << "x";
  }
  return dir;
}

void BM_ListDirectory(benchmark::State& state) {
  const std::filesystem::path dir = makeFolder(static_cast<int>(state.range(0)));
  gq::platform::HeadlessTerminal terminal;
  gq::platform::MemoryStreams streams;
  gq::platform::PosixFiles host(dir.string());
  gq::RunTime runTime(terminal, streams, host);
  gq::TextConsole& console = runTime.console;
  gq::DirectoryLister& lister = runTime.listing;
  const gq::ByteString pattern(std::string("*.\xFF"));
  for (auto _ : state) {
    // Every listing starts from the same row and column, wherever the one before left the cursor.
    console.locateCursor(9, 1);
    lister.listDirectory(pattern);
  }
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(dir);
}

// Complexity() without an argument fits the curve that matches best and reports it; growth that is
// not linear shows there but fails nothing.
BENCHMARK(BM_ListDirectory)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
