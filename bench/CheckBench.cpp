// gql check of a folder of 5,000 and of 10,000 stories, beside its bounds:
// 10,000 stories in under 2 s, and twice the stories in at most 2.2 times
// the time (the folder is read once for the whole check).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunBinary.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSecondsFor10000 = 2.0;
constexpr double kGrowthBound = 2.2;

std::string base36(int n, int width) {
  std::string out(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, n /= 36) out[static_cast<std::size_t>(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
  return out;
}

void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// n stories, each its own page letter and suffix, with a first page, a
// page by key 1 and a file no key reaches; three more share one naming.
void writeFolder(const fs::path& dir, int n) {
  const std::string page = gq::test::screenImage(gq::test::ScreenData('.', 0x17).bytes);
  put(dir / "INTRO.GQL", page);
  for (int i = 0; i < n; ++i) {
    const std::string letter(1, static_cast<char>('A' + i % 26));
    const std::string suffix = "." + base36(i / 26, 3);
    put(dir / ("S" + base36(i, 4) + ".\xFF"), letter + "\r\n" + suffix + "\r\n");
    put(dir / (letter + suffix), page);
    put(dir / (letter + "1" + suffix), page);
    put(dir / (letter + "55" + suffix), page);
  }
  for (int i = 0; i < 3; ++i) put(dir / ("T" + std::to_string(i) + ".\xFF"), "A\r\n.000\r\n");
}

double checkSeconds(benchmark::State& state, const fs::path& dir) {
  const auto start = std::chrono::steady_clock::now();
  const gq::test::Result r = gq::test::runBinary(GQ_GQL, {"check", dir.string()});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r.out.find("stories,") == std::string::npos) state.SkipWithError(("gql check: " + r.err).c_str());
  return seconds;
}

void BM_CheckAFolderOf5000And10000Stories(benchmark::State& state) {
  gq::test::TempDir small, large;
  writeFolder(small.path(), 5000);
  writeFolder(large.path(), 10000);
  // The fastest of the runs: the least disturbed by the rest of the machine.
  double five = 1e9, ten = 1e9;
  for (auto _ : state) {
    five = std::min(five, checkSeconds(state, small.path()));
    ten = std::min(ten, checkSeconds(state, large.path()));
  }
  state.counters["s_5000"] = five;
  state.counters["s_10000"] = ten;
  state.counters["s_10000_bound"] = kSecondsFor10000;
  state.counters["growth"] = ten / five;
  state.counters["growth_bound"] = kGrowthBound;
}

BENCHMARK(BM_CheckAFolderOf5000And10000Stories)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
