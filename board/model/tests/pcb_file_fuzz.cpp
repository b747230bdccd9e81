// The fuzz entry of the board file holder's import.
#include "board/model/tests/pcb_file_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_file.h"
#include "board/model/tests/support/keeping_client.h"
#include "platform/testing/testdir.h"

int PcbFileImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  // An input over 65536 bytes counts as agreeing without being imported.
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  // Built with the explicit size, so zero bytes inside the input are kept.
  const std::string text(reinterpret_cast<const char*>(data), size);
  t.write("work/in.txt", text);
  PCBDesign design;
  PCBCanvas canvas;
  canvas.design = &design;
  // The outline check below compares each graphic's layer with this pointer.
  canvas.currentLayer = design.GetLayerTable()->GetTop();
  const std::int32_t before = design.GetEditLevel();
  PCBFile& file = design.GetBoardFile();
  if (file.OpenRead(t.win("work/in.txt").c_str()) != 0) return 1;
  const int answer = file.Import(&canvas);
  int items = 0, outline = 0, levelled = 0;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    ++items;
    auto* graphic = dynamic_cast<PCBGraphicItem*>(item);
    if (graphic != nullptr && graphic->width == kOutlineLineWidth && graphic->layer == canvas.currentLayer) ++outline;
    if (item->GetEditLevel() == before + 1) ++levelled;
  }
  // A refused file must leave no live item and the edit level where it started.
  if (answer == PCB_FILE_CANNOT_OPEN || answer == PCB_FILE_INVALID_FORMAT)
    return items == 0 && design.GetEditLevel() == before ? 0 : 1;
  // A native board read with or without faults: whatever it held.
  // The first line that is not skipped (empty, a remark, a Ctrl-Z line).
  std::size_t first = 0;
  // Only a line's first byte decides: for "\n# x\n*T" the starts tried are 0, 1 and 5, and the '*'
  // at 5 ends the loop. A last line without a newline moves first to the text's size.
  while (first < text.size()) {
    const std::size_t end = text.find('\n', first);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    const char c = text[first];
    if (c != '\n' && c != '\r' && c != 26 && c != '#' && c != '\0') break;
    first = next;
  }
  if (first < text.size() && text[first] == '*') return 0;
  if (answer != 0) return 0;
  // Without items > 0, an answer of 0 that made nothing would pass as 0 == 0.
  return items > 0 && outline == items && levelled == items ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
// libFuzzer does not take a return of 1 as a failure, so a disagreement has to abort to be
// reported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PcbFileImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
