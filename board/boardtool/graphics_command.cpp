// kstv-boardtool graphics: the free graphics of a board file ("*line",
// "*arc", "*oblong", "*rect" with their attribute lines), read as the board
// file reader reads them into a new board (whose layers the file's layer
// sections replace) and written to another file in their order. A record
// the reader refuses is reported and left out; the others are written.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_item_context.h"
#include "board/model/token_reader.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

int RunGraphics(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];
  CManagedFile in(CPathName(inPath.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);

  PCBLayerTable table(0, 1);
  PCBItemContext ctx;
  ctx.layers = &table;
  std::vector<std::unique_ptr<PCBItem>> items;
  char line[kBoardToolLineSize];
  int code = 0;
  int refused = 0;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    int status = 0;
    char first[32] = "";
    int position = 0;
    GetToken(first, sizeof first, at, &position);
    std::unique_ptr<PCBGraphicItem> graphic(NewGraphicForKeyword(first));
    if (strncasecmp(at, "*Layers", 7) == 0) {
      at = table.ReadSection(&ctx, &in, at, sizeof line, &status);
      if (status != 0) return BoardToolFail(static_cast<unsigned>(status), "(" + inPath + ")");
    } else if (graphic != nullptr) {
      at = graphic->ReadRecord(&ctx, &in, at, sizeof line, &status);
      // The reader told the fault; the item is left out.
      if (status == 0)
        items.push_back(std::move(graphic));
      else
        ++refused;
    } else {
      at = in.ReadLine(line, sizeof line, &code);
    }
  }
  if (code != 0) return BoardToolFail(static_cast<unsigned>(code), inPath);

  if (int rc = WriteBoardToolFile(outPath, "grf", [&](CManagedFile* out) {
        int failed = 0;
        for (const auto& item : items)
          if ((failed = item->WriteRecord(&ctx, out)) != 0) break;
        return failed;
      }))
    return rc;
  return refused != 0 ? 2 : 0;
}
