// The fuzz entry of digital stimulus files: by the input's first byte, the
// file of an FSTIM device (even) or the transition file of a STIM device's
// FILE command (odd); either runs in a transient.
#include "simulator/tests/fuzz/fuzz_job.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

int StimulusFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const std::string head =
      "stimulus file\n"
      "VP VP 0 5\n"
      "VG VG 0 0\n"
      ".MODEL IO UIO\n"
      ".TRAN 1n 100n\n";
  if (size == 0) return 0;
  const bool transitions = (data[0] & 1) != 0;
  const std::string device = transitions ? "U1 STIM(2,11) VP VG A B IO 0ns 00 FILE in.stm\n"
                                         : "U1 FSTIM(2) VP VG A B IO FILE \"in.stm\"\n";
  return FuzzRunJob(head + device + ".END\n", {{"in.stm", FuzzBytes(data + 1, size - 1)}}, FuzzDepth::kWholeJob);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return StimulusFileFuzzOne(data, size); }
#endif
