// The fuzz entry of the netlist pin scans and the footprint made up for a
// missing pin.
#include "board/model/tests/netlist_scan_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer_table.h"
#include "board/model/netlist_loading.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/package_def.h"

namespace netlist_scan_fuzz {

// Writes the input bytes to a temporary netlist and runs the pin scans, then the footprint repair,
// on one open file against a board built in memory. The scans come first because the checked one
// needs SO8 on the board, and the repair replaces that footprint. After each call the file
// position must equal the one noted behind the first line. A broken expectation answers 1.
struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    auto so8 = std::make_unique<PCBFootprint>("SO8");
    const std::int32_t pad = design.PadstackIdByName("P60");
    for (int i = 1; i <= 8; ++i)
      so8->Pins()->AddTail(new PCBPin(0.1 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    PCBFootprint* footprint = design.AdoptFootprint(std::move(so8));
    auto ic = std::make_unique<CPackageDef>("IC", nullptr, nullptr);
    ic->AddPkgType("SO8");
    CPackageDef* package = design.AdoptPackage(std::move(ic));
    auto* binding = new PCBFootprintBinding(package, footprint);
    design.GetComponentSources().bindings.push_back(binding);
    int counter = 0;
    // Both components share one binding, so a repair asked for U1 has to carry U2 along as well;
    // the walk at the end tests both.
    for (const char* refdes : {"U1", "U2"})
      design.AddReadItem(&counter, new PCBComponent(0.0, 0.0, binding, refdes, design.GetLayerTable()->GetTop(), &ctx));
  }
  // Declared first and so destroyed last, since the canvas and the context point to it.
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

// Compares addresses without following the pointer, so the caller can ask before it reads anything
// from the footprint.
bool Listed(PCBDesign& design, PCBFootprint* footprint) {
  for (CPtrDListNode* n = design.GetFootprints().GetHead(); n != nullptr; n = n->next)
    if (n->data == footprint) return true;
  return false;
}

}  // namespace netlist_scan_fuzz

int NetlistScanFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.nlf", std::string(reinterpret_cast<const char*>(data), size));
  netlist_scan_fuzz::Board board;
  CManagedFile in(CPathName(t.win("work/in.nlf").c_str()), "rb");
  char line[64];
  in.ReadLine(line, sizeof line);
  long before = 0;
  if (in.Tell(&before) != 0) return 1;
  auto stayed = [&] {
    long now = -1;
    return in.Tell(&now) == 0 && now == before;
  };
  std::vector<std::string> pins;
  // An empty list is wrong even when no connection line names U1 or U2: the scan then gives the
  // single name minimumPin.
  if (!CollectNetlistPins(&in, {"U1", "U2"}, &pins) || pins.empty() || !stayed()) return 1;
  for (bool check : {false, true}) {
    // Cleared so that pins of the call before cannot hide an empty answer.
    pins.clear();
    std::vector<std::string> refdes;
    if (!board.design.CollectNetlistComponents(&in, "SO8", &pins, &refdes, check) || pins.empty() || !stayed())
      return 1;
  }
  pins.clear();
  if (!board.design.NetlistPinsOfName(&in, "IC", &pins) || pins.empty() || !stayed()) return 1;
  // 10269 comes with a made-up footprint. U1 exists and its SO8 is not made up yet, so 10184 for
  // an unknown component and 10196 for a footprint already made up would both be wrong here.
  const int fixed = board.design.FixPinNumberMismatch(&board.ctx, "U1", &in);
  if (fixed != 10269 || !stayed()) return 1;
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* component = dynamic_cast<PCBComponent*>(item);
    if (component == nullptr) continue;
    if (component->GetFootprint() == nullptr || !netlist_scan_fuzz::Listed(board.design, component->GetFootprint()))
      return 1;
    if (component->GetFootprint()->synthesized == 0) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (NetlistScanFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
