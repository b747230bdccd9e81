// The fuzz entry of the stimulus editor's option parse.
#include "tivak/app/tests/option_parse_fuzz.h"

#include <cstdlib>

#include "parts/app/tests/option_parse_check.h"
#include "tivak/app/tivak_startup.h"

// Runs the shared option check on the bytes with this editor's table and passes its result on,
// which the libFuzzer build turns into a crash.
int TivakOptionParseFuzzOne(const std::uint8_t* data, std::size_t size) {
  return CheckOptionParse(data, size, tivakOptionTable());
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer does not take a returned code as a failure; the abort makes it report and keep the
  // input.
  if (TivakOptionParseFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
