// The fuzz entry of the output settings' "*CAM" record, through the board
// file.
#include "board/model/tests/cam_record_fuzz.h"

#include <string>

#include "board/model/cam_settings.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/board_file_fuzz.h"
#include "board/model/tests/support/board_text.h"
#include "board/model/tests/support/keeping_client.h"

namespace {

bool DigitsHold(std::int32_t integer, std::int32_t decimal) {
  return integer >= 1 && integer <= 5 && decimal >= 1 && decimal <= 5;
}

// Zero passes as the invalid value, which an unknown keyword leaves behind; last is the highest
// valid one.
bool EnumHolds(const PCBEnumValue& value, std::int32_t last) { return value.Get() >= 0 && value.Get() <= last; }

}  // namespace

int CamRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Longer inputs count as passed without being run.
  if (size > 4096) return 0;
  // The added newline ends the input's last line, whatever bytes it stops at.
  const std::string board = "*Trazelon ASCII File Version 6.2 - Format 1.0\n*CAM\n" +
                            std::string(reinterpret_cast<const char*>(data), size) + "\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(board.data());
  if (int rc = BoardFileFuzzOne(bytes, board.size())) return rc;
  KeptBoardReports reports;
  PCBDesign design;
  // The read's outcome is not looked at: the checks below must hold even when a faulty record
  // stops it midway.
  ReadBoardText(&design, board);
  const PCBCamSettings& cam = design.GetCamSettings();
  if (!DigitsHold(cam.ncIntegerDigits, cam.ncDecimalDigits)) return 1;
  if (!DigitsHold(cam.photoplotIntegerDigits, cam.photoplotDecimalDigits)) return 1;
  if (!EnumHolds(cam.ncZeroSuppression, 3) || !EnumHolds(cam.photoplotZeroSuppression, 3)) return 1;
  if (!EnumHolds(cam.photoplotFormat, 2)) return 1;
  // Negating the comparison makes a NaN size fail too, which "<= 0.0" would let through.
  if (!(cam.symbolSize > 0.0)) return 1;
  // 0x3FFF covers the low fourteen bits. The G75 bit must be set even when the PP letters leave it
  // out, as in "PP ----".
  if ((cam.flags & ~0x3FFFu) != 0 || (cam.flags & PCB_CAM_PP_G75) == 0) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CamRecordFuzzOne(data, size);
  return 0;
}
#endif
