// The graphics drawing tools (box, circle, arc, polyline, text box) and
// in-place text entry. While a graphic is drawn it is only a graphic item,
// the context's new shape, shown by exclusive-or; once complete it becomes a
// graphic object of the page in one undo step and is selected. The same
// actions reshape a graphic object whose resize handle is dragged: its item's
// copy follows the pointer, and the object's working copy takes it at the
// end. A text box, once drawn, opens the in-place editor of its item.
//
// The shapes keep one rule: a shape is shown while it exists, so every
// change erases it, changes it and draws it again, and it is erased before
// it goes.
#include <string>

#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_actions.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {

// The tools' modes.
constexpr int kModePolylineNext = 25;
constexpr int kModeArcThird = 28;
constexpr int kModeVertexDrag = 29;

// The kinds AbandonShape is told.
constexpr int kShapeBox = 20;
constexpr int kShapeCircle = 22;
constexpr int kShapeArc = 26;

// Prompts.
constexpr int kPromptEndBox = 29014;
constexpr int kPromptArcEnd = 29016;
constexpr int kPromptArcThird = 29017;
constexpr int kPromptEndSegment = 29019;
constexpr int kPromptEndCircle = 29331;
constexpr int kPromptTextEntry = 29332;

CEditWindow* WindowOf(CPageEditContext* context) { return context ? context->window : nullptr; }

void ShowPrompt(CPageEditContext* context, int id) {
  if (CEditWindow* window = WindowOf(context)) window->ShowPromptId(id);
}

// No prompt and the arrow: how every tool ends.
void EndPrompt(CPageEditContext* context) {
  if (CEditWindow* window = WindowOf(context)) window->ClearPrompt();
  CCursorSet::SetShape(CURSOR_ARROW);
}

// The point a tool works with: on the grid while grid snapping is on, and
// with clamp no coordinate below minimum (0, the circle's centre 1), so
// that no graphic reaches past the page's left or top edge.
CSchPoint Prepare(CPageEditContext* context, const CSchPoint& point, bool clamp, int minimum = 0) {
  CSchPoint p = point;
  if (CEditWindow* window = WindowOf(context)) window->SnapToGrid(&p, nullptr);
  if (clamp) {
    if (p.x < minimum) p.x = minimum;
    if (p.y < minimum) p.y = minimum;
  }
  return p;
}

// The shape the tool works on: the new one, or the copy of a resized object.
CGraphicItem* ShapeOf(CPageEditContext* context) {
  CPageEditContext::ToolShapes& shapes = context->toolShapes;
  return shapes.newShape ? shapes.newShape : shapes.resizedShape;
}

// Drawing the shape twice erases it.
void ShowShape(CGraphicItem* shape) {
  if (shape) shape->DrawRubberBand(nullptr);
}

// The selection's marks go and the selection empties.
void ClearSelection(CPageEditContext* context) {
  context->selection.UnhighlightAll();
  context->selection.Clear();
}

// A new shape for a tool that starts: what was left of another goes first.
void StartShape(CPageEditContext* context, CGraphicItem* shape) {
  CPageEditContext::ToolShapes& shapes = context->toolShapes;
  ShowShape(shapes.newShape);
  delete shapes.newShape;
  shapes.newShape = shape;
  ShowShape(shape);
}

// Erases and deletes the new shape.
void DropNewShape(CPageEditContext* context) {
  CPageEditContext::ToolShapes& shapes = context->toolShapes;
  ShowShape(shapes.newShape);
  delete shapes.newShape;
  shapes.newShape = nullptr;
}

// Ends a resize without a change: the copy goes, the object shows as it was.
void DropResize(CPageEditContext* context) {
  CPageEditContext::ToolShapes& shapes = context->toolShapes;
  ShowShape(shapes.resizedShape);
  delete shapes.resizedShape;
  shapes.resizedShape = nullptr;
  if (context->resizedObject) context->resizedObject->Draw(nullptr);
  context->resizedObject = nullptr;
}

