// The fuzz entry of ReadLayoutPackages and ReadLayoutSignalNames (see
// layout_package_pins_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_layout_package_pins_fuzz
// schematic/signal_integrity/tests/layout_package_pins_corpus.
#include "schematic/signal_integrity/tests/layout_package_pins_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/signal_integrity/layout_package_pins.h"

// Turns one input into a board file and reads it twice, for package pin counts and then for signal
// names, returning 1 at the first broken rule. Both passes share the file, but each takes its
// format from the first byte. Empty or oversized inputs return 0 early, so data[0] exists.
int LayoutPackagePinsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const char* formats[] = {"PADS", "PCAD", "TANGO"};
  const int pick = data[0] % 3;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t nul = rest.find('\0');
  kstv::testing::TestDir t;
  t.write("work/board.txt", rest.substr(0, nul));
  // Without a NUL no control file is written; a NUL as the last byte writes an empty one.
  if (nul != std::string::npos) t.write("work/board.snf", rest.substr(nul + 1));
  const CToolInterface layout(formats[pick], 3);
  std::vector<CLayoutPinCount> pins;
  const int result = ReadLayoutPackages(t.win("work/board.txt").c_str(), &layout, &pins);
  // A result of 1 is accepted for PADS and Tango only, and the entries gathered before it are
  // still checked.
  if (result != 0 && (result != 1 || pick == 1)) return 1;
  for (const CLayoutPinCount& entry : pins)
    if (entry.name.empty() || entry.flag != 0 || entry.pinCount < 0 || (pick != 1 && entry.pinCount == 0)) return 1;

  const char* nameFormats[] = {"pads", "pcad", "tango", "cadstar", "trazelon"};
  // Byte 14 gives 14 % 3 = 2, TANGO, above and 14 / 3 % 5 = 4, trazelon, here.
  const int namePick = data[0] / 3 % 5;
  const CToolInterface nameLayout(nameFormats[namePick], 3);
  std::vector<std::string> names;
  if (ReadLayoutSignalNames(t.win("work/board.txt").c_str(), &nameLayout, &names) != 0) return 1;
  for (const std::string& name : names)
    if ((name.empty() && namePick != 3) || name.find_first_of(" \t\r\n") != std::string::npos) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LayoutPackagePinsFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
