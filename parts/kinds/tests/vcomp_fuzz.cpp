#include "parts/kinds/tests/vcomp_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/vcomp.h"
#include "parts/model/model_text.h"

namespace vcomp_fuzz {

// A fixed date line, so that two writings can be compared byte for byte.
std::time_t fixedClock() { return 1798797600; }

// Reads text into a new part; true when the reader got to its end.
bool readsToEnd(vcomp& part, const std::string& text) { return part.readModel(text.c_str()) == nullptr; }

}  // namespace vcomp_fuzz

int VcompFuzzOne(const std::uint8_t* data, std::size_t size) {
  setModelTextClock(vcomp_fuzz::fixedClock);
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  if (nul != std::string::npos) input.resize(nul);
  bool good = true;
  vcomp first("FUZZ");
  good = vcomp_fuzz::readsToEnd(first, input) && good;
  const std::string once = first.writeModel("FUZZ");
  vcomp second("FUZZ");
  good = vcomp_fuzz::readsToEnd(second, once) && good;
  const std::string twice = second.writeModel("FUZZ");
  vcomp third("FUZZ");
  good = vcomp_fuzz::readsToEnd(third, twice) && good;
  good = third.writeModel("FUZZ") == twice && good;
  setModelTextClock(nullptr);
  return good ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (VcompFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
