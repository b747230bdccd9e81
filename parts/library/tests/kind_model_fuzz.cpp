// Whatever the bytes, every registered kind's reader gets to the end of
// them, and what it read writes back the same after one round.
#include "parts/library/tests/kind_model_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "parts/library/tests/support/registered_kinds.h"
#include "parts/model/device.h"
#include "parts/model/model_text.h"

namespace kind_model_fuzz {

// One fixed date line, so that two writings compare byte for byte.
std::time_t fixedClock() { return 1798797600; }

bool readsToEnd(device& part, const std::string& text) { return part.readModel(text.c_str()) == nullptr; }

// The three rounds of one kind; true when all went to the end and the last
// two writings agree.
bool roundTrips(const registeredKind& k, const std::string& input) {
  bool good = true;
  std::unique_ptr<device> first = newRegisteredPart(k, "FUZZ");
  good = readsToEnd(*first, input) && good;
  const std::string once = first->writeModel("FUZZ");
  std::unique_ptr<device> second = newRegisteredPart(k, "FUZZ");
  good = readsToEnd(*second, once) && good;
  const std::string twice = second->writeModel("FUZZ");
  std::unique_ptr<device> third = newRegisteredPart(k, "FUZZ");
  good = readsToEnd(*third, twice) && good;
  return third->writeModel("FUZZ") == twice && good;
}

}  // namespace kind_model_fuzz

int KindModelFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::vector<registeredKind> kinds = registeredKinds();
  setModelTextClock(kind_model_fuzz::fixedClock);
  std::string input(reinterpret_cast<const char*>(data), size);
  if (const std::size_t nul = input.find('\0'); nul != std::string::npos) input.resize(nul);
  bool good = true;
  for (const registeredKind& k : kinds) good = kind_model_fuzz::roundTrips(k, input) && good;
  setModelTextClock(nullptr);
  return good ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (KindModelFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
