// The occurrence records on the design's loaded pages: applying them,
// showing them while the design is an instance of a block, and dropping
// them (with what a page shows). Kept apart from the records themselves so
// that code reading and writing design files does without the page code.
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/sheets/page.h"

namespace {

void MarkChanged(CSchematic* design) {
  design->SetModified(1);
  design->MarkNeedsSave();
}

}  // namespace

int CSchematic::ApplyTargets(CSchPage* page) {
  if (!page) return 0;
  page->ApplyTargetRecords(targets);
  page->ApplyTargetRecords(&pendingTargets);
  return 0;
}

int CSchematic::SetInstanceView(int on) {
  if (on == instanceView) return pageIndex.GetCount();
  int result = 0;
  for (CPtrDListNode* n = pageIndex.GetHead(); n; n = n->next) {
    CSchPage* page = static_cast<CPageLoc*>(n->data)->page;
    if (!page) continue;
    result = on ? ApplyTargets(page) : page->RemoveOccurrenceValues();
  }
  instanceView = on;
  return result;
}

int CSchematic::DropTargets(int which, CSchPage* page) {
  if (which == 0) return 0;
  if (page) page->RemoveOccurrenceValues();
  const std::uint32_t mark = which == 1 ? static_cast<std::uint32_t>(TARGET_DROP_MARK) : 0u;
  CPtrDListCursor cursor{pendingTargets.GetHead()};
  while (cursor.node) {
    auto* t = static_cast<CTarget*>(cursor.node->data);
    if (!PtrListHolds(targets, t) && ((t->flags & mark) || t->deleted)) {
      pendingTargets.RemoveAt(cursor);
      delete t;
    } else {
      cursor.node = cursor.node->next;
    }
  }
  if (targets) {
    CPtrDListCursor c{targets->GetHead()};
    while (c.node) {
      auto* t = static_cast<CTarget*>(c.node->data);
      if (!mark || !(t->flags & mark)) {
        targets->RemoveAt(c);
        PtrListRemove(&pendingTargets, t);
        delete t;
        MarkChanged(this);
      } else {
        c.node = c.node->next;
      }
    }
  }
  if (CStatusRecord* p = Top()->statusRecords.Find('p')) {
    p->Touch(0);
    p->number = kStatusPackagingDropped;
  }
  return 0;
}

