// The rubber-band drag set: set-up of the trackers, the moves, the new
// connections and the changed trackers handed back to the page.
#include "schematic/view/rubber_band_drag.h"

#include "common/ptrlist.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/jog_routes.h"

// A grid below 1 is replaced by 10, so m_grid is at least 1 from here on.
CRubberBandDrag::CRubberBandDrag(int rubberBand, int orthogonal, int grid)
    : m_rubberBand(rubberBand), m_orthogonal(orthogonal), m_grid(grid < 1 ? 10 : grid) {
  // Kept for the whole drag: MoveTo returns to this shape whenever no new connection is found, and
  // the destructor puts it back.
  m_savedCursor = CCursorSet::GetShape();
  m_drawing.Prepare(CRubberBandDrawing::CurrentViewWindow());
}

CRubberBandDrag::~CRubberBandDrag() {
  // The drag ends: the program's list lets go of the trackers it collected
  // (the set deletes them).
  TrackerDragList().RemoveAll();
  // The set owns every tracker in its list, the bends and dog-leg pieces added by Begin included.
  for (CTracker* t : m_trackers) delete t;
  DeleteMarkers();
  // A route merely points at its three pieces and has no destructor of its own, so deleting it
  // after the trackers touches none of them.
  for (CJogRoute* jog : m_xJogs) delete jog;
  for (CJogRoute* jog : m_yJogs) delete jog;
  CCursorSet::SetShape(m_savedCursor);
  // This state is shared program-wide and outlives the set; left standing, a stretch pass would
  // carry over into later drags.
  RubberBandState& g = RubberBandGlobals();
  g.stretch = g.xPass = g.yPass = 0;
  g.collectingBlockPins = 0;
  g.existingBlockPins.clear();
  m_drawing.Release();
}

// Takes ownership. Trackers with the moving bit go to the front and the others to the back, an
// order UpdateMarkers relies on when it stops at the first still tracker.
void CRubberBandDrag::AddTracker(CTracker* tracker) {
  if (!tracker) return;
  TrackerDragList().AddTail(tracker);
  m_cells.Invalidate();
  if (tracker->HasMovingBit())
    m_trackers.insert(m_trackers.begin(), tracker);
  else
    m_trackers.push_back(tracker);
}

// Runs once, after all trackers are added and before the first move. Each step goes over the whole
// list before the next starts, so a tracker meets its neighbours in the same finished state
// whatever their order.
void CRubberBandDrag::Begin(const CSchPoint& point, const CSchPoint* corner) {
  RubberBandState& g = RubberBandGlobals();
  g.stretch = g.xPass = g.yPass = 0;
  g.collectingBlockPins = 0;
  g.existingBlockPins.clear();
  m_current = m_start = point;
  CBlockTracker* resized = nullptr;
  if (corner)
    for (CTracker* t : m_trackers)
      if (t->HasMovingBit() && t->AsBlock()) {
        resized = t->AsBlock();
        break;
      }
  // A grabbed corner of 0 means the block moves as a whole, so the drag is no resize even though a
  // corner was passed.
  m_resizing = resized && resized->GetGrabbedCorner() != 0;

  for (CTracker* t : m_trackers) t->AttachNodes(&m_nodes);
  if (!m_rubberBand) {
    // Selected objects move, nothing stretches.
    for (CTracker* t : m_trackers) t->FreeAllEnds();
  } else {
    if (m_orthogonal) {
      for (CTracker* t : m_trackers) t->MarkStub();
      for (CTracker* t : m_trackers) t->ClaimStubEnds();
    }
    for (CTracker* t : m_trackers) t->FreeEnds(m_orthogonal);
    if (m_orthogonal) {
      SlideTJunctions();
      for (CTracker* t : m_trackers) t->FreeEndsAtJoints();
    }
    // New pieces are gathered apart because appending to m_trackers inside the loop would
    // invalidate its iterators.
    std::vector<CTracker*> made;
    for (CTracker* t : m_trackers) t->AddBends(&made, m_orthogonal, m_resizing);
    if (m_orthogonal && !m_resizing) BuildDogLegs(&made);
    m_trackers.insert(m_trackers.end(), made.begin(), made.end());

    // What now moves joins the moving trackers at the head of the list, so
    // that the search for new connections meets the moving ones first.
    std::vector<bool> lift(m_trackers.size(), false);
    // Walks back from the end to the last tracker with the moving bit. For A (moving bit), B
    // (still), C (made to move by a freed end), C is lifted and the list becomes C, A, B.
    for (std::size_t i = m_trackers.size(); i-- > 0;) {
      if (m_trackers[i]->HasMovingBit()) break;
      lift[i] = m_trackers[i]->IsMoving() != 0;
    }
    std::vector<CTracker*> ordered, rest;
    for (std::size_t i = 0; i < m_trackers.size(); ++i) (lift[i] ? ordered : rest).push_back(m_trackers[i]);
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    m_trackers.swap(ordered);
  }
  // The grid answers with positions in m_trackers, so a reordered list makes it stale even where
  // no rectangle changed.
  m_cells.Invalidate();

  // The grabbed corner of a block resize (the stretch passes belong to the
  // resize, with or without rubber-banding).
  if (corner) {
    if (m_resizing) {
      g.grabbedCorner = resized->GetGrabbedCorner();
      g.stretch = 1;
    }
    g.grabbedPoint = *corner;
  }
  bool blocks = false;
  for (CTracker* t : m_trackers) blocks = blocks || t->IsBlock();
  if (blocks) {
    // The pins that touch a block edge now are no new connection later.
    g.collectingBlockPins = 1;
    CSchPoint at;
    for (CTracker* pin : m_trackers)
      if (pin->IsPin())
        for (CTracker* block : m_trackers)
          if (block->IsBlock()) FindNewConnection(block, pin, &at);
    g.collectingBlockPins = 0;
  }
}

