// The fuzz entry of the drill tool definition file's import.
#include "board/output/tests/drill_tool_import_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/drill_tool.h"
#include "board/model/drill_tools.h"
#include "board/output/tests/support/output_doubles.h"

namespace {

// Two missing symbols match, a missing one never matches a present one, and strcmp runs only when
// both are non-null.
bool SameSymbol(const char* a, const char* b) {
  return (a == nullptr && b == nullptr) || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

// Diameters are compared exactly, with no tolerance, because both tables read them from the same
// text.
bool Same(const PCBDrillTool& a, const PCBDrillTool& b) {
  return a.tCode == b.tCode && a.diameter == b.diameter && a.feed == b.feed && a.speed == b.speed &&
         SameSymbol(a.GetSymbol(), b.GetSymbol());
}

}  // namespace

int DrillToolImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptTexts kept;
  ScratchFile whole(data, size);
  if (whole.path().empty()) return 1;
  PCBDrillToolTable full;
  // Import has to answer 0 even for malformed bytes; any other result counts as a failure here.
  if (full.Import(whole.path().c_str()) != 0) return 1;
  for (int i = 0; i < full.GetCount(); ++i) {
    const PCBDrillTool* tool = full.GetAt(i);
    // The negated comparison also refuses a NaN diameter. Finding the same pointer proves the code
    // unique: if two tools had T code 3, the lookup could return only one, and the other would
    // fail.
    if (tool->tCode <= 0 || !(tool->diameter > 0.0) || full.FindByTCode(tool->tCode) != tool) return 1;
    if (tool->GetSymbol() != nullptr && full.FindBySymbol(tool->GetSymbol()) != tool) return 1;
  }
  // A record whose diameter is no number ends the import where it stands.
  return CheckImportCut(
      data, size, full, "*drill 1 abc 0 0\n",
      [](const PCBDrillToolTable& table, const PCBDrillTool& entry) { return table.FindByTCode(entry.tCode); },
      [](const PCBDrillTool& a, const PCBDrillTool& b) { return Same(a, b); });
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer ignores a broken rule unless the process dies, so abort makes it a recorded crash.
  if (DrillToolImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
