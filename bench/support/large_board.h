// The large board the board output benchmarks share, as the text of a
// board file: 5,000 two-pin through-hole parts (a round and a square 50 mil
// pad 0.1 in apart, 10,000 pads) in 100 columns by 50 rows, 0.2 in apart,
// and one net per part routed from pin 1 up and right on the top layer to
// a via, then on the bottom layer over and down to pin 2 (6 segments and
// one via a net: 30,000 segments, 5,000 vias); a photoplot job "Films" of
// the outline and the top layer and a drill job "Drill" of both copper
// layers, the drill format asking for regenerated drill jobs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"

std::string LargeBoardText();

// The board written to path and read into design with ctx: the reader's
// status (0 when read).
inline int ReadLargeBoard(PCBDesign* design, PCBItemContext* ctx, const std::filesystem::path& path) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << LargeBoardText();
  }
  CManagedFile in(CPathName(path.c_str()), "rb");
  return design->ReadBoardFile(ctx, &in);
}
