// The fuzz entry of the free graphics' records.
#include "board/model/tests/graphic_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_item_context.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace graphic_fuzz {

using Items = std::vector<std::unique_ptr<PCBGraphicItem>>;

// Every graphic record of the file, as the board file reader meets them;
// the reader's refusals are left out, other lines passed over.
void ReadAll(const std::string& path, int size, PCBItemContext* ctx, Items* items) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    char first[32] = "";
    int position = 0;
    GetToken(first, sizeof first, at, &position);
    std::unique_ptr<PCBGraphicItem> item(NewGraphicForKeyword(first));
    if (item == nullptr) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    int status = 0;
    at = item->ReadRecord(ctx, &file, at, size, &status);
    if (status == 0) items->push_back(std::move(item));
  }
}

bool EveryOneHasALayer(const Items& items, const PCBLayerTable& table) {
  for (const auto& item : items)
    if (item->layer == nullptr || table.FindById(item->layer->GetId()) != item->layer) return false;
  return true;
}

bool Write(const Items& items, PCBItemContext* ctx, const kstv::testing::TestDir& dir, const std::string& name,
           std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    for (const auto& item : items)
      if (item->WriteRecord(ctx, &out) != 0) return false;
    if (out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace graphic_fuzz

int GraphicFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBLayerTable table(0, 1);
  PCBItemContext ctx;
  ctx.layers = &table;
  graphic_fuzz::Items first;
  graphic_fuzz::ReadAll(t.win("work/in.tza"), 256, &ctx, &first);
  if (!graphic_fuzz::EveryOneHasALayer(first, table)) return 1;
  // An angle an attribute line sets is kept as given until the record is
  // read again, which brings it into its normal form: from the second
  // writing on, the records stay the same.
  std::string one, two, three;
  if (!graphic_fuzz::Write(first, &ctx, t, "work/one.tza", &one)) return 1;
  graphic_fuzz::Items second;
  graphic_fuzz::ReadAll(t.win("work/one.tza"), 4096, &ctx, &second);
  if (second.size() != first.size() || !graphic_fuzz::EveryOneHasALayer(second, table)) return 1;
  if (!graphic_fuzz::Write(second, &ctx, t, "work/two.tza", &two)) return 1;
  graphic_fuzz::Items third;
  graphic_fuzz::ReadAll(t.win("work/two.tza"), 4096, &ctx, &third);
  if (third.size() != first.size()) return 1;
  if (!graphic_fuzz::Write(third, &ctx, t, "work/three.tza", &three)) return 1;
  return two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (GraphicFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
