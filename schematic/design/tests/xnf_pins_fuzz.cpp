// The fuzz entry of ReadXnfExternalPins (see xnf_pins_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_xnf_pins_fuzz
// schematic/design/tests/xnf_pins_corpus.
#include "schematic/design/tests/xnf_pins_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/objects/snapshots.h"

// Writes the fuzz input to a file in a test directory, has ReadXnfExternalPins read it back and
// checks the pin list. It returns 1 when a pin or the pin count breaks a rule and 0 otherwise; a
// null list passes, and so does input over 65536 bytes, which isn't tried. Under libFuzzer a
// nonzero result aborts the run.
int XnfPinsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Every pin comes from a line holding EXT; counting them all bounds the list.
  int lines = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++lines;
  kstv::testing::TestDir t;
  t.write("work/chip.xnf", text);
  CPtrDList* pins = ReadXnfExternalPins(t.win("work/chip.xnf").c_str());
  if (pins == nullptr) return 0;
  // The last line may lack its newline, hence the plus one: two EXT lines with one newline between
  // them may give two pins. An empty list that isn't null counts as broken.
  int broken = pins->GetCount() == 0 || pins->GetCount() > lines + 1 ? 1 : 0;
  for (CPtrDListNode* n = pins->GetHead(); n; n = n->next) {
    const auto* pin = static_cast<const CPinSpec*>(n->data);
    const int type = pin->GetType();
    if (type != 'i' && type != 'o' && type != 'b') broken = 1;
    const std::string name = pin->GetName() ? pin->GetName() : "";
    if (name.empty()) broken = 1;
    for (char c : name)
      if (c >= 'a' && c <= 'z') broken = 1;
  }
  DeletePinSpecs(pins);
  delete pins;
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (XnfPinsFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