// Whether the resized object takes point for its dragged handle. An object
// whose shape is a graphic item of its own takes any point; one that only
// lends a shape (a block's outline) tracks the copy itself and may refuse,
// and the copy keeps its corner either way until the tool sets it.
bool TakesResizePoint(CPageEditContext* context, const CSchPoint& point) {
  CSchObject* object = context->resizedObject;
  auto* box = dynamic_cast<CBoxItem*>(context->toolShapes.resizedShape);
  if (!object || object->GetShapeItem() || !box) return true;
  const CSchPoint was = box->GetCorner2();
  CSchPoint corner = point;
  const int taken = object->TrackShapeHandle(&corner, box);
  box->SetCorner2(was);
  return taken != 0;
}

// The shape's moving point (a box's second corner, a circle's radius point,
// an arc's point on the arc, the dragged or following vertex) to point.
void MoveShapePoint(CPageEditContext* context, CGraphicItem* shape, const CSchPoint& point, int snap) {
  ShowShape(shape);
  auto* polyline = dynamic_cast<CPolylineItem*>(shape);
  if (polyline && shape == context->toolShapes.newShape) {
    // A new polyline's last vertex is the one that follows.
    if (const int n = polyline->GetVertexCount(); n > 0) *polyline->GetVertex(n - 1) = point;
  } else {
    shape->DragHandle(point, snap);
  }
  ShowShape(shape);
}

// The finished shape on the page in one undo step: a new shape becomes a
// graphic object, a resized object's working copy takes its new shape. The
// object is drawn and selected; the tool ends. A resize that a drag set
// follows (a block's outline, controller given) stretches the wires at the
// block's pins to their shape at point in the same step, and the block
// joins them again.
void CompleteShape(CPageEditContext* context, CSchEditController* controller = nullptr,
                   const CSchPoint* point = nullptr) {
  CPageEditContext::ToolShapes& shapes = context->toolShapes;
  CSchPage* page = context->currentPage;
  if (!page) {
    DropNewShape(context);
    DropResize(context);
    EndPrompt(context);
    return;
  }
  CSchObject* object = nullptr;
  {
    CPageEditScope step(page);
    step.BeginLevel();
    if (shapes.newShape) {
      auto* graphic = new CPlacedGraphic(shapes.newShape);
      graphic->AttachToPage(page, 0);
      page->AddEditCopy(graphic);
      DropNewShape(context);
      object = graphic;
    } else if (CSchObject* resized = context->resizedObject; resized && shapes.resizedShape) {
      ShowShape(shapes.resizedShape);
      resized->Erase(nullptr);
      object = resized->BeginEdit(page);
      if (object) {
        object->SetShapeFromItem(shapes.resizedShape, 0);
        if (controller && point && controller->HasDragSet() && controller->StretchWires(*point))
          object->ReattachToPage(page, 0);
        page->SetModified(0);
      } else {
        resized->Draw(nullptr);
      }
      delete shapes.resizedShape;
      shapes.resizedShape = nullptr;
      context->resizedObject = nullptr;
    }
    if (object) {
      context->currentObject = object;
      object->Draw(nullptr);
      context->selection.Add(object, 0);
      step.Accept();
    }
  }
  EndPrompt(context);
}

// The rectangle of a box shape has some width and height.
bool HasArea(CGraphicItem* shape) {
  const CSchRect r = shape->GetBoundsRect();
  return r.right - r.left >= 1 && r.bottom - r.top >= 1;
}

bool IsInstanceEdit(CPageEditContext* context) {
  return context->shownSchematic && context->shownSchematic->instanceView;
}

}  // namespace

CPageEditContext::ToolShapes::~ToolShapes() {
  delete newShape;
  delete resizedShape;
}

// ---- common ----

void CSchEditController::AbandonShape(CPageEditContext* context, int /*kind*/) {
  // The kind named which modes show the shape; here a shape is shown
  // whenever it exists, so erasing it is always right.
  EndPrompt(context);
  if (context->toolShapes.newShape)
    DropNewShape(context);
  else
    DropResize(context);
  context->mode = kEditModeSelect;
}

