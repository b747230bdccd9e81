// The wire, bus and rewire tools. A tool holds a "current" segment off the
// page whose start is fixed and whose end follows the pointer; in
// orthogonal mode a second segment runs from the corner to the pointer, so
// that the pair forms an L. A click fixes what is shown (the page connects
// and merges it) and starts the next piece; the rewire tool drags one end of
// a segment of the page and draws new pieces behind it. Pieces are drawn by
// exclusive-or, so drawing one twice erases it.
#include <strings.h>

#include <cstdlib>
#include <string>

#include "schematic/app/edit_window.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_actions.h"
#include "schematic/tools/sch_edit_controller.h"

void CPageEditContext::SegmentDeleter::operator()(CConnPoint* segment) const { delete segment; }

namespace {

constexpr int kPromptStartSegment = 29004;  // "Select point to start segment or <ESC> to abort"
constexpr int kPromptEndSegment = 29005;    // "Select point at end segment or <ESC> to abort"
constexpr int kPromptNewLocation = 29007;   // "Select new location"

constexpr int kModeWireFirst = 2;
constexpr int kModeWireDrawing = 3;
constexpr int kModeRewireDrawing = 5;
constexpr int kModeBusFirst = 6;
constexpr int kModeBusDrawing = 7;

// The wire tool's change states.
constexpr int kWireMoved = 0;
constexpr int kWireLevelRaised = 1;
constexpr int kWireIdle = 2;

// A piece drawn by exclusive-or: the same call erases it again.
void Xor(CConnPoint* segment) {
  if (segment) segment->DrawRubberBand(0, 0, 1);
}
void Xor(const CPageEditContext::OwnedSegment& segment) { Xor(segment.get()); }

// A new piece of a bus or of a wire, from point to point.
CConnPoint* NewPiece(bool bus, const CSchPoint& point) {
  if (bus) return new CNamedConnPoint(&point);
  return new CWireConnPoint(&point);
}
bool IsBusPiece(const CConnPoint* segment) { return dynamic_cast<const CNamedConnPoint*>(segment) != nullptr; }

// The corner of the L from the current segment's start to p. A segment with
// length keeps its direction; one without takes the direction of the
// pointer's movement from last: vertical only when the vertical movement is
// strictly larger, so equal movements go horizontal both while following
// and when fixing.
CSchPoint Corner(const CConnPoint* current, const CSchPoint& p, const CSchPoint& last) {
  const CSchPoint s = current->GetStart();
  bool vertical;
  if (!current->IsDegenerate())
    vertical = s.x == current->GetEnd().x;
  else
    vertical = std::abs(static_cast<long long>(p.y) - last.y) > std::abs(static_cast<long long>(p.x) - last.x);
  return vertical ? CSchPoint(s.x, p.y) : CSchPoint(p.x, s.y);
}

// The point of a click: on the grid when the context asks for it, then onto
// a pin within the snap distance. *onPin tells whether a pin took it.
CSchPoint PrepareClick(CPageEditContext* context, const CSchPoint& at, bool* onPin) {
  CSchPoint p = at;
  if (context->window) context->window->SnapToGrid(&p, nullptr);
  if (onPin) *onPin = false;
  CSchPage* page = context->currentPage;
  if (!page || !g_snapToPin.m_value) return p;
  CSchObject* object = nullptr;
  int pin = 0;
  page->HitTestConnection(p, g_snapToPinGravity.m_value, CSchPage::kPartPins, &object, &pin, nullptr);
  auto* part = dynamic_cast<CPartBase*>(object);
  CSchPoint pinAt;
  if (part && part->GetPinPositionByIndex(pin, &pinAt) == 0) {
    p = pinAt;
    if (onPin) *onPin = true;
  }
  return p;
}

CSchPoint PrepareMove(CPageEditContext* context, const CSchPoint& at) {
  CSchPoint p = at;
  if (context->window) context->window->SnapToGrid(&p, nullptr);
  return p;
}

// Whether a pin or a wire or bus of the page lies exactly at p.
bool ConnectionAt(CSchPage* page, const CSchPoint& p) {
  CSchObject* object = nullptr;
  int pin = 0;
  page->HitTestConnection(p, 0, CSchPage::kPartPins | CSchPage::kNetEnds | CSchPage::kBusSegments, &object, &pin,
                          nullptr);
  return object != nullptr;
}

// The page's edits are kept and shown.
void CommitEdits(CPageEditContext* context) {
  if (context->currentPage) context->currentPage->ReleaseWorkSet();
  if (context->window) context->window->Invalidate();
}

void SelectLastFixed(CPageEditContext* context) {
  if (context->lastFixedSegment) context->selection.Add(context->lastFixedSegment, 0);
}

// The pieces a tool holds go (erased first when shown).
void DropPieces(CPageEditContext* context, bool erase) {
  if (erase) {
    Xor(context->currentSegment);
    Xor(context->secondSegment);
  }
  context->currentSegment.reset();
  context->secondSegment.reset();
}

// Starts a wire (bus) at point: its first piece, and in orthogonal mode
// the second, both from the point to the point.
void StartPieces(CPageEditContext* context, const CSchPoint* point, bool bus) {
  CSchPoint p = PrepareClick(context, point ? *point : CSchPoint(), nullptr);
  context->lastFixedSegment = nullptr;
  context->selection.Clear();
  context->newSegments.clear();
  DropPieces(context, false);
  context->currentSegment.reset(NewPiece(bus, p));
  if (g_orthogonal.m_value) context->secondSegment.reset(NewPiece(bus, p));
}

}  // namespace

