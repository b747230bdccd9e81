#include "parts/kinds/tests/opamp_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/opamp.h"
#include "parts/model/model_text.h"

namespace opamp_fuzz {

// A fixed date line, so that two writings can be compared byte for byte.
std::time_t fixedClock() { return 1798797600; }

// Reads text into a new part; true when the reader got to its end.
bool readsToEnd(opamp& part, const std::string& text) { return part.readModel(text.c_str()) == nullptr; }

}  // namespace opamp_fuzz

int OpampFuzzOne(const std::uint8_t* data, std::size_t size) {
  setModelTextClock(opamp_fuzz::fixedClock);
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  if (nul != std::string::npos) input.resize(nul);
  bool good = true;
  opamp first("FUZZ", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  good = opamp_fuzz::readsToEnd(first, input) && good;
  const std::string once = first.writeModel("FUZZ");
  opamp second("FUZZ", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  good = opamp_fuzz::readsToEnd(second, once) && good;
  const std::string twice = second.writeModel("FUZZ");
  opamp third("FUZZ", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  good = opamp_fuzz::readsToEnd(third, twice) && good;
  good = third.writeModel("FUZZ") == twice && good;
  setModelTextClock(nullptr);
  return good ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (OpampFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
