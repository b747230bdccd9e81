/*
 * Passes text through three regulator parts in turn, each fed what the one before wrote, with the
 * clock pinned meanwhile.
 */
#include "parts/kinds/tests/vreg_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/vreg.h"
#include "parts/model/model_text.h"

namespace vreg_fuzz {

// The written text carries its creation time, so a moving clock could make equal parts differ.
std::time_t fixedClock() { return 1800000000; }

}  // namespace vreg_fuzz

int VregFuzzOne(const std::uint8_t* data, std::size_t size) {
  setModelTextClock(vreg_fuzz::fixedClock);
  std::string text(reinterpret_cast<const char*>(data), size);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  int result = 0;
  vreg first("FUZZ");
  // A failed read only marks the result; the later rounds still run.
  if (first.readModel(text.c_str()) != nullptr) result = 1;
  const std::string one = first.writeModel("FUZZ");
  vreg second("FUZZ");
  if (second.readModel(one.c_str()) != nullptr) result = 1;
  const std::string two = second.writeModel("FUZZ");
  vreg third("FUZZ");
  if (third.readModel(two.c_str()) != nullptr) result = 1;
  if (third.writeModel("FUZZ") != two) result = 1;
  setModelTextClock(nullptr);
  return result;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding when the process dies, hence the abort.
  if (VregFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