// Handles joints of exactly three segments, one end moving and two fixed. Example: a moving
// vertical wire meets two horizontal ones; the horizontals get their x freed at the joint and keep
// their y, so the joint slides sideways along their line.
void CRubberBandDrag::SlideTJunctions() {
  for (const auto& [key, node] : m_nodes.Nodes()) {
    if (node->movingEnds != 1 || node->fixedEnds != 2 || node->Segments() != 3) continue;
    const bool loneHorizontal = node->hSegments == 1 && node->vSegments == 2;
    if (!loneHorizontal && !(node->hSegments == 2 && node->vSegments == 1)) continue;
    if (node->attached.size() != 3) continue;
    CWireTracker* lone = nullptr;
    std::vector<CWireTracker*> crossing;
    for (CTracker* t : node->attached) {
      CWireTracker* w = t->AsSegment();
      if (!w || w->GetOrientation() == 2) continue;
      const bool horizontal = w->GetOrientation() == 0;
      if (horizontal == loneHorizontal) {
        if (w->HasMovingBit() || (w->GetEnds() & CWireTracker::STRETCH)) lone = w;
      } else if (!w->HasMovingBit()) {
        crossing.push_back(w);
      }
    }
    if (!lone || crossing.size() != 2) continue;
    // The joint slides along the line the two others form.
    for (CWireTracker* c : crossing) {
      const bool atFirst = c->node1 == node;
      if (loneHorizontal)
        c->FreeBits(atFirst ? CWireTracker::Y1_FIXED : CWireTracker::Y2_FIXED);
      else
        c->FreeBits(atFirst ? CWireTracker::X1_FIXED : CWireTracker::X2_FIXED);
    }
    // The node's counts follow the freed ends: 1 moving and 2 fixed become 3 and 0.
    for (int k = 0; k < 2 && node->fixedEnds > 0; ++k) {
      --node->fixedEnds;
      ++node->movingEnds;
    }
  }
}

// Limits a proposed position without moving anything. The trackers narrow the same step one after
// another, measured from the last applied point; MoveTo does not call this itself.
void CRubberBandDrag::ClampPoint(CSchPoint* point) {
  if (!point) return;
  CSchPoint delta(point->x - m_current.x, point->y - m_current.y);
  for (CTracker* t : m_trackers) t->ClampDelta(&delta);
  *point = CSchPoint(m_current.x + delta.x, m_current.y + delta.y);
}

