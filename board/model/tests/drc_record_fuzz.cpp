// The fuzz entry of the minimums' "*DRC" record, through the board file.
#include "board/model/tests/drc_record_fuzz.h"

#include <string>

#include "board/model/drc_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/board_file_fuzz.h"
#include "board/model/tests/support/board_text.h"
#include "board/model/tests/support/keeping_client.h"

// Puts the input behind a board header and the record keyword, runs it through the board file
// check and passes on a nonzero result. Otherwise it reads the board into a fresh design and
// returns 1 for a negative minimum. Input over 4096 bytes is skipped with 0.
int DrcRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string board = "*Trazelon ASCII File Version 6.2 - Format 1.0\n*DRC " +
                            std::string(reinterpret_cast<const char*>(data), size) + "\n";
  // This points into board, which therefore has to stay unchanged during the call.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(board.data());
  if (int rc = BoardFileFuzzOne(bytes, board.size())) return rc;
  KeptBoardReports reports;
  PCBDesign design;
  ReadBoardText(&design, board);
  for (int i = 0; i < PCB_MIN_COUNT; ++i)
    if (design.GetRuleCheck().rules.Get(i) < 0.0) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DrcRecordFuzzOne(data, size);
  return 0;
}
#endif
