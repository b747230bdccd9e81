// What lies under the cursor: the page walks its lists in a fixed order and
// lets each object answer for itself; this file fixes the orders, the
// tolerances (from the GRIDSIZE setting) and the tie-breaks. Also the
// rectangle and whole-page selections, the drawing's extent and the title
// block.
//
// The searches by position ask the page's grid of object boxes for the
// objects that may answer (page_hit_index.*) and visit those in the order
// of the plain walk, so that every answer and every tie is the walk's.
#include <algorithm>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_hit_index.h"

namespace {

// Also the limit of what such a search accepts, whatever its tolerance: a connection at distance
// 99 can win, one at 100 merely equals the start and leaves the result 0 with no object.
constexpr int kNoConnectionNearer = 100;  // HitTestConnection's starting best distance

// The live segments of a net (discarded ones are skipped by all net code).
template <typename Visit>
void ForEachSegment(CSchObject* object, Visit visit) {
  // Objects of other classes are passed over, so a caller need not sort them out. The visitor must
  // not unlink the segment it is given, because the loop reads the node's next pointer afterwards.
  auto* net = dynamic_cast<CNetObject*>(object);
  if (!net) return;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    auto* s = static_cast<CConnPoint*>(n->data);
    if (!(s->GetFlags() & SCHOBJ_RETIRED)) visit(s);
  }
}

template <typename Visit>
void ForEachShown(CPageObjList* list, Visit visit) {
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) visit(o);
}

// A search area in page units (64 bits: a point grown by a tolerance may
// leave the int range).
struct Area {
  long long left, top, right, bottom;
};

Area AroundPoint(const CSchPoint& p, int tolerance) {
  // A negative tolerance counts as 0. The 64-bit t also carries the sums below into 64 bits:
  // 2147483647 plus 5 stays 2147483652 and does not overflow.
  const long long t = tolerance > 0 ? tolerance : 0;
  return {p.x - t, p.y - t, p.x + t, p.y + t};
}

// Visits (list, object) for the visible objects of lists that may answer
// within area, list by list in the order given and in list order within
// each: the grid's candidates when index is given, else every visible
// object.
template <typename Lists, typename Visit>
void ForEachNear(CPageHitIndex* index, const Lists& lists, const Area& area, Visit visit) {
  if (!index) {
    for (CPageObjList* list : lists) ForEachShown(list, [&](CSchObject* o) { visit(list, o); });
    return;
  }
  // Lists asked in the index's own order take one pass over the answer.
  unsigned ranks = 0;
  bool ascending = true;
  int last = -1;
  for (CPageObjList* list : lists) {
    const int rank = index->RankOf(list);
    // One list unknown to the index sends the whole search to the plain walk. This happens before
    // the index is marked busy, so nothing has to be undone.
    if (rank < 0) return ForEachNear(nullptr, lists, area, visit);
    // A list named twice clears the flag as well, and the loop per list then visits it twice, as
    // the plain walk would.
    if (rank <= last) ascending = false;
    last = rank;
    // One bit per rank asked for: wires and buses, ranks 1 and 2, give 6.
    ranks |= 1u << rank;
  }
  // Clears the busy mark on every way out, including an exception thrown by a visitor.
  struct Lease {
    CPageHitIndex* index;
    ~Lease() { index->SetBusy(false); }
  } lease{index};
  index->SetBusy(true);
  // A reference to the index's own vector, so no visitor may call Near on this index. A search
  // that goes through UsableHitIndex meanwhile gets null and walks the lists.
  const std::vector<CPageHitIndex::Entry>& near = index->Near(area.left, area.top, area.right, area.bottom);
  auto offer = [&](const CPageHitIndex::Entry& e) {
    CPageObjList* list = index->ListAt(e.rank);
    // The index holds hidden objects too, so visibility is asked at the time of the visit.
    if (list->IsVisible(e.object, true)) visit(list, e.object);
  };
  // SelectInRect asks for ranks 0, 3, 4, 5, 6, 7 and needs one pass. HitTestConnection can ask for
  // markers before viewpoints, 7 before 6, and then takes one pass per list to keep that order.
  if (ascending) {
    for (const CPageHitIndex::Entry& e : near)
      if (ranks & (1u << e.rank)) offer(e);
    return;
  }
  for (CPageObjList* list : lists) {
    const int rank = index->RankOf(list);
    for (const CPageHitIndex::Entry& e : near)
      if (e.rank == rank) offer(e);
  }
}

