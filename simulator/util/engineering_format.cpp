// Engineering-notation number text for the listing and the messages.
#include "simulator/util/engineering_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Scale suffixes of the powers of 1000 from 1e-15 to 1e12, the letters the
// circuit-file number reader accepts.
struct EngSuffix {
    int exponent;
    const char* text;
};
constexpr EngSuffix kEngSuffixes[] = {
    {-15, "F"}, {-12, "P"}, {-9, "N"}, {-6, "U"}, {-3, "M"},
    {0, ""},    {3, "K"},   {6, "MEG"}, {9, "G"}, {12, "T"},
};

const char* SuffixFor(int exponent) {
    for (const EngSuffix& s : kEngSuffixes)
        if (s.exponent == exponent) return s.text;
    return nullptr;
}

// Drops trailing zeros of a fraction and then a trailing point.
void TrimFraction(char* text) {
    if (!std::strchr(text, '.')) return;
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == '0') text[--len] = '\0';
    if (len > 0 && text[len - 1] == '.') text[--len] = '\0';
}

} // namespace

void FormatEngValue(double value, double absValue, int digits, int width, char* buf) {
    if (digits < 1) digits = 1;
    if (digits > 15) digits = 15;
    if (width < 0) width = 0;
    if (width > kEngTextSize - 1) width = kEngTextSize - 1;

    char body[kEngTextSize];
    if (!(absValue >= 1e-30) || !std::isfinite(value)) {
        // Zero, denormal-small and non-numbers all read as 0 in a listing.
        std::snprintf(body, sizeof body, "0");
    } else {
        int exponent = static_cast<int>(std::floor(std::log10(absValue)));
        int exp3 = exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
        double mantissa = value / std::pow(10.0, exp3);
        // Rounding to the digits asked for may carry into the next power of
        // 1000 (999.96 with 4 digits): format once, and rescale when it did.
        for (int pass = 0; pass < 2; ++pass) {
            int intDigits = std::fabs(mantissa) >= 100 ? 3 : std::fabs(mantissa) >= 10 ? 2 : 1;
            int decimals = digits > intDigits ? digits - intDigits : 0;
            std::snprintf(body, sizeof body, "%.*f", decimals, mantissa);
            double shown = std::fabs(std::strtod(body, nullptr));
            if (shown < 1000.0 || pass == 1) break;
            exp3 += 3;
            mantissa /= 1000.0;
        }
        TrimFraction(body);
        const char* suffix = SuffixFor(exp3);
        size_t len = std::strlen(body);
        if (suffix)
            std::snprintf(body + len, sizeof body - len, "%s", suffix);
        else
            std::snprintf(body + len, sizeof body - len, exp3 < 0 ? "e-%d" : "e+%d",
                          exp3 < 0 ? -exp3 : exp3);
    }
    std::snprintf(buf, kEngTextSize, "%*s", width, body);
}
