// The label mouse tools: the state machine of presses, moves and releases
// over the current plot (mouseState of the window, toolCode of
// g_labelTool), the rubber figure of the label being made and the drag of
// the selection. Rubber figures and moving outlines are drawn in drawing
// mode 3 with the canvas in invert mode, so drawing one twice removes it.
#include "plot/window/label_tools.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plot/model/coordinates.h"
#include "plot/model/label_geometry.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/label_drawing.h"
#include "plot/render/primitives.h"
#include "plot/window/label_hooks.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_window.h"
#include "plot/window/pointer_shapes.h"
#include "plot/window/rubber_band.h"
#include "plot/window/trace_selection.h"

const char kLabelTextPrompt[] = "Enter text label: ";
const char kLabelTextTitle[] = "Text Label";
const char kLabelInclinationPrompt[] = "Enter the inclination angle: ";
const char kLabelEllipseTitle[] = "Ellipse Label";

namespace {

constexpr int kCanvasBlack = 1;
constexpr int kCanvasInvert = 2;
constexpr int kTextCapacity = 132;
constexpr int kNumberCapacity = 20;
// A drag starts once the mouse is farther than this squared distance from
// the press: a press wobbling by one unit stays a click.
constexpr int kDragThreshold = 3;

LabelToolState& T() { return g_labelTool; }

PlotWindowData& Window() { return *CurrentPlotData(); }

// What a tool makes, and its prompts on the status line: when it waits for
// the first click, and while its figure is stretched.
struct ToolRow {
  int kind;
  const char* startText;
  const char* stretchText;
};
const ToolRow kTools[] = {
    {0, nullptr, nullptr},
    {kLabelText, "Place the text in the desired location.", nullptr},
    {kLabelLine, "Place the cursor at the start of the line.", "Stretch the line as necessary."},
    {kLabelLine, "Place the cursor at the start of the poly-line.", "Stretch each line as necessary."},
    {kLabelArrow, "Place the cursor at the tail of the arrow.", "Stretch the arrow by moving the head, as necessary."},
    {kLabelBox, "Place the cursor at the start of the box.", "Stretch the box as necessary."},
    {kLabelCircle, "Place the cursor at the center of the circle.", "Stretch the circle as necessary."},
    {kLabelEllipse, "Place the cursor at the center of the ellipse.", "Stretch the ellipse as necessary."},
    {kLabelPointMark, nullptr, nullptr},
};

void Status(const char* text) { Host().StatusLineSetText(text); }

// The pointer is hidden while a text follows the mouse or a selection is
// dragged; hiding and showing are kept in pairs so that the system's show
// count comes back to where it was.
bool g_pointerHidden = false;

void PointerHide() {
  if (g_pointerHidden) return;
  if (CursorShapeTable* table = CursorShapeTable::Instance()) table->Hide();
  g_pointerHidden = true;
}

void PointerShow() {
  if (!g_pointerHidden) return;
  if (CursorShapeTable* table = CursorShapeTable::Instance()) table->Show();
  g_pointerHidden = false;
}

int CurrentPointerShape() {
  CursorShapeTable* table = CursorShapeTable::Instance();
  return table ? table->Current() : 0;
}

// Every handler starts on the current plot: it becomes the label plot.
void Focus() {
  PlotWindowData& w = Window();
  w.labelPlot = w.currentPlot;
  const Plot* p = w.plots[w.currentPlot];
  w.labelAxis = p ? p->currentYAxis : 0;
  T().window = p ? p->window : nullptr;
  T().activeTool = T().toolCode;
}

RubberBand* Band() { return T().window ? T().window->rubberBand : nullptr; }

// The finished rubber band over the label plot, in device coordinates.
bool FinishedBand(LabelRect* rect) {
  RubberBand* band = Band();
  if (!band || !band->finished || !band->shown || band->plot != Window().labelPlot) return false;
  int left, bottom, right, top;
  T().window->GetBandRect(&left, &bottom, &right, &top);
  *rect = LabelRect{left, bottom, right, top};
  return true;
}

void BandCancel() {
  if (RubberBand* band = Band()) band->Cancel();
}

void FreeLabel(PlotLabel* label) {
  if (!label) return;
  std::free(label->text);
  std::free(label);
}

// The pending label becomes the head of the window's list.
PlotLabel* PushPending() {
  PlotLabel* l = T().pendingLabel;
  PlotWindowData& w = Window();
  l->next = w.labels;
  w.labels = l;
  T().pendingLabel = nullptr;
  return l;
}

// The rubber figure of the pending label from its first point to (x, y).
void DrawFigure(int x, int y, int mode) {
  const auto& f = T().figure;
  if (f.draw) f.draw(f.data, f.x1, f.y1, x, y, mode, kLabelColorNormal);
}

void DrawFigureInverted(int x, int y) {
  LabelDrawBracket bracket(kCanvasInvert);
  DrawFigure(x, y, kLabelModeOutline);
}

void TakeFigure(PlotLabel* label) {
  auto& f = T().figure;
  LabelComputeGeometry(label, &f.draw, &f.data, &f.x1, &f.y1, &f.x2, &f.y2);
  f.kind = label->kind;
  if (label->kind == kLabelEllipse) {
    // The geometry's inclination is shared by every outline computed: the
    // figure keeps its own.
    T().figureAngle = *static_cast<const double*>(f.data);
    f.data = &T().figureAngle;
  }
}

// An outline drawn displaced by (dx, dy); the leader of a marked point
// keeps its point and moves its text end only.
void DrawOutlineShifted(const SelectionOutline& o, int dx, int dy, int mode, int color) {
  if (!o.label || !o.draw) return;
  LabelFrameScope focus(*o.label);
  if (o.kind == kLabelCursorPoint)
    o.draw(o.data, o.x1, o.y1, o.x2 + dx, o.y2 + dy, mode, color);
  else
    o.draw(o.data, o.x1 + dx, o.y1 + dy, o.x2 + dx, o.y2 + dy, mode, color);
}

void DrawOutlinesShifted(int dx, int dy) {
  LabelDrawBracket bracket(kCanvasInvert);
  for (auto* o = Window().selectionList; o; o = o->next)
    DrawOutlineShifted(*o, dx, dy, kLabelModeOutline, kLabelColorNormal);
}

// The selected labels drawn normally and every outline freed.
void SelectionDropAll(int color) {
  PlotWindowData& w = Window();
  SelectionOutlinesDraw(w.selectionList, color);
  SelectionListFree(&w.selectionList, -1, -1, 1);
}

void PendingFill(PlotLabel* l, int kind) {
  PlotWindowData& w = Window();
  l->kind = kind;
  l->next = nullptr;
  l->plot = w.labelPlot;
  l->yAxis = w.labelAxis;
  l->selected = 1;
  l->userLabel = 1;
}

// The text tool's label text; false when the tool ends.
bool AskText(PlotLabel* l) {
  std::string answer;
  if (!Host().EditTextDialog(kLabelTextPrompt, kLabelTextTitle, "", kTextCapacity, &answer) || answer.empty())
    return false;
  l->text = PlotStrDup(answer.c_str());
  if (!l->text) {
    ShowMessage(kLabelNoStringMemory);
    return false;
  }
  const PlotWindowData& w = Window();
  l->x = AxisDeviceToWorld(LabelXAxis(w.labelPlot), T().anchorX);
  l->y = AxisDeviceToWorld(LabelYAxis(w.labelPlot, w.labelAxis), T().anchorY);
  return true;
}

// Drag of the selection: the figures at the last displacement removed and
// drawn at the new one.
void DragMoveTo(int x, int y) {
  const int ax = T().anchorX, ay = T().anchorY;
  {
    LabelDrawBracket bracket(kCanvasInvert);
    for (auto* o = Window().selectionList; o; o = o->next) {
      DrawOutlineShifted(*o, T().lastX - ax, T().lastY - ay, kLabelModeOutline, kLabelColorNormal);
      DrawOutlineShifted(*o, x - ax, y - ay, kLabelModeOutline, kLabelColorNormal);
    }
  }
  RubberBand* band = Band();
  if (band && band->finished) band->DragTo(x - ax, -(y - ay));
}

// Selection-tool moves (tool 0 or 13).
void SelectionMove(int x, int y) {
  int hx = x, hy = y;
  LabelHookMoveFilter(&hx, &hy);  // only the end of a drag takes its point
  PlotWindowData& w = Window();
  const int dx = x - T().anchorX, dy = y - T().anchorY;
  if (dx * dx + dy * dy > T().dragDistance) T().dragDistance = dx * dx + dy * dy;
  if (T().dragDistance <= kDragThreshold) return;
  switch (w.mouseState) {
    case kMousePressSelected:
    case kMousePressInBand:
    case kMousePressSelected + kMouseShiftOffset:
    case kMousePressInBand + kMouseShiftOffset: {
      int ax = T().anchorX, ay = T().anchorY;
      if (LabelHookDragStart(w.mouseState >= kMouseShiftOffset ? 1 : 0, &ax, &ay)) return;
      w.mouseState = kMouseDragging;
      PointerHide();
      DrawOutlinesShifted(dx, dy);
      RubberBand* band = Band();
      if (band && band->finished) T().window->BandBeginDrag(T().anchorX, T().anchorY);
      return;
    }
    case kMouseDragging:
      DragMoveTo(x, y);
      return;
    case kMouseBandReplace:
    case kMouseBandAdd:
      return;
    case kMousePressUnselected:
    case kMousePressNothing:
    case kMousePressUnselected + kMouseShiftOffset:
    case kMousePressNothing + kMouseShiftOffset:
      w.mouseState = w.mouseState == kMousePressNothing + kMouseShiftOffset ? kMouseBandAdd : kMouseBandReplace;
      if (T().window && T().window->hitPart != 1) {
        T().window->StartBand(T().anchorX, T().anchorY);
        T().window->BandMove(x, y);
      }
      return;
    default:
      return;
  }
}

// The end of a drag at (x, y): the labels get their new world values.
void DragEnd(int x, int y) {
  PlotWindowData& w = Window();
  const bool pasted = T().activeTool == kToolMovePasted;
  if (pasted) T().toolCode = kToolNone;
  int fx = x, fy = y;
  if (LabelHookMoveFilter(&fx, &fy)) x = fx, y = fy;
  const int dx = x - T().anchorX, dy = y - T().anchorY;
  RubberBand* band = Band();
  if (band && band->finished) T().window->BandEnd(x, y);
  for (auto* o = w.selectionList; o; o = o->next) {
    if (!o->label) continue;
    if (!pasted) DrawOutlineShifted(*o, 0, 0, kLabelModeErase, kLabelColorNormal);
    DrawOutlineShifted(*o, T().lastX - T().anchorX, T().lastY - T().anchorY, kLabelModeErase, kLabelColorNormal);
    LabelMoveByDevice(o->label, x, y, T().anchorX, T().anchorY, o->x1, o->y1, o->x2, o->y2);
    if (o->kind == kLabelPolyline) continue;  // recomputed with the redraw
    if (o->kind != kLabelCursorPoint) o->x1 += dx, o->y1 += dy;
    o->x2 += dx, o->y2 += dy;
  }
  LabelHookAfterDrag();
  LabelsRedrawPlot(w.labelPlot);
  PointerShow();
}

// A rubber-band selection: every label inside the band joins the
// selection, a polyline run once.
void SelectInBand(int color) {
  PlotWindowData& w = Window();
  LabelRect rect;
  if (FinishedBand(&rect)) {
    for (PlotLabel* l = w.labels; l;) {
      PlotLabel* last = l;
      const bool ours = l->plot == w.labelPlot && LabelAxesExist(*l);
      const bool inside = ours && LabelInsideRect(&last, rect);
      if (inside && !l->selected && !SelectionAdd(l, &w.selectionList, w.selectionList, color)) break;
      l = last->next;
    }
  }
  PointerShow();
}

void SelectionRelease(int x, int y, int color) {
  PlotWindowData& w = Window();
  PlotLabel* pick = T().pickLabel;
  switch (w.mouseState) {
    case kMousePressUnselected:
      SelectionDeselectAll();
      BandCancel();
      SelectionAdd(pick, &w.selectionList, w.selectionList, color);
      break;
    case kMousePressSelected: {
      // The clicked label stays the only one selected.
      SelectionOutline* keep = T().pickOutline;
      SelectionOutline** link = &w.selectionList;
      while (SelectionOutline* o = *link) {
        if (o == keep) {
          link = &o->next;
          continue;
        }
        if (o->label) {
          LabelFrameScope focus(*o->label);
          o->draw(o->data, o->x1, o->y1, o->x2, o->y2, kLabelModeDraw, kLabelColorNormal);
          o->label->selected = 0;
        }
        *link = o->next;
        std::free(o);
      }
      BandCancel();
      break;
    }
    case kMousePressUnselected + kMouseShiftOffset:
      SelectionAdd(pick, &w.selectionList, w.selectionList, color);
      break;
    case kMousePressSelected + kMouseShiftOffset: {
      SelectionOutline* o = T().pickOutline;
      if (!o) break;
      if (o->label) {
        o->label->selected = 0;
        DrawOutlineShifted(*o, 0, 0, kLabelModeOutline, kLabelColorNormal);
      }
      for (SelectionOutline** link = &w.selectionList; *link; link = &(*link)->next)
        if (*link == o) {
          *link = o->next;
          break;
        }
      std::free(o);
      T().pickOutline = nullptr;
      break;
    }
    case kMouseDragging:
      DragEnd(x, y);
      break;
    case kMouseBandReplace:
      SelectionDeselectAll();
      SelectInBand(color);
      break;
    case kMouseBandAdd:
      SelectInBand(color);
      break;
    case kMousePressInBand:
    case kMousePressNothing:
      SelectionDeselectAll();
      BandCancel();
      break;
    default:  // 6, 7: a Shift press on nothing leaves the selection alone
      break;
  }
  w.mouseState = kMouseIdle;
  LabelHookMouseUpEnd();
}

// The next segment of the polyline tool, from the end of the one just
// fixed; false after a message when it cannot be had.
bool PolylineNextSegment(int x, int y) {
  auto* l = static_cast<PlotLabel*>(PlotAlloc(sizeof(PlotLabel)));
  if (!l) {
    ShowMessage(kLabelNoRecordMemory);
    return false;
  }
  const PlotLabel& head = *Window().labels;
  T().anchorX = T().lastX = static_cast<std::int16_t>(x);
  T().anchorY = T().lastY = static_cast<std::int16_t>(y);
  PendingFill(l, kLabelLine);
  l->plot = head.plot;
  l->yAxis = head.yAxis;
  l->x1 = head.x2;
  l->y1 = head.y2;
  l->groupId = head.groupId;
  T().pendingLabel = l;
  T().placedLabel = l;
  TakeFigure(l);
  LabelDrawBracket bracket(-1);
  DrawFigure(x, y, kLabelModeDraw);
  return true;
}

// The second release of a figure tool (the text tool's only one): the
// label is fixed at the figure's points and selected.
void ToolFinish(int x, int y, int color) {
  PlotWindowData& w = Window();
  DrawFigureInverted(T().lastX, T().lastY);  // the rubber figure goes
  SelectionDropAll(kLabelColorNormal);
  BandCancel();
  ClearTraceSelection();
  w.mouseState = kMouseIdle;
  T().toolCode = kToolNone;
  SetPointerShape(T().savedCursor);
  PointerShow();
  PlotLabel* placed = PushPending();
  T().placedLabel = placed;
  T().figure.x2 = x;
  T().figure.y2 = y;
  LabelMoveByDevice(placed, 0, 0, 0, 0, T().figure.x1, T().figure.y1, x, y);
  placed->selected = 0;
  SelectionAdd(placed, &w.selectionList, w.selectionList, color);
  Status("");
}

}  // namespace

