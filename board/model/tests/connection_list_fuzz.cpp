// The fuzz entry of the connection list's "+" line reader.
#include "board/model/tests/connection_list_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/model/connection_list.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/support/test_components.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace connection_list_fuzz {

using PinPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct Board {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBItemContext ctx;
  Board() {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    AddTestComponent(design, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0, 0.1}});
    AddTestComponent(design, "U2", 2, {{"3", 23, 1, 0}, {"1", 21, 1, 0.1}});
    AddTestComponent(design, "U3", 3, {{"2", 32, 2, 0}});
  }
};

bool KnownStatus(int status) {
  return status == 0 || status == BOARD_MSG_CONNECTION_SYNTAX || status == BOARD_MSG_END_OF_LINE ||
         status == BOARD_MSG_NET_SINGLE_PIN || status == BOARD_MSG_NET_PIN_MISSING;
}

PinPairs PairsOf(PCBConnectionList& list) {
  PinPairs out;
  for (PCBConnection* c = list.First(); c != nullptr; c = list.Next()) out.emplace_back(c->pinId1, c->pinId2);
  return out;
}

// Every block of the file, from each line whose first token begins with
// "+"; each block read without an error goes into *kept with its pin pairs
// and, when out is given, is written there after a "*net" line that keeps
// it apart from the next. false when an invariant fails or a write fails.
bool ReadBlocks(const std::string& path, int size, Board* board, std::vector<PinPairs>* kept,
                CManagedFile* out) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  int code = 0;
  char* line = file.ReadLine(buffer.data(), size, &code);
  std::int32_t netId = 100;
  while (line != nullptr) {
    const char* token = line + std::strspn(line, " \t");
    if (*token != '+') {
      line = file.ReadLine(buffer.data(), size, &code);
      continue;
    }
    PCBNet net;
    net.SetName("N");
    net.SetNetId(++netId);
    PCBConnectionList list;
    int status = -1;
    char* next = list.Read(&board->ctx, &board->design, &file, line, size, &net, &status);
    if (!KnownStatus(status)) return false;
    for (PCBConnection* c = list.First(); c != nullptr; c = list.Next()) {
      for (std::int32_t id : {c->pinId1, c->pinId2}) {
        PCBItem* pin = nullptr;
        if (board->design.FindPinById(id, nullptr, &pin) != 0 || pin->GetNetId() != netId) return false;
      }
    }
    if (status == 0) {
      if (list.Count() == 0) return false;
      kept->push_back(PairsOf(list));
      if (out != nullptr) {
        if (out->Printf("*net N\n") != 0) return false;
        for (PCBConnection* c = list.First(); c != nullptr; c = list.Next())
          if (c->WriteRecord(&board->ctx, out) != 0) return false;
      }
    }
    // An error answers the line it stopped at: reading goes on after it.
    if (next != nullptr && status != 0) next = file.ReadLine(buffer.data(), size, &code);
    line = next;
  }
  return true;
}

}  // namespace connection_list_fuzz

int ConnectionListFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace connection_list_fuzz;
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  Board first;
  std::vector<PinPairs> blocks;
  {
    CManagedFile out(CPathName(t.win("work/again.tza").c_str()), "wb");
    if (!ReadBlocks(t.win("work/in.tza"), 256, &first, &blocks, &out)) return 1;
    if (out.Close() != 0) return 1;
  }
  Board second;
  std::vector<PinPairs> again;
  if (!ReadBlocks(t.win("work/again.tza"), 4096, &second, &again, nullptr)) return 1;
  return again == blocks ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ConnectionListFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