void CSchEditController::DrawToolShape() { ShowShape(ShapeOf(m_context)); }

int CSchEditController::CancelShape(CPageEditContext* context, const CSchPoint*) {
  if (!ShapeOf(context)) {
    EndPrompt(context);
    return 0;
  }
  AbandonShape(context, kShapeBox);
  DropRubberBand();
  return 0;
}

int CSchEditController::ShapeFollow(CPageEditContext* context, const CSchPoint* point) {
  CGraphicItem* shape = ShapeOf(context);
  if (!shape || !point) return 0;
  CSchPoint p = Prepare(context, *point, false);
  if (context->resizedObject && !TakesResizePoint(context, p)) return 0;
  MoveShapePoint(context, shape, p, 0);
  DragTo(context, &p);
  return 0;
}

// ---- box ----

namespace {

// The first corner of a box or a text box's rectangle (display element).
int StartBox(CPageEditContext* context, const CSchPoint* point, int element) {
  if (!point) return 1;
  const CSchPoint p = Prepare(context, *point, true);
  ClearSelection(context);
  StartShape(context, new CBoxItem(p.x, p.y, p.x, p.y, element));
  ShowPrompt(context, kPromptEndBox);
  return 0;
}

}  // namespace

int CSchEditController::BoxStart(CPageEditContext* context, const CSchPoint* point) {
  return StartBox(context, point, DE_ANN_GRAPHICS);
}

int CSchEditController::BoxEnd(CPageEditContext* context, const CSchPoint* point) {
  CGraphicItem* shape = ShapeOf(context);
  if (!shape || !point) {
    EndPrompt(context);
    return 0;
  }
  CSchPoint p = Prepare(context, *point, true);
  // A refused point leaves the handle where the drag last took it.
  if (context->resizedObject && !TakesResizePoint(context, p)) p = context->selection.offset;
  MoveShapePoint(context, shape, p, 0);
  if (!HasArea(shape)) {
    DropRubberBand();
    AbandonShape(context, kShapeBox);
    return 0;
  }
  CompleteShape(context, this, &p);
  DropRubberBand();
  return 0;
}

// ---- circle ----

int CSchEditController::CircleStart(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 1;
  const CSchPoint centre = Prepare(context, *point, true, 1);
  ClearSelection(context);
  auto* circle = new CCircleItem(DE_ANN_GRAPHICS);
  circle->SetPosition(centre);
  circle->SetRadius(1);
  StartShape(context, circle);
  ShowPrompt(context, kPromptEndCircle);
  return 0;
}

int CSchEditController::CircleFollow(CPageEditContext* context, const CSchPoint* point) {
  CGraphicItem* shape = ShapeOf(context);
  if (!shape || !point) return 0;
  MoveShapePoint(context, shape, Prepare(context, *point, true), 0);
  return 0;
}

int CSchEditController::CircleEnd(CPageEditContext* context, const CSchPoint* point) {
  auto* circle = dynamic_cast<CCircleItem*>(ShapeOf(context));
  if (!circle || !point) {
    EndPrompt(context);
    return 0;
  }
  // The radius point sets the radius, which stops at the page's left and
  // top edges.
  MoveShapePoint(context, circle, Prepare(context, *point, true), 0);
  if (circle->GetRadius() < 1) {
    AbandonShape(context, kShapeCircle);
    return 0;
  }
  CompleteShape(context);
  return 0;
}

int CSchEditController::CircleCancel(CPageEditContext* context, const CSchPoint*) {
  AbandonShape(context, kShapeCircle);
  return 0;
}

// ---- arc ----

int CSchEditController::ArcStart(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 1;
  const CSchPoint p = Prepare(context, *point, true);
  ClearSelection(context);
  auto* arc = new CArcItem(DE_ANN_GRAPHICS);
  arc->SetPoints(p, p, p);
  StartShape(context, arc);
  ShowPrompt(context, kPromptArcEnd);
  return 0;
}

