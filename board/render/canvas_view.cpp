// The window canvas's life and view state: the paint settings and display
// colours it reads when it is made, the mapping between board inches and
// window pixels, zoom, pan and the history of earlier views, the track
// point with its snap, and the "repaintStyle" line.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/snap_grids.h"
#include "board/render/canvas_settings.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

constexpr char kColourSection[] = "TRAZELON DISPLAY COLORS";
// The world window a new canvas shows across, from the origin (inches).
constexpr double kInitialWidth = 3.2;
// Zooming in stops below this window size (inches).
constexpr double kSmallestWindow = 0.01;
// Two views closer than this in every value are the same view.
constexpr double kSameView = 1e-6;

}  // namespace

// "300 -5 12" gives 255, 0 and 12. Commas do not separate: in "10,20,30" the second number would
// have to start at the comma, so the result is 0. Text after the third number is ignored.
int ParseColourValue(const char* text, PCBColour* colour) {
  if (text == nullptr || colour == nullptr) return 0;
  // Collected apart from colour, so a failure at the second or third number changes nothing.
  int values[3];
  const char* at = text;
  for (int& value : values) {
    while (*at == ' ' || *at == '\t') ++at;
    char* end = nullptr;
    const long read = std::strtol(at, &end, 10);
    // strtol leaves end at the start when it finds no digits, which also covers the end of the
    // text.
    if (end == at) return 0;
    value = read > 255 ? 255 : (read < 0 ? 0 : static_cast<int>(read));
    at = end;
  }
  colour->red = values[0];
  colour->green = values[1];
  colour->blue = values[2];
  return 1;
}

// --- construction

PCBWindowCanvas::PCBWindowCanvas() { ClearState(); }

// The order matters: ClearState gives every pointer a value, the window must be known before
// ReadClientRect, and the client rectangle before the world window's height and the scales are
// worked out.
PCBWindowCanvas::PCBWindowCanvas(PCBDesign* owner, PCBCanvasView* owningView) {
  ClearState();
  design = owner;
  view = owningView;
  window = view != nullptr ? view->GetCanvasWindow() : nullptr;
  if (design != nullptr) {
    layerTable = design->GetLayerTable();
    items = &design->GetItems();
  }
  // Case does not matter, and any value other than the one compared with gives 2, for the passes
  // as for the style.
  repaintStyle.passes = strcasecmp(g_paintPassesSetting.m_value, "onePass") == 0 ? 1 : 2;
  repaintStyle.style = strcasecmp(g_paintStyleSetting.m_value, "fill") == 0 ? 1 : 2;
  repaintStyle.currentLayerLast = g_paintCurrentLastSetting.m_value;
  ReadDisplayColours();
  // Copied from the highlight colour, so it has to follow ReadDisplayColours.
  xorColour = highlightColour;
  penHandle = ::CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  brushHandle = CreateSolidBrush(PALETTERGB(0, 0, 0));
  // Values no request asks for, so that the first request makes a pen.
  currentPen.colour = {4, 5, 1};
  currentPen.width = -69.0;
  currentBrush = {4, 5, 1};
  selection = new PCBItemList();
  highlightList = new PCBItemList();
  // Points at a member, so the destructor must not delete it, unlike the two lists above.
  errorSelection = &pickedErrors;
  viewHistory = new std::deque<PCBViewRecord>();
  ReadClientRect();
  xmin = 0.0;
  ymin = 0.0;
  xmax = kInitialWidth;
  // The height follows the client's shape: 800 by 600 pixels give 3.2 by 2.4 inches.
  ymax = kInitialWidth * HeightOverWidth();
  UpdateScale();
}