int PromptNumber(double* value, const char* prompt, const char* title) {
  char initial[64];
  std::snprintf(initial, sizeof initial, "%.0lf", *value);
  std::string answer;
  if (!Host().EditTextDialog(prompt, title, initial, kNumberCapacity, &answer)) return 0;
  double v = 0;
  const int n = std::sscanf(answer.c_str(), "%lg", &v);
  if (n == 1) *value = v;
  return n == EOF ? -1 : n;
}

void LabelToolStart(int tool) {
  if (tool < kToolText || tool > kToolPointMark) return;
  LabelDrawBracket bracket(-1);
  // A tool still running ends first, so that its figure and pending label
  // do not stay behind.
  if (T().pendingLabel) PlotToolEnd();
  auto* l = static_cast<PlotLabel*>(PlotAlloc(sizeof(PlotLabel)));
  if (!l) {
    ShowMessage(kLabelNoRecordMemory);
    return;
  }
  T().pendingLabel = l;
  Focus();
  PlotWindowData& w = Window();
  T().toolCode = tool;
  T().activeTool = tool;
  const PlotAxis& xa = LabelXAxis(w.labelPlot);
  const PlotAxis& ya = LabelYAxis(w.labelPlot, w.labelAxis);
  T().anchorX = T().lastX = static_cast<std::int16_t>((xa.deviceStart + xa.deviceEnd) / 2);
  T().anchorY = T().lastY = static_cast<std::int16_t>((ya.deviceStart + ya.deviceEnd) / 2);
  T().placedLabel = l;
  w.mouseState = kMouseToolWaiting;
  // Until the pencil is set, ending the tool restores the shape in use.
  T().savedCursor = CurrentPointerShape();
  PendingFill(l, kTools[tool].kind);
  switch (tool) {
    case kToolText:
      if (!AskText(l)) {
        PlotToolEnd();
        return;
      }
      w.mouseState = kMouseToolStretching;
      break;
    case kToolPolyline:
      l->groupId = PolylineNextGroupId();
      break;
    case kToolEllipse: {
      double angle = 0;
      if (PromptNumber(&angle, kLabelInclinationPrompt, kLabelEllipseTitle) == 0) {
        PlotToolEnd();
        return;
      }
      l->inclination = LabelAngleFromScreen(angle, w.labelPlot, w.labelAxis);
      break;
    }
    case kToolPointMark:
      l->userLabel = 0;
      if (LabelHookPointMarkStart(l)) {
        PlotToolEnd();
        return;
      }
      break;
    default:
      break;
  }
  if (tool == kToolText && T().window) T().window->CenterPointer();
  if (kTools[tool].startText) Status(kTools[tool].startText);
  TakeFigure(l);
  T().savedCursor = SetPointerShape(kPointerPencil);
  if (tool == kToolText) {
    PointerHide();
    DrawFigureInverted(T().anchorX, T().anchorY);
  }
}

