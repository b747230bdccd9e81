// CONVERT: numbers, integers and texts from the current token.
//
// Two parsers of decimal numbers with a scale suffix: the lenient one of
// statement values (letters behind the suffix are units and ignored) and the
// strict one of expressions (one whole number, an optional suffix). The
// token converters leave their results in gTok.intResult, gTok.realResult
// and gTok.textResult.

#include "simulator/reader/numbers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "simulator/program/message_items.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

namespace {

constexpr const char kMsgInvalidNumber[] = "Invalid number";
constexpr const char kMsgUnknownParameter[] = "unknown parameter";
constexpr int kHelpInvalidNumber = 639;
constexpr int kHelpUnknownParameter = 642;
constexpr int kHelpMissingValue = -134;

// Scale suffixes, in the order the strict parser tries them.
struct ScaleRow {
    const char* text;
    double factor;
};
constexpr ScaleRow kScales[] = {
    {"MIL", 2.54e-5}, {"MEG", 1e6}, {"M", 1e-3}, {"F", 1e-15}, {"P", 1e-12},
    {"N", 1e-9},      {"U", 1e-6},  {"K", 1e3},  {"G", 1e9},   {"T", 1e12},
};

double RowFactor(const char* text) {
    for (const ScaleRow& r : kScales)
        if (std::strcmp(r.text, text) == 0) return r.factor;
    return 1.0;
}

inline bool IsLetter(int c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of s: an optional sign, digits
// with an optional point (at least one digit), an optional exponent 'E'/'e'
// with an optional sign and at least one digit. 0 when s holds no number.
std::size_t ScanNumber(const char* s) {
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    std::size_t digits = 0;
    while (IsDigit(s[i])) ++i, ++digits;
    if (s[i] == '.') {
        ++i;
        while (IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (s[i] == 'E' || s[i] == 'e') {
        std::size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') ++j;
        if (IsDigit(s[j])) {
            while (IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The number of the first n characters of s.
double NumberValue(const char* s, std::size_t n) {
    char buf[160];
    if (n >= sizeof buf) n = sizeof buf - 1;
    std::memcpy(buf, s, n);
    buf[n] = 0;
    return std::strtod(buf, nullptr);
}

// Factor of the lenient parser, decided by the first letter behind the
// number ('M' looks at the two letters after it).
double LenientFactor(const char* rest) {
    switch (std::toupper(static_cast<unsigned char>(rest[0]))) {
    case 'M': {
        int a = std::toupper(static_cast<unsigned char>(rest[1]));
        int b = a ? std::toupper(static_cast<unsigned char>(rest[2])) : 0;
        if (a == 'I' && b == 'L') return RowFactor("MIL");
        if (a == 'E' && b == 'G') return RowFactor("MEG");
        return RowFactor("M");
    }
    case 'F': return RowFactor("F");
    case 'P': return RowFactor("P");
    case 'N': return RowFactor("N");
    case 'U': return RowFactor("U");
    case 'K': return RowFactor("K");
    case 'G': return RowFactor("G");
    case 'T': return RowFactor("T");
    default: return 1.0;
    }
}

}  // namespace

int ParseNumber(const char* text, double* value) {
    if (!text) return 0;
    if (*text == '+') ++text;
    char buf[kLineBufSize * 8];
    std::strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    // A 'D' as the first letter, not followed by a letter, is the exponent letter.
    for (char* p = buf; *p; ++p) {
        if (IsLetter(*p)) {
            if ((*p == 'D' || *p == 'd') && !IsLetter(p[1])) *p = 'E';
            break;
        }
    }
    std::size_t n = ScanNumber(buf);
    if (n == 0) return 0;
    double v = NumberValue(buf, n);
    const char* rest = buf + n;
    if (*rest) v *= LenientFactor(rest);
    // Beyond the range of a double there is no value to take (1e999).
    if (!std::isfinite(v)) return 0;
    *value = v;
    return 1;
}

int ParseNumberStrict(const char* text, double* value, bool* overflow) {
    if (overflow) *overflow = false;
    if (!text) return 0;
    std::size_t len = std::strlen(text);
    if (len > static_cast<std::size_t>(kLineChars)) return 0;
    char buf[kLineChars + 1];
    std::size_t n = 0;
    bool digit = false;
    for (; n < len && text[n] != ' '; ++n) {
        buf[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
        if (IsDigit(buf[n])) digit = true;
    }
    buf[n] = 0;
    if (!digit) return 0;
    // The trailing letters are the suffix part; it is cut off whether a row
    // matched or not (units are dropped).
    std::size_t start = n;
    while (start > 0 && IsLetter(buf[start - 1])) --start;
    double factor = 1.0;
    bool matched = false;
    for (const ScaleRow& r : kScales) {
        if (start < n && std::strncmp(buf + start, r.text, std::strlen(r.text)) == 0) {
            factor = r.factor;
            matched = true;
            break;
        }
    }
    // A suffix part that is an exponent letter without its digits ("1E",
    // and "1D", the same letter in its other spelling) leaves a dangling
    // exponent: refused, so that 1D-3 is one number inside an expression.
    if (!matched && start < n && buf[start] == 'E') return 0;
    if (!matched && start + 1 == n && buf[start] == 'D') return 0;
    buf[start] = 0;
    if (start > 0 && buf[start - 1] == 'E') return 0;
    for (std::size_t i = 0; i + 1 < start; ++i) {
        if (buf[i] == 'D' && (IsDigit(buf[i + 1]) || buf[i + 1] == '+' || buf[i + 1] == '-')) buf[i] = 'E';
    }
    std::size_t num = ScanNumber(buf);
    if (num == 0 || num != start) return 0;
    const double v = NumberValue(buf, num) * factor;
    if (!std::isfinite(v)) {
        if (overflow) *overflow = true;
        return 0;
    }
    *value = v;
    return 1;
}

void ReportInvalidNumber() {
    ReportHelp(kHelpInvalidNumber);
    ReadinError(kMsgInvalidNumber);
}

int TokenIsInt() {
    const char* t = gTok.token ? gTok.token : "";
    if (*t == '+') ++t;
    const char* d = t;
    if (*d == '-') ++d;
    if (!IsDigit(*d)) return 1;
    while (IsDigit(*d)) ++d;
    if (*d) return 1;
    errno = 0;
    long v = std::strtol(t, nullptr, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return 1;
    gTok.intResult = v;
    return 0;
}

int TokenToInt() {
    if (TokenIsInt() == 0) return 0;
    ReportInvalidNumber();
    return 1;
}

int TokenToReal() {
    double v = 0.0;
    if (ParseNumber(gTok.token, &v)) {
        gTok.realResult = v;
        return 0;
    }
    ReportInvalidNumber();
    return 1;
}

bool TokenIsNotBraced() { return gTok.tokenClass != kClassBraceOpen; }

bool TokenIsPlain() { return gTok.tokenClass != kClassBraceOpen && gTok.tokenClass != kClassBar; }

int TokenToText() {
    const char* t = gTok.token ? gTok.token : "";
    int n = gTok.token ? gTok.tokenLen : 0;
    if (gTok.tokenClass == kClassQuote && n > 0 && t[0] == '"') {
        ++t;
        --n;
        if (n > 0 && t[n - 1] == '"') --n;
        char buf[kLineBufSize * 4];
        if (n >= static_cast<int>(sizeof buf)) n = static_cast<int>(sizeof buf) - 1;
        std::memcpy(buf, t, static_cast<std::size_t>(n));
        buf[n] = 0;
        gTok.textResult = StrPoolDup(buf);
    } else {
        gTok.textResult = StrPoolDup(t);
    }
    return 0;
}

int ReadKeywordValue(const char* const* keywords) {
    const char* t = gTok.token ? gTok.token : "";
    int index = -1;
    for (int i = 0; keywords && keywords[i] && keywords[i][0]; ++i) {
        const char* k = keywords[i];
        std::size_t j = 0;
        while (k[j] && t[j] && std::toupper(static_cast<unsigned char>(k[j])) ==
                                    std::toupper(static_cast<unsigned char>(t[j])))
            ++j;
        if (!k[j] && !t[j]) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        ReportHelp(kHelpUnknownParameter);
        ReadinError(kMsgUnknownParameter);
        return -1;
    }
    if (NextToken() != kStmtInside) {
        ReportHelp(kHelpMissingValue);
        ReadinErrorMissing("value");
        return -1;
    }
    if (!TokenIsNotBraced()) return index;
    if (TokenToReal() != 0) return -1;
    return index;
}
