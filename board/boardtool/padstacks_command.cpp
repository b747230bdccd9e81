// kstv-boardtool padstacks: the "*padStacks" section of a board file, read
// as the board file reader reads it into a new board (whose layers the
// file's layer sections replace) and written to another file as the board
// writes it. A definition the reader refuses is reported and left out; the
// others are written as read.
#include <strings.h>

#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_item_context.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

int RunPadstacks(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];
  CManagedFile in(CPathName(inPath.c_str()), "rb");
  if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);

  PCBLayerTable layers(0, 1);
  PCBItemContext ctx;
  ctx.layers = &layers;
  PCBPadstackTable table;
  char line[kBoardToolLineSize];
  int code = 0;
  int refused = 0;
  char* at = in.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    int status = 0;
    if (strncasecmp(at, "*Layers", 7) == 0) {
      at = layers.ReadSection(&ctx, &in, at, sizeof line, &status);
      if (status != 0) return BoardToolFail(static_cast<unsigned>(status), "(" + inPath + ")");
    } else if (strncasecmp(at, "*padStacks", 10) == 0) {
      // The reader told every fault; what it read stays.
      at = table.ReadSection(&ctx, &in, at, sizeof line, &status);
      if (status != 0) ++refused;
    } else {
      at = in.ReadLine(line, sizeof line, &code);
    }
  }
  if (code != 0) return BoardToolFail(static_cast<unsigned>(code), inPath);

  if (int rc = WriteBoardToolFile(outPath, "pst", [&](CManagedFile* out) { return table.WriteSection(&ctx, out); }))
    return rc;
  return refused != 0 ? 2 : 0;
}
