// The symbol edit mode's actions that draw the symbol's graphics (polyline,
// arc, box, circle), set its bounding box and origin, and reshape a
// selected graphic by one of its grab handles. The item being drawn lives
// in one of the context's drawing words, in symbol coordinates, drawn as a
// rubber band (inverting: drawn twice it is gone) until it is stored.
//
// The arc item is kept by three points: its first point (where the arc
// was started), a point on the arc and its other end. Starting sets all
// three; the second click sets the other end; the third bends the arc
// through the point.
#include "common/numbers.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace {

using Ctx = CSymEditContext;

// Turns a window point into symbol coordinates when b is the margin: with a margin of (20,20), the
// point (50,30) becomes (30,10).
CSchPoint Minus(const CSchPoint& a, const CSchPoint& b) { return CSchPoint(a.x - b.x, a.y - b.y); }

// Each call toggles the item on the screen. Code that changes a visible item must therefore call
// this before the change, with the old shape, and again after it; otherwise a stale outline stays
// behind.
void Show(CGraphicItem* item, const CSchPoint& margin) {
  if (item) item->DrawRubberBand(&margin);
}

// How a finished graphic leaves the tool: the device draws plainly again
// and the arrow returns.
void EndTool() {
  if (COutputDevice* device = GetCurrentOutputDevice()) device->SetDrawMode(DRAWMODE_COPY);
  CCursorSet::SetShape(CURSOR_ARROW);
}

}  // namespace

// ---- the item words ----

namespace {

// The words are untyped pointers that hold graphic items, so the cast goes through CGraphicItem
// before the kind is tested. An empty word or an item of another kind gives null, and the word
// keeps its item.
template <class T>
T* WordItem(CSymEditContext* context, int word) {
  return dynamic_cast<T*>(static_cast<CGraphicItem*>(context->drawing[word]));
}

// A reshape's working copy moves into the word of the kind that handles
// it; the item of that word afterwards.
template <class T>
T* TakeWorkingCopy(CSymEditContext* context, int word) {
  // BeginReshape stores its copy without regard to kind, and the first track, finish or cancel
  // call moves it here. Later calls find kWorkingCopy empty and just return the item already in
  // the word.
  if (context->drawing[Ctx::kWorkingCopy]) {
    delete static_cast<CGraphicItem*>(context->drawing[word]);
    context->drawing[word] = context->drawing[Ctx::kWorkingCopy];
    context->drawing[Ctx::kWorkingCopy] = nullptr;
  }
  return WordItem<T>(context, word);
}

// Puts item into word, deleting what was there.
void SetWord(CSymEditContext* context, int word, CGraphicItem* item) {
  // The comparison keeps an item from being deleted when it is stored again in its own word.
  // Nothing is erased from the screen here, so callers that replace a visible item have to
  // repaint.
  if (context->drawing[word] != item) delete static_cast<CGraphicItem*>(context->drawing[word]);
  context->drawing[word] = item;
}

// Erases and deletes the item of word.
void DropWord(CSymEditContext* context, int word) {
  // Erasing works by toggling, so the item must be on the screen in its present shape when this is
  // called. An empty word is accepted.
  auto* item = static_cast<CGraphicItem*>(context->drawing[word]);
  Show(item, context->margin);
  delete item;
  context->drawing[word] = nullptr;
}

}  // namespace

