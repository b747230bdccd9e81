// The fuzz entry of the aperture definitions' "*aperture" record, through
// the board file.
#include "board/model/tests/aperture_record_fuzz.h"

#include <string>

#include "board/model/apertures.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/board_file_fuzz.h"
#include "board/model/tests/support/board_text.h"
#include "board/model/tests/support/keeping_client.h"

int ApertureRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Longer inputs count as passed without being read.
  if (size > 4096) return 0;
  const std::string board = "*Trazelon ASCII File Version 6.2 - Format 1.0\n" +
                            std::string(reinterpret_cast<const char*>(data), size) + "\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(board.data());
  if (int rc = BoardFileFuzzOne(bytes, board.size())) return rc;
  KeptBoardReports reports;
  PCBDesign design;
  // The answer is not looked at: a read that fails on one short line can still leave definitions,
  // and these must hold the rules too.
  ReadBoardText(&design, board);
  const PCBApertureList* list = design.GetApertureList();
  if (list == nullptr) return 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    const PCBAperture* a = list->GetAt(i);
    // Comparing with the neighbour before is enough for both order and uniqueness: codes 10, 12,
    // 12 fail at the third.
    if (a->GetDCode() == 0 || (i > 0 && a->GetDCode() <= list->GetAt(i - 1)->GetDCode())) return 1;
    if (a->GetUsage() < 0 || a->GetUsage() > 3 || a->GetShape() < 0 || a->GetShape() > 4) return 1;
    for (int rotate = 0; rotate < 2; ++rotate) {
      // One counter drives both arguments, so the pairs tried are unturned inches and turned
      // millimetres.
      const std::string text = a->DefinitionText(rotate, rotate);
      // empty() is asked before back(), which is undefined on an empty string.
      if (a->GetShape() == 0 ? !text.empty() : (text.empty() || text.back() != '\n')) return 1;
    }
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ApertureRecordFuzzOne(data, size);
  return 0;
}
#endif
