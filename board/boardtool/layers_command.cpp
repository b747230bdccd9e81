// kstv-boardtool layers: the layer sections of a new board, or of a board
// file read into a new board's table, on standard output.
#include <strings.h>

#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/layer_table.h"
#include "common/managedfile.h"

namespace {

// Every "*Layers" section of the file into the table: 0, or the first
// status a section gave (its reports are already on standard error).
int ReadBoard(const std::string& path, PCBLayerTable* table) {
  return ReadBoardToolFile(path, [&](CManagedFile* file, char** at, int size, int* status) {
    // A line that starts no section is passed over.
    if (strncasecmp(*at, "*Layers", 7) != 0) return false;
    *at = table->ReadSection(nullptr, file, *at, size, status);
    return true;
  });
}

}  // namespace

int RunLayers(const BoardToolArgs& args) {
  if (args.size() > 1) return -1;
  PCBLayerTable table(0, 1);
  if (args.size() == 1) {
    if (int code = ReadBoard(args[0], &table)) return code;
  }
  return PrintBoardToolOutput("lay", [&](CManagedFile* out) { return table.WriteSection(out); });
}