// The finished graphic: stored (new) or put into the reshaped one, drawn,
// selected and remembered as the last placed graphic.
namespace {

// With a symbol present, the item must already be in its graphics, because from here on the
// drawing word and the selection merely point to it. Without a symbol nobody else owns the item,
// so it is deleted.
void CompleteGraphic(CSymEditMode* mode, CSymEditContext* context, CGraphicItem* item) {
  CSymbol* symbol = context->symbol;
  if (!symbol || !item) {
    delete item;
    EndTool();
    return;
  }
  item->DrawPlain(&context->margin, nullptr);
  mode->MarkSymbolChanged();
  context->drawing[Ctx::kLastGraphic] = item;
  context->selection.SelectGraphic(item, mode->GetWindow(), nullptr);
  EndTool();
}

// A cancelled tool: a reshaped graphic is the last placed graphic again and
// the last placed graphic is selected.
void AfterCancel(CSymEditMode* mode, CSymEditContext* context) {
  // The reshaped graphic belongs to the symbol throughout, so its word is cleared without deleting
  // it.
  if (void* reshaped = context->drawing[Ctx::kReshaped]) context->drawing[Ctx::kLastGraphic] = reshaped;
  context->drawing[Ctx::kReshaped] = nullptr;
  if (auto* last = static_cast<CGraphicItem*>(context->drawing[Ctx::kLastGraphic]))
    context->selection.SelectGraphic(last, mode->GetWindow(), nullptr);
  CCursorSet::SetShape(CURSOR_ARROW);
}

}  // namespace

// ---- polyline ----

int CSymEditMode::StartPolyline(const CSchPoint* point) {
  if (!point) return 1;
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  m_context->selection.ClearSelection(1);
  auto* polyline = new CPolylineItem(DE_SYMBOLS);
  // The first vertex is fixed and the second follows the cursor. The last vertex of a new polyline
  // is this moving one until StorePolyline takes it off.
  polyline->AddVertex(new CSchPoint(p));
  polyline->AddVertex(new CSchPoint(p));
  SetWord(m_context, Ctx::kPolyline, polyline);
  Show(polyline, m_context->margin);
  return 0;
}

int CSymEditMode::TrackPolyline(const CSchPoint* point) {
  auto* polyline = TakeWorkingCopy<CPolylineItem>(m_context, Ctx::kPolyline);
  if (!polyline || !point || polyline->GetVertexCount() == 0) return 0;
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  Show(polyline, m_context->margin);
  // A new polyline's last vertex follows; a reshaped one moves the vertex
  // its handle picked.
  if (m_context->mode == 14)
    polyline->DragHandle(p, 0);
  else
    *polyline->GetVertex(polyline->GetVertexCount() - 1) = p;
  Show(polyline, m_context->margin);
  return 0;
}

int CSymEditMode::AddPolylineVertex(const CSchPoint* point) {
  auto* polyline = WordItem<CPolylineItem>(m_context, Ctx::kPolyline);
  if (!polyline || !point) return 0;
  const int n = polyline->GetVertexCount();
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  // Vertex n - 2 is the last fixed one. A second click on the same spot is ignored, which keeps
  // segments of zero length out.
  if (n < 2 || *polyline->GetVertex(n - 2) == p) return 0;
  Show(polyline, m_context->margin);
  polyline->DrawPlain(&m_context->margin, nullptr);
  *polyline->GetVertex(n - 1) = p;
  // The old moving vertex has become fixed and a new one starts on top of it: after a start at A
  // and a click at B the vertices are A, B, B.
  polyline->AddVertex(new CSchPoint(p));
  Show(polyline, m_context->margin);
  return 0;
}

namespace {

// The moving vertex taken off a new polyline: stored when two vertices
// are left, else dropped.
void StorePolyline(CSymEditMode* mode, CSymEditContext* context) {
  auto* polyline = WordItem<CPolylineItem>(context, Ctx::kPolyline);
  // The word is emptied before the polyline is stored or deleted, so that no later SetWord or
  // DropWord can delete it a second time.
  context->drawing[Ctx::kPolyline] = nullptr;
  if (!polyline) return;
  Show(polyline, context->margin);
  // Vertices A, B, B become A, B and are stored; a polyline that was merely started, A, A, shrinks
  // to A and is dropped. A position counts once AddPolylineVertex has fixed it, not by tracking
  // alone.
  if (const int n = polyline->GetVertexCount(); n > 0) {
    CSchPoint* moving = polyline->GetVertex(n - 1);
    polyline->RemoveVertexAt(n - 1);
    delete moving;
  }
  if (polyline->GetVertexCount() < 2 || !context->symbol) {
    delete polyline;
    return;
  }
  context->symbol->AddGraphic(polyline);
  CompleteGraphic(mode, context, polyline);
}

}  // namespace

