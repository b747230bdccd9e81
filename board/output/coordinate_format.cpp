// The coordinate texts of the photoplot and drill files.
#include "board/output/coordinate_format.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int kFewestDigits = 1;
constexpr int kMostDigits = 5;
constexpr int kDefaultInteger = 2;
constexpr int kDefaultDecimal = 4;
constexpr double kMillimetresPerInch = 25.4;
}  // namespace

void PCBCoordinateFormat::Setup(int integerDigits, int decimalDigits, int zeroSuppression, int metric) {
  const bool valid = integerDigits >= kFewestDigits && integerDigits <= kMostDigits &&
                     decimalDigits >= kFewestDigits && decimalDigits <= kMostDigits;
  // One bad count replaces both: 3 and 6 become 2 and 4, not 3 and 4.
  m_integer = valid ? integerDigits : kDefaultInteger;
  m_decimal = valid ? decimalDigits : kDefaultDecimal;
  m_zeros = zeroSuppression >= 1 && zeroSuppression <= 3 ? zeroSuppression : 1;
  m_metric = metric != 0 ? 1 : 0;
  // 0.01 shifted down once per decimal digit: 0.000001 for four decimals.
  m_nudge = 0.01 * std::pow(0.1, m_decimal);
  // A hundred nudges make one unit of the last decimal: for 2 and 4 digits, 100 - 0.0001 =
  // 99.9999.
  m_largest = std::pow(10.0, m_integer) - 100.0 * m_nudge;
}

std::string PCBCoordinateFormat::Format(double inches, bool* overflow) const {
  double value = m_metric ? inches * kMillimetresPerInch : inches;
  if (value > 0.0)
    value += m_nudge;
  else if (value < 0.0)
    value -= m_nudge;
  // Written as a negated comparison so that a NaN also lands here and becomes the positive limit
  // instead of reaching the text.
  if (!(std::fabs(value) <= m_largest)) {
    if (overflow != nullptr) *overflow = true;
    value = value < 0.0 ? -m_largest : m_largest;
  }
  // Sign, integer digits, point, decimal digits: at most 12 characters.
  char printed[32];
  // The width counts the sign and the point besides the digits: with 2 and 4 it is 8, so 1.5
  // prints as "+01.5000" and leaves "015000" once both are removed.
  std::snprintf(printed, sizeof printed, "%+0*.*f", m_integer + m_decimal + 2, m_decimal, value);
  std::string digits;
  char sign = '+';
  for (const char* c = printed; *c != '\0'; ++c) {
    if (*c == '-' || *c == '+')
      sign = *c;
    else if (*c != '.')
      digits += *c;
  }
  if (m_zeros == 2) {
    const std::size_t first = digits.find_first_not_of('0');
    // "015000" becomes "15000"; a text of zeros alone keeps its last one, so the result is never
    // empty.
    digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
  } else if (m_zeros == 3) {
    const std::size_t last = digits.find_last_not_of('0');
    // "015000" becomes "015", and zeros alone become a single "0".
    digits.erase(last == std::string::npos ? 1 : last + 1);
  }
  return sign == '-' ? "-" + digits : digits;
}
