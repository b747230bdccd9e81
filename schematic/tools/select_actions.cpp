// The actions of select mode and of the area, zoom, pan and cross-probe
// modes: picking what lies under the pointer, clicks, Shift+clicks and
// double clicks, the start of a drag (a move of the selection or an area
// selection), the resize and move cursors over the selection, the drag of
// a resize handle, zooming by point or area, and handing a picked part or
// net to the board editor.
#include <cstring>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/cross_zovad_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_actions.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/zoom_commands.h"

namespace {

constexpr int kModeAreaSelect = 11;
constexpr int kModeDragMove = 12;
constexpr int kModeZoomIn = 13;
constexpr int kModeZoomOut = 14;
constexpr int kModeZoomArea = 15;
constexpr int kModePan = 17;
constexpr int kModeCrossProbe = 18;

// "Only parts and wires connected to parts can be cross-probed."
constexpr int kMsgCannotCrossProbe = 2676;
// The longest description a picked object gives the board editor.
constexpr int kCrossProbeTextSize = 1024;

// The cursor over a resize handle, by the handle's number (8: a vertex or
// an arc's middle).
constexpr int kResizeCursors[9] = {18, 18, 17, 17, 20, 19, 19, 20, 21};

// Whether UpdateHandleCursor put a cursor of its own in force, so that the
// arrow comes back once when the pointer leaves the selection.
bool g_handleCursorShown = false;

CSchEditController::BoardSelectLink* g_boardSelectLink = nullptr;

bool KeyHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

bool EditedAsInstance(CPageEditContext* context) {
  return context->shownSchematic && context->shownSchematic->instanceView != 0;
}

bool IsSelected(CSelection& selection, CSchObject* object) {
  return object && object->GetSelectionState() == 1 && PtrListHolds(&selection.objects, object);
}

// The pin record of owner that holds attribute, null when the attribute is
// the owner's own.
CPartPin* PinHolding(CSchObject* owner, CAttribute* attribute) {
  auto* part = dynamic_cast<CPartBase*>(owner);
  if (!part) return nullptr;
  for (int i = 0; i < part->GetPinCount(); ++i) {
    auto* pin = static_cast<CPartPin*>(part->GetPinRecord(i));
    if (pin && pin->attributes && PtrListHolds(pin->attributes, attribute)) return pin;
  }
  return nullptr;
}

bool HasRecord(CSelection& selection, CSchObject* owner, CAttribute* attribute) {
  return selection.FindRecord(owner, attribute, PinHolding(owner, attribute)) != nullptr;
}
void AddRecord(CSelection& selection, CSchObject* owner, CAttribute* attribute) {
  selection.AddAttributeRecord(owner, attribute, PinHolding(owner, attribute));
}
void ToggleRecord(CSelection& selection, CSchObject* owner, CAttribute* attribute) {
  CPartPin* pin = PinHolding(owner, attribute);
  if (!selection.RemoveAttributeRecord(owner, attribute, pin)) selection.AddAttributeRecord(owner, attribute, pin);
}

// The selection marks erased and the selection emptied.
void DropSelection(CSelection& selection) {
  selection.UnhighlightAll();
  selection.Clear();
}

// The area rectangle drawn again by exclusive-or: drawn once it shows,
// twice it is gone.
void ToggleAreaImage(CSelection& selection) {
  if (selection.boxShown) selection.DrawBox();
}

// The area rectangle erased and dropped; the selection stays.
void DropArea(CSelection& selection) {
  ToggleAreaImage(selection);
  selection.boxShown = 0;
}

// An area selection starts at point: the rectangle (point, point), shown
// where it lies (no drag offset).
void StartAreaRectangle(CPageEditContext* context, const CSchPoint& point) {
  CSelection& selection = context->selection;
  selection.box = CSchRect(point.x, point.y, point.x, point.y);
  selection.offset = CSchPoint();
  selection.boxShown = 1;
  context->mode = kModeAreaSelect;
  selection.DrawBox();
}

// The name the board editor knows the design by: its file's base name.
std::string DesignName(CSchematic* design) {
  if (!design) return std::string();
  return static_cast<const char*>(PathGetBaseName(design->GetPathName().GetFullPath()));
}

CSchematicCommands* Commands() {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->schematicCommands : nullptr;
}

}  // namespace

