// The fuzz entry of the component's "*component" reader.
#include "board/model/tests/component_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/package_def.h"

namespace component_fuzz {

// A design with the package RES of the footprints R0805 (two surface pins)
// and AX400 (two through pins).
struct Board {
  // Declared ahead of the design, which is handed its address, so that it is destroyed after the
  // design.
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBItemContext ctx;
  Board() {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    const std::int32_t smd = design.PadstackIdByName("SMD");
    auto r0805 = std::make_unique<PCBFootprint>("R0805");
    r0805->Pins()->AddTail(new PCBPin(-0.04, 0.0, "1", smd, PCB_PIN_SMT_TOP, 0.0));
    r0805->Pins()->AddTail(new PCBPin(0.04, 0.0, "2", smd, PCB_PIN_SMT_TOP, 0.0));
    design.AdoptFootprint(std::move(r0805));
    auto ax400 = std::make_unique<PCBFootprint>("AX400");
    ax400->Pins()->AddTail(new PCBPin(0.0, 0.0, "1", design.PadstackIdByName("P60"), PCB_PIN_THRU, 0.0));
    ax400->Pins()->AddTail(new PCBPin(0.4, 0.0, "2", design.PadstackIdByName("P60"), PCB_PIN_THRU, 0.0));
    design.AdoptFootprint(std::move(ax400));
    auto res = std::make_unique<CPackageDef>("RES", nullptr, nullptr);
    res->AddPkgType("R0805");
    res->AddPkgType("AX400");
    design.AdoptPackage(std::move(res));
  }
};

// Walks the file line by line and builds one component per record head; size is both the line
// buffer's length and the limit passed to each read.
void ReadAll(const std::string& path, int size, Board* board, std::vector<std::unique_ptr<PCBComponent>>* parts) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    // Compares ten characters only, so a longer word beginning with "*component" is taken as a
    // head too.
    if (std::strncmp(at, "*component", 10) != 0) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    auto component = std::make_unique<PCBComponent>();
    int status = 0;
    // The reader hands back the line that ended the record, which may itself be the next head. The
    // loop therefore tests it as it stands; another ReadLine here would skip a record.
    at = component->ReadRecord(&board->ctx, &file, at, size, &status);
    // A record with a nonzero status is dropped with its component, and the walk goes on from the
    // line handed back.
    if (status == 0) parts->push_back(std::move(component));
  }
}

bool Sound(const std::vector<std::unique_ptr<PCBComponent>>& parts) {
  for (const auto& part : parts) {
    if (part->GetBinding() == nullptr) return false;
    PCBFootprint* footprint = part->GetFootprint();
    // A component bound without a footprint must still have a pin list, an empty one.
    const int expected = footprint != nullptr ? footprint->Pins()->GetCount() : 0;
    if (part->Pins() == nullptr || part->Pins()->Count() != expected) return false;
  }
  return true;
}

bool Write(const std::vector<std::unique_ptr<PCBComponent>>& parts, Board* board, const kstv::testing::TestDir& dir,
           const std::string& name, std::string* text) {
  {
    // The inner block ends the file's life before the text is read back, and Close is checked
    // first so that a failed close is not taken for a short writing.
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    for (const auto& part : parts)
      if (part->WriteRecord(&board->ctx, &out) != 0) return false;
    if (out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace component_fuzz

int ComponentFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Larger inputs count as passed without being read.
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  // Each board is declared before its components, so they are destroyed while its design still
  // exists.
  component_fuzz::Board first;
  std::vector<std::unique_ptr<PCBComponent>> parts;
  component_fuzz::ReadAll(t.win("work/in.tza"), 256, &first, &parts);
  if (!component_fuzz::Sound(parts)) return 1;
  std::string one, two;
  if (!component_fuzz::Write(parts, &first, t, "work/one.tza", &one)) return 1;
  // A second board keeps anything the first reading added to its design from helping the
  // rereading.
  component_fuzz::Board second;
  std::vector<std::unique_ptr<PCBComponent>> again;
  // Written lines get a buffer of 4096 bytes, against 256 for the input's.
  component_fuzz::ReadAll(t.win("work/one.tza"), 4096, &second, &again);
  if (again.size() != parts.size() || !component_fuzz::Sound(again)) return 1;
  if (!component_fuzz::Write(again, &second, t, "work/two.tza", &two)) return 1;
  // The writings are compared with each other, not with the input, because reading normalises: an
  // angle of 450 is written as 90, and 90 must then stay 90.
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a failing input when the process dies, so a nonzero answer becomes an abort.
  if (ComponentFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
