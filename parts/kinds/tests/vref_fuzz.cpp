#include "parts/kinds/tests/vref_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/vref.h"
#include "parts/model/model_text.h"

namespace vref_fuzz {

// A fixed date line, so that two writings can be compared byte for byte.
std::time_t fixedClock() { return 1798797600; }

// Reads text into a new part; true when the reader got to its end.
bool readsToEnd(vref& part, const std::string& text) { return part.readModel(text.c_str()) == nullptr; }

}  // namespace vref_fuzz

int VrefFuzzOne(const std::uint8_t* data, std::size_t size) {
  setModelTextClock(vref_fuzz::fixedClock);
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  if (nul != std::string::npos) input.resize(nul);
  bool good = true;
  vref first("FUZZ");
  good = vref_fuzz::readsToEnd(first, input) && good;
  const std::string once = first.writeModel("FUZZ");
  vref second("FUZZ");
  good = vref_fuzz::readsToEnd(second, once) && good;
  const std::string twice = second.writeModel("FUZZ");
  vref third("FUZZ");
  good = vref_fuzz::readsToEnd(third, twice) && good;
  good = third.writeModel("FUZZ") == twice && good;
  setModelTextClock(nullptr);
  return good ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (VrefFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
