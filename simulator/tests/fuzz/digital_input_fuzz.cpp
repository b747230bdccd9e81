// The fuzz entry of digital input files: the input's first byte picks the
// FORMAT (1 to 5) of a DINPUT model, the rest is the model's input file,
// run in a transient.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

int DigitalInputFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string circuit = "digital input file\n"
                              "NS1 Y 0 VH DIN\n"
                              "VH VH 0 5\n"
                              "RY Y 0 1G\n"
                              ".MODEL DIN DINPUT (FILE=\"in.txt\" FORMAT=" +
                              std::to_string(1 + data[0] % 5) +
                              " TIMESTEP=1ns\n"
                              "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG\n"
                              "+ S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10)\n"
                              ".TRAN 1n 100n\n"
                              ".END\n";
  return FuzzRunJob(circuit, {{"in.txt", FuzzBytes(data + 1, size - 1)}}, FuzzDepth::kWholeJob);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return DigitalInputFuzzOne(data, size); }
#endif
