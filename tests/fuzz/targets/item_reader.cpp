// The item reader and numeric value on any text, of every kind and from any
// starting position.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/strings/ItemReader.h"

namespace gq::fuzz {
namespace {

// The numbers are 6, 13 and 14, shared by numericValue and the numeric items, so that both are
// held to the same set.
constexpr std::initializer_list<int> kNumberErrors = {err::Overflow, err::TypeMismatch, err::OutOfStringSpace};

// The outcome of one read: the error number, or the value.
struct Outcome {
  // A read that raises leaves value at 0, because the assignment in the lambda is not reached; two
  // outcomes with the same error thus compare equal.
  int error = 0;
  double value = 0;
  bool operator==(const Outcome& o) const {
    // The bytes are compared, not the numbers: 0 and -0 count as different, and a NaN would equal
    // an identical NaN.
    return error == o.error && std::memcmp(&value, &o.value, sizeof value) == 0;
  }
};

Outcome numericOutcome(const ByteString& s) {
  Outcome out;
  out.error = raisedOnly(kNumberErrors, "numericValue raises only 6, 13 and 14", [&] { out.value = numericValue(s); });
  return out;
}

void checkItem(const ByteString& text, std::size_t start, ItemKind kind) {
  ParsedItem item;
  const bool isText = kind == ItemKind::Text;
  // Text needs no conversion to a number, so overflow and type mismatch are not allowed for it.
  const int error = isText ? raisedOnly({err::OutOfStringSpace}, "a text item raises only 14",
                                        [&] { item = parseItem(text, start, kind); })
                           : raisedOnly(kNumberErrors, "a numeric item raises only 6, 13 and 14",
                                        [&] { item = parseItem(text, start, kind); });
  if (error) return;
  // This ties the order of the alternatives in the variant to the values of ItemKind; changing one
  // without the other fails here.
  GQ_FUZZ_CHECK(item.value.index() == static_cast<std::size_t>(kind), "the value has the kind asked for");
  // The text ends at its first zero byte.
  const std::size_t end = std::min(text.size(), text.view().find('\0'));
  // A start behind the zero byte is possible, since it is drawn from the full size. A start equal
  // to end is not past it and goes on to the checks below.
  if (start > end) {
    GQ_FUZZ_CHECK(item.separator == 0, "past the end of the text the separator is 0");
    return;
  }
  // The position must move on even for an empty item, so a caller reading item after item makes
  // progress. In "1,2" the comma at index 1 gives position 2; at the end of the text the position
  // is end + 1.
  GQ_FUZZ_CHECK(item.position > start && item.position <= end + 1,
                "the position after the separator stays inside the text and its end");
  if (item.position <= end)
    GQ_FUZZ_CHECK(item.separator == text[item.position - 1], "the separator is the character before the position");
  else
    GQ_FUZZ_CHECK(item.separator == 0, "at the end of the text the separator is 0");
  if (const ByteString* s = std::get_if<ByteString>(&item.value)) {
    GQ_FUZZ_CHECK(s->size() <= text.size() - start, "a text item is never longer than the text it came from");
    GQ_FUZZ_CHECK(s->view().find('\0') == std::string_view::npos, "a text item holds no zero byte");
    const std::size_t first = text.view().find_first_not_of(std::string_view("\x20\x09\x0A", 3), start);
    // The bound also covers npos, when only blanks follow, and a quote that stands behind the zero
    // byte; both are treated as unquoted.
    if (first < end && text[first] == '"') {
      GQ_FUZZ_CHECK(s->view().find('"') == std::string_view::npos, "a quoted item ends at its closing quote");
    } else {
      GQ_FUZZ_CHECK(s->view().find(',') == std::string_view::npos, "an unquoted item ends at a comma");
      GQ_FUZZ_CHECK(s->empty() || s->view().back() != ' ', "an unquoted item loses its trailing blanks");
    }
  }
  if (const double* d = std::get_if<double>(&item.value)) GQ_FUZZ_CHECK(std::isfinite(*d), "a double is finite");
  if (const float* f = std::get_if<float>(&item.value)) GQ_FUZZ_CHECK(std::isfinite(*f), "a single is finite");
}

}  // namespace
}  // namespace gq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gq;
  fuzz::FuzzInput in(data, size);
  // The first byte picks the kind, the second the start, and the rest is the text. The cast relies
  // on ItemKind having the values 0 to 4.
  const auto kind = static_cast<ItemKind>(in.byte() % 5);
  const std::uint8_t startByte = in.byte();
  const ByteString text(in.bytes(ByteString::kMaxLength));
  // The added 1 lets the start be the end of the text and keeps the divisor from being 0 for an
  // empty one. With 3 characters, a byte of 7 gives 7 % 4 = 3, the end.
  const std::size_t start = startByte % (text.size() + 1);

  fuzz::checkItem(text, start, kind);

  const fuzz::Outcome whole = fuzz::numericOutcome(text);
  const std::size_t zero = text.view().find('\0');
  // The text is cut at the zero byte and read again; value and error must both be the same as for
  // the whole.
  if (zero != std::string_view::npos)
    GQ_FUZZ_CHECK(fuzz::numericOutcome(ByteString(text.view().substr(0, zero))) == whole,
                  "numericValue reads only up to the first zero byte");
  fuzz::Outcome parsed;
  parsed.error = fuzz::raisedOnly(fuzz::kNumberErrors, "a double item raises only 6, 13 and 14",
                                  [&] { parsed.value = std::get<double>(parseItem(text, 0, ItemKind::Double).value); });
  // This holds for failures too: both ways must raise the same number, or give the same value bit
  // for bit.
  GQ_FUZZ_CHECK(parsed == whole, "numericValue is the double item read from the start");
  if (!whole.error) GQ_FUZZ_CHECK(std::isfinite(whole.value), "a numeric value is finite");
  return 0;
}
