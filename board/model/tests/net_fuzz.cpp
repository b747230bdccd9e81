// The fuzz entry of the net's "*net" reader.
#include "board/model/tests/net_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/support/test_components.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace net_fuzz {

// A design of three components with pins, and a context over it.
struct Board {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBItemContext ctx;
  // Each pin id is the component's number followed by the pin's name, so pin 3 of U2 is 23. A
  // connection in the input has to name one of these five ids to resolve.
  Board() {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    AddTestComponent(design, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0, 0.1}});
    AddTestComponent(design, "U2", 2, {{"3", 23, 1, 0}, {"1", 21, 1, 0.1}});
    AddTestComponent(design, "U3", 3, {{"2", 32, 2, 0}});
  }
};

// Every "*net" record of the file; the nets read without an error that
// hold a member are kept (one without any writes a record that reads back
// as a net without data).
void ReadAll(const std::string& path, int size, Board* board, std::vector<std::unique_ptr<PCBNet>>* nets) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    if (std::strncmp(at, "*net", 4) != 0) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    auto net = std::make_unique<PCBNet>();
    int status = 0;
    char* next = net->ReadRecord(&board->ctx, &file, at, size, &status);
    // Fills are not counted, so a net holding nothing but fills is dropped like an empty one.
    const bool holds = net->Connections()->Count() + net->Segments()->Count() + net->Vias()->Count() > 0;
    if (status == 0 && holds) nets->push_back(std::move(net));
    // A reader that fails on the line it was given would get the same line again without end, so
    // another is read here. With status 0 an equal pointer is kept, since the reused buffer may
    // already hold the next line.
    if (next == at && status != 0) next = file.ReadLine(line, size, &code);
    at = next;
  }
}

// FindPinById answers 0 when the pin is found. An empty list of nets passes.
bool EveryEndResolves(const std::vector<std::unique_ptr<PCBNet>>& nets, Board* board) {
  for (const auto& net : nets)
    for (PCBConnection* c = net->Connections()->First(); c != nullptr; c = net->Connections()->Next())
      if (board->design.FindPinById(c->pinId1, nullptr, nullptr) != 0 ||
          board->design.FindPinById(c->pinId2, nullptr, nullptr) != 0)
        return false;
  return true;
}

// The text is set only after each record and the Close succeed; on failure it keeps its old value.
bool Write(const std::vector<std::unique_ptr<PCBNet>>& nets, Board* board, const kstv::testing::TestDir& dir,
           const std::string& name, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    for (const auto& net : nets)
      if (net->WriteRecord(&board->ctx, &out) != 0) return false;
    if (out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace net_fuzz

// Returns 0 when the input passes, which includes input over 65536 bytes that is not tried, and 1
// when a check fails.
int NetFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  net_fuzz::Board first;
  std::vector<std::unique_ptr<PCBNet>> nets;
  net_fuzz::ReadAll(t.win("work/in.tza"), 256, &first, &nets);
  if (!net_fuzz::EveryEndResolves(nets, &first)) return 1;
  std::string one, two;
  if (!net_fuzz::Write(nets, &first, t, "work/one.tza", &one)) return 1;
  // A fresh board keeps anything the first reading left in its design from helping the second.
  net_fuzz::Board second;
  std::vector<std::unique_ptr<PCBNet>> again;
  net_fuzz::ReadAll(t.win("work/one.tza"), 4096, &second, &again);
  if (again.size() != nets.size()) return 1;
  if (!net_fuzz::Write(again, &second, t, "work/two.tza", &two)) return 1;
  // The two written texts are compared with each other and not with the input, which may be
  // malformed or laid out differently from what the writer produces.
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding when the process dies, not from a return value of 1, so a failed
  // check has to abort.
  if (NetFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
