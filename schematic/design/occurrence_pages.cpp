// The occurrence records on the design's loaded pages: applying them,
// showing them while the design is an instance of a block, and dropping
// them (with what a page shows). Kept apart from the records themselves so
// that code reading and writing design files does without the page code.
#include <functional>

#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/sheets/page.h"

namespace {

// Takes the records that go off pendingTargets; a record targets also
// holds is deleted only with deleteShared.
void DropPending(CSchematic* d, const std::function<bool(const CTarget*)>& goes, bool deleteShared) {
  CPtrDListCursor cursor{d->pendingTargets.GetHead()};
  while (cursor.node) {
    auto* t = static_cast<CTarget*>(cursor.node->data);
    if (goes(t)) {
      d->pendingTargets.RemoveAt(cursor);
      if (deleteShared || !PtrListHolds(d->targets, t)) delete t;
    } else {
      cursor.node = cursor.node->next;
    }
  }
}

// Deletes the records of targets that go, each marking the design changed;
// then the packaging status record tells that the data went.
void DropFromTargets(CSchematic* d, const std::function<bool(const CTarget*)>& goes) {
  if (d->targets) {
    CPtrDListCursor c{d->targets->GetHead()};
    while (c.node) {
      auto* t = static_cast<CTarget*>(c.node->data);
      if (goes(t)) {
        d->targets->RemoveAt(c);
        PtrListRemove(&d->pendingTargets, t);
        delete t;
        d->SetModified(1);
        d->MarkNeedsSave();
      } else {
        c.node = c.node->next;
      }
    }
  }
  if (CStatusRecord* p = d->Top()->statusRecords.Find('p')) {
    p->Touch(0);
    p->number = kStatusPackagingDropped;
  }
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
  DropPending(
      this, [&](const CTarget* t) { return !PtrListHolds(targets, t) && ((t->flags & mark) || t->deleted); }, true);
  DropFromTargets(this, [&](const CTarget* t) { return !mark || !(t->flags & mark); });
  return 0;
}

int CSchematic::DropSwaps() {
  auto isSwap = [](const CTarget* t) {
    return (t->flags & TARGET_WELL_KNOWN) &&
           (t->index == kAttrPkgRef || t->index == kAttrPkgType || t->index == kAttrGate);
  };
  DropPending(this, isSwap, false);
  DropFromTargets(this, isSwap);
  return 0;
}