// Sets pointers and handles to null without freeing them, so it belongs in the constructors,
// before anything is owned.
void PCBWindowCanvas::ClearState() {
  repaintStyle = PCBRepaintStyle{};
  view = nullptr;
  design = nullptr;
  layerTable = nullptr;
  items = nullptr;
  selection = nullptr;
  highlightList = nullptr;
  highlightCursor = nullptr;
  errorSelection = nullptr;
  errorCursor = nullptr;
  viewHistory = nullptr;
  window = nullptr;
  dc = nullptr;
  clientLeft = clientTop = clientRight = clientBottom = 0;
  xmin = ymin = xmax = ymax = 0.0;
  pixelsPerInchX = pixelsPerInchY = inchesPerPixelX = inchesPerPixelY = sizeScale = 0.0;
  trackPixelX = trackPixelY = 0;
  prePicked = nullptr;
  eventCode = 1;
  keyFlags = 0;
  wantedPen = PCBCanvasPen{};
  currentPen = PCBCanvasPen{};
  wantedBrush = currentBrush = PCBColour{};
  highlightOnly = 0;
  fixedColours = 0;
  brushErase = 0;
  backgroundChanged = 0;
  silentPass = 0;
  itemMode = 0;
  extentXmax = extentYmax = -1e6;
  extentXmin = extentYmin = 1e6;
  backgroundColour = highlightColour = selectColour = gridColour = xorColour = PCBColour{};
  penHandle = brushHandle = secondPen = nullptr;
  hatchedWidth = 0;
  hatchBrush = nullptr;
  holeRegion = padClipRegion = nullptr;
  padCentreX = padCentreY = padHalfWidth = padHalfHeight = padRadius = 0;
  // DrawPad recomputes the cosine and sine when a pad's angle differs from padAngle, so these
  // three must agree from the start: angle 0, cosine 1, sine 0.
  padAngle = 0.0;
  padCosine = 1.0;
  padSine = 0.0;
  lineX1 = lineY1 = lineX2 = lineY2 = 0;
  outcode1 = outcode2 = 0;
  boundContext = PCBItemContext{};
}

PCBWindowCanvas::~PCBWindowCanvas() {
  // A canvas from the default constructor still has null handles here, as has any canvas that
  // never needed the second pen, the hatch or the regions.
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(penHandle), static_cast<HGDIOBJ>(brushHandle),
                         static_cast<HGDIOBJ>(secondPen), static_cast<HGDIOBJ>(hatchBrush),
                         static_cast<HGDIOBJ>(holeRegion),
                         static_cast<HGDIOBJ>(padClipRegion)})
    if (object != nullptr) DeleteObject(object);
  // The items in the highlight list belong to the canvas and go with it, while those in the
  // selection are left alone.
  if (highlightList != nullptr) {
    for (CPtrDListNode* node = highlightList->GetHead(); node != nullptr; node = node->next)
      delete static_cast<PCBItem*>(node->data);
    delete highlightList;
  }
  delete viewHistory;
  // The design owns the selected items and the rule check the errors.
  delete selection;
}

int ReadDisplayColour(const char* key, PCBColour* colour) {
  if (key == nullptr || colour == nullptr) return -1;
  char text[CStringSetting::kMaxLength + 1] = {};
  if (CSettingRegistry::Get().GetSuiteIniString(kColourSection, key, text, sizeof text, 0) == nullptr) return -1;
  return ParseColourValue(text, colour) != 0 ? 0 : -1;
}

// Each colour gets its fallback first; a key that is missing or malformed leaves it in place, so
// the result of the read can be ignored.
void PCBWindowCanvas::ReadDisplayColours() {
  struct Key {
    PCBColour* colour;
    PCBColour fallback;
  };
  // The order must match the indexes of PCBViewColourKey, and the arrays in ApplyViewSettings and
  // StoreViewSettings follow the same order.
  const Key keys[PCB_VIEW_COLOUR_COUNT] = {{&backgroundColour, {0, 0, 0}},
                                           {&highlightColour, {192, 192, 192}},
                                           {&selectColour, {255, 255, 255}},
                                           {&gridColour, {255, 255, 255}}};
  for (int i = 0; i < PCB_VIEW_COLOUR_COUNT; ++i) {
    *keys[i].colour = keys[i].fallback;
    ReadDisplayColour(PCBViewColourKey(i), keys[i].colour);
  }
}