// The point is not added as a vertex. With nothing in the polyline word, as in a reshape whose
// working copy has not been moved there yet, EndPolyline settles the tool instead.
int CSymEditMode::FinishPolyline(const CSchPoint* point) {
  if (!m_context->drawing[Ctx::kPolyline]) return EndPolyline(point);
  StorePolyline(this, m_context);
  EndTool();
  return 0;
}

// Ending a new polyline (mode 3) keeps the vertices fixed so far, whereas ending a reshape (mode
// 14) discards the working copy and leaves the original as it was.
int CSymEditMode::EndPolyline(const CSchPoint*) {
  switch (m_context->mode) {
    case 3: StorePolyline(this, m_context); break;
    case 14:
      TakeWorkingCopy<CPolylineItem>(m_context, Ctx::kPolyline);
      DropWord(m_context, Ctx::kPolyline);
      break;
    default: break;
  }
  if (void* reshaped = m_context->drawing[Ctx::kReshaped]) {
    m_context->drawing[Ctx::kLastGraphic] = reshaped;
    m_context->drawing[Ctx::kReshaped] = nullptr;
    m_context->selection.SelectGraphic(static_cast<CGraphicItem*>(reshaped), m_window, nullptr);
  }
  CCursorSet::SetShape(CURSOR_ARROW);
  return 0;
}

int CSymEditMode::FinishVertexReshape(const CSchPoint* point) {
  auto* copy = TakeWorkingCopy<CPolylineItem>(m_context, Ctx::kPolyline);
  auto* reshaped = static_cast<CGraphicItem*>(m_context->drawing[Ctx::kReshaped]);
  auto* polyline = dynamic_cast<CPolylineItem*>(reshaped);
  // The copy is needed just for the index of the vertex picked by its handle. It has to be read
  // before DropWord deletes the copy, and it is checked against the original, which is what gets
  // changed.
  const int vertex = copy ? copy->GetPickedVertex() : -1;
  if (!point || !polyline || vertex < 0 || vertex >= polyline->GetVertexCount()) {
    DropWord(m_context, Ctx::kPolyline);
    AfterCancel(this, m_context);
    return 0;
  }
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  DropWord(m_context, Ctx::kPolyline);
  // The original is erased while it still has its old shape; after the vertex has moved, its old
  // lines could no longer be found.
  polyline->Erase(&m_context->margin, nullptr, 0, 0);
  *polyline->GetVertex(vertex) = p;
  m_context->drawing[Ctx::kReshaped] = nullptr;
  CompleteGraphic(this, m_context, polyline);
  return 0;
}

// ---- arc ----

int CSymEditMode::StartArc(const CSchPoint* point) {
  if (!point) return 1;
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  m_context->selection.ClearSelection(1);
  auto* arc = new CArcItem(DE_SYMBOLS);
  arc->SetPoints(p, p, p);
  SetWord(m_context, Ctx::kArc, arc);
  Show(arc, m_context->margin);
  return 0;
}

int CSymEditMode::TrackArc(const CSchPoint* point) {
  auto* arc = TakeWorkingCopy<CArcItem>(m_context, Ctx::kArc);
  if (!arc || !point) return 0;
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  // During the second click's tracking the middle equals the last point, so a cursor that has not
  // moved causes no redraw.
  if (p == arc->GetMiddle()) return 0;
  Show(arc, m_context->margin);
  // In mode 7 the middle and the end move together, so the arc has no bend yet. In the other modes
  // the picked handle is dragged.
  if (m_context->mode == 7)
    arc->SetPoints(arc->GetStart(), p, p);
  else
    arc->DragHandle(p, g_gravity.m_value);
  Show(arc, m_context->margin);
  return 0;
}

int CSymEditMode::SetArcSecondPoint(const CSchPoint* point) {
  auto* arc = WordItem<CArcItem>(m_context, Ctx::kArc);
  if (!arc || !point) return 0;
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  // An end on the first point makes no arc: the click is asked for again.
  if (p == arc->GetStart()) return 1;
  Show(arc, m_context->margin);
  // The end is set and the middle waits on it for the bend: a start at (10,10) and a click at
  // (30,10) give (10,10), (30,10), (30,10). FinishArc then drags the handle to the third click.
  arc->SetPoints(arc->GetStart(), p, p);
  Show(arc, m_context->margin);
  return 0;
}

