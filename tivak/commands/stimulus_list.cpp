// Reading stimulus lists: "NAME[7:0]=1F BUS V1 SIN ...".
#include "tivak/commands/stimulus_list.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/msgbox.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/radix_letters.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"

namespace {

constexpr unsigned kTextWidthRange = 8049;
constexpr unsigned kTextBadValue = 12800;
constexpr int kMaxBusWidth = 255;

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The next blank-delimited word of text from at (at moves past it).
std::string nextWord(const std::string& text, std::size_t& at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !isBlank(text[at])) ++at;
  return text.substr(start, at - start);
}

// A whole decimal number of text (possibly signed), or false.
bool wholeNumber(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' && end != text.c_str();
}

// The width a bracket's inside gives: n, or |a - b| + 1 for "a-b" or
// "a:b"; 0 when it is no such text (the caller reports it).
long bracketWidth(const std::string& inside) {
  long a = 0, b = 0;
  // The separator is searched after the first character, so that a lone
  // number may carry a sign.
  const std::size_t sep = inside.find_first_of("-:", 1);
  if (sep == std::string::npos) return wholeNumber(inside, &a) ? a : 0;
  if (!wholeNumber(inside.substr(0, sep), &a) || !wholeNumber(inside.substr(sep + 1), &b)) return 0;
  return std::labs(a - b) + 1;
}

void reportWidth(const std::string& name) {
  char text[512];
  std::snprintf(text, sizeof text, stimText(kTextWidthRange), name.c_str(), kMaxBusWidth, 0);
  MsgBoxWarning(text, nullptr);
}

}  // namespace

int parseStimulusToken(stimLibrary& library, std::string& list, std::string* name, stimBase** stimulus, int* kind,
                       int* width, busValue* initial) {
  if (stimulus) *stimulus = nullptr;
  if (kind) *kind = 0;
  if (width) *width = 0;
  std::size_t at = 0;
  std::string token = nextWord(list, at);
  if (token.empty()) {
    list.clear();
    return kStimTokenEmpty;
  }
  const std::string kindWord = nextWord(list, at);
  while (at < list.size() && isBlank(list[at])) ++at;
  list.erase(0, at);

  std::string value;
  const std::size_t equals = token.find('=');
  if (equals != std::string::npos) {
    value = token.substr(equals + 1);
    token.erase(equals);
  }
  int bits = 0;
  const std::size_t open = token.find('[');
  if (open != std::string::npos) {
    const std::size_t close = token.find(']', open);
    const std::string inside = token.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    token.erase(open);
    const long n = bracketWidth(inside);
    if (n < 1 || n > kMaxBusWidth)
      reportWidth(token);
    else
      bits = static_cast<int>(n);
  }
  if (initial && equals != std::string::npos) {
    *initial = busValue(bits > 0 ? bits : 1);
    const char* digits = value.c_str();
    int length = static_cast<int>(value.size());
    int radix = ParseRadixSuffix(value.c_str(), &digits, &length);
    if (radix == 0) radix = stimOptionBusRadix();
    const std::string own(digits, static_cast<std::size_t>(length));
    // A digit outside the radix is said and the value not used, rather
    // than read as X.
    if (initial->parseCompact(own.c_str(), radix) & PARSE_BAD_DIGIT) {
      char text[512];
      std::snprintf(text, sizeof text, stimText(kTextBadValue), value.c_str());
      MsgBoxWarning(text, nullptr);
      *initial = busValue(bits > 0 ? bits : 1);
    }
  }
  if (name) *name = token;
  const int kindNumber = kindWord.empty() ? 0 : kindFromName(kindWord.c_str());
  if (kind) *kind = kindNumber;
  if (width) *width = bits;

  const int domain = stimKindRow(kindNumber).domain;
  const unsigned family = domain == kStimDomainNone ? kStimDomainAnalog | kStimDomainDigital : domain;
  stimBase* found = library.findStimulus(token.c_str(), family, kStimLiveFlags);
  if (stimulus) *stimulus = found;
  if (!found) return kStimTokenNotFound;
  if (bits != 0 && (found->flags & kStimFlagDigital) != 0 && static_cast<stimDigital*>(found)->width() != bits)
    return kStimTokenWidthDiffers;
  return kStimTokenFound;
}