void PlotToolEnd() {
  LabelDrawBracket bracket(-1);
  Focus();
  PlotWindowData& w = Window();
  const int tool = T().activeTool;
  if (tool == kToolNone || tool == kToolMovePasted) {
    if (w.mouseState == kMouseIdle) return;
    if (w.mouseState == kMouseDragging) {
      DrawOutlinesShifted(T().lastX - T().anchorX, T().lastY - T().anchorY);
      if (tool == kToolMovePasted) LabelsDeleteSelected(0);
      PointerShow();
    } else if (w.mouseState == kMouseBandReplace || w.mouseState == kMouseBandAdd) {
      PointerShow();
    }
  } else if (tool <= kToolPointMark || tool == 12) {
    if (w.mouseState == kMouseToolStretching) {
      DrawFigureInverted(T().lastX, T().lastY);
      PointerShow();
    }
    if (w.mouseState >= kMouseToolWaiting) {
      T().toolCode = kToolNone;
      Status("");
      SetPointerShape(T().savedCursor);
      FreeLabel(T().pendingLabel);
      T().pendingLabel = nullptr;
    }
  }
  w.mouseState = kMouseIdle;
  PlotSetColor(0);
  if (LabelHookToolEnd()) SetPointerShape(T().savedCursor);
}

void LabelMouseDown(int press, int x, int y) {
  T().anchorX = T().lastX = static_cast<std::int16_t>(x);
  T().anchorY = T().lastY = static_cast<std::int16_t>(y);
  LabelDrawBracket bracket(-1);
  Focus();
  T().dragDistance = 0;
  PlotWindowData& w = Window();
  const int shift = press != kPressPlain ? kMouseShiftOffset : 0;
  if (T().toolCode == kToolNone) {
    LabelRect band;
    const bool inBand = FinishedBand(&band);
    LabelPickAtPoint(x, y, inBand ? &band : nullptr);
    if (T().pickLabel)
      w.mouseState = T().pickLabel->selected ? kMousePressSelected : kMousePressUnselected;
    else
      w.mouseState = T().pickInBand ? kMousePressInBand : kMousePressNothing;
    w.mouseState += shift;
    return;
  }
  if (T().toolCode != kToolPointMark || !T().pendingLabel) return;
  if (LabelHookPointMarkPress(shift ? 1 : 0, &x, &y)) return;
  SelectionClear(1);
  BandCancel();
  PlotLabel* mark = PushPending();
  {
    LabelDrawBracket black(kCanvasBlack);
    SelectionAdd(mark, &w.selectionList, nullptr, kLabelColorSelected);
  }
  T().pickLabel = mark;
  T().pickOutline = w.selectionList;
  T().toolCode = kToolNone;
  w.mouseState = kMousePressSelected + shift;
  T().dragDistance = kDragThreshold + 1;
  T().forceMove = 1;
  LabelMouseMove(x, y);
  LabelMouseMove(x, y);
  T().forceMove = 0;
}