CSchEditController::BoardSelectLink* CSchEditController::SetBoardSelectLink(BoardSelectLink* link) {
  BoardSelectLink* previous = g_boardSelectLink;
  g_boardSelectLink = link;
  return previous;
}

// ---- picking ----

CSchEditController::SchPick CSchEditController::PickAt(const CSchPoint& point) {
  SchPick pick;
  CSchPage* page = m_context ? m_context->currentPage : nullptr;
  if (!page) return pick;
  // Three questions: the texts of the objects other than nets, the labels
  // of the wires and buses, and the object itself.
  auto ask = [&](int among, CAttribute** found, CSchObject** owner, SchHitRecord* record) {
    CSchObject* holder = nullptr;
    int words[7] = {};
    *found = page->HitTestAttribute(point, &holder, owner, words, among);
    record->boundsDistance = words[3];
    record->centreDistance = words[4];
    record->hitDistance = words[5];
  };
  CAttribute* text = nullptr;
  CSchObject* textOwner = nullptr;
  SchHitRecord textRecord;
  ask(CSchPage::kTextsOfAllButNets, &text, &textOwner, &textRecord);
  CAttribute* label = nullptr;
  CSchObject* labelOwner = nullptr;
  SchHitRecord labelRecord;
  ask(CSchPage::kLabelsOfNets, &label, &labelOwner, &labelRecord);
  SchHitRecord objectRecord;
  CSchObject* object = page->HitTest(point, &objectRecord);

  // A text wins over a farther object, or where a label was found and the
  // label's owner finds the text nearer than the object; a label wins
  // over a farther object (or where none answers); otherwise the object
  // (a text alone picks nothing).
  if (text && object && object->CompareHitRecords(&textRecord, &objectRecord) < 0) {
    pick.text = text;
    pick.textOwner = textOwner;
  } else if (text && label && (!object || labelOwner->CompareHitRecords(&textRecord, &objectRecord) < 0)) {
    pick.text = text;
    pick.textOwner = textOwner;
  } else if (label && (!object || labelOwner->CompareHitRecords(&labelRecord, &objectRecord) < 0)) {
    pick.label = label;
    pick.labelOwner = labelOwner;
  } else {
    pick.object = object;
  }
  return pick;
}

// ---- clicks ----

int CSchEditController::SelectAt(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  if (m_window) m_window->ClearPrompt();
  FinishTextEntry();
  const SchPick pick = PickAt(*point);
  if (pick.Empty()) return ClearSelectionAt(context, point);
  CSelection& selection = context->selection;
  CSchObject* hit = pick.object ? pick.object : pick.text ? pick.textOwner : pick.labelOwner;
  {
    CHiddenPointer hidden;
    if (KeyHeld(VK_MENU)) {
      DropSelection(selection);
      selection.Add(hit, 1);
      selection.HighlightAll();
    } else if (pick.text) {
      if (!HasRecord(selection, pick.textOwner, pick.text)) {
        DropSelection(selection);
        AddRecord(selection, pick.textOwner, pick.text);
      }
    } else if (pick.label) {
      if (!HasRecord(selection, pick.labelOwner, pick.label)) {
        DropSelection(selection);
        AddRecord(selection, pick.labelOwner, pick.label);
      }
    } else if (!IsSelected(selection, pick.object)) {
      DropSelection(selection);
      selection.Add(pick.object, 0);
    }
  }
  // A click into a selected text box opens it for typing.
  if (pick.object && IsSelected(selection, pick.object))
    if (auto* graphic = dynamic_cast<CPlacedGraphic*>(pick.object); graphic && graphic->IsInShapeEditArea(point))
      SetEditedObject(graphic);
  if (context->mode == kModeCrossProbe) {
    char text[kCrossProbeTextSize];
    int code = 0;
    if (GetCrossZovadText(hit, text, sizeof text, &code)) {
      if (g_boardSelectLink) {
        const std::string design = DesignName(context->shownSchematic);
        g_boardSelectLink->Begin(design.c_str());
        g_boardSelectLink->Add(text);
        g_boardSelectLink->Send();
      }
    } else {
      MsgBoxWarningId(static_cast<UINT>(code ? code : kMsgCannotCrossProbe), nullptr);
    }
  }
  ResumeTextEntry();
  return 0;
}