// Colours not marked as given keep their present value, while the repaint style is taken over in
// any case. The view changes without an entry in the history.
void PCBWindowCanvas::ApplyViewSettings(const PCBViewSettings& settings) {
  PCBColour* const colours[PCB_VIEW_COLOUR_COUNT] = {&backgroundColour, &highlightColour, &selectColour,
                                                      &gridColour};
  for (int i = 0; i < PCB_VIEW_COLOUR_COUNT; ++i)
    if (settings.coloursGiven[i]) *colours[i] = settings.colours[i];
  repaintStyle = settings.repaintStyle;
  if (settings.areaGiven) FitWorldToClient(settings.centreX, settings.centreY, settings.width * 0.5);
}

// The height is not stored, because ApplyViewSettings derives it from the width and the client's
// shape at that time. Every colour and the area are marked as given.
int PCBWindowCanvas::StoreViewSettings(PCBViewSettings* out) {
  if (out == nullptr) return 0;
  out->centreX = (xmin + xmax) / 2.0;
  out->centreY = (ymin + ymax) / 2.0;
  out->width = xmax - xmin;
  out->areaGiven = 1;
  const PCBColour colours[PCB_VIEW_COLOUR_COUNT] = {backgroundColour, highlightColour, selectColour, gridColour};
  for (int i = 0; i < PCB_VIEW_COLOUR_COUNT; ++i) {
    out->colours[i] = colours[i];
    out->coloursGiven[i] = 1;
  }
  out->repaintStyle = repaintStyle;
  return 1;
}

void PCBWindowCanvas::ReadClientRect() {
  // The rectangle holds its last pixels (a width is right - left + 1).
  if (window == nullptr) return;
  // GetClientRect gives a right and bottom one past the last pixel: 800 pixels across become
  // 0..799. Without a window the rectangle set by SetClientArea stays.
  RECT rc{0, 0, 0, 0};
  GetClientRect(window, &rc);
  clientLeft = rc.left;
  clientTop = rc.top;
  clientRight = rc.right - 1;
  clientBottom = rc.bottom - 1;
}

// --- mapping

void PCBWindowCanvas::UpdateScale() {
  // Must run after every change of the world window or the client rectangle, since all mapping
  // uses these factors. They count steps between pixels: 3.2 inches over pixels 0..800 give 250
  // pixels per inch and 0.004 inches per pixel. A zero span gives a zero factor instead of a
  // division by zero.
  const double across = clientRight - clientLeft;
  const double down = clientBottom - clientTop;
  const double wide = xmax - xmin;
  const double high = ymax - ymin;
  pixelsPerInchX = wide != 0.0 ? across / wide : 0.0;
  pixelsPerInchY = high != 0.0 ? down / high : 0.0;
  inchesPerPixelX = across != 0.0 ? wide / across : 0.0;
  inchesPerPixelY = down != 0.0 ? high / down : 0.0;
  // Numerically the x scale; computed through the board point of the right
  // edge so that lengths scale as the mapping places that edge.
  const double rightEdge = (xmin + across * inchesPerPixelX) - xmin;
  sizeScale = rightEdge != 0.0 ? across / rightEdge : 0.0;
  // Kept equal to sizeScale whenever the mapping changes.
  scale = sizeScale;
}

// Adding 0.5 before the cut rounds to the nearest pixel from xmin rightwards. At 250 pixels per
// inch with xmin 0 and clientLeft 0, 1.001 gives 250.75 and so pixel 250. Left of xmin the cut
// goes towards zero, so 1.4 pixels outside still lands on clientLeft.
int PCBWindowCanvas::ToPixelX(double x) const {
  return clientLeft + static_cast<int>(std::trunc((x - xmin) * pixelsPerInchX + 0.5));
}

// Pixels count downwards and board y upwards, so the offset is taken from the bottom: ymin lands
// on clientBottom and ymax on clientTop.
int PCBWindowCanvas::ToPixelY(double y) const {
  return clientBottom - static_cast<int>(std::trunc((y - ymin) * pixelsPerInchY + 0.5));
}