// Word 0 is not carried over and the record's object is not set here.
SchHitRecord RecordFromWords(const int hit[7]) {
  SchHitRecord r;
  r.priority = hit[1];
  r.reserved = hit[2];
  r.boundsDistance = hit[3];
  r.centreDistance = hit[4];
  r.hitDistance = hit[5];
  r.spare = hit[6];
  return r;
}

// An object without a symbol is neither, so the callers treat it as ordinary content.
bool IsTitleOrBorder(CSchObject* o) {
  CSymbol* symbol = o->GetSymbol();
  return symbol && (symbol->GetType() == 'k' || symbol->GetType() == 'b');
}

void SelectInto(CSchObject* o, CPtrDList* selection) {
  // The state is set even when the list already holds the object; only the second entry is
  // avoided.
  o->SetSelectionState(1);
  if (!PtrListHolds(selection, o)) selection->AddTail(o);
}

}  // namespace

int CSchPage::ObjectTolerance() { return g_gridSize.m_value / 2; }

int CSchPage::NetTolerance() {
  // Nets are caught more tightly than other objects: a grid size of 10 gives 2 here against an
  // object tolerance of 5, and 16 gives 4, cut to 3.
  const int quarter = g_gridSize.m_value / 4;
  return quarter > 3 ? 3 : quarter;
}

CSchObject* CSchPage::HitTest(const CSchPoint& point, SchHitRecord* record) {
  SchHitRecord best;
  CSchObject* found = nullptr;
  const int objectTolerance = ObjectTolerance(), netTolerance = NetTolerance();
  CPageObjList* const order[] = {&m_graphics, &m_wires,       &m_buses,      &m_parts,
                                 &m_ports,    &m_titleBlocks, &m_viewpoints, &m_markers};
  // The area is grown by the larger tolerance so that it holds the candidates for both; the
  // visitor then asks each object with the tolerance of its own list.
  ForEachNear(UsableHitIndex(), order, AroundPoint(point, std::max(objectTolerance, netTolerance)),
              [&](CPageObjList* list, CSchObject* o) {
                const int tolerance = list == &m_wires || list == &m_buses ? netTolerance : objectTolerance;
                int distance = 0;
                CSchObject* hit = o->HitTest(&point, tolerance, &distance, nullptr);
                if (!hit) return;
                SchHitRecord candidate;
                candidate.object = hit;
                // The object that answers may be another than the one asked, and it is the
                // answering one that fills and compares the record.
                hit->MakeHitRecord(&candidate, &point);
                // The first hit is taken; a later one only when it orders
                // strictly before the best (a tie keeps the earlier).
                if (!found || hit->CompareHitRecords(&candidate, &best) < 0) {
                  best = candidate;
                  found = hit;
                }
              });
  // Written even when nothing was hit, so the caller must judge by the return value and not by the
  // record.
  if (record) *record = best;
  return found;
}