int CSchEditController::ClearSelectionAt(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  selection.UnhighlightAll();
  if (context->currentPage) context->currentPage->ReleaseWorkSet();
  selection.Clear();
  CCursorSet::SetShape(CURSOR_ARROW);
  return 0;
}

int CSchEditController::ToggleAt(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  FinishTextEntry();
  const SchPick pick = PickAt(*point);
  if (pick.Empty()) return 0;
  CSelection& selection = context->selection;
  CHiddenPointer hidden;
  if (KeyHeld(VK_MENU)) {
    selection.Add(pick.object ? pick.object : pick.text ? pick.textOwner : pick.labelOwner, 1);
    selection.HighlightAll();
  } else if (pick.text) {
    ToggleRecord(selection, pick.textOwner, pick.text);
  } else if (pick.label) {
    ToggleRecord(selection, pick.labelOwner, pick.label);
  } else if (IsSelected(selection, pick.object)) {
    selection.Remove(pick.object);
  } else {
    selection.Add(pick.object, 0);
  }
  return 0;
}

int CSchEditController::AddAt(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  const SchPick pick = PickAt(*point);
  CSelection& selection = context->selection;
  CHiddenPointer hidden;
  if (pick.text) {
    AddRecord(selection, pick.textOwner, pick.text);
  } else if (pick.label) {
    AddRecord(selection, pick.labelOwner, pick.label);
  } else if (IsSelected(selection, pick.object)) {
    pick.object->SetSelectionState(1);
    pick.object->ShowHighlight(1);
  }
  return 0;
}

int CSchEditController::EditAt(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  CSchematicCommands* commands = Commands();
  CSchObject* only =
      selection.objects.GetCount() == 1 ? static_cast<CSchObject*>(selection.objects.GetHead()->data) : nullptr;
  if (only && only->GetShapeItem()) {
    if (commands) commands->OnGraphicsProperties(context);
  } else if (only && selection.CanShowViews()) {
    if (commands) commands->OnPush(context);
    UpdateCaption();
  } else if (only && selection.CanEditStimulus()) {
    if (commands) commands->OnEditStimulus(context, only);
    UpdateCaption();
  } else if (selection.EditEachItem(context->shownSchematic, context->currentPage)) {
    UpdateCaption();
  }
  if (context->currentPage) context->currentPage->ReleaseWorkSet();
  return 0;
}

// ---- drags and the area selection ----

int CSchEditController::BeginDrag(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  // A handle that is no longer there (the selection changed without the
  // pointer moving) leaves an ordinary drag of what is still selected;
  // with nothing selected any more the drag resizes nothing and waits in
  // the move mode for its release.
  CSelection& selection = context->selection;
  if (m_hasPendingHandle) {
    if (BeginHandleDrag(context, point)) return 1;
    if (selection.objects.GetCount() == 0 && selection.records.GetCount() == 0) return 0;
  }
  const bool shift = KeyHeld(VK_SHIFT);
  const CSchPoint press = context->cursor;
  bool onSelection = false;
  if (!shift) {
    if (selection.BoxContains(press)) {
      onSelection = true;
    } else {
      const SchPick pick = PickAt(press);
      onSelection = IsSelected(selection, pick.object) ||
                    (pick.label && HasRecord(selection, pick.labelOwner, pick.label));
    }
  }
  if (onSelection && !EditedAsInstance(context)) {
    selection.reference = press;
    selection.offset = CSchPoint();
    BeginRubberBand(press);
    context->mode = kModeDragMove;
    COutputDevice* device = m_window ? m_window->GetOutputDevice() : nullptr;
    if (device && (device->IsMonochrome() || g_forceMono.m_value)) selection.DrawObjectsDrag();
    selection.ComputeExtent();
    selection.DragTo(*point, 1);  // a drag-move stays right of and below the origin
    return 0;
  }
  if (context->mode != kModeZoomArea) {
    if (shift)
      DropArea(selection);
    else
      DropSelection(selection);
  }
  selection.reference = press;
  StartAreaRectangle(context, *point);
  return 1;
}