// ---- drawing a wire or a bus ----

int CSchEditController::WireStart(CPageEditContext* context, const CSchPoint* point) {
  StartPieces(context, point, false);
  if (m_window) m_window->ShowPromptId(kPromptEndSegment);
  wireState = kWireMoved;
  return 0;
}

int CSchEditController::BusStart(CPageEditContext* context, const CSchPoint* point) {
  StartPieces(context, point, true);
  // Each bus is an undo step of its own, as a wire is, even when the first
  // click follows the start without a movement between.
  wireState = kWireMoved;
  return 0;
}

int CSchEditController::WireFollow(CPageEditContext* context, const CSchPoint* point) {
  if (!point || !context->currentSegment) return 0;
  const int mode = context->mode;
  if (mode != kModeWireDrawing && mode != kModeBusDrawing && mode != kModeRewireDrawing) return 0;
  const CSchPoint p = PrepareMove(context, *point);
  CConnPoint* current = context->currentSegment.get();
  CConnPoint* second = context->secondSegment.get();
  if (!second) {
    Xor(current);
    current->SetEnd(p);
    Xor(current);
  } else if (p != second->GetEnd()) {
    const CSchPoint corner = Corner(current, p, second->GetEnd());
    Xor(current);
    Xor(second);
    current->SetEnd(corner);
    second->SetStart(corner);
    second->SetEnd(p);
    Xor(current);
    Xor(second);
  }
  wireState = kWireMoved;
  return 0;
}

void CSchEditController::FixSegment(CPageEditContext* context, CConnPoint* segment, bool newLevel) {
  CSchPage* page = context->currentPage;
  if (!page || !segment) return;
  context->newSegments.emplace_back(segment->CloneGeometry());
  // A segment fixed after a movement is an undo step of its own; further
  // clicks without a movement add to the same step.
  if (newLevel && wireState == kWireMoved) {
    page->DiscardRedo();
    page->NextLevel();
    wireState = kWireLevelRaised;
  }
  segment->AttachToPage(page, 0);
  CConnPoint* fixed = segment;
  if (segment->GetFlags() & SCHOBJ_RETIRED) {
    // Merged away: the first surviving new piece of the page takes its
    // place, one that covers the merged piece first.
    fixed = nullptr;
    CConnPoint* first = nullptr;
    for (CPtrDListNode* n = page->GetEditCopyList()->GetHead(); n && !fixed; n = n->next) {
      auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
      if (!s || s == segment || (s->GetFlags() & SCHOBJ_RETIRED) || !s->GetNet()) continue;
      if (!first) first = s;
      if (s->IsOnSegment(segment->GetStart()) && s->IsOnSegment(segment->GetEnd())) fixed = s;
    }
    if (!fixed) fixed = first;
    // The retired piece is the page's now: its release destroys it.
    page->AddEditCopy(segment);
  }
  if (fixed) {
    context->lastFixedSegment = fixed;
    context->segmentOwner = fixed->GetNet();
    // Its rubber band was taken away to reshape it: the piece now shows as
    // the page draws it, until the wire's end repaints the page.
    fixed->Draw(nullptr);
  }
}

