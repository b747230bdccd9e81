// The fuzz entry of the native netlist loader.
#include "board/model/tests/netlist_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/component.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace netlist_fuzz {

// Runs raw bytes through the netlist reader, then compares two generations of the written board.
// Each Board starts with its own empty design, so the second holds only what it reads from the
// first one's file. Write passes the text through a file in the run's test folder.
struct Board {
  Board() {
    // These pointers lead to the object's own members, so a copied Board would still point into
    // the original.
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

// The board written to the file at to: the writing, or false when the
// write failed.
bool Write(Board& board, const kstv::testing::TestDir& dir, const std::string& to, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(to).c_str()), "wb");
    if (board.design.WriteBoardFile(&board.ctx, &out) != 0) return false;
    // Closed by hand so that a failure here counts, and before the file is read back.
    if (out.Close() != 0) return false;
  }
  *text = dir.read(to);
  return true;
}

}  // namespace netlist_fuzz

int NetlistFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Larger inputs pass unread: 65536 bytes still run, 65537 do not.
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.nlf", std::string(reinterpret_cast<const char*>(data), size));
  netlist_fuzz::Board loaded;
  int result = 0;
  {
    CManagedFile in(CPathName(t.win("work/in.nlf").c_str()), "rb");
    result = loaded.design.ReadNetlist(&loaded.ctx, &in);
  }
  // A refused load (1, as for a wrong header) still goes through the checks below.
  if (result != 0 && result != 1 && result != 10284 && result != 10316) return 1;
  PCBLiveWalk walk(loaded.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component != nullptr && component->GetBinding() == nullptr) return 1;
  }
  std::string one, two;
  if (!netlist_fuzz::Write(loaded, t, "work/one.tza", &one)) return 1;
  netlist_fuzz::Board again;
  {
    CManagedFile in(CPathName(t.win("work/one.tza").c_str()), "rb");
    again.design.ReadBoardFile(&again.ctx, &in);
  }
  if (!netlist_fuzz::Write(again, t, "work/two.tza", &two)) return 1;
  // The first writing is the reference, since the input is a netlist, not a board file.
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a crash, not a nonzero return, as a finding.
  if (NetlistFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