int CSchEditController::ArcFollow(CPageEditContext* context, const CSchPoint* point) {
  auto* arc = dynamic_cast<CArcItem*>(ShapeOf(context));
  if (!arc || !point) return 0;
  const CSchPoint p = Prepare(context, *point, true);
  if (context->mode == kModeArcThird) {
    if (p == arc->GetMiddle()) return 0;
    MoveShapePoint(context, arc, p, g_gravity.m_value);
  } else {
    if (p == arc->GetEnd()) return 0;
    ShowShape(arc);
    arc->SetPoints(arc->GetStart(), p, p);
    ShowShape(arc);
  }
  return 0;
}

int CSchEditController::ArcSecond(CPageEditContext* context, const CSchPoint* point) {
  auto* arc = dynamic_cast<CArcItem*>(ShapeOf(context));
  if (!arc || !point) return 1;
  const CSchPoint p = Prepare(context, *point, true);
  // An end on the start would make no arc: ask again.
  if (p == arc->GetStart()) return 1;
  ShowShape(arc);
  arc->SetPoints(arc->GetStart(), p, p);
  ShowShape(arc);
  ShowPrompt(context, kPromptArcThird);
  return 0;
}

int CSchEditController::ArcEnd(CPageEditContext* context, const CSchPoint* point) {
  auto* arc = dynamic_cast<CArcItem*>(ShapeOf(context));
  if (!arc || !point) {
    EndPrompt(context);
    return 0;
  }
  MoveShapePoint(context, arc, Prepare(context, *point, true), g_gravity.m_value);
  CompleteShape(context);
  return 0;
}

int CSchEditController::ArcCancel(CPageEditContext* context, const CSchPoint*) {
  AbandonShape(context, kShapeArc);
  return 0;
}

// ---- polyline ----

namespace {

// The new polyline of the context; null when none.
CPolylineItem* NewPolyline(CPageEditContext* context) {
  return dynamic_cast<CPolylineItem*>(context->toolShapes.newShape);
}

void RemoveLastVertex(CPolylineItem* polyline) {
  const int n = polyline->GetVertexCount();
  if (n == 0) return;
  CSchPoint* last = polyline->GetVertex(n - 1);
  polyline->RemoveVertexAt(n - 1);
  delete last;
}

}  // namespace

int CSchEditController::PolylineStart(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 1;
  const CSchPoint p = Prepare(context, *point, true);
  ClearSelection(context);
  auto* polyline = new CPolylineItem(DE_ANN_GRAPHICS);
  polyline->AddVertex(new CSchPoint(p));
  polyline->AddVertex(new CSchPoint(p));  // the vertex that follows the pointer
  StartShape(context, polyline);
  ShowPrompt(context, kPromptEndSegment);
  return 0;
}

int CSchEditController::PolylineFollow(CPageEditContext* context, const CSchPoint* point) {
  CGraphicItem* shape = ShapeOf(context);
  if (!shape || !point) return 0;
  MoveShapePoint(context, shape, Prepare(context, *point, true), 0);
  return 0;
}

int CSchEditController::PolylineNext(CPageEditContext* context, const CSchPoint* point) {
  CPolylineItem* polyline = NewPolyline(context);
  if (!polyline || !point) return 0;
  const int n = polyline->GetVertexCount();
  if (n < 2) {
    DropNewShape(context);
    return 0;
  }
  const CSchPoint p = Prepare(context, *point, true);
  if (p != *polyline->GetVertex(n - 2)) {
    ShowShape(polyline);
    *polyline->GetVertex(n - 1) = p;
    polyline->AddVertex(new CSchPoint(p));
    ShowShape(polyline);
  }
  ShowPrompt(context, kPromptEndSegment);
  return 0;
}