CAttribute* CSchPage::HitTestAttribute(const CSchPoint& point, CSchObject** object, CSchObject** owner, int hit[7],
                                       int among) {
  CAttribute* best = nullptr;
  int bestHit[7] = {0, 0, 0, SchHitRecord::kFar, SchHitRecord::kFar, SchHitRecord::kFar, SchHitRecord::kFar};
  // The boxes of the index are measured from segments, bounds and pins, not from attribute
  // positions, so the lists are walked in full here. Graphics are not asked.
  for (CPageObjList* list : {&m_wires, &m_buses, &m_parts, &m_ports, &m_titleBlocks, &m_viewpoints, &m_markers}) {
    const bool net = list == &m_wires || list == &m_buses;
    // Either filter value leaves out one side, nets or all the rest; with another value every list
    // named above is asked.
    if ((among == kLabelsOfNets && !net) || (among == kTextsOfAllButNets && net)) continue;
    ForEachShown(list, [&](CSchObject* o) {
      // Fresh words for each object, so that nothing an earlier one wrote can enter the
      // comparison.
      int words[7] = {0, 0, 0, SchHitRecord::kFar, SchHitRecord::kFar, SchHitRecord::kFar, SchHitRecord::kFar};
      CSchObject* holder = nullptr;
      CAttribute* a = o->FindAttributeAt(&point, &holder, 0, words);
      if (!a) return;
      const SchHitRecord candidate = RecordFromWords(words);
      const SchHitRecord current = RecordFromWords(bestHit);
      // A tie keeps the earlier attribute, as in HitTest.
      if (best && o->CompareHitRecords(&candidate, &current) >= 0) return;
      best = a;
      for (int i = 0; i < 7; ++i) bestHit[i] = words[i];
      // The outputs are written at each improvement, so the last write belongs to the best.
      // Without a hit, object, owner and hit keep what the caller had in them.
      if (object) *object = o;
      if (owner) *owner = holder ? holder : o;
    });
  }
  if (best && hit)
    for (int i = 0; i < 7; ++i) hit[i] = bestHit[i];
  return best;
}

// The first visible part with a pin in reach wins, in list order; later parts are not compared for
// a nearer pin. The hits list therefore gains at most one record, allocated here and left to the
// list's user to free.
CSchObject* CSchPage::FindPartPinAt(const CSchPoint& point, int tolerance, void** pin, CPtrDList* hits) {
  CObjFilterIter it(&m_parts, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    CSchObject* owner = nullptr;
    void* found = nullptr;
    if (!o->FindPinAt(&point, tolerance, &owner, &found, 0, nullptr, nullptr)) continue;
    if (pin) *pin = found;
    if (hits) {
      auto* record = new SchHitRecord;
      record->object = o;
      o->MakeHitRecord(record, &point);
      hits->AddTail(record);
    }
    // The owner reported by the search goes first; the part itself stands in when none was given.
    return owner ? owner : o;
  }
  return nullptr;
}

// Returns 1 when a single connection is nearest, and 0 both for none and for a tie. After a tie
// object and pin still name the earlier of the two, so a null object is what tells the cases
// apart.
int CSchPage::HitTestConnection(const CSchPoint& point, int tolerance, int kinds, CSchObject** object, int* pin,
                                CPtrDList* hits) {
  int bestDistance = kNoConnectionNearer;
  int result = 0;
  CSchObject* bestObject = nullptr;
  int bestPin = 0;
  auto consider = [&](CSchObject* o, int index, int distance) {
    // Every connection in reach is recorded, not only the winner, with the pin index in priority
    // (0 for a segment). The records are allocated here and not freed here.
    if (hits) {
      auto* record = new SchHitRecord;
      record->object = o;
      record->priority = index;
      record->boundsDistance = distance;
      hits->AddTail(record);
    }
    // A tie is forgotten once something nearer turns up: distances 4, 4, 2 take the result through
    // 1, 0, 1.
    if (distance < bestDistance) {
      bestDistance = distance;
      bestObject = o;
      bestPin = index;
      result = 1;
    } else if (distance == bestDistance) {
      result = 0;  // ambiguous: the earlier best stays
    }
  };
  auto pinsOf = [&](CSchObject* o) {
    auto* part = dynamic_cast<CPartBase*>(o);
    if (!part || (o->GetFlags() & SCHOBJ_RETIRED) || !part->GetSymbol()) return;
    for (int i = 0; i < part->GetPinCount(); ++i) {
      CSymbolPin* symbolPin = part->GetSymbol()->GetPin(i);
      // Only a pin known to be hidden is skipped; one for which the symbol returns null is still
      // measured by its position.
      if (symbolPin && symbolPin->IsHidden()) continue;
      CSchPoint at;
      if (part->GetPinPositionByIndex(i, &at) != 0) continue;
      const int distance = point.DistanceTo(&at);
      if (distance <= tolerance) consider(o, i, distance);
    }
  };
  auto segmentsOf = [&](CSchObject* o) {
    ForEachSegment(o, [&](CConnPoint* s) {
      const int distance = s->Distance(point, nullptr, tolerance);
      // A negative distance means no hit. The segment is what gets reported, not its net.
      if (distance >= 0 && distance <= tolerance) consider(s, 0, distance);
    });
  };
  // The order of the lists decides which connection stays when two are equally near, so parts come
  // before markers and nets come last.
  std::vector<CPageObjList*> order;
  if (kinds & kPartPins) order.insert(order.end(), {&m_parts, &m_ports});
  if (kinds & kMarkerPins) order.insert(order.end(), {&m_markers, &m_viewpoints});
  if (kinds & kNetEnds) order.push_back(&m_wires);
  if (kinds & kBusSegments) order.push_back(&m_buses);
  // A negative tolerance takes nothing; the plain walk shows it.
  ForEachNear(tolerance >= 0 ? UsableHitIndex() : nullptr, order, AroundPoint(point, tolerance),
              [&](CPageObjList* list, CSchObject* o) {
                if (list == &m_wires || list == &m_buses)
                  segmentsOf(o);
                else
                  pinsOf(o);
              });
  if (object) *object = bestObject;
  if (pin) *pin = bestPin;
  return result;
}

