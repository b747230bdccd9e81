// kstv-boardtool dsn-nets: the nets of a board file as the autorouter's
// design file holds them: each net's entry of the network section (with
// the board's autorouter rule set for minimums, via names and net rules),
// then the wiring of their copper, on standard output. The file's packages,
// footprints and components are read first, so that the nets' "+" lines
// find their pins.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_parts.h"
#include "board/model/dsn_net_rules.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"

int RunDsnNets(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  const std::string& inPath = args[0];

  BoardToolBoard board;
  PCBLayerTable& table = board.table;
  PCBDesign& design = board.design;
  PCBItemContext& ctx = board.ctx;
  std::vector<std::unique_ptr<PCBNet>> nets;
  // The readers told each fault on standard error; nothing is printed.
  if (int rc = ReadBoardToolFile(inPath, [&](CManagedFile* in, char** at, int size, int* status) {
        if (ReadBoardToolPart(board, in, at, size, status)) {
          // A package, footprint or component the nets' pins belong to.
        } else if (strncasecmp(*at, "*Layers", 7) == 0) {
          *at = table.ReadSection(&ctx, in, *at, size, status);
        } else if (FirstWordIs(*at, "*netrules")) {
          *at = design.GetNetRules().ReadBoardRecord(&ctx, in, *at, size, status);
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

  PCBDsnNetRules rules(&design);
  bool copper = false;
  for (const auto& net : nets)
    copper = copper || net->Segments()->Count() > 0 || net->Vias()->Count() > 0;
  return PrintBoardToolOutput("dsn", [&](CManagedFile* out) {
    if (int rc = out->Printf("  (network\n")) return rc;
    for (const auto& net : nets)
      if (int rc = net->WriteDsnNet(&ctx, out, &rules)) return rc;
    if (int rc = out->Printf("  )\n")) return rc;
    if (!copper) return 0;
    if (int rc = out->Printf("  (wiring\n")) return rc;
    for (const auto& net : nets)
      if (int rc = net->WriteDsnWiring(&ctx, out)) return rc;
    return out->Printf("  )\n");
  });
}
