// The fuzz entry of the INTERFACES values (see tool_interface_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_tool_interface_fuzz
// schematic/design/tests/tool_interface_corpus.
#include "schematic/design/tests/tool_interface_fuzz.h"

#include <cstdlib>
#include <string>

#include "schematic/design/tool_interfaces.h"

int ToolInterfaceFuzzOne(const std::uint8_t* data, std::size_t size) {
  // An ini value is one line of text.
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\0' || c == '\n' || c == '\r') c = ' ';
  CToolInterface row("FUZZ", kToolLayoutFormat);
  row.Parse(text.c_str());
  const std::string written = row.Format();
  CToolInterface again("FUZZ", kToolLayoutFormat);
  again.Parse(written.c_str());
  if (again.Format() != written || again.ext != row.ext || again.mapFile != row.mapFile ||
      again.refPinSep != row.refPinSep)
    std::abort();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToolInterfaceFuzzOne(data, size);
  return 0;
}
#endif
