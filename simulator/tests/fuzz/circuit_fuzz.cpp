// The fuzz entry of the circuit file: the input is read and checked as a
// circuit file. Beside it lie an include file, a library, a PWL point file
// and a stimulus transition file that it may name (a.inc, b.lib, p.pwl,
// t.stm), so that the readers they lead to are reached too.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

namespace {

const std::vector<FuzzFile>& SideFiles() {
  static const std::vector<FuzzFile> files = {
      {"a.inc", "R9 9 0 1k\n.PARAM PA=2\n"},
      {"b.lib", ".MODEL DMOD D(IS=1e-14)\n.SUBCKT SUB 1 2\nR1 1 2 1k\n.ENDS\n"},
      {"p.pwl", "0 0\n1n 1\n+1n 0\n"},
      {"t.stm", "+1ns 1\n+1ns 0\n"},
  };
  return files;
}

}  // namespace

int CircuitFuzzOne(const std::uint8_t* data, std::size_t size) {
  return FuzzRunJob(FuzzBytes(data, size), SideFiles(), FuzzDepth::kReadAndCheck);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return CircuitFuzzOne(data, size); }
#endif