// The inverse of ToPixelX without rounding: at 0.004 inches per pixel, pixel 400 is 1.6 inches
// from xmin.
double PCBWindowCanvas::ToBoardX(int px) const { return (px - clientLeft) * inchesPerPixelX + xmin; }

double PCBWindowCanvas::ToBoardY(int py) const { return (clientBottom - py) * inchesPerPixelY + ymin; }

// Uses the x scale for both directions, so a circle gets a single radius. At 250 pixels per inch
// 0.002 gives 1 pixel and 0.001 gives 0.
int PCBWindowCanvas::ToPixelLength(double length) const {
  return static_cast<int>(std::trunc(length * sizeScale + 0.5));
}

// --- view state

void PCBWindowCanvas::OnResize() {
  // The centre and half width are taken before the new rectangle is read, because GetCentre
  // derives y from the client's shape. The window keeps its board width; height and scale adapt.
  double cx = 0.0;
  double cy = 0.0;
  GetCentre(&cx, &cy);
  const double half = (xmax - xmin) / 2.0;
  ReadClientRect();
  FitWorldToClient(cx, cy, half);
}

// Does what OnResize does, with a rectangle from the caller instead of the window's own. The right
// and bottom are the last pixels, not one past them.
void PCBWindowCanvas::SetClientArea(int left, int top, int right, int bottom) {
  double cx = 0.0;
  double cy = 0.0;
  GetCentre(&cx, &cy);
  const double half = (xmax - xmin) / 2.0;
  clientLeft = left;
  clientTop = top;
  clientRight = right;
  clientBottom = bottom;
  FitWorldToClient(cx, cy, half);
}

void PCBWindowCanvas::FitWorldToClient(double centreX, double centreY, double halfWidth) {
  // The width leads and the height is derived, which keeps the board's proportions on the screen.
  const double halfHeight = halfWidth * HeightOverWidth();
  xmin = centreX - halfWidth;
  xmax = centreX + halfWidth;
  ymin = centreY - halfHeight;
  ymax = centreY + halfHeight;
  UpdateScale();
}

double PCBWindowCanvas::HeightOverWidth() const {
  // Counts whole pixels, hence the 1 added: 0..799 by 0..599 gives 600 / 800 = 0.75.
  const int width = clientRight - clientLeft + 1;
  const int height = clientBottom - clientTop + 1;
  // A window not sized yet shows a square.
  return width > 0 && height > 0 ? static_cast<double>(height) / width : 1.0;
}

void PCBWindowCanvas::GetCentre(double* x, double* y) const {
  // The y centre comes from the width and the client's shape, not from ymax, so it is right while
  // the world window has the client's proportions.
  const double wide = std::fabs(xmax - xmin);
  if (x != nullptr) *x = xmin + wide / 2.0;
  if (y != nullptr) *y = ymin + wide * HeightOverWidth() / 2.0;
}

void PCBWindowCanvas::SetViewCentre(double halfWidth, const PCBPoint& centre) {
  // An empty client rectangle or a half width that is tiny, negative or NaN leaves the view as it
  // was.
  if (clientRight < clientLeft || clientBottom < clientTop || !(halfWidth > 1e-6)) return;
  const double halfHeight = halfWidth * HeightOverWidth();
  xmin = centre.x - halfWidth;
  xmax = centre.x + halfWidth;
  ymin = centre.y - halfHeight;
  ymax = centre.y + halfHeight;
  UpdateScale();
}

// Shifts the window by the distance from its present centre, so its size stays. No history entry
// is made.
void PCBWindowCanvas::CentreOn(double x, double y) {
  double cx = 0.0;
  double cy = 0.0;
  GetCentre(&cx, &cy);
  xmin += x - cx;
  xmax += x - cx;
  ymin += y - cy;
  ymax += y - cy;
  UpdateScale();
}

