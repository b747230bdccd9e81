// The fuzz entry of the bias-point result file (see bias_point_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_bias_point_fuzz
// schematic/analysis/tests/bias_point_corpus.
#include "schematic/analysis/tests/bias_point_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "schematic/analysis/bias_point_results.h"

int BiasPointFuzzOne(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that a read past it is caught by the
  // address checks.
  std::vector<unsigned char> bytes(data, data + size);
  CBiasPointResults table(4);
  table.read = table.Read(bytes.data(), bytes.size());
  // A read that fails keeps nothing of what it read before the failure.
  if (!table.read && !table.Entries().empty()) std::abort();
  std::size_t values = 0;
  for (const BiasPointEntry* e : table.Entries()) {
    BiasPointEntry found;
    if (e->values.empty()) std::abort();
    // A name with a NUL byte is kept but no key reaches it; every other is
    // found again with all its values.
    if (e->name.find('\0') == std::string::npos &&
        (table.Lookup(e->name.c_str(), &found) != 1 || found.values.size() != e->values.size()))
      std::abort();
    values += e->values.size();
  }
  // Every value is at least a kind byte, a length and one payload byte.
  if (values > size / 6) std::abort();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BiasPointFuzzOne(data, size);
  return 0;
}
#endif