int CSymEditMode::FinishArc(const CSchPoint* point) {
  auto* arc = TakeWorkingCopy<CArcItem>(m_context, Ctx::kArc);
  if (!arc || !point) return CancelArc(point);
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  Show(arc, m_context->margin);
  arc->DragHandle(p, g_gravity.m_value);
  // The arc leaves its word before the symbol takes it; otherwise the next StartArc would delete a
  // graphic the symbol owns.
  m_context->drawing[Ctx::kArc] = nullptr;
  if (auto* reshaped = dynamic_cast<CArcItem*>(static_cast<CGraphicItem*>(m_context->drawing[Ctx::kReshaped]))) {
    reshaped->Erase(&m_context->margin, nullptr, 0, 0);
    // The original takes over the three points and the copy is deleted. The symbol keeps the same
    // object, so AddGraphic is not called for a reshape.
    reshaped->SetPoints(arc->GetStart(), arc->GetMiddle(), arc->GetEnd());
    delete arc;
    m_context->drawing[Ctx::kReshaped] = nullptr;
    CompleteGraphic(this, m_context, reshaped);
    return 0;
  }
  if (m_context->symbol) m_context->symbol->AddGraphic(arc);
  CompleteGraphic(this, m_context, arc);
  return 0;
}

int CSymEditMode::CancelArc(const CSchPoint*) {
  if (m_context->mode != 6) {
    TakeWorkingCopy<CArcItem>(m_context, Ctx::kArc);
    DropWord(m_context, Ctx::kArc);
  }
  AfterCancel(this, m_context);
  return 0;
}

// ---- circle ----

int CSymEditMode::StartCircle(const CSchPoint* point) {
  if (!point) return 1;
  // FinishCircle caps the radius at the centre's x and y, so a centre on the origin's lines would
  // leave a radius of 0. With a margin of (20,20), a click at (15,40) is moved to (21,40), which
  // is the centre (1,20).
  CSchPoint p = PreparePoint(*point);
  // The centre lies strictly right of and below the origin.
  if (p.x <= m_context->margin.x) p.x = m_context->margin.x + 1;
  if (p.y <= m_context->margin.y) p.y = m_context->margin.y + 1;
  m_context->selection.ClearSelection(1);
  auto* circle = new CCircleItem(DE_SYMBOLS);
  circle->SetPosition(Minus(p, m_context->margin));
  circle->SetRadius(1);
  SetWord(m_context, Ctx::kCircle, circle);
  Show(circle, m_context->margin);
  return 0;
}

int CSymEditMode::TrackCircle(const CSchPoint* point) {
  auto* circle = TakeWorkingCopy<CCircleItem>(m_context, Ctx::kCircle);
  if (!circle || !point) return 0;
  Show(circle, m_context->margin);
  circle->DragHandle(Minus(PreparePoint(*point), m_context->margin), 0);
  Show(circle, m_context->margin);
  return 0;
}

int CSymEditMode::FinishCircle(const CSchPoint* point) {
  auto* circle = TakeWorkingCopy<CCircleItem>(m_context, Ctx::kCircle);
  if (!circle || !point) return CancelCircle(point);
  const CSchPoint centre = *circle->GetPosition();
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  // The radius is the rounded distance, kept off the origin's lines.
  int r = IntDistance(p.x - centre.x, p.y - centre.y);
  // With the centre at (30,20) and the point at (60,60) the distance is 50; it is cut to 30 by x
  // and then to 20 by y.
  if (r > centre.x) r = centre.x;
  if (r > centre.y) r = centre.y;
  Show(circle, m_context->margin);
  circle->SetRadius(r);
  // The circle was erased above, and CancelCircle erases by toggling once more. It is therefore
  // drawn again with its new radius first, or the cancel would leave it on the screen.
  if (r < 1) {
    Show(circle, m_context->margin);
    return CancelCircle(point);
  }
  m_context->drawing[Ctx::kCircle] = nullptr;
  if (auto* reshaped =
          dynamic_cast<CCircleItem*>(static_cast<CGraphicItem*>(m_context->drawing[Ctx::kReshaped]))) {
    reshaped->Erase(&m_context->margin, nullptr, 0, 0);
    // Just the radius is carried over; the original's centre stays where it was.
    reshaped->SetRadius(r);
    delete circle;
    m_context->drawing[Ctx::kReshaped] = nullptr;
    CompleteGraphic(this, m_context, reshaped);
    return 0;
  }
  if (m_context->symbol) m_context->symbol->AddGraphic(circle);
  CompleteGraphic(this, m_context, circle);
  return 0;
}

