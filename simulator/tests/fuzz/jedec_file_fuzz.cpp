// The fuzz entry of JEDEC files: the input is the fuse file of a
// programmable AND array, read when the digital run is set up and run in a
// transient.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

int JedecFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::string circuit =
      "jedec file\n"
      "VP VP 0 5\n"
      "VG VG 0 0\n"
      ".MODEL IO UIO\n"
      ".MODEL TP UPLD\n"
      "US STIM(2,11) VP VG I1 I2 IO 0ns 00 10ns 01 20ns 10 30ns 11\n"
      "U1 PLAND(2,2) VP VG I1 I2 Y1 Y2 TP IO FILE=\"in.jed\"\n"
      ".TRAN 1n 50n\n"
      ".END\n";
  return FuzzRunJob(circuit, {{"in.jed", FuzzBytes(data, size)}}, FuzzDepth::kWholeJob);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return JedecFileFuzzOne(data, size); }
#endif