int CSchEditController::TrackArea(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  CSelection& selection = context->selection;
  ToggleAreaImage(selection);
  selection.box.right = point->x;
  selection.box.bottom = point->y;
  selection.boxShown = 1;
  selection.DrawBox();
  return 0;
}

int CSchEditController::EndAreaSelect(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  CSchPage* page = context->currentPage;
  if (!page) return 0;
  const int before = selection.objects.GetCount();
  CSchRect area = selection.box;
  area.Normalize();
  page->SelectInRect(area, &selection.objects);
  if (selection.objects.GetCount() == before) return 0;
  if (!g_rubberband.m_value) {
    // Without rubber-banding a wire only partly inside cannot follow.
    CPtrDListCursor at{selection.objects.GetHead()};
    while (at.node) {
      auto* o = static_cast<CSchObject*>(at.node->data);
      const int state = o->GetSelectionState();
      if (state == 2 || state == 3) {
        o->SetSelectionState(0);
        selection.objects.RemoveAt(at);
      } else {
        at.node = at.node->next;
      }
    }
  }
  ToggleAreaImage(selection);
  selection.reference = CSchPoint();
  selection.offset = CSchPoint();
  selection.RebuildHandles();
  selection.HighlightAll();
  ToggleAreaImage(selection);
  return 0;
}

int CSchEditController::CancelArea(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  DropArea(selection);
  DropSelection(selection);
  if (m_window) m_window->ClearPrompt();
  return 0;
}

int CSchEditController::StartArea(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  CSelection& selection = context->selection;
  if (context->mode != kModeZoomArea) {
    if (KeyHeld(VK_SHIFT))
      DropArea(selection);
    else
      DropSelection(selection);
  }
  selection.reference = context->cursor;
  StartAreaRectangle(context, *point);
  return 0;
}

// ---- resize handles ----

int CSchEditController::UpdateHandleCursor(CPageEditContext* context, const CSchPoint* point) {
  if (!point) return 0;
  CSelection& selection = context->selection;
  if ((selection.objects.GetCount() == 0 && selection.records.GetCount() == 0) || EditedAsInstance(context))
    return 0;
  CHandle* handle = selection.HandleAt(*point);
  if (handle && handle->m_code >= 0 && handle->m_code < 9) {
    const CSchPoint& origin = selection.handles->GetOrigin();
    m_pendingHandle = CSchPoint(handle->m_point.x + origin.x, handle->m_point.y + origin.y);
    m_hasPendingHandle = true;
    CCursorSet::SetShape(kResizeCursors[handle->m_code]);
    g_handleCursorShown = true;
  } else if (selection.HitTestSelection(*point, g_gravity.m_value)) {
    m_hasPendingHandle = false;
    CCursorSet::SetShape(CURSOR_MOVE);
    g_handleCursorShown = true;
  } else {
    m_hasPendingHandle = false;
    if (g_handleCursorShown) CCursorSet::SetShape(CURSOR_ARROW);
    g_handleCursorShown = false;
  }
  return 0;
}

