// The merge of one net into another, as the page's wire and bus merges and
// the editing tools run it: every segment and junction of the other net
// moves over. Junctions between the two go; the others name this net. An
// end landing inside a segment splits it there (either way round),
// collinear overlaps fuse, and where three or more segment ends meet the
// net shows a junction.
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

namespace {

bool IsLive(const CSchObject* o) { return o && !(o->GetFlags() & SCHOBJ_RETIRED); }

std::vector<CConnPoint*> LiveSegments(CPtrDList* list) {
  std::vector<CConnPoint*> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (IsLive(s)) out.push_back(s);
  }
  return out;
}

std::vector<CJunction*> JunctionsOf(CJunctionList* container) {
  std::vector<CJunction*> out;
  for (CPtrDListNode* n = container->list.GetHead(); n; n = n->next) out.push_back(static_cast<CJunction*>(n->data));
  return out;
}

const CSchPoint& PositionOf(CSchObject* o) { return *o->GetPosition(); }
bool SameId(const CSchObject* a, const CSchObject* b) { return a && b && a->GetId() == b->GetId(); }

void Dispose(CSchPage* page, CJunction* j) {
  if (page) page->RemoveJunction(j);
  if (j->GetEditStamp() >= 1) return;
  if (page) page->ForgetRemoved(j);
  delete j;
}

}  // namespace

// A segment that grew over a merged-in one must not swallow the points
// where the net meets itself: where an end of the merged-in segment lay
// inside another segment, that segment is split; where an end of another
// segment lies inside the grown one, the grown one is split.
void CNetObject::KeepMeetingPoints(CSchPage* page, CConnPoint* grown, const CSchPoint ends[2]) {
  for (int k = 0; k < 2; ++k) {
    for (CConnPoint* t : LiveSegments(&m_segments)) {
      if (t == grown || !t->ContainsInside(ends[k])) continue;
      SplitSegmentAt(t, ends[k], page, nullptr);
      break;
    }
  }
  std::vector<CConnPoint*> line{grown};
  bool split = true;
  while (split) {
    split = false;
    for (CConnPoint* t : LiveSegments(&m_segments)) {
      for (const CSchPoint& e : {t->GetStart(), t->GetEnd()}) {
        for (std::size_t i = 0; i < line.size() && !split; ++i) {
          if (line[i] == t || !line[i]->ContainsInside(e)) continue;
          if (CConnPoint* piece = SplitSegmentAt(line[i], e, page, nullptr)) line.push_back(piece);
          split = true;
        }
        if (split) break;
      }
      if (split) break;
    }
  }
}

int CNetObject::MergeFrom(CSchPage* page, CNetObject* other, CPtrDList* undo) {
  if (!other || other == this) return 1;
  // Junctions: those between the two nets go; the rest now name this net.
  for (CJunction* j : JunctionsOf(other->m_junctions)) {
    PtrListRemove(&other->m_junctions->list, j);
    CSchObject* far = j->FindOtherEnd(other);
    if (far && SameId(far, this)) {
      PtrListRemove(&m_junctions->list, j);
      j->Erase(nullptr);
      Dispose(page, j);
      continue;
    }
    j->ReplaceEnd(other, this, false);
    if (!PtrListHolds(&m_junctions->list, j)) m_junctions->list.AddTail(j);
  }
  std::vector<CSchPoint> splits;
  for (CConnPoint* s : LiveSegments(&other->m_segments)) {
    PtrListRemove(&other->m_segments, s);
    if (other->m_labelSegment == s) other->m_labelSegment = nullptr;
    s->SetNet(nullptr);
    // Collinear overlap: the segment already here grows over the new one.
    CConnPoint* fused = nullptr;
    for (CConnPoint* t : LiveSegments(&m_segments)) {
      if (!t->OverlapsCollinear(s)) continue;
      const bool alongX = t->GetStart().y == t->GetEnd().y && s->GetStart().y == s->GetEnd().y;
      CSchPoint lo = t->GetStart(), hi = t->GetEnd();
      for (const CSchPoint& q : {t->GetStart(), t->GetEnd(), s->GetStart(), s->GetEnd()}) {
        const bool less =
            alongX ? q.x < lo.x || (q.x == lo.x && q.y < lo.y) : q.y < lo.y || (q.y == lo.y && q.x < lo.x);
        const bool more =
            alongX ? q.x > hi.x || (q.x == hi.x && q.y > hi.y) : q.y > hi.y || (q.y == hi.y && q.x > hi.x);
        if (less) lo = q;
        if (more) hi = q;
      }
      t->SetStart(lo);
      t->SetEnd(hi);
      t->TakeAttributesFrom(s);
      if (s->GetSelectionState()) t->SetSelectionState(s->GetSelectionState());
      fused = t;
      break;
    }
    if (fused) {
      if (!m_labelSegment && s->HasLabelAttribute()) m_labelSegment = fused;
      const CSchPoint ends[2] = {s->GetStart(), s->GetEnd()};
      if (undo) {
        s->AddFlags(SCHOBJ_RETIRED);
        undo->AddTail(s);
      } else {
        delete s;
      }
      KeepMeetingPoints(page, fused, ends);
      continue;
    }
    // Ends landing inside a segment split it there, either way round.
    for (const CSchPoint& e : {s->GetStart(), s->GetEnd()}) {
      for (CConnPoint* t : LiveSegments(&m_segments)) {
        if (!t->ContainsInside(e)) continue;
        SplitSegmentAt(t, e, page, nullptr);
        splits.push_back(e);
        break;
      }
    }
    std::vector<CConnPoint*> pieces{s};
    for (CConnPoint* t : LiveSegments(&m_segments)) {
      for (const CSchPoint& e : {t->GetStart(), t->GetEnd()}) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
          if (!pieces[i]->ContainsInside(e)) continue;
          CConnPoint* piece = pieces[i]->CloneGeometry();
          piece->SetStart(e);
          piece->SetEnd(pieces[i]->GetEnd());
          pieces[i]->SetEnd(e);
          if (page) {
            page->AddEditCopy(piece);
            piece->SetId(page->NextObjectId(), nullptr);
          }
          piece->SplitAttributesFrom(pieces[i]);
          pieces.push_back(piece);
          splits.push_back(e);
          break;
        }
      }
    }
    for (CConnPoint* piece : pieces) AddSegment(piece);
  }
  // Where three or more segment ends now meet the net shows a junction.
  std::vector<CConnPoint*> live = LiveSegments(&m_segments);
  for (CConnPoint* s : live) {
    for (const CSchPoint& e : {s->GetStart(), s->GetEnd()}) {
      int ends = 0;
      for (CConnPoint* t : live)
        if (t->HasEndAt(e)) ++ends;
      if (ends < 3) continue;
      bool has = false;
      for (CJunction* j : JunctionsOf(m_junctions))
        if (PositionOf(j) == e && SameId(j->End(0).object, this) && SameId(j->End(1).object, this)) has = true;
      if (!has) AddJunctionAt(e, page);
    }
  }
  for (CJunction* j : JunctionsOf(m_junctions)) j->UpdateDot();
  other->RecalcBounds();
  RecalcBounds();
  return 0;
}
