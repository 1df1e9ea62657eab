// gql site: the time to write the web edition of the bundled folder and of
// generated stories of growing size (it should grow linearly with the pages),
// and what a page costs beside its picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "support/RunBinary.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A story of n pages: each page leads by 1 to 9 to the next ones, breadth first.
void writeStory(const gq::test::TempDir& dir, int n) {
  dir.write("INTRO.GQL", gq::test::screenImage(gq::test::ScreenData('*', 0x1E).bytes));
  dir.write("GROWN.\xFF", "G\r\n.GQL\r\n");
  std::vector<std::string> keys{"G"};
  for (std::size_t at = 0; keys.size() < static_cast<std::size_t>(n); ++at)
    for (char digit = '1'; digit <= '9' && keys.size() < static_cast<std::size_t>(n); ++digit)
      keys.push_back(keys[at] + digit);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    gq::test::ScreenData page(' ', 0x17);
    page.text(2, 3, "Page " + keys[i], 0x1E);
    for (int row = 4; row <= 20; ++row)  // a picture that differs from page to page
      for (int column = 1; column <= 80; ++column)
        page.put(row, column, static_cast<std::uint8_t>(0xB0 + (row * column + i) % 3),
                 static_cast<std::uint8_t>(((row + column + i) % 7 + 1) << 4 | 0x0F));
    page.text(22, 3, "1-9  choose your way", 0x1F);
    dir.write(keys[i] + ".GQL", gq::test::screenImage(page.bytes));
  }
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
