// The fuzz entry of the area fill and area void readers.
#include "board/model/tests/area_fill_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace area_fill_fuzz {

// The design and the context hold pointers into this same object, so a Board must stay where it
// was built. The table is declared before the design and is therefore destroyed after it.
struct Board {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBItemContext ctx;
  Board() {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
  }
};

// Every fill and void record of the file; those read without an error are
// kept.
void ReadAll(const std::string& path, int size, Board* board, std::vector<std::unique_ptr<PCBPolygon>>* items) {
  // size is both the buffer's length and the limit given to each read, so the two cannot drift
  // apart.
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    std::unique_ptr<PCBPolygon> item;
    if (FirstWordIs(at, "@areaFill"))
      item = std::make_unique<PCBAreaFill>();
    else if (FirstWordIs(at, "*areaVoid"))
      item = std::make_unique<PCBAreaVoid>();
    if (item == nullptr) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    int status = 0;
    char* next = item->ReadRecord(&board->ctx, &file, at, size, &status);
    if (status == 0) items->push_back(std::move(item));
    // ReadRecord has already fetched the line after the record, also when it failed. Reading
    // another here would skip a record that follows directly.
    at = next;
  }
}

// Writes all items to one file and returns its content in text; false as soon as a record or the
// closing fails. The inner block ends the file's life before it is read back.
bool Write(const std::vector<std::unique_ptr<PCBPolygon>>& items, Board* board, const kstv::testing::TestDir& dir,
           const std::string& name, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    for (const auto& item : items)
      if (item->WriteRecord(&board->ctx, &out) != 0) return false;
    if (out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

bool WalksAnswer(const std::vector<std::unique_ptr<PCBPolygon>>& items, Board* board) {
  for (const auto& item : items) {
    PCBShapeList walk;
    const int answer = item->GetVertices(item->layer, nullptr, &walk, &board->ctx);
    // Besides success, a walk may refuse with -1 or one of two polygon messages; any other code is
    // a finding.
    if (answer != 0 && answer != -1 && answer != BOARD_MSG_POLYGON_TOO_FEW_POINTS &&
        answer != BOARD_MSG_POLYGON_UNCONNECTED)
      return false;
    PCBPoint probe{0.5, 0.5};
    // The answers of these two calls are dropped: they run only so that a crash or a sanitizer
    // report can show.
    item->ContainsPointIn(&board->ctx, &probe);
    item->Area(&board->ctx);
  }
  return true;
}

}  // namespace area_fill_fuzz

int AreaFillFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  area_fill_fuzz::Board first;
  std::vector<std::unique_ptr<PCBPolygon>> items;
  area_fill_fuzz::ReadAll(t.win("work/in.tza"), 256, &first, &items);
  if (!area_fill_fuzz::WalksAnswer(items, &first)) return 1;
  std::string one, two;
  if (!area_fill_fuzz::Write(items, &first, t, "work/one.tza", &one)) return 1;
  // A fresh board, so that the second reading cannot lean on anything the first left behind.
  area_fill_fuzz::Board second;
  std::vector<std::unique_ptr<PCBPolygon>> again;
  area_fill_fuzz::ReadAll(t.win("work/one.tza"), 4096, &second, &again);
  // Every item written must read back without an error, since ReadAll drops those that fail.
  if (again.size() != items.size()) return 1;
  if (!area_fill_fuzz::Write(again, &second, t, "work/two.tza", &two)) return 1;
  // The input itself is not compared, as it may hold skipped lines or other spellings; only the
  // first writing must reproduce itself.
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding when the process dies, so a non-zero answer is turned into an
  // abort.
  if (AreaFillFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
