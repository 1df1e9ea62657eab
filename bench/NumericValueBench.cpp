// numericValue against the C library's strtod on the same texts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/strings/ItemReader.h"

namespace {

// 254 strings, of which only the ten digits are numbers to strtod; for the others it returns 0.
// The counter is an int because an unsigned char could never reach 256 and the loop would not end.
std::vector<std::string> oneKeyStrings() {
  std::vector<std::string> keys;
  for (int code = 1; code < 256; ++code)
    if (code != '%') keys.emplace_back(1, static_cast<char>(code));
  return keys;
}

// Among them are the largest double, the smallest subnormal and the smallest normal one, and an
// integer too long for 64 bits.
std::vector<std::string> longDecimals() {
  return {"1.7976931348623157E308", "4.9406564584124654E-324", "123456789012345678901234567890",
          "0.000312283747756568685E-1", "-54557733264223546E-58", "3.14159265358979323846264338327950288",
          "2.2250738585072014E-308", "67832.259262682266e-26"};
}

// The texts become ByteStrings before the loop, so that conversion is not timed. The list must not
// be empty, as the first value is read before the index is checked.
void runNumericValue(benchmark::State& state, const std::vector<std::string>& texts) {
  std::vector<gq::ByteString> values(texts.begin(), texts.end());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gq::numericValue(values[i]));
    if (++i == values.size()) i = 0;
  }
}

// Steps through the texts just as runNumericValue does, so both carry the same loop cost. With the
// eight long decimals, the ninth iteration reads the first again.
void runStrtod(benchmark::State& state, const std::vector<std::string>& texts) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtod(texts[i].c_str(), nullptr));
    if (++i == texts.size()) i = 0;
  }
}

void BM_NumericValueOneKey(benchmark::State& state) { runNumericValue(state, oneKeyStrings()); }
void BM_StrtodOneKey(benchmark::State& state) { runStrtod(state, oneKeyStrings()); }
void BM_NumericValueLongDecimal(benchmark::State& state) { runNumericValue(state, longDecimals()); }
void BM_StrtodLongDecimal(benchmark::State& state) { runStrtod(state, longDecimals()); }

BENCHMARK(BM_NumericValueOneKey);
BENCHMARK(BM_StrtodOneKey);
BENCHMARK(BM_NumericValueLongDecimal);
BENCHMARK(BM_StrtodLongDecimal);

}  // namespace
