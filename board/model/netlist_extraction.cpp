// The board's own netlist: what the compare command reads back beside the
// schematic's layout netlist, so both sides speak the same format.
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_query.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/timestamp.h"
#include "platform/kernel/clock.h"

namespace {

// Every item of list writes with write until the first one that fails:
// that failure, or 0.
template <typename Write>
int WriteEach(PCBItemList& list, Write write) {
  for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next)
    if (const int result = write(static_cast<PCBItem*>(node->data))) return result;
  return 0;
}

}  // namespace

int PCBDesign::ExtractNetlist(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return FILE_ERR_WRITE_MODE;
  // Items write their connections through the design's pin look-ups, so
  // the context must name this design.
  PCBItemContext own;
  if (ctx == nullptr) ctx = &own;
  if (ctx->design == nullptr) {
    own = *ctx;
    own.design = this;
    ctx = &own;
  }

  // The asctime form ends with the line feed that ends the line.
  char when[64];
  FormatTimeText(KernelTime(), when, sizeof when);
  if (const int result =
          file->Printf("*Trazelon netlist extracted from  -- %s --  by Kestrava Trazelon on %s", m_path.c_str(), when))
    return result;

  PCBItemQuery query;
  FillExportLists(&query);
  if (const int result = WriteEach(query.List(PCBItemQuery::kFirstScratch),
                                   [&](PCBItem* component) { return component->WriteRecord(ctx, file); }))
    return result;
  if (const int result = WriteEach(query.List(PCBItemQuery::kMatches), [&](PCBItem* item) {
        PCBNet* net = item->GetNet();
        return net != nullptr ? net->WriteNetlistRecord(ctx, file) : 0;
      }))
    return result;
  return file->Printf("*end\n");
}
