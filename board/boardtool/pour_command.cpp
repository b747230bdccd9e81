// kstv-boardtool pour: every fill of a board file poured as the nets'
// connectivity check pours them, and their copper written out: per fill its
// net, layer, mode and island count, per island its run count and whether
// something of the net touches it, then its vertical runs. A solid fill the
// pour left without copper to show (a sweep that lost its way) fails the
// command and nothing is written, since an empty fill would read as one
// with nothing to pour.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/area_fill.h"
#include "board/model/fill_piece.h"
#include "board/model/layer.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "common/managedfile.h"

namespace {

int WriteFillCopper(const char* netName, PCBAreaFill* fill, CManagedFile* out) {
  const PCBFillCopper* copper = fill->Copper();
  const char* layerName = fill->layer != nullptr && fill->layer->GetName() != nullptr ? fill->layer->GetName() : "";
  if (int rc = out->Printf("fill %s %s %s %d\n", netName, layerName, fill->displayMode.Name(),
                           copper != nullptr ? copper->Count() : 0))
    return rc;
  if (copper == nullptr) return 0;
  int island = 0;
  for (CPtrDListNode* at = copper->pieces.GetHead(); at != nullptr; at = at->next) {
    const auto* piece = static_cast<const PCBFillPiece*>(at->data);
    if (int rc = out->Printf("island %d %d %d\n", ++island, piece->CountSegments(), piece->touched != 0 ? 1 : 0))
      return rc;
    for (CPtrDListNode* s = piece->segments.GetHead(); s != nullptr; s = s->next) {
      const PCBFillSegment* run = piece->SegmentAt(s);
      if (int rc = out->Printf("run %.10g %.10g %.10g\n", run->x1, run->y1, run->y2)) return rc;
    }
  }
  return 0;
}

}  // namespace

int RunPour(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, inPath)) return rc;
  PCBItemList nets;
  board.design.CollectNets(&nets);
  // The read poured every fill.
  for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next) {
    auto* net = static_cast<PCBNet*>(n->data);
    if (net->Fills() == nullptr) continue;
    for (CPtrDListNode* f = net->Fills()->Items()->GetHead(); f != nullptr; f = f->next) {
      auto* fill = dynamic_cast<PCBAreaFill*>(static_cast<PCBItem*>(f->data));
      if (fill != nullptr && fill->displayMode.Get() == PCB_FILL_SOLID && fill->NeedsRegeneration() != 0) {
        std::fprintf(stderr, "kstv-boardtool: the pour of a fill of net %s did not complete; nothing written\n",
                     net->GetNameText() != nullptr ? net->GetNameText() : "");
        return 2;
      }
    }
  }
  return WriteBoardToolFile(outPath, "pou", [&](CManagedFile* out) {
    for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next) {
      auto* net = static_cast<PCBNet*>(n->data);
      if (net->Fills() == nullptr) continue;
      const char* name = net->GetNameText() != nullptr ? net->GetNameText() : "";
      for (CPtrDListNode* f = net->Fills()->Items()->GetHead(); f != nullptr; f = f->next)
        if (auto* fill = dynamic_cast<PCBAreaFill*>(static_cast<PCBItem*>(f->data)))
          if (int rc = WriteFillCopper(name, fill, out)) return rc;
    }
    return 0;
  });
}
