// The page and the rubber-band drag set: the objects' drag records made
// into trackers, and the changed trackers written back as wire geometry.
#include "schematic/view/page_drag_set.h"

#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {

// The handle code (4 to 7, as the block's outline numbers its corners) of
// the corner of bounds that p lies on.
int CornerHandle(CSchRect bounds, const CSchPoint& p) {
  bounds.Normalize();
  if (p.x == bounds.left) return p.y == bounds.top ? 4 : 5;
  return p.y == bounds.top ? 6 : 7;
}

// The tracker for one drag record; the record is deleted.
CTracker* TrackerOf(SchObjectTracker* record, const CSchPoint* corner) {
  CSchObject* object = record->object;
  CTracker* made = nullptr;
  if (record->flags & SchSegmentTracker::kSegmentTracker) {
    auto* s = static_cast<SchSegmentTracker*>(record);
    const char* name = s->label.empty() ? nullptr : s->label.c_str();
    if (dynamic_cast<CNamedConnPoint*>(object))
      made = new CBusTracker(s->start, s->end, object, s->net, name, s->lineWidth);
    else
      made = new CWireTracker(s->start, s->end, object, s->net, name);
    delete s;
    return made;
  }
  if (record->flags & SchPinTracker::kPinTracker) {
    auto* p = static_cast<SchPinTracker*>(record);
    // The pin is as wide as the most signals its junctions carry.
    made = new CPinTracker(p->bounds.TopLeft(), object, p->pin, p->signals);
    // Beside a block's grabbed corner only the pins on its two edges move.
    if (p->selected)
      made->SetStateBits(CTracker::MOVING);
    else
      made->ClearStateBits(CTracker::MOVING);
    delete p;
    return made;
  }
  CSchRect r = record->bounds;
  r.Normalize();
  if (object && object->IsBlock())
    made = new CBlockTracker(r, object, record->corner ? corner : nullptr);
  else if (dynamic_cast<CPartBase*>(object))
    made = new CBodyTracker(r, object);
  else
    made = new CGraphicTracker(r, object);
  delete record;
  return made;
}

// A tracker without owner as the drag end of a new segment.
class CTrackerSegmentEnd : public CDraggedNetEnd {
 public:
  explicit CTrackerSegmentEnd(CTracker* tracker) : m_tracker(tracker) {}
  bool HasSegmentToMake() const override { return true; }
  bool IsNetLine() const override { return true; }
  void ConnectThroughOwner(CSchPage*, CPtrDList*) override {}
  CSchPoint FirstPoint() const override { return m_tracker->P1(); }
  CSchPoint SecondPoint() const override { return m_tracker->P2(); }
  bool BelongsToBus() const override { return m_tracker->IsBus() != 0; }
  const char* LabelText() const override { return m_tracker->GetNetName(); }

 private:
  CTracker* m_tracker;
};

// The edit copy of segment, found in the edit copy of its net.
CConnPoint* SegmentCopy(CSchPage* page, CConnPoint* segment) {
  auto* net = dynamic_cast<CNetObject*>(segment->GetOwnerNet());
  if (!net) return nullptr;
  auto* copy = dynamic_cast<CNetObject*>(net->BeginEdit(page));
  if (!copy) return nullptr;
  if (copy == net) return segment;
  for (CPtrDListNode* n = copy->GetSegments()->GetHead(); n; n = n->next) {
    auto* s = static_cast<CConnPoint*>(n->data);
    if ((segment->GetId() && s->GetId() == segment->GetId()) || s->GetLink() == segment) return s;
  }
  return nullptr;
}

}  // namespace

void FillDragSet(CSchPage* page, CRubberBandDrag* drag, const CSchPoint* corner) {
  if (!page || !drag) return;
  for (CPageObjList* objects :
       {page->GetGraphicList(), page->GetWireList(), page->GetBusList(), page->GetPartList(), page->GetPortList(),
        page->GetTitleBlockList(), page->GetViewpointList(), page->GetMarkerList()}) {
    CObjFilterIter it(objects, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      int mode = 0;
      if (corner && o->IsBlock() && o->GetSelectionState() == 1) {
        CSchRect bounds;
        o->GetBounds(&bounds);
        mode = CornerHandle(bounds, *corner);
      }
      CPtrDList records;
      o->AddToSelection(&records, mode);
      for (CPtrDListNode* n = records.GetHead(); n; n = n->next)
        drag->AddTracker(TrackerOf(static_cast<SchObjectTracker*>(n->data), corner));
    }
  }
}

int ApplyTrackers(CSchPage* page, CPtrDList* changed, CPtrDList* newPieces) {
  if (!page || !changed) return 0;
  int result = 0;
  for (CPtrDListNode* n = changed->GetHead(); n; n = n->next) {
    auto* t = static_cast<CTracker*>(n->data);
    if (auto* owner = dynamic_cast<CConnPoint*>(t->GetOwner())) {
      CConnPoint* copy = SegmentCopy(page, owner);
      if (!copy) continue;
      copy->SetStart(t->P1());
      copy->SetEnd(t->P2());
      if (auto* net = dynamic_cast<CNetObject*>(copy->GetOwnerNet())) net->RecalcBounds();
      if (!t->HasMovingBit()) copy->SetSelectionState(0);
      result = 1;
      continue;
    }
    if (t->GetOwner() || t->IsPoint()) continue;
    if (auto* net = dynamic_cast<CNetObject*>(t->GetGroupNet())) {
      auto* netCopy = dynamic_cast<CNetObject*>(net->BeginEdit(page));
      CConnPoint* segment = netCopy ? netCopy->NewSegment(t->P1()) : nullptr;
      if (!segment) continue;
      segment->SetEnd(t->P2());
      segment->SetId(page->NextObjectId(), page->GetSchematic());
      netCopy->AddSegment(segment);
      page->AddEditCopy(segment);
      page->ContentsChanged();
      if (newPieces) newPieces->AddTail(segment);
      result = 1;
      continue;
    }
    CTrackerSegmentEnd end(t);
    if (page->MakeNetEndSegment(&end, newPieces)) result = 1;
  }
  return result;
}
