// The fuzz entry of the number texts (see the header).
#include "zovad/tests/number_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zovad/data/value_format.h"
#include "zovad/data/value_parse.h"

namespace {
namespace number_fuzz {

// The prefix search tries every beginning of the text: longer texts say
// nothing new.
constexpr std::size_t kMaxInput = 256;

bool ReadsBack(double v, int precision) {
  char text[kValueTextRoom];
  FormatValueWithSuffix(v, v, 'V', precision, text);
  double back = 0;
  char unit = '?';
  if (!ParseValueWithSuffix(text, &back, &unit) || unit != 'V') return false;
  // Half a unit of the last decimal of at least three significant digits.
  return std::fabs(back - v) <= 5e-3 * std::fabs(v);
}

}  // namespace number_fuzz
}  // namespace

int NumberTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace number_fuzz;
  const std::string text(reinterpret_cast<const char*>(data), std::min(size, number_fuzz::kMaxInput));
  const char* s = text.c_str();
  int broken = 0;
  double real = 0;
  const int isReal = ParseReal(s, &real);
  if (isReal && !std::isfinite(real)) broken = 1;

  double value = 0;
  char unit = '?';
  const int ok = ParseValueWithSuffix(s, &value, &unit);
  if (ok && (!std::isfinite(value) || unit == '\0' || !std::strchr(" xVAWsHdcF", unit))) broken = 1;
  // A plain number is read the same with suffixes allowed.
  if (isReal && (!ok || value != real || unit != ' ')) broken = 1;
  if (ok && std::fabs(value) > 1e-27 && std::fabs(value) < 1e27)
    for (int precision : {4, -4, 6})
      if (!ReadsBack(value, precision)) broken = 1;
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (NumberTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