// To be called before the view changes, since it records the present one. A view equal to the
// newest entry is not stored again, so each step back shows a difference.
void PCBWindowCanvas::PushView() {
  if (viewHistory == nullptr) return;
  PCBViewRecord record;
  record.halfWidth = (xmax - xmin) / 2.0;
  GetCentre(&record.centreX, &record.centreY);
  if (!viewHistory->empty()) {
    const PCBViewRecord& newest = viewHistory->back();
    if (std::fabs(newest.halfWidth - record.halfWidth) < kSameView &&
        std::fabs(newest.centreX - record.centreX) < kSameView &&
        std::fabs(newest.centreY - record.centreY) < kSameView)
      return;
  }
  // At the limit the oldest entry makes room for the new one.
  if (static_cast<int>(viewHistory->size()) > kViewHistoryLimit - 1) viewHistory->pop_front();
  viewHistory->push_back(record);
}

void PCBWindowCanvas::PopView() {
  if (viewHistory == nullptr || viewHistory->empty()) return;
  // Copied, because a reference into the history would dangle after pop_back.
  const PCBViewRecord record = viewHistory->back();
  viewHistory->pop_back();
  PCBPoint centre;
  centre.x = record.centreX;
  centre.y = record.centreY;
  // The record holds no height, so a view stored before a resize comes back in the window's
  // present shape.
  SetViewCentre(record.halfWidth, centre);
}

// A factor above 1 zooms in about the centre: 2 turns a width of 3.2 into 1.6, and 0.5 turns it
// into 6.4.
void PCBWindowCanvas::ZoomBy(double factor) {
  if (factor == 1.0 || factor <= 0.0) return;
  const double wide = xmax - xmin;
  const double high = ymax - ymin;
  // The size before the step is tested, so 0.012 may still shrink to 0.006, and the next step in
  // is refused. Zooming out stays possible.
  if (factor > 1.0 && (wide < kSmallestWindow || high < kSmallestWindow)) return;
  const double cx = (xmin + xmax) / 2.0;
  const double cy = (ymin + ymax) / 2.0;
  const double newXmin = cx - wide / factor / 2.0;
  const double newXmax = cx + wide / factor / 2.0;
  const double newYmin = cy - high / factor / 2.0;
  const double newYmax = cy + high / factor / 2.0;
  // Far from the origin a very small window can round to equal edges; such a step is dropped.
  if (!(newXmin < newXmax) || !(newYmin < newYmax)) return;
  // Pushed after the last refusal, so a refused zoom leaves no entry.
  PushView();
  xmin = newXmin;
  xmax = newXmax;
  ymin = newYmin;
  ymax = newYmax;
  UpdateScale();
}

double PCBWindowCanvas::ZoomFactor() const {
  // Without a design the 0 makes ZoomIn and ZoomOut do nothing.
  return design != nullptr ? design->GetEnvironment().GetOptions().zoomScale : 0.0;
}

void PCBWindowCanvas::ZoomIn() {
  const double z = ZoomFactor();
  if (z > 0.0) ZoomBy(z);
}

void PCBWindowCanvas::ZoomOut() {
  const double z = ZoomFactor();
  // The test also keeps the reciprocal from dividing by zero. A setting of 2 calls ZoomBy with
  // 0.5.
  if (z > 0.0) ZoomBy(1.0 / z);
}

// Centres the area and makes the window as large as the tighter direction needs. Dividing by widen
// means that a value below 1 leaves a margin: 0.5 shows twice the area's size. widen must not be
// 0.
void PCBWindowCanvas::ShowAreaByAspect(double left, double bottom, double dx, double dy, double widen) {
  const double aspect = 1.0 / HeightOverWidth();
  PushView();
  // Here the width decides. With a client of 4 to 3, an area of 2 by 1 has 2 > 1.333, so at widen
  // 1 the window is 2 by 1.5.
  if (dx > aspect * dy) {
    const double wide = dx / widen;
    const double high = wide / aspect;
    const double cx = left + dx / 2.0;
    const double cy = bottom + dy / 2.0;
    xmin = cx - wide / 2.0;
    xmax = cx + wide / 2.0;
    ymin = cy - high / 2.0;
    ymax = cy + high / 2.0;
  } else {
    // Here the height decides: for 1 by 1 in the same client the window is 1.333 by 1.
    const double high = dy / widen;
    const double wide = high * aspect;
    const double cx = left + dx / 2.0;
    const double cy = bottom + dy / 2.0;
    xmin = cx - wide / 2.0;
    xmax = cx + wide / 2.0;
    ymin = cy - high / 2.0;
    ymax = cy + high / 2.0;
  }
  UpdateScale();
}

