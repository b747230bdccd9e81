// kstv-boardtool attrs: the attribute lines (with their display lines) and
// the text records of a board file, read as the board file reader reads
// them into a new board (whose layers the file's layer sections replace)
// and written to another file in their order.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/text_item.h"
#include "common/managedfile.h"

int RunAttrs(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  PCBLayerTable table(0, 1);
  PCBItemContext ctx;
  ctx.layers = &table;
  std::vector<std::unique_ptr<PCBItem>> items;
  // The readers told each fault on standard error; nothing is written.
  if (int rc = ReadBoardToolFile(inPath, [&](CManagedFile* in, char** at, int size, int* status) {
        if (strncasecmp(*at, "*Layers", 7) == 0) {
          *at = table.ReadSection(&ctx, in, *at, size, status);
        } else if (FirstWordIs(*at, "@attribute")) {
          auto attr = std::make_unique<PCBAttribute>();
          *at = attr->ReadLine(&ctx, in, *at, size, status);
          if (*status == 0) items.push_back(std::move(attr));
        } else if (FirstWordIs(*at, "*text")) {
          auto text = std::make_unique<PCBTextItem>();
          *at = text->ReadRecord(&ctx, in, *at, size, status);
          if (*status == 0) items.push_back(std::move(text));
        } else {
          return false;
        }
        return true;
      }))
    return rc;

  return WriteBoardToolFile(outPath, "atr", [&](CManagedFile* out) {
    int failed = 0;
    for (const auto& item : items)
      if ((failed = item->WriteRecord(&ctx, out)) != 0) break;
    return failed;
  });
}