// In mode 11 the circle word is left alone; in the others the working copy or the new circle is
// erased and deleted. The reshaped original is untouched and becomes selected again.
int CSymEditMode::CancelCircle(const CSchPoint*) {
  if (m_context->mode != 11) {
    TakeWorkingCopy<CCircleItem>(m_context, Ctx::kCircle);
    DropWord(m_context, Ctx::kCircle);
  }
  AfterCancel(this, m_context);
  return 0;
}

// ---- box, bounding box and origin ----

int CSymEditMode::StartBox(const CSchPoint* point) {
  if (!point) return 1;
  const CSchPoint p = Minus(PreparePoint(*point), m_context->margin);
  m_context->selection.ClearSelection(1);
  auto* box = new CBoxItem(p.x, p.y, p.x, p.y, DE_SYMBOLS);
  SetWord(m_context, Ctx::kBox, box);
  Show(box, m_context->margin);
  return 0;
}

int CSymEditMode::TrackBox(const CSchPoint* point) {
  auto* box = TakeWorkingCopy<CBoxItem>(m_context, Ctx::kBox);
  if (!box || !point) return 0;
  Show(box, m_context->margin);
  box->DragHandle(Minus(PreparePoint(*point), m_context->margin), 0);
  Show(box, m_context->margin);
  return 0;
}

int CSymEditMode::FinishBox(const CSchPoint* point) {
  auto* box = TakeWorkingCopy<CBoxItem>(m_context, Ctx::kBox);
  if (!box || !point) return CancelBox(point);
  Show(box, m_context->margin);
  box->SetCorner2(Minus(PreparePoint(*point), m_context->margin));
  // The box may be drawn in any direction: corners (40,30) and (10,50) give left 10, top 30, right
  // 40 and bottom 50. Equal edges show a missing width or height whichever way it was drawn.
  const CSchRect r = box->GetNormalizedRect();
  if (r.left == r.right || r.top == r.bottom) {
    // A box without width or height is not stored.
    Show(box, m_context->margin);
    return CancelBox(point);
  }
  m_context->drawing[Ctx::kBox] = nullptr;
  if (auto* reshaped = dynamic_cast<CBoxItem*>(static_cast<CGraphicItem*>(m_context->drawing[Ctx::kReshaped]))) {
    reshaped->Erase(&m_context->margin, nullptr, 0, 0);
    // A reshaped box gets its corners in normalized order, top left first, whereas a new box is
    // stored with the corners as they were drawn.
    reshaped->SetPosition(CSchPoint(r.left, r.top));
    reshaped->SetCorner2(CSchPoint(r.right, r.bottom));
    delete box;
    m_context->drawing[Ctx::kReshaped] = nullptr;
    CompleteGraphic(this, m_context, reshaped);
    return 0;
  }
  if (m_context->symbol) m_context->symbol->AddGraphic(box);
  CompleteGraphic(this, m_context, box);
  return 0;
}