// The index comes from the caller and may be null, which gives the plain walk. The tolerance is 0:
// a pin or segment must be at the point itself.
std::vector<CSchObject*> CSchPage::ObjectsMeetingAt(const CSchPoint& at, CPageHitIndex* index) {
  std::vector<CSchObject*> out;
  CPageObjList* const order[] = {&m_parts, &m_ports, &m_viewpoints, &m_markers, &m_wires, &m_buses};
  ForEachNear(index, order, AroundPoint(at, 0), [&](CPageObjList*, CSchObject* o) {
    if (o->GetFlags() & SCHOBJ_RETIRED) return;
    int pin = -1;
    if (auto* part = dynamic_cast<CPartBase*>(o)) {
      if (part->FindPinAt(at, &pin) && pin >= 0) out.push_back(o);
    } else if (auto* net = dynamic_cast<CNetObject*>(o)) {
      // The net's box is tested first and spares the segment search for a net that cannot reach
      // the point.
      if (CBox::Contains(net->GetBoundingBox(), at) && net->FindSegmentThrough(at)) out.push_back(o);
    }
  });
  return out;
}

CSchObject* CSchPage::FindNetNear(const CSchPoint& point, CSchPoint* snapped) {
  const int limit = g_gridSize.m_value / 2;
  CConnPoint* best = nullptr;
  // One above the limit, so that the strict comparison still accepts the limit itself: a grid size
  // of 10 gives limit 5 and start 6, and distance 5 is taken. Among equals the first segment found
  // stays.
  int bestDistance = limit + 1;
  CPageObjList* const order[] = {&m_wires, &m_buses};
  ForEachNear(limit >= 0 ? UsableHitIndex() : nullptr, order, AroundPoint(point, limit),
              [&](CPageObjList*, CSchObject* o) {
                ForEachSegment(o, [&](CConnPoint* s) {
                  CSchPoint nearest;
                  const int distance = s->Distance(point, &nearest, limit);
                  if (distance < 0 || distance >= bestDistance) return;
                  bestDistance = distance;
                  best = s;
                  // Left untouched when no segment is in reach, so it may be read only if the
                  // return value is not null.
                  if (snapped) *snapped = nearest;
                });
              });
  return best;
}

