// The fuzz entry of the route file reader.
#include "board/autorouter/tests/route_file_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "board/autorouter/route_file.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace route_file_fuzz {

// A canvas that draws nothing and says nothing.
class QuietCanvas : public PCBCanvas {
 public:
  int DrawItem(PCBItem*) override { return 1; }
  int EraseItem(PCBItem*) override { return 1; }
};

// The table is declared before the design that is given its address, so it is destroyed after the
// design and the canvas.
struct Board {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  QuietCanvas canvas;
  Board() {
    design.SetLayerTable(&table);
    canvas.design = &design;
    for (const char* name : {"GND", "SIG"}) {
      auto* net = new PCBNet;
      net->SetName(name);
      design.AddToHistory(net);
    }
  }
};

bool Finite(double value) { return std::isfinite(value); }

}  // namespace route_file_fuzz

int RouteFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Longer inputs pass unread; one of exactly 65536 bytes is still read.
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  // The explicit size keeps zero bytes inside the input from ending the text early.
  t.write("work/in.rte", std::string(reinterpret_cast<const char*>(data), size));
  route_file_fuzz::Board board;
  // Taken after the constructor has added the two nets, so the check below measures the read
  // alone.
  const int level = board.design.GetEditLevel();
  CManagedFile file(CPathName(t.win("work/in.rte").c_str()), "rb");
  RouteFileReader reader(&board.design, &board.canvas, 1000);
  // The start value is none of the three accepted results, so a read that stores no error fails
  // below.
  int error = -1;
  if (reader.Read(&file, &error) != 0) return 1;
  if (error != 0 && error != BOARD_MSG_ROUTE_END_OF_LINE && error != BOARD_MSG_ROUTE_SYNTAX) return 1;
  if (board.design.GetEditLevel() != level + 1) return 1;
  for (PCBNet* net : reader.NewNets()) {
    // One infinite or NaN term makes the whole sum non-finite, so a single test covers all five
    // numbers.
    for (PCBSegment* s = net->Segments()->First(); s != nullptr; s = net->Segments()->Next())
      if (!route_file_fuzz::Finite(s->x1 + s->y1 + s->x2 + s->y2 + s->width) || s->layer == nullptr) return 1;
    for (PCBVia* v = net->Vias()->First(); v != nullptr; v = net->Vias()->Next())
      if (!route_file_fuzz::Finite(v->GetX() + v->GetY())) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
// A failed check has to end the process, since libFuzzer does not take a returned 1 for a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (RouteFileFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