int CSymEditMode::CancelBox(const CSchPoint*) {
  // The mode decides twice: mode 9 leaves the box word alone, and modes 15 to 18 end with a full
  // repaint.
  const int mode = m_context->mode;
  if (mode != 9) {
    TakeWorkingCopy<CBoxItem>(m_context, Ctx::kBox);
    DropWord(m_context, Ctx::kBox);
  }
  if (auto* reshaped = dynamic_cast<CBoxItem*>(static_cast<CGraphicItem*>(m_context->drawing[Ctx::kReshaped]))) {
    const CSchRect r = reshaped->GetNormalizedRect();
    reshaped->SetPosition(CSchPoint(r.left, r.top));
    reshaped->SetCorner2(CSchPoint(r.right, r.bottom));
  }
  AfterCancel(this, m_context);
  if (mode >= 15 && mode <= 18 && m_context->symbol) RepaintAll();
  return 0;
}

int CSymEditMode::SetBoundingBox(const CSchPoint* point) {
  if (!point) return 0;
  const CSchPoint p = PreparePoint(*point);
  SetWord(m_context, Ctx::kBox, nullptr);
  if (CSymbol* symbol = m_context->symbol) {
    // The point is taken as the lower right corner, measured from the margin: with a margin of
    // (20,20), a click at (100,60) gives a size of 80 by 40.
    symbol->SetSize(p.x - m_context->margin.x, p.y - m_context->margin.y);
    MarkSymbolChanged();
    RepaintAll();
  }
  return 0;
}

int CSymEditMode::TrackOrigin(const CSchPoint* point) {
  if (!point) return 0;
  const CSchPoint p = PreparePoint(*point);
  // The comparison uses window coordinates, before the margin is taken off. An unmoved cursor
  // would otherwise toggle the marker for nothing.
  if (p == m_context->lastOriginPoint) return 0;
  m_context->lastOriginPoint = p;
  const CSchPoint at = Minus(p, m_context->margin);
  auto* marker = WordItem<CBoxItem>(m_context, Ctx::kBox);
  // On the first move there is no marker yet and this call does nothing; later it erases the
  // marker at its old place.
  Show(marker, m_context->margin);
  if (!marker) {
    marker = new CBoxItem(DE_SYMBOLS);
    SetWord(m_context, Ctx::kBox, marker);
  }
  marker->SetPosition(CSchPoint(at.x - 1, at.y - 1));
  marker->SetCorner2(CSchPoint(at.x + 1, at.y + 1));
  Show(marker, m_context->margin);
  return 0;
}

int CSymEditMode::PlaceOrigin(const CSchPoint* point) {
  if (!point) return 0;
  const CSchPoint p = PreparePoint(*point);
  SetWord(m_context, Ctx::kBox, nullptr);
  // Forgets the tracked point, so that the next TrackOrigin draws its marker even if the cursor
  // has not moved since.
  m_context->lastOriginPoint = CSchPoint(-1, -1);
  if (CSymbol* symbol = m_context->symbol) {
    symbol->SetOrigin(Minus(p, m_context->margin));
    MarkSymbolChanged();
    RepaintAll();
  }
  return 0;
}

// ---- reshaping by a grab handle ----

bool CSymEditMode::BeginReshape(const CSchPoint& handlePoint) {
  CSymbolSelection& selection = m_context->selection;
  CHandle* handle = selection.HitHandle(handlePoint);
  CPtrDListNode* only = selection.GetGraphics().GetHead();
  if (!handle || !only || selection.GetGraphics().GetCount() != 1) return false;
  auto* graphic = static_cast<CGraphicItem*>(only->data);
  CGraphicItem* copy = graphic->Clone();
  if (!copy) return false;
  // The handle is picked on the copy, which remembers it for the later DragHandle calls. The
  // handle's own point is passed, not the click.
  const int code = copy->PickHandle(handle->m_point, g_gravity.m_value);
  if (code == DRAG_NONE) {
    delete copy;
    return false;
  }
  // The handle and the graphic have been read by now, since clearing the selection empties the
  // lists they came from.
  selection.Draw(m_window, DE_SYMBOLS);
  selection.ClearSelection(1);
  // The original stays in the symbol during the reshape. The copy alone follows the cursor, so a
  // cancel just has to drop the copy.
  m_context->drawing[Ctx::kReshaped] = graphic;
  m_context->SetModeByCode(code);
  Show(copy, m_context->margin);
  SetWord(m_context, Ctx::kWorkingCopy, copy);
  return true;
}