int CSchEditController::PolylineEnd(CPageEditContext* context, const CSchPoint* point) {
  CPolylineItem* polyline = NewPolyline(context);
  if (polyline) {
    ShowShape(polyline);
    RemoveLastVertex(polyline);
    if (polyline->GetVertexCount() > 1 && point) {
      // The double click's point is fixed as a click would fix it.
      const CSchPoint p = Prepare(context, *point, true);
      if (p != *polyline->GetVertex(polyline->GetVertexCount() - 1)) polyline->AddVertex(new CSchPoint(p));
    }
    ShowShape(polyline);
    if (polyline->GetVertexCount() > 1)
      CompleteShape(context);
    else
      DropNewShape(context);
  }
  EndPrompt(context);
  return 0;
}

int CSchEditController::PolylineCancel(CPageEditContext* context, const CSchPoint*) {
  EndPrompt(context);
  if (context->mode == kModePolylineNext) {
    // What was fixed so far stays: only the following vertex goes.
    if (CPolylineItem* polyline = NewPolyline(context)) {
      ShowShape(polyline);
      RemoveLastVertex(polyline);
      ShowShape(polyline);
      if (polyline->GetVertexCount() >= 2)
        CompleteShape(context);
      else
        DropNewShape(context);
    }
  } else if (context->mode == kModeVertexDrag) {
    DropResize(context);
  }
  return 0;
}

int CSchEditController::HandleDone(CPageEditContext* context, const CSchPoint* point) {
  CGraphicItem* shape = context->toolShapes.resizedShape;
  if (!shape || !context->resizedObject || !point) {
    EndPrompt(context);
    return 0;
  }
  MoveShapePoint(context, shape, Prepare(context, *point, true), 0);
  CompleteShape(context);
  return 0;
}

// ---- text box ----

int CSchEditController::TextBoxStart(CPageEditContext* context, const CSchPoint* point) {
  return StartBox(context, point, DE_TEXT2);
}

int CSchEditController::TextBoxEnd(CPageEditContext* context, const CSchPoint* point) {
  CGraphicItem* shape = context->toolShapes.newShape;
  if (!shape || !point) {
    EndPrompt(context);
    return 0;
  }
  MoveShapePoint(context, shape, Prepare(context, *point, true), 0);
  if (!HasArea(shape)) {
    AbandonShape(context, kShapeBox);
    return 0;
  }
  const CSchRect r = shape->GetBoundsRect();
  DropNewShape(context);
  CSchPage* page = context->currentPage;
  if (!page) {
    EndPrompt(context);
    return 0;
  }
  CPlacedGraphic* graphic = nullptr;
  {
    CPageEditScope step(page);
    step.BeginLevel();
    const int rect[4] = {r.left, r.top, r.right, r.bottom};
    CTextBoxItem text(std::string(), rect, DE_TEXT2);
    graphic = new CPlacedGraphic(&text);
    graphic->AttachToPage(page, 0);
    page->AddEditCopy(graphic);
    context->currentObject = graphic;
    graphic->Draw(nullptr);
    context->selection.Add(graphic, 0);
    step.Accept();
  }
  EndPrompt(context);
  SetEditedObject(graphic);
  ResumeTextEntry();
  return 0;
}

// ---- in-place text entry ----

void CSchEditController::SetEditedObject(CSchObject* object) {
  m_context->editedObject = object;
  m_context->textEditor = object ? object->GetShapeItem() : nullptr;
}

void CSchEditController::ResumeTextEntry() {
  CPageEditContext* context = m_context;
  if (!context || !context->textEditor || !context->currentPage || IsInstanceEdit(context)) return;
  // Without a view to lay the editor over nothing is open for typing, and
  // the prompt would promise what is not there.
  if (context->textEditor->BeginEdit()) ShowPrompt(context, kPromptTextEntry);
}

