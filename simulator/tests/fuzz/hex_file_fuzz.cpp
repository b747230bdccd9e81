// The fuzz entry of Intel HEX files: the input is the contents file of a
// ROM, read when the digital run is set up and read out in a transient.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

int HexFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::string circuit =
      "hex file\n"
      "VP VP 0 5\n"
      "VG VG 0 0\n"
      ".MODEL IO UIO\n"
      ".MODEL TR UROM\n"
      "US STIM(3,111) VP VG E A1 A0 IO 0ns 100 10ns 101 20ns 110 30ns 111\n"
      "U1 ROM(2,8) VP VG E A1 A0 D7 D6 D5 D4 D3 D2 D1 D0 TR IO FILE=\"in.hex\"\n"
      ".TRAN 1n 50n\n"
      ".END\n";
  return FuzzRunJob(circuit, {{"in.hex", FuzzBytes(data, size)}}, FuzzDepth::kWholeJob);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return HexFileFuzzOne(data, size); }
#endif