int CSchEditController::BeginHandleDrag(CPageEditContext* context, const CSchPoint*) {
  CSelection& selection = context->selection;
  const CSchPoint at = m_pendingHandle;
  m_hasPendingHandle = false;
  // The selection's handle hit test: the selected object hit within
  // gravity of the point, and its handle there.
  CHandle* handle = nullptr;
  CSchObject* object = nullptr;
  if (!selection.FindHandleOwner(&selection.objects, at, g_gravity.m_value, &handle, &object) || !handle)
    object = nullptr;
  // The kind of the handle's drag, from a copy of the object's shape so
  // that the object itself stays as it is until the drag ends.
  CGraphicItem* shape = object ? object->MakeShapeItem() : nullptr;
  const int kind = shape ? shape->PickHandle(at, g_gravity.m_value) : DRAG_NONE;
  if (kind == DRAG_NONE) {
    delete shape;
    return 0;
  }
  DropSelection(selection);
  selection.reference = CSchPoint();
  selection.offset = at;
  // The copy follows the pointer; the graphics tools end or abandon the
  // resize with it.
  delete context->toolShapes.resizedShape;
  context->toolShapes.resizedShape = shape;
  context->resizedObject = object;
  context->currentObject = object;
  context->SetDrawMode(kind);
  // A block's pins carry wires, which follow the resized outline.
  if (object->IsBlock()) {
    object->AddFlags(SCHOBJ_CONNECTIONS_DIRTY);
    BeginRubberBand(at);
    object->ClearFlags(SCHOBJ_CONNECTIONS_DIRTY);
  }
  return 1;
}

// ---- zoom, pan and cross-probing ----

int CSchEditController::ZoomAt(CPageEditContext* context, const CSchPoint* point) {
  // Both zooms hide the pointer while the window is made ready for the new
  // view, and show it again.
  const int mode = context->mode;
  if (point && (mode == kModeZoomIn || mode == kModeZoomOut || mode == kModePan)) {
    const int step = mode == kModeZoomIn ? g_zoomDelta.m_value : mode == kModeZoomOut ? -g_zoomDelta.m_value : 0;
    ZoomAboutPoint(context, step, *point);
  } else {
    ZoomToSelectionArea(context);
  }
  CCursorSet::SetShape(CURSOR_ARROW);
  if (m_window) m_window->ClearPrompt();
  return 0;
}

int CSchEditController::CancelZoom(CPageEditContext*, const CSchPoint*) {
  CCursorSet::SetShape(CURSOR_ARROW);
  if (m_window) m_window->ClearPrompt();
  return 0;
}

int CSchEditController::EndZovad(CPageEditContext*, const CSchPoint*) {
  CCursorSet::SetShape(CURSOR_ARROW);
  return 0;
}

void RegisterSelectionActions() {
  using C = CSchEditController;
  using X = CPageEditContext;
  using P = const CSchPoint*;
  SetSchEditAction(1, [](C* c, X* x, P p) { return c->SelectAt(x, p); });
  SetSchEditAction(2, [](C* c, X* x, P p) { return c->ClearSelectionAt(x, p); });
  SetSchEditAction(3, [](C* c, X* x, P p) { return c->ToggleAt(x, p); });
  SetSchEditAction(8, [](C* c, X* x, P p) { return c->BeginDrag(x, p); });
  SetSchEditAction(9, [](C* c, X* x, P p) { return c->EndAreaSelect(x, p); });
  SetSchEditAction(10, [](C* c, X* x, P p) { return c->CancelArea(x, p); });
  SetSchEditAction(11, [](C* c, X* x, P p) { return c->TrackArea(x, p); });
  SetSchEditAction(21, [](C* c, X* x, P p) { return c->ZoomAt(x, p); });
  SetSchEditAction(22, [](C* c, X* x, P p) { return c->CancelZoom(x, p); });
  SetSchEditAction(32, [](C* c, X* x, P p) { return c->StartArea(x, p); });
  SetSchEditAction(33, [](C* c, X* x, P p) { return c->EditAt(x, p); });
  SetSchEditAction(35, [](C* c, X* x, P p) { return c->AddAt(x, p); });
  SetSchEditAction(45, [](C* c, X* x, P p) { return c->EndZovad(x, p); });
  SetSchEditAction(150, [](C* c, X* x, P p) { return c->UpdateHandleCursor(x, p); });
}