// Moves by the difference from the last applied point, so steps add up. In a stretch both passes
// get the same dx and dy, for example 20 and 30, and only the xPass and yPass flags tell the
// trackers which axis is being handled.
void CRubberBandDrag::ApplyMove(const CSchPoint& point) {
  const int dx = point.x - m_current.x, dy = point.y - m_current.y;
  if (dx == 0 && dy == 0) return;
  m_cells.Invalidate();
  RubberBandState& g = RubberBandGlobals();
  if (!g.stretch) {
    for (CTracker* t : m_trackers) t->Move(dx, dy);
    SpreadJogs();
  } else {
    g.xPass = 1;
    for (CTracker* t : m_trackers) t->Move(dx, dy);
    SpreadJogs();
    g.xPass = 0;
    g.yPass = 1;
    m_cells.Invalidate();
    for (CTracker* t : m_trackers) t->Move(dx, dy);
    SpreadJogs();
  }
  g.xPass = g.yPass = 0;
  m_current = point;
}

void CRubberBandDrag::DeleteMarkers() {
  for (CTracker* m : m_markers) delete m;
  m_markers.clear();
}

int CRubberBandDrag::UpdateMarkers() {
  DeleteMarkers();
  // Moving trackers come first, so a moving last one means that nothing stands still to connect
  // to.
  if (!m_rubberBand || m_trackers.empty() || m_trackers.back()->IsMoving()) return 0;
  auto paired = [](const CTracker* t) { return !t->IsBody() || t->IsBlock(); };
  // Every moving tracker with every later one; only those whose rectangles
  // meet can connect, and the grid answers them in list order.
  if (!m_cells.IsValid()) m_cells.Build(m_trackers);
  const std::size_t n = m_trackers.size();
  for (std::size_t i = 0; i < n && m_trackers[i]->IsMoving(); ++i) {
    CTracker* a = m_trackers[i];
    if (!paired(a)) continue;
    for (int j : m_cells.Query(a->Rect())) {
      // Skips the tracker itself and pairs already tried: 2 with 5 is tested at i = 2 and passed
      // over at i = 5.
      if (static_cast<std::size_t>(j) <= i) continue;
      CTracker* b = m_trackers[j];
      CSchPoint at;
      if (paired(b) && FindNewConnection(a, b, &at)) m_markers.push_back(new CTracker(at, at, nullptr));
    }
  }
  return static_cast<int>(m_markers.size());
}

void CRubberBandDrag::MoveTo(COutputDevice* device, const CSchPoint& point) {
  if (point == m_current) return;
  // The old picture must go before the trackers change, and the markers must be renewed before the
  // new one is drawn.
  m_drawing.Erase();
  ApplyMove(point);
  CCursorSet::SetShape(UpdateMarkers() ? CURSOR_CONNECTION_WARNING : m_savedCursor);
  m_drawing.Draw(device, m_trackers, m_markers);
}

void CRubberBandDrag::MoveNodesOf(CPtrDList* trackers) {
  if (!trackers) return;
  for (CPtrDListNode* n = trackers->GetHead(); n; n = n->next) static_cast<CTracker*>(n->data)->MoveNodes(&m_trackers);
  m_cells.Invalidate();
  SpreadJogs();
}

// Appends to out without emptying it. The trackers still belong to the set, so they must be used
// before it is destroyed.
void CRubberBandDrag::CollectChanged(CPtrDList* out) {
  if (!out) return;
  std::vector<CTracker*> changed;
  for (CTracker* t : m_trackers) t->CollectChanged(&changed);
  for (CTracker* t : changed) out->AddTail(t);
}

void CRubberBandDrag::CollectMoving(CPtrDList* out) {
  if (!out) return;
  // Tests the moving bit rather than IsMoving, which leaves out wires that move only because an
  // end was freed.
  for (CTracker* t : m_trackers)
    if (t->HasMovingBit()) out->AddTail(t);
}

void CRubberBandDrag::Redraw(COutputDevice* device) { m_drawing.Draw(device, m_trackers, m_markers); }

void CRubberBandDrag::Erase(COutputDevice*) { m_drawing.Erase(); }
