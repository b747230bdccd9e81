// kstv-boardtool fp-image: the image record a library's footprint gives in
// the autorouter's design file.
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_footprint.h"
#include "board/model/footprint.h"
#include "common/managedfile.h"

int RunFpImage(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  BoardToolFootprint source;
  if (int rc = source.Load(args[0], args[1])) return rc;
  return PrintBoardToolOutput("img", [&](CManagedFile* out) { return source.footprint->WriteDsnImage(&source.view, out); });
}
