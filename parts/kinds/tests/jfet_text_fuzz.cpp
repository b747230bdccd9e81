/*
 * Feeds arbitrary bytes to a JFET part's text reader, writes the part out, reads that into a
 * second part and writes again, giving 0 when the round trip holds.
 */
#include "parts/kinds/tests/jfet_text_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/jfet.h"
#include "parts/model/model_text.h"

namespace {
// Both writings get the same time, so the clock cannot make them differ.
std::time_t fixedClock() { return 1798797600; }
}  // namespace

int JfetTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  setModelTextClock(fixedClock);
  std::string text(reinterpret_cast<const char*>(data), size);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  jfet first("fuzz");
  const bool whole = first.readModel(text.c_str()) == nullptr;
  const std::string one = first.writeModel(nullptr);
  jfet second("other");
  const bool readBack = second.readModel(one.c_str()) == nullptr;
  const std::string two = second.writeModel(nullptr);
  setModelTextClock(nullptr);
  // Input the reader refused must still yield a writing that reads back, but the two texts may
  // then differ.
  return readBack && (!whole || one == two) ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a crash, not a result of 1.
  if (JfetTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
