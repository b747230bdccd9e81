#include "tivak/model/eval_param.h"

#include <cctype>
#include <cstring>
#include <string>

#include "tivak/model/stim_object.h"
#include "zovad/data/value_parse.h"

namespace {

// Flag bits a parameter stimulus may carry and still be named: none of the
// library's deleted mark (4) or of bit 7.
constexpr unsigned kNameableFlags = 0x7B;

bool isTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("+-.$%*/_", c) != nullptr);
}

}  // namespace

int EvalParamRef(const char* text, double* value, std::int16_t* state) {
  if (!text) return 0;
  const std::uint16_t stamp = stimLibraryStamp();
  // A stamp of 0 is "not evaluated", never a library's: without a library
  // (stamp 0) a state of 0 must not pass for a good value.
  if (*state != 0 && *state == static_cast<std::int16_t>(stamp)) return 1;
  const char* p = text;
  while (*p && !isTokenChar(*p)) ++p;
  const char* end = p;
  while (*end && isTokenChar(*end)) ++end;
  const std::string token(p, end);
  if (token.empty()) {
    *state = 0;
    return 0;
  }
  if (stimLibraryLink* library = stimCurrentLibrary()) {
    if (stimBase* found = library->findStimulus(token.c_str(), kNameableFlags)) {
      double next = 0;
      const int ok = found->evaluate(0, value, &next);
      *state = ok ? static_cast<std::int16_t>(library->paramStamp()) : 0;
      return ok;
    }
  }
  double number = 0;
  if (ParseValueWithSuffix(token.c_str(), &number, nullptr)) {
    *value = number;
    *state = -1;
    return 1;
  }
  *state = 0;
  return 0;
}