void LabelMouseMove(int x, int y) {
  PlotWindowData& w = Window();
  if (w.mouseState == kMouseToolWaiting || w.mouseState == kMouseIdle) return;
  if (x == T().lastX && y == T().lastY && !T().forceMove) return;
  LabelDrawBracket bracket(-1);
  Focus();
  const int tool = T().activeTool;
  if (tool == kToolNone || tool == kToolMovePasted) {
    SelectionMove(x, y);
  } else if (w.mouseState == kMouseToolStretching) {
    LabelDrawBracket invert(kCanvasInvert);
    DrawFigure(T().lastX, T().lastY, kLabelModeOutline);
    DrawFigure(x, y, kLabelModeOutline);
  }
  T().lastX = static_cast<std::int16_t>(x);
  T().lastY = static_cast<std::int16_t>(y);
}

void LabelMouseUp(int x, int y, int color) {
  PlotWindowData& w = Window();
  const int code = T().toolCode;
  if (w.mouseState == kMouseIdle || (code >= 9 && code <= 12)) return;
  LabelDrawBracket bracket(-1);
  Focus();
  const int tool = T().activeTool;
  if (tool >= kToolText && tool <= kToolPointMark) {
    if (w.mouseState == kMouseToolWaiting && tool != kToolPointMark && T().pendingLabel) {
      w.mouseState = kMouseToolStretching;
      T().figure.x1 = x;
      T().figure.y1 = y;
      if (kTools[tool].stretchText) Status(kTools[tool].stretchText);
      DrawFigureInverted(x, y);
      T().lastX = static_cast<std::int16_t>(x);
      T().lastY = static_cast<std::int16_t>(y);
    } else if (w.mouseState == kMouseToolStretching && T().pendingLabel) {
      if (tool == kToolPolyline) {
        PolylineAddSegment(x, y, color);
        if (T().toolCode == kToolPolyline && !PolylineNextSegment(x, y)) PlotToolEnd();
      } else {
        ToolFinish(x, y, color);
      }
    }
  } else if (tool == kToolNone || tool == kToolMovePasted) {
    SelectionRelease(x, y, color);
  }
  PlotSetColor(0);
}

