// The fuzz entry of the drill tools' "*drill" record, through the board
// file.
#include "board/model/tests/drill_record_fuzz.h"

#include <set>
#include <string>

#include "board/model/drill_tools.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/board_file_fuzz.h"
#include "board/model/tests/support/board_text.h"
#include "board/model/tests/support/keeping_client.h"

// Runs the input, which must bring its own keyword, as the lines after a board header, then checks
// the drill table read from it. Codes and diameters must be positive, feeds and speeds not
// negative, and no code or symbol may appear twice.
int DrillRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string board = "*Trazelon ASCII File Version 6.2 - Format 1.0\n" +
                            std::string(reinterpret_cast<const char*>(data), size) + "\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(board.data());
  if (int rc = BoardFileFuzzOne(bytes, board.size())) return rc;
  KeptBoardReports reports;
  PCBDesign design;
  ReadBoardText(&design, board);
  const PCBDrillToolTable* drills = design.GetDrillList();
  std::set<int> codes;
  std::set<std::string> symbols;
  for (int i = 0; i < drills->GetCount(); ++i) {
    const PCBDrillTool* tool = drills->GetAt(i);
    // Written as a negated comparison so that a NaN diameter is refused too.
    if (tool->tCode <= 0 || !(tool->diameter > 0.0) || tool->feed < 0 || tool->speed < 0) return 1;
    if (tool->GetSymbol() == nullptr) return 1;
    // The null check above must come first, as a string cannot be built from null. A second tool
    // with code 1 makes insert report false, giving 1.
    if (!codes.insert(tool->tCode).second || !symbols.insert(tool->GetSymbol()).second) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DrillRecordFuzzOne(data, size);
  return 0;
}
#endif