void CSchEditController::FinishTextEntry() {
  CPageEditContext* context = m_context;
  if (!context || !context->textEditor || context->resizedObject) return;
  if (!context->currentPage) {
    // The page was let go, and its objects with it: nothing is left to
    // take the text.
    SetEditedObject(nullptr);
    return;
  }
  if (CEditWindow* window = WindowOf(context)) window->ClearPrompt();
  auto* item = dynamic_cast<CTextBoxItem*>(context->textEditor);
  CSchObject* object = context->editedObject;
  context->textEditor = nullptr;
  context->editedObject = nullptr;
  if (!item) return;
  // The editor's text goes into the item and the editor closes; the item
  // then gets its own text back, so that the version before the edit keeps
  // it for undo and only the working copy carries the new one.
  const std::string before = item->GetBoxText();
  if (!item->EndEdit()) return;
  const std::string edited = item->GetBoxText();
  item->SetBoxText(before);
  CSchPage* page = context->currentPage;
  if (!object) return;
  CPageEditScope step(page);
  step.BeginLevel();
  CSchObject* copy = object->BeginEdit(page);
  auto* copyItem = copy ? dynamic_cast<CTextBoxItem*>(copy->GetShapeItem()) : nullptr;
  if (!copyItem) return;  // the step is withdrawn
  copyItem->SetBoxText(edited);
  page->SetModified(0);
  context->currentObject = copy;
  object->Invalidate();
  copy->Draw(nullptr);
  ClearSelection(context);
  context->selection.Add(copy, 0);
  step.Accept();
}

// ---- the table's numbers ----

void RegisterGraphicActions() {
  using C = CSchEditController;
  using X = CPageEditContext;
  using P = CSchPoint;
  SetSchEditAction(70, [](C* c, X* x, const P* p) { return c->BoxStart(x, p); });
  SetSchEditAction(71, [](C* c, X* x, const P* p) { return c->BoxEnd(x, p); });
  SetSchEditAction(72, [](C* c, X* x, const P* p) { return c->CancelShape(x, p); });
  SetSchEditAction(73, [](C* c, X* x, const P* p) { return c->ShapeFollow(x, p); });
  SetSchEditAction(75, [](C* c, X* x, const P* p) { return c->ArcStart(x, p); });
  SetSchEditAction(76, [](C* c, X* x, const P* p) { return c->ArcEnd(x, p); });
  SetSchEditAction(77, [](C* c, X* x, const P* p) { return c->ArcSecond(x, p); });
  SetSchEditAction(78, [](C* c, X* x, const P* p) { return c->ArcCancel(x, p); });
  SetSchEditAction(79, [](C* c, X* x, const P* p) { return c->ArcFollow(x, p); });
  SetSchEditAction(80, [](C* c, X* x, const P* p) { return c->CircleStart(x, p); });
  SetSchEditAction(81, [](C* c, X* x, const P* p) { return c->CircleEnd(x, p); });
  SetSchEditAction(82, [](C* c, X* x, const P* p) { return c->CircleCancel(x, p); });
  SetSchEditAction(83, [](C* c, X* x, const P* p) { return c->CircleFollow(x, p); });
  SetSchEditAction(85, [](C* c, X* x, const P* p) { return c->PolylineStart(x, p); });
  SetSchEditAction(86, [](C* c, X* x, const P* p) { return c->PolylineNext(x, p); });
  SetSchEditAction(87, [](C* c, X* x, const P* p) { return c->PolylineCancel(x, p); });
  SetSchEditAction(88, [](C* c, X* x, const P* p) { return c->PolylineFollow(x, p); });
  SetSchEditAction(89, [](C* c, X* x, const P* p) { return c->PolylineEnd(x, p); });
  SetSchEditAction(90, [](C* c, X* x, const P* p) { return c->HandleDone(x, p); });
  SetSchEditAction(95, [](C* c, X* x, const P* p) { return c->TextBoxStart(x, p); });
  SetSchEditAction(96, [](C* c, X* x, const P* p) { return c->TextBoxEnd(x, p); });
  SetSchEditAction(97, [](C* c, X* x, const P* p) { return c->CancelShape(x, p); });
  SetSchEditAction(98, [](C* c, X* x, const P* p) { return c->ShapeFollow(x, p); });
  SetSchEditAction(99, [](C* c, X*, const P*) {
    c->FinishTextEntry();
    return 0;
  });
}