int CSchPage::SelectInRect(const CSchRect& rect, CPtrDList* selection) {
  if (!selection) return 0;
  CPageObjList* const order[] = {&m_graphics, &m_parts, &m_ports, &m_titleBlocks, &m_viewpoints, &m_markers};
  ForEachNear(UsableHitIndex(), order, Area{rect.left, rect.top, rect.right, rect.bottom},
              [&](CPageObjList*, CSchObject* o) {
                // The index offers whatever meets the rectangle; IsInside has the final say.
                // Entries already in the selection stay.
                if (o->IsInside(&rect, 0)) SelectInto(o, selection);
              });
  // A net marks the segments that lie wholly inside (edit state 1). Every
  // net is asked, since a segment already in edit state 1 joins the list
  // wherever it lies.
  for (CPageObjList* list : {&m_wires, &m_buses}) {
    ForEachShown(list, [&](CSchObject* o) {
      // Called for the states it sets on the segments; its result is not needed, as the loop below
      // reads those states.
      o->IsInside(&rect, 0);
      ForEachSegment(o, [&](CConnPoint* s) {
        if (s->GetSelectionState() == 1 && !PtrListHolds(selection, s)) selection->AddTail(s);
      });
    });
  }
  return 0;
}

int CSchPage::SelectAll(CPtrDList* selection) {
  if (!selection) return 0;
  ForEachShown(&m_graphics, [&](CSchObject* o) { SelectInto(o, selection); });
  // Nets join as their live segments, never as whole nets, which matches what SelectInRect
  // collects.
  for (CPageObjList* list : {&m_wires, &m_buses})
    ForEachShown(list, [&](CSchObject* o) { ForEachSegment(o, [&](CConnPoint* s) { SelectInto(s, selection); }); });
  for (CPageObjList* list : {&m_parts, &m_ports, &m_viewpoints, &m_markers})
    ForEachShown(list, [&](CSchObject* o) { SelectInto(o, selection); });
  ForEachShown(&m_titleBlocks, [&](CSchObject* o) {
    if (!IsTitleOrBorder(o)) SelectInto(o, selection);
  });
  // Counts the whole list, including whatever it held before the call.
  return selection->GetCount();
}

int CSchPage::GetExtent(int* left, int* top, int* right, int* bottom) {
  // Starts inside out, so that the first box sets left and top. With nothing to measure, left
  // stays 32767 and right 0, and the final test returns 1; the outputs are written in that case
  // too.
  CSchRect extent(32767, 32767, 0, 0);
  auto widen = [&](CSchObject* o) {
    CSchRect box;
    o->GetBounds(&box);
    // The comparisons below take left and top as the smaller values, so swapped corners must be
    // put right first.
    box.Normalize();
    if (box.left < extent.left) extent.left = box.left;
    if (box.top < extent.top) extent.top = box.top;
    if (box.right > extent.right) extent.right = box.right;
    if (box.bottom > extent.bottom) extent.bottom = box.bottom;
  };
  for (CPageObjList* list : {&m_parts, &m_wires, &m_buses, &m_ports, &m_graphics, &m_viewpoints})
    ForEachShown(list, widen);
  // The sheet's frame is left out, since it would stretch the extent to the sheet whatever is
  // drawn on it.
  ForEachShown(&m_titleBlocks, [&](CSchObject* o) {
    if (!IsTitleOrBorder(o)) widen(o);
  });
  ForEachShown(&m_markers, widen);
  if (left) *left = extent.left;
  if (top) *top = extent.top;
  if (right) *right = extent.right;
  if (bottom) *bottom = extent.bottom;
  return extent.right < extent.left || extent.bottom < extent.top ? 1 : 0;
}

CSchObject* CSchPage::FindTitleBlock() {
  CObjFilterIter it(&m_titleBlocks, 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (o->GetSymbol() && o->GetSymbol()->GetType() == 'k') return o;
  return nullptr;
}

void CSchPage::RecomputeTextExtents() {
  // Graphics and markers are not refreshed here.
  for (CPageObjList* list : {&m_wires, &m_buses, &m_parts, &m_ports, &m_titleBlocks, &m_viewpoints})
    ForEachShown(list, [](CSchObject* o) { o->RecomputeAttributeExtents(); });
}
