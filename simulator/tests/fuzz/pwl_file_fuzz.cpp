// The fuzz entry of PWL point files: the input is the file of a PWL FILE
// source, read when the circuit is read and stepped through in a transient.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

int PwlFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::string circuit =
      "pwl file\n"
      "V1 1 0 PWL FILE \"in.pwl\"\n"
      "R1 1 0 1k\n"
      ".TRAN 1n 100n\n"
      ".END\n";
  return FuzzRunJob(circuit, {{"in.pwl", FuzzBytes(data, size)}}, FuzzDepth::kWholeJob);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return PwlFileFuzzOne(data, size); }
#endif
