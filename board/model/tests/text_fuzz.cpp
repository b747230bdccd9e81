// The fuzz entry of the display lines and text records.
#include "board/model/tests/text_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/text_item.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {

bool FirstWordIs(const char* line, const char* word) {
  char first[32] = "";
  int position = 0;
  GetToken(first, sizeof first, line, &position);
  return strcasecmp(first, word) == 0;
}

// Reads the file's layer sections into table and its attributes and texts
// (the ones read without a fault) into items.
void ReadAll(const std::string& path, int size, PCBLayerTable* table, std::vector<std::unique_ptr<PCBItem>>* items) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  PCBItemContext ctx;
  ctx.layers = table;
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    int status = 0;
    if (strncasecmp(at, "*Layers", 7) == 0) {
      at = table->ReadSection(&ctx, &file, at, size, &status);
    } else if (FirstWordIs(at, "@attribute")) {
      auto attr = std::make_unique<PCBAttribute>();
      at = attr->ReadLine(&ctx, &file, at, size, &status);
      if (status == 0) items->push_back(std::move(attr));
    } else if (FirstWordIs(at, "*text")) {
      auto text = std::make_unique<PCBTextItem>();
      at = text->ReadRecord(&ctx, &file, at, size, &status);
      if (status == 0) items->push_back(std::move(text));
    } else {
      at = file.ReadLine(line, size, &code);
    }
  }
}

// The layer sections, then each item's record, each item's own line after
// a separator the reader passes over; 0, or 1 when a write failed.
int WriteAll(const std::string& path, PCBLayerTable* table, const std::vector<std::unique_ptr<PCBItem>>& items) {
  CManagedFile out(CPathName(path.c_str()), "wb");
  PCBItemContext ctx;
  ctx.layers = table;
  if (table->WriteSection(&out) != 0) return 1;
  for (const auto& item : items) {
    if (out.Printf("*part\n") != 0) return 1;
    if (item->WriteRecord(&ctx, &out) != 0) return 1;
  }
  return out.Close() != 0 ? 1 : 0;
}

// Reads in, writes out; the text written.
int Round(kstv::testing::TestDir& t, const std::string& in, const std::string& out, int size, std::string* text) {
  PCBLayerTable table(0, 1);
  std::vector<std::unique_ptr<PCBItem>> items;
  ReadAll(t.win(in), size, &table, &items);
  if (WriteAll(t.win(out), &table, items) != 0) return 1;
  *text = t.read(out);
  return 0;
}

}  // namespace

int TextFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  // Lengths in mils, as a board window would give them.
  BoardSeams seams;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  std::string first, second, third;
  if (Round(t, "work/in.tza", "work/one.tza", 1024, &first) != 0) return 1;
  if (Round(t, "work/one.tza", "work/two.tza", 4096, &second) != 0) return 1;
  if (Round(t, "work/two.tza", "work/three.tza", 4096, &third) != 0) return 1;
  return second == third ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (TextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
