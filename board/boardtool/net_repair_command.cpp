// kstv-boardtool net-repair: the "*net" records of a board file (copper
// only: segments and vias) read into a new board (whose layers the file's
// layer sections replace), each net brought into its canonical form as it
// is after an edit and numbered, the repaired nets written to another file
// and the node numbers printed.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_item_context.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

namespace {

// The node lines of a net: "<net> seg <n> <start node> <end node>" per
// segment and "<net> via <n> <node>" per via, in the order written.
std::string NodeLines(PCBNet* net) {
  std::string out;
  const char* name = net->GetNameText() != nullptr ? net->GetNameText() : "";
  char line[256];
  int index = 0;
  for (PCBSegment* s = net->Segments()->First(); s != nullptr; s = net->Segments()->Next()) {
    std::snprintf(line, sizeof line, " seg %d %u %u\n", ++index, s->tags[0], s->tags[1]);
    out += name;
    out += line;
  }
  index = 0;
  for (PCBVia* v = net->Vias()->First(); v != nullptr; v = net->Vias()->Next()) {
    std::snprintf(line, sizeof line, " via %d %d\n", ++index, v->GetNode());
    out += name;
    out += line;
  }
  return out;
}

}  // namespace

int RunNetRepair(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  BoardToolBoard board;
  PCBLayerTable& table = board.table;
  PCBItemContext& ctx = board.ctx;
  std::vector<std::unique_ptr<PCBNet>> nets;
  // The readers told each fault on standard error; nothing is written.
  if (int rc = ReadBoardToolFile(inPath, [&](CManagedFile* in, char** at, int size, int* status) {
        if (strncasecmp(*at, "*Layers", 7) == 0) {
          *at = table.ReadSection(&ctx, in, *at, size, status);
        } else if (FirstWordIs(*at, "*net")) {
          auto net = std::make_unique<PCBNet>();
          *at = net->ReadRecord(&ctx, in, *at, size, status);
          if (*status == 0) nets.push_back(std::move(net));
        } else {
          return false;
        }
        return true;
      }))
    return rc;

  // As after a board is read: the layers numbered in their table's order,
  // which is how spans and "same layer" are told.
  table.ResetHistory();
  std::string nodes;
  for (const auto& net : nets) {
    CPtrDList split;
    net->AddToDesign(&ctx, &split);
    nodes += NodeLines(net.get());
  }

  if (int rc = WriteBoardToolFile(outPath, "net", [&](CManagedFile* out) {
        int failed = 0;
        for (const auto& net : nets)
          if ((failed = net->WriteRecord(&ctx, out)) != 0) break;
        return failed;
      }))
    return rc;
  if (std::fwrite(nodes.data(), 1, nodes.size(), stdout) != nodes.size() || std::fflush(stdout) != 0)
    return BoardToolFail(FILE_ERR_DISK_FULL, "standard output");
  return 0;
}
