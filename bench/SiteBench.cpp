// gql site: the time to write the web edition of the bundled folder and of
// generated stories of growing size (it should grow linearly with the pages),
// and what a page costs beside its picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "support/RunBinary.h"
#include "GeneratedStory.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The generated story, and the intro a folder needs.
void writeStory(const gq::test::TempDir& dir, int n) {
  dir.write("INTRO.GQL", gq::test::screenImage(gq::test::ScreenData('*', 0x1E).bytes));
  gq::bench::writeGeneratedStory(dir, n);
}

struct SiteBytes {
  double html = 0, pictures = 0;
  int pages = 0;
};

SiteBytes measure(const fs::path& site) {
  SiteBytes bytes;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext == ".html") bytes.html += static_cast<double>(entry.file_size()), ++bytes.pages;
    if (ext == ".png" || ext == ".gif") bytes.pictures += static_cast<double>(entry.file_size());
  }
  return bytes;
}

void writeSite(benchmark::State& state, const fs::path& folder) {
  gq::test::TempDir out;
  int run = 0;
  for (auto _ : state) {
    const fs::path site = out.path() / std::to_string(run++);
    const gq::test::Result r = gq::test::runBinary(GQ_GQL, {"site", folder.string(), site.string()});
    if (r.status != 0) state.SkipWithError(r.err.c_str());
  }
  const SiteBytes bytes = measure(out.path() / "0");
  state.counters["pages"] = bytes.pages;
  state.counters["html_bytes_per_page"] = bytes.html / bytes.pages;
  state.counters["picture_bytes_per_page"] = bytes.pictures / bytes.pages;
}

void BM_SiteOfTheBundledFolder(benchmark::State& state) { writeSite(state, GQ_DEMO_DIR); }

void BM_SiteOfAGeneratedStory(benchmark::State& state) {
  gq::test::TempDir dir;
  writeStory(dir, static_cast<int>(state.range(0)));
  writeSite(state, dir.path());
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SiteOfTheBundledFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteOfAGeneratedStory)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
