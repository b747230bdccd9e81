// The fuzz entry of the model editor's option parse.
#include "parts/app/tests/option_parse_fuzz.h"

#include <cstdlib>

#include "parts/app/parts_startup.h"
#include "parts/app/tests/option_parse_check.h"

// Parses each input with its own copy of the table, so no marks carry over.
int OptionParseFuzzOne(const std::uint8_t* data, std::size_t size) {
  return CheckOptionParse(data, size, partsOptionTable());
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records an input as failing only when the process crashes.
  if (OptionParseFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
