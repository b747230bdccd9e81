// kstv-boardtool dsn-parts: the placement section of the autorouter's
// design file for the components of a board file, on standard output,
// followed by the images made for components whose pins carry padstacks of
// their own (the library section takes those beside the footprints').
#include <memory>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/pcb_design.h"
#include "common/managedfile.h"

int RunDsnParts(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  const std::string& inPath = args[0];

  BoardToolBoard board;
  // A board that read with a fault gives no placement, which would leave
  // its part out.
  if (int rc = ReadBoardToolBoard(&board, inPath)) return rc;

  std::vector<PCBComponent*> components;
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (auto* component = dynamic_cast<PCBComponent*>(item)) components.push_back(component);

  return PrintBoardToolOutput("dsn", [&](CManagedFile* out) {
    std::vector<std::unique_ptr<PCBFootprint>> images;
    if (int rc = out->Printf("  (placement\n")) return rc;
    for (PCBComponent* component : components)
      if (int rc = component->WriteDsnPlacement(&board.ctx, out, &images)) return rc;
    if (int rc = out->Printf("  )\n")) return rc;
    for (const auto& image : images)
      if (int rc = image->WriteDsnImage(&board.ctx, out)) return rc;
    return 0;
  });
}
