// The fuzz entry of library index files: the input is the index (lib.ind)
// of the library lib.lib, from which the circuit takes a model and a
// subcircuit; the circuit is read and checked.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

int LibraryIndexFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::string circuit =
      "library index\n"
      ".LIB \"lib.lib\"\n"
      "D1 1 0 DMOD\n"
      "X1 1 2 SUB\n"
      "V1 2 0 1\n"
      ".END\n";
  static const std::string library =
      ".MODEL DMOD D(IS=1e-14)\n"
      ".SUBCKT SUB 1 2\n"
      "R1 1 2 1k\n"
      ".ENDS\n";
  return FuzzRunJob(circuit, {{"lib.lib", library}, {"lib.ind", FuzzBytes(data, size)}}, FuzzDepth::kReadAndCheck);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return LibraryIndexFuzzOne(data, size); }
#endif
