// The fuzz entry of the keep-in and keep-out readers.
#include "board/model/tests/keep_area_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/keep_area.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace keep_area_fuzz {

// Reads keep-area records from the fuzz bytes, queries each item, and checks that writing them
// settles: the first writing is read into a second, fresh Board and written again, and both texts
// must match. The input itself is not compared, since it need not be in the form the writer gives.
// Items are read, queried and written with the context of their own Board.
struct Board {
  // Declared before the design that is given its address, so it is destroyed after it.
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBItemContext ctx;
  Board() {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
  }
};

using Items = std::vector<std::unique_ptr<PCBKeepArea>>;

// Every keep-area record of the file; those read without an error are kept.
void ReadAll(const std::string& path, int size, Board* board, Items* items) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    std::unique_ptr<PCBKeepArea> item(static_cast<PCBKeepArea*>(NewKeepAreaForRecord(at)));
    // A line that opens no keep-area record is skipped singly.
    if (item == nullptr) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    int status = 0;
    char* next = item->ReadRecord(&board->ctx, &file, at, size, &status);
    if (status == 0) items->push_back(std::move(item));
    // ReadRecord has already fetched the line it hands back, so that line is tried as the next
    // record; another ReadLine here would lose it. An item with an error status is dropped, but
    // reading goes on.
    at = next;
  }
}

bool Write(const Items& items, Board* board, const kstv::testing::TestDir& dir, const std::string& name,
           std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    for (const auto& item : items)
      if (item->WriteRecord(&board->ctx, &out) != 0) return false;
    // The file is flushed and closed before its text is read back below.
    if (out.Flush() != 0 || out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

// Walks, rule data and the autorouter keep-out of every item.
bool Answers(const Items& items, Board* board, const kstv::testing::TestDir& dir) {
  CManagedFile dsn(CPathName(dir.win("work/dsn.txt").c_str()), "wb");
  for (const auto& item : items) {
    PCBShapeList walk;
    // A walk may fail on a malformed outline: -1 and the two polygon codes are accepted, any other
    // nonzero answer is a failure.
    const int answer = item->GetVertices(item->layer, nullptr, &walk, &board->ctx);
    if (answer != 0 && answer != -1 && answer != BOARD_MSG_POLYGON_TOO_FEW_POINTS &&
        answer != BOARD_MSG_POLYGON_UNCONNECTED)
      return false;
    if (item->GetExtent(&board->ctx) == nullptr) return false;
    // The pad shapes exist from here until FreePadShapes, around the DSN writing.
    if (item->BuildPadShapes(&board->ctx) != 1) return false;
    item->WriteDsnShape(&board->ctx, &dsn);
    item->FreePadShapes();
  }
  return true;
}

}  // namespace keep_area_fuzz

int KeepAreaFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  // Declared before its items, so they are destroyed while the board still stands.
  keep_area_fuzz::Board first;
  keep_area_fuzz::Items items;
  keep_area_fuzz::ReadAll(t.win("work/in.tza"), 256, &first, &items);
  if (!keep_area_fuzz::Answers(items, &first, t)) return 1;
  std::string one, two;
  if (!keep_area_fuzz::Write(items, &first, t, "work/one.tza", &one)) return 1;
  keep_area_fuzz::Board second;
  keep_area_fuzz::Items again;
  keep_area_fuzz::ReadAll(t.win("work/one.tza"), 4096, &second, &again);
  // A written record that does not read back shows up here, for example three items written and
  // two read.
  if (again.size() != items.size()) return 1;
  if (!keep_area_fuzz::Write(again, &second, t, "work/two.tza", &two)) return 1;
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The abort makes libFuzzer report the input as a crash.
  if (KeepAreaFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