int LabelDragStart(int x, int y) {
  const int refused = LabelHookDragStart(-1, &x, &y);
  Focus();
  T().toolCode = kToolMovePasted;
  T().activeTool = kToolMovePasted;
  Window().mouseState = kMouseDragging;
  T().dragDistance = kDragThreshold + 1;
  T().anchorX = T().lastX = static_cast<std::int16_t>(x);
  T().anchorY = T().lastY = static_cast<std::int16_t>(y);
  return refused;
}

void PolylineAddSegment(int x, int y, int color) {
  PlotWindowData& w = Window();
  PlotLabel* segment = T().pendingLabel;
  if (!segment) return;
  PlotLabel* head = w.labels;
  if (head && head->kind == kLabelPolyline && head->groupId == segment->groupId) head->selected = 0;
  SelectionDropAll(kLabelColorNormal);
  BandCancel();
  ClearTraceSelection();
  PlotLabel* placed = PushPending();
  T().placedLabel = placed;
  T().figure.x2 = x;
  T().figure.y2 = y;
  LabelMoveByDevice(placed, 0, 0, 0, 0, T().figure.x1, T().figure.y1, x, y);
  placed->kind = kLabelPolyline;
  auto* o = static_cast<SelectionOutline*>(PlotAlloc(sizeof(SelectionOutline)));
  if (!o) {
    placed->selected = 0;
    ShowMessage(kLabelNoRecordMemory);
    PlotToolEnd();
    return;
  }
  w.selectionList = o;
  DrawFigureInverted(T().lastX, T().lastY);
  o->label = placed;
  LabelComputeGeometry(placed, &o->draw, &o->data, &o->x1, &o->y1, &o->x2, &o->y2);
  o->kind = kLabelPolyline;
  LabelDrawBracket bracket(-1);
  for (auto* s = w.selectionList; s; s = s->next) {
    LabelFrameScope focus(*s->label);
    s->draw(s->data, s->x1, s->y1, s->x2, s->y2, kLabelModeDraw, color);
  }
}