int CSchEditController::FixAt(CPageEditContext* context, const CSchPoint* point, bool mayEnd) {
  CSchPage* page = context->currentPage;
  if (!page || !point || !context->currentSegment) return 0;
  const bool rewiring = context->mode == kModeRewireDrawing;
  if (context->mode == kModeWireDrawing) m_wireEndMode = kModeWireFirst;
  if (context->mode == kModeBusDrawing) m_wireEndMode = kModeBusFirst;
  bool onPin = false;
  const CSchPoint p = PrepareClick(context, *point, &onPin);
  const bool joined = mayEnd && !rewiring && g_endJoinedWire.m_value && (onPin || ConnectionAt(page, p));

  CConnPoint* current = context->currentSegment.get();
  CConnPoint* second = context->secondSegment.get();
  const CSchPoint start = current->GetStart();
  const bool bus = IsBusPiece(current);
  Xor(current);
  Xor(second);
  if (second) {
    const CSchPoint corner = Corner(current, p, second->GetEnd());
    if (corner == start && p == start) {
      Xor(current);
      Xor(second);
      return 0;
    }
    current->SetEnd(corner);
    second->SetStart(corner);
    second->SetEnd(p);
  } else {
    if (p == start) {
      Xor(current);
      return 0;
    }
    current->SetEnd(p);
  }

  // The current piece goes onto the page (a piece without length never
  // does); the next one continues from its end.
  CConnPoint* fixing = context->currentSegment.release();
  if (fixing->IsDegenerate())
    delete fixing;
  else
    FixSegment(context, fixing, !rewiring);

  if (joined) {
    if (second && !second->IsDegenerate()) FixSegment(context, context->secondSegment.release(), true);
    context->secondSegment.reset();
    if (context->lastFixedSegment) context->segmentOwner = context->lastFixedSegment->GetNet();
    SelectLastFixed(context);
    CommitEdits(context);
    if (m_window) m_window->ShowPromptId(kPromptStartSegment);
    context->mode = m_wireEndMode;
    wireState = kWireIdle;
    return 1;
  }
  if (second) {
    // The second leg becomes the current piece; a fresh one starts at p.
    context->currentSegment = std::move(context->secondSegment);
    context->secondSegment.reset(NewPiece(bus, p));
    Xor(context->currentSegment);
  } else {
    context->currentSegment.reset(NewPiece(bus, p));
  }
  return 0;
}

int CSchEditController::WireNext(CPageEditContext* context, const CSchPoint* point) {
  return FixAt(context, point, true);
}

int CSchEditController::WireEnd(CPageEditContext* context, const CSchPoint* point) {
  if (context->secondSegment) {
    // Both legs of the L: the click before a double click has fixed the
    // first one already, and then the first call fixes the second.
    FixAt(context, point, true);
    FixAt(context, point, true);
    if (context->secondSegment) {
      Xor(context->secondSegment);
      context->secondSegment.reset();
    }
  }
  SelectLastFixed(context);
  if (context->currentSegment) {
    Xor(context->currentSegment);
    context->currentSegment.reset();
  }
  context->segmentOwner = nullptr;
  CommitEdits(context);
  if (m_window) m_window->ClearPrompt();
  wireState = kWireIdle;
  CCursorSet::SetShape(CURSOR_ARROW);
  return 0;
}

int CSchEditController::WireAbort(CPageEditContext* context, const CSchPoint*) {
  wireState = kWireIdle;
  if (context->mode == kModeWireDrawing || context->mode == kModeBusDrawing) {
    DropPieces(context, true);
    SelectLastFixed(context);
  }
  CCursorSet::SetShape(CURSOR_ARROW);
  if (m_window) m_window->ClearPrompt();
  if (context->currentPage) context->currentPage->ReleaseWorkSet();
  return 0;
}

void CSchEditController::ToggleOrthogonal(CPageEditContext* context) {
  const int mode = context ? context->mode : 0;
  // A drag-move shows the wires its set stretches: the set is made again
  // with the new setting.
  if (mode == 12) {
    RebuildDragSet();
    return;
  }
  if (mode != kModeWireDrawing && mode != kModeBusDrawing) return;
  ApplyOrthogonal(context, g_orthogonal.m_value);
}

void CSchEditController::ApplyOrthogonal(CPageEditContext* context, int on) {
  CConnPoint* current = context->currentSegment.get();
  if (!current) return;
  CConnPoint* second = context->secondSegment.get();
  if (!on && second) {
    Xor(current);
    Xor(second);
    current->SetEnd(second->GetEnd());
    context->secondSegment.reset();
    Xor(current);
  } else if (on && !second) {
    const CSchPoint p = current->GetEnd();
    const CSchPoint corner = Corner(current, p, p);
    Xor(current);
    current->SetEnd(corner);
    context->secondSegment.reset(NewPiece(IsBusPiece(current), corner));
    context->secondSegment->SetEnd(p);
    Xor(current);
    Xor(context->secondSegment);
  }
}