void PCBWindowCanvas::ZoomToRect(double x1, double y1, double x2, double y2) {
  const double left = x1 < x2 ? x1 : x2;
  const double bottom = y1 < y2 ? y1 : y2;
  const double dx = std::fabs(x2 - x1);
  const double dy = std::fabs(y2 - y1);
  // Both sides have to measure at least 0.001, so a click or a thin drag changes neither view nor
  // history.
  if (dx < 0.001 || dy < 0.001) return;
  ShowAreaByAspect(left, bottom, dx, dy, 1.0);
}

void PCBWindowCanvas::ZoomToFit() {
  double ratio = design != nullptr ? design->GetEnvironment().GetOptions().zoomFit : 1.0;
  // Clamped before use, since the ratio ends up as a divisor in ShowAreaByAspect.
  if (ratio < 0.1) ratio = 0.1;
  if (ratio > 100.0) ratio = 100.0;
  PCBRect box;
  if (VisibleExtents(&box) != 0) return;
  const double dx = box.right - box.left;
  const double dy = box.top - box.bottom;
  // Tests the sum, not each side, so a single horizontal or vertical line can still be fitted:
  // with dy 0 the width decides.
  if (!(dx + dy > 0.001)) return;
  ShowAreaByAspect(box.left, box.bottom, dx, dy, ratio);
}

// The fraction is of the visible width: 0.25 of 3.2 moves the window 0.8 inches to the right, and
// a negative value moves it left.
void PCBWindowCanvas::PanX(double fraction) {
  PushView();
  const double shift = fraction * (xmax - xmin);
  xmin += shift;
  xmax += shift;
  UpdateScale();
}

void PCBWindowCanvas::PanY(double fraction) {
  PushView();
  // A positive fraction moves the window towards larger y, which is up on the screen.
  const double shift = fraction * (ymax - ymin);
  ymin += shift;
  ymax += shift;
  UpdateScale();
}

// --- track point and snap

SnapGridSettings* PCBWindowCanvas::Grids() const {
  // Points into the design, so it is valid as long as the design is.
  return design != nullptr ? &design->GetEnvironment().GetSnapGrids() : nullptr;
}

void PCBWindowCanvas::SnapToGrid(double* x, double* y) const {
  const SnapGridSettings* grids = Grids();
  // Without a design the canvas's own snapStep serves. Whether snapping is switched on is for the
  // caller to test.
  const double g = grids != nullptr ? grids->current : snapStep;
  if (g == 0.0) return;
  // The nearest multiple of the grid, halves going up: with a grid of 0.025, 0.06 gives floor(2.4
  // + 0.5) = 2 and so 0.05.
  if (x != nullptr) *x = g * std::floor(*x / g + 0.5);
  if (y != nullptr) *y = g * std::floor(*y / g + 0.5);
}

void PCBWindowCanvas::SetTrackPoint(int px, int py) {
  cursor.x = ToBoardX(px);
  cursor.y = ToBoardY(py);
  // The unsnapped point stays in cursor, where PrePick reads it, and the snapped copy gives the
  // track pixels. Without a design, or with PCB_SNAP_ON clear, both are the same.
  snappedCursor = cursor;
  const SnapGridSettings* grids = Grids();
  if (grids != nullptr && (grids->flags & PCB_SNAP_ON)) SnapToGrid(&snappedCursor.x, &snappedCursor.y);
  trackPixelX = ToPixelX(snappedCursor.x);
  trackPixelY = ToPixelY(snappedCursor.y);
}