void CSchEditController::DrawWirePieces(CPageEditContext* context) {
  Xor(context->rewiredSegment);
  Xor(context->currentSegment);
  Xor(context->secondSegment);
}

// ---- rewiring ----

namespace {

// The working copy of a segment of the page: the segment of the same id in
// its net's working copy. Null when none can be had.
CConnPoint* WorkingCopyOf(CSchPage* page, CConnPoint* segment) {
  CNetObject* net = segment->GetNet();
  if (!net) return nullptr;
  auto* copy = dynamic_cast<CNetObject*>(net->BeginEdit(page));
  return copy ? copy->FindSegmentById(segment->GetId()) : nullptr;
}

// Takes a segment off its net and the page; a net left without segments
// leaves the page too. The page's release destroys the segment.
void RemoveFromPage(CSchPage* page, CConnPoint* segment) {
  if (CNetObject* net = segment->GetNet()) {
    CNetObject* split = nullptr;
    if (net->RemoveSegment(page, segment, nullptr, &split) == 0) {
      net->DetachFromPage(page, 0);
      net->AddFlags(SCHOBJ_RETIRED);
    }
    segment->SetNet(nullptr);
  }
  segment->AddFlags(SCHOBJ_RETIRED);
  page->AddEditCopy(segment);
  page->SetModified(1);
}

// The rewired segment's net label goes to the owner of a new piece that
// carries none yet, shown on that piece, as the Label command would set it.
// An owner with a label of its own keeps it, and one already showing the
// same label on a segment is left as it is.
void CarryNetLabel(CPageEditContext* context, CConnPoint* piece) {
  const std::string& label = context->rewireNetLabel;
  CNetObject* owner = piece ? piece->GetNet() : nullptr;
  if (label.empty() || !owner || (piece->GetFlags() & SCHOBJ_RETIRED)) return;
  const char* has = owner->GetLabel();
  if (has && *has && (strcasecmp(has, label.c_str()) != 0 || owner->GetLabelSegment())) return;
  int accepted = 0, emptied = 0;
  piece->EditLabel(context->shownSchematic, context->currentPage, label.c_str(), &accepted, &emptied);
}

// The net label that leaves the page with a segment taken off it, kept for
// the new pieces: its wire's label when the segment shows it, or when the
// segment is the wire's only one (the wire goes with it). Otherwise the
// wire keeps its label, shown where it is, and the pieces joining it take
// nothing (showing it on one of them would show it twice). Empty: none.
std::string LabelLeavingWith(CConnPoint* segment) {
  CNetObject* net = segment->GetNet();
  const char* label = net ? net->GetLabel() : nullptr;
  if (!label || !*label) return "";
  if (segment->GetAttributes() && FindAttrById(segment->GetAttributes(), CAttribute::WK_LABEL, 0)) return label;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    auto* other = static_cast<CConnPoint*>(n->data);
    if (other != segment && !(other->GetFlags() & SCHOBJ_RETIRED)) return "";
  }
  return label;
}

}  // namespace

int CSchEditController::RewirePick(CPageEditContext* context, const CSchPoint* point) {
  CSchPage* page = context->currentPage;
  if (!page || !point) return 1;
  CSchPoint nearest;
  auto* picked = dynamic_cast<CConnPoint*>(page->FindNetNear(*point, &nearest));
  if (!picked || !picked->GetNet()) return 1;
  picked->SetSelectionState(0);
  picked->Erase(nullptr);
  context->rewireNetLabel = LabelLeavingWith(picked);
  const CSchPoint p = PrepareClick(context, *point, nullptr);
  // The start moves when the point is at least as near to it as to the end
  // on both axes; the other end stays.
  const CSchPoint s = picked->GetStart(), e = picked->GetEnd();
  const bool startMoves = std::abs(static_cast<long long>(p.x) - s.x) <= std::abs(static_cast<long long>(p.x) - e.x) &&
                          std::abs(static_cast<long long>(p.y) - s.y) <= std::abs(static_cast<long long>(p.y) - e.y);
  const CSchPoint moving = startMoves ? s : e;
  const CSchPoint fixed = startMoves ? e : s;

  m_rewireStep = new CPageEditScope(page);
  m_rewirePicked = picked;
  m_rewireTouched = false;
  CConnPoint* work = WorkingCopyOf(page, picked);
  if (!work) {
    delete m_rewireStep;  // nothing was changed: the step is taken back
    m_rewireStep = nullptr;
    m_rewirePicked = nullptr;
    picked->Draw(nullptr);
    return 1;
  }
  context->selection.Clear();
  const bool bus = IsBusPiece(work);
  context->rewiredSegment.reset(work->CloneGeometry());
  context->rewiredSegment->SetStart(fixed);
  context->rewiredSegment->SetEnd(moving);
  Xor(context->rewiredSegment);
  DropPieces(context, false);
  context->currentSegment.reset(NewPiece(bus, moving));
  if (g_orthogonal.m_value) context->secondSegment.reset(NewPiece(bus, moving));
  context->lastFixedSegment = nullptr;
  RemoveFromPage(page, work);
  RewireFollow(context, point);
  if (m_window) m_window->ShowPromptId(kPromptNewLocation);
  return 0;
}

int CSchEditController::RewireFollow(CPageEditContext* context, const CSchPoint* point) {
  if (!point || !context->rewiredSegment) return 0;
  WireFollow(context, point);
  const CSchPoint p = PrepareMove(context, *point);
  Xor(context->rewiredSegment);
  context->rewiredSegment->SetEnd(p);
  Xor(context->rewiredSegment);
  return 0;
}

int CSchEditController::RewireNext(CPageEditContext* context, const CSchPoint* point) {
  if (!point || !context->rewiredSegment) return 0;
  const CSchPoint p = PrepareClick(context, *point, nullptr);
  if (!m_rewirePicked || !m_rewirePicked->IsOnSegment(p)) m_rewireTouched = true;
  FixAt(context, point, false);
  CarryNetLabel(context, context->lastFixedSegment);
  if (p == context->rewiredSegment->GetStart()) {
    RewireFinish(context, point);
    context->mode = kEditModeSelect;
    return 1;
  }
  return 0;
}

int CSchEditController::RewireEnd(CPageEditContext* context, const CSchPoint* point) {
  if (context->secondSegment && point) {
    FixAt(context, point, false);
    CarryNetLabel(context, context->lastFixedSegment);
    FixAt(context, point, false);
    CarryNetLabel(context, context->lastFixedSegment);
  }
  return RewireFinish(context, point);
}

int CSchEditController::RewireFinish(CPageEditContext* context, const CSchPoint*) {
  CSchPage* page = context->currentPage;
  if (context->mode != kModeRewireDrawing || !context->rewiredSegment) {
    context->selection.Clear();
    return 0;
  }
  // The picked segment's rest runs from its fixed end to where the pieces
  // drawn behind the moving end stopped: the start of the current piece.
  CConnPoint* rest = context->rewiredSegment.release();
  Xor(rest);
  if (context->currentSegment) rest->SetEnd(context->currentSegment->GetStart());
  DropPieces(context, true);
  if (!page || !m_rewireTouched || rest->IsDegenerate()) {
    delete rest;
  } else {
    rest->SetSelectionState(1);
    rest->AttachToPage(page, 0);
    if (rest->GetFlags() & SCHOBJ_RETIRED) {
      page->AddEditCopy(rest);
    } else {
      CarryNetLabel(context, rest);
      context->selection.Add(rest, 0);
    }
  }
  context->rewireNetLabel.clear();
  context->segmentOwner = nullptr;
  if (m_rewireStep) {
    if (m_rewireTouched) m_rewireStep->Accept();
    delete m_rewireStep;  // keeps the step when touched, else takes it back
    m_rewireStep = nullptr;
  }
  // Nothing moved off the picked segment: it is back as it was.
  if (!m_rewireTouched && m_rewirePicked) context->selection.Add(m_rewirePicked, 0);
  m_rewirePicked = nullptr;
  CCursorSet::SetShape(CURSOR_ARROW);
  if (m_window) {
    m_window->ClearPrompt();
    m_window->Invalidate();
  }
  if (page) page->ReleaseWorkSet();
  return 0;
}

void RegisterWireActions() {
  SetSchEditAction(12, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->WireStart(x, p); });
  SetSchEditAction(13, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->WireNext(x, p); });
  SetSchEditAction(14, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->WireAbort(x, p); });
  SetSchEditAction(15, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->WireFollow(x, p); });
  SetSchEditAction(16, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->WireEnd(x, p); });
  SetSchEditAction(26, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->RewirePick(x, p); });
  SetSchEditAction(27, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->RewireNext(x, p); });
  SetSchEditAction(28,
                   [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->RewireFinish(x, p); });
  SetSchEditAction(29,
                   [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->RewireFollow(x, p); });
  SetSchEditAction(30, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->RewireEnd(x, p); });
  SetSchEditAction(31, [](CSchEditController* c, CPageEditContext* x, const CSchPoint* p) { return c->BusStart(x, p); });
}
