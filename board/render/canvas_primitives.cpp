// The window canvas's pens, brushes and drawing primitives: how the items'
// lines, arcs, circles and pads become pixels, how the selected look is
// made, how pads leave their drill holes open and show their thermal
// spokes, and the grid. Every primitive draws only inside a drawing
// operation (dc set) and never during a silent pass; all of them clip or
// skip what lies outside the client rectangle before any shape work.
#include <algorithm>
#include <cmath>

#include "board/model/layer.h"
#include "board/model/pcb_design.h"
#include "board/model/snap_grids.h"
#include "board/render/window_canvas.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// Clipping gives up on a line after this many steps without a decision.
constexpr int kClipSteps = 1001;
// How far thermal spokes reach beyond the gap (inches).
constexpr double kSpokeOverlap = 0.002;
// A pen narrower than this (pixels) is drawn dotted in the select colour
// when selected; one narrower than kHatchedWidth dotted and doubled.
constexpr int kDoubledWidth = 2;
constexpr int kHatchedWidth = 6;

bool SameColour(const PCBColour& a, const PCBColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// (dx, dy) turned by the angle whose cosine and sine are given.
PCBPoint Turned(double dx, double dy, double cosine, double sine) {
  PCBPoint p;
  p.x = dx * cosine - dy * sine;
  p.y = dx * sine + dy * cosine;
  return p;
}

}  // namespace

// --- pens and brushes

void PCBWindowCanvas::SelectPen() {
  if (silentPass) return;
  currentPen = wantedPen;
  if (secondPen != nullptr) {
    DeleteObject(secondPen);
    secondPen = nullptr;
  }
  hatchedWidth = 0;
  // In outline style every line is one pixel wide.
  const double width = repaintStyle.style == PCB_STYLE_OUTLINE ? 0.0 : wantedPen.width;
  const int n = ToPixelLength(width);
  HPEN made = nullptr;
  if (!highlightOnly || fixedColours) {
    if (backgroundChanged && dc != nullptr) {
      SetBkColor(dc, backgroundColour.Ref());
      backgroundChanged = 0;
    }
    made = ::CreatePen(PS_SOLID, n, wantedPen.colour.Ref());
  } else {
    if (dc != nullptr) SetBkColor(dc, wantedPen.colour.Ref());
    backgroundChanged = 1;
    if (n < kDoubledWidth) {
      made = ::CreatePen(PS_DOT, 0, selectColour.Ref());
    } else if (n < kHatchedWidth) {
      made = ::CreatePen(PS_DOT, n, wantedPen.colour.Ref());
      secondPen = ::CreatePen(PS_DOT, 0, selectColour.Ref());
    } else {
      // A wide pen of this surface draws in one colour, so the band of a
      // line is filled with the hatch itself (DrawHatchedLine); the pen
      // serves the shapes that are not lines.
      made = ::CreatePen(PS_SOLID, n, selectColour.Ref());
      hatchedWidth = n;
      if (hatchBrush == nullptr) hatchBrush = CreateHatchBrush(HS_DIAGCROSS, selectColour.Ref());
    }
  }
  if (dc != nullptr) SelectObject(dc, made);
  if (penHandle != nullptr) DeleteObject(penHandle);
  penHandle = made;
}

void PCBWindowCanvas::SelectBrush() {
  if (silentPass) return;
  currentBrush = wantedBrush;
  HBRUSH made = nullptr;
  if (!highlightOnly || brushErase) {
    if (backgroundChanged && dc != nullptr) {
      SetBkColor(dc, backgroundColour.Ref());
      backgroundChanged = 0;
    }
    made = CreateSolidBrush(PALETTERGB(static_cast<BYTE>(wantedBrush.red), static_cast<BYTE>(wantedBrush.green),
                                       static_cast<BYTE>(wantedBrush.blue)));
  } else {
    made = CreateHatchBrush(HS_DIAGCROSS, selectColour.Ref());
    if (dc != nullptr) SetBkColor(dc, currentPen.colour.Ref());
    backgroundChanged = 1;
  }
  if (dc != nullptr) SelectObject(dc, made);
  if (brushHandle != nullptr) DeleteObject(brushHandle);
  brushHandle = made;
}

void PCBWindowCanvas::SelectChangedPenAndBrush() {
  if (!SameColour(wantedPen.colour, currentPen.colour) || wantedPen.width != currentPen.width ||
      wantedPen.style != currentPen.style)
    SelectPen();
  if (!SameColour(wantedBrush, currentBrush)) SelectBrush();
}

// The items changed the model canvas's pen or brush: they become the
// wanted ones. While erasing only the width can change: an item asked for
// its selection colours chooses them without knowing that it is erased,
// and the background's colours must stay.
void PCBWindowCanvas::CreatePen() {
  if (fixedColours) {
    pen.red = static_cast<std::uint8_t>(wantedPen.colour.red);
    pen.green = static_cast<std::uint8_t>(wantedPen.colour.green);
    pen.blue = static_cast<std::uint8_t>(wantedPen.colour.blue);
  }
  if (brushErase) {
    brush.red = static_cast<std::uint8_t>(wantedBrush.red);
    brush.green = static_cast<std::uint8_t>(wantedBrush.green);
    brush.blue = static_cast<std::uint8_t>(wantedBrush.blue);
  }
  wantedPen.colour = {pen.red, pen.green, pen.blue};
  wantedPen.width = pen.width;
  wantedBrush = {brush.red, brush.green, brush.blue};
  SelectChangedPenAndBrush();
}

void PCBWindowCanvas::SetWantedWidth(double width) {
  pen.width = width;
  if (wantedPen.width == width) return;
  wantedPen.width = width;
  if (currentPen.width != width) SelectPen();
}

void PCBWindowCanvas::ApplyLayerColours(const PCBLayer* layer) {
  if (layer == nullptr) return;
  const std::uint32_t colour = layer->GetColour();
  const PCBColour wanted{static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>((colour >> 16) & 0xFF)};
  if (!fixedColours) {
    wantedPen.colour = wanted;
    pen.red = static_cast<std::uint8_t>(wanted.red);
    pen.green = static_cast<std::uint8_t>(wanted.green);
    pen.blue = static_cast<std::uint8_t>(wanted.blue);
    if (!SameColour(wanted, currentPen.colour)) SelectPen();
  }
  if (!brushErase) {
    wantedBrush = wanted;
    brush.red = pen.red;
    brush.green = pen.green;
    brush.blue = pen.blue;
    if (!SameColour(wanted, currentBrush)) SelectBrush();
  }
}

void PCBWindowCanvas::ExtendBounds(double x1, double y1, double x2, double y2) {
  for (double x : {x1, x2}) {
    if (x > extentXmax) extentXmax = x;
    if (x < extentXmin) extentXmin = x;
  }
  for (double y : {y1, y2}) {
    if (y > extentYmax) extentYmax = y;
    if (y < extentYmin) extentYmin = y;
  }
}

// --- lines

int PCBWindowCanvas::Outcode(int px, int py) const {
  int code = 0;
  if (py > clientBottom) code |= 1;
  if (py < clientTop) code |= 2;
  if (px > clientRight) code |= 4;
  if (px < clientLeft) code |= 8;
  return code;
}

int PCBWindowCanvas::ClipLine() {
  outcode1 = Outcode(lineX1, lineY1);
  outcode2 = Outcode(lineX2, lineY2);
  for (int step = 0; step < kClipSteps; ++step) {
    if (outcode1 & outcode2) return 0;
    if ((outcode1 | outcode2) == 0) return 1;
    const bool first = outcode1 != 0;
    int& x = first ? lineX1 : lineX2;
    int& y = first ? lineY1 : lineY2;
    int& code = first ? outcode1 : outcode2;
    const int ox = first ? lineX2 : lineX1;
    const int oy = first ? lineY2 : lineY1;
    const double dx = static_cast<double>(ox) - x;
    const double dy = static_cast<double>(oy) - y;
    // Onto the edge of the lowest bit set, in the order 1, 2, 4, 8.
    if (code & 1) {
      x = static_cast<int>(x + dx * (clientBottom - y) / dy);
      y = clientBottom;
    } else if (code & 2) {
      x = static_cast<int>(x + dx * (clientTop - y) / dy);
      y = clientTop;
    } else if (code & 4) {
      y = static_cast<int>(y + dy * (clientRight - x) / dx);
      x = clientRight;
    } else {
      y = static_cast<int>(y + dy * (clientLeft - x) / dx);
      x = clientLeft;
    }
    code = Outcode(x, y);
  }
  return 0;
}

int PCBWindowCanvas::DrawLine(double x1, double y1, double x2, double y2) {
  lineX1 = ToPixelX(x1);
  lineY1 = ToPixelY(y1);
  lineX2 = ToPixelX(x2);
  lineY2 = ToPixelY(y2);
  if (!ClipLine()) return 0;
  if (silentPass || dc == nullptr) return 1;
  if (hatchedWidth > 0) {
    DrawHatchedLine();
    return 1;
  }
  MoveToEx(dc, lineX1, lineY1, nullptr);
  LineTo(dc, lineX2, lineY2);
  if (secondPen != nullptr) {
    SelectObject(dc, secondPen);
    MoveToEx(dc, lineX1, lineY1, nullptr);
    LineTo(dc, lineX2, lineY2);
    SelectObject(dc, penHandle);
  }
  return 1;
}

void PCBWindowCanvas::DrawHatchedLine() {
  const double dx = lineX2 - lineX1;
  const double dy = lineY2 - lineY1;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double half = hatchedWidth / 2.0;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, hatchBrush);
  if (length > 0.0) {
    const double nx = -dy / length * half;
    const double ny = dx / length * half;
    const POINT band[4] = {{static_cast<int>(std::lround(lineX1 + nx)), static_cast<int>(std::lround(lineY1 + ny))},
                           {static_cast<int>(std::lround(lineX2 + nx)), static_cast<int>(std::lround(lineY2 + ny))},
                           {static_cast<int>(std::lround(lineX2 - nx)), static_cast<int>(std::lround(lineY2 - ny))},
                           {static_cast<int>(std::lround(lineX1 - nx)), static_cast<int>(std::lround(lineY1 - ny))}};
    Polygon(dc, band, 4);
  }
  const int r = hatchedWidth / 2;
  for (const POINT& end : {POINT{lineX1, lineY1}, POINT{lineX2, lineY2}})
    Ellipse(dc, end.x - r, end.y - r, end.x + r + 1, end.y + r + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// Screens draw every run of lines as it comes; only the DXF output groups
// them.
void PCBWindowCanvas::BeginLines() {}

// --- arcs and circles

int PCBWindowCanvas::DrawArc(double cx, double cy, double radius, double start, double end) {
  const int px = ToPixelX(cx);
  const int py = ToPixelY(cy);
  const int r = ToPixelLength(radius);
  if (px + r < clientLeft || px - r > clientRight || py + r < clientTop || py - r > clientBottom) return 0;
  PCBArcShape shape;
  shape.cx = cx;
  shape.cy = cy;
  shape.r = radius;
  shape.startAngle = start;
  shape.endAngle = end;
  PCBPoint from;
  PCBPoint to;
  shape.EndPoints(&from, &to);
  const double sx = from.x;
  const double sy = from.y;
  const double ex = to.x;
  const double ey = to.y;
  if (silentPass || dc == nullptr) return 1;
  if (hatchedWidth > 0) {
    DrawHatchedArc(shape);
    return 1;
  }
  const int xs = ToPixelX(sx);
  const int ys = ToPixelY(sy);
  const int xe = ToPixelX(ex);
  const int ye = ToPixelY(ey);
  // The arc runs counter-clockwise as the screen shows it, which is the
  // board's counter-clockwise with y up.
  if (!Arc(dc, px - r, py - r, px + r + 1, py + r + 1, xs, ys, xe, ye)) {
    HPEN second = secondPen;
    secondPen = nullptr;
    DrawLine(sx, sy, ex, ey);
    secondPen = second;
  }
  if (secondPen != nullptr) {
    SelectObject(dc, secondPen);
    Arc(dc, px - r, py - r, px + r + 1, py + r + 1, xs, ys, xe, ye);
    SelectObject(dc, penHandle);
  }
  return 1;
}

void PCBWindowCanvas::DrawHatchedArc(const PCBArcShape& arc) {
  const double sweep = arc.Sweep();
  // Chords of at most 5 degrees, each a hatched band with round ends, so
  // the joints stay round.
  const int chords = std::max(8, static_cast<int>(std::ceil(sweep / 5.0)));
  PCBPoint start;
  arc.EndPoints(&start, nullptr);
  double x = start.x;
  double y = start.y;
  for (int i = 1; i <= chords; ++i) {
    const double a = (arc.startAngle + sweep * i / chords) * kDegrees;
    const double nx = arc.cx + arc.r * std::cos(a);
    const double ny = arc.cy + arc.r * std::sin(a);
    lineX1 = ToPixelX(x);
    lineY1 = ToPixelY(y);
    lineX2 = ToPixelX(nx);
    lineY2 = ToPixelY(ny);
    if (ClipLine()) DrawHatchedLine();
    x = nx;
    y = ny;
  }
}

void PCBWindowCanvas::DrawPixelCircle(int cx, int cy, int radius) {
  Arc(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1, cx + radius, cy, cx + radius, cy);
}

int PCBWindowCanvas::DrawCircle(double cx, double cy, double radius) {
  const int px = ToPixelX(cx);
  const int py = ToPixelY(cy);
  const int r = ToPixelLength(radius);
  if (px + r < clientLeft || px - r > clientRight || py + r < clientTop || py - r > clientBottom) return 0;
  if (silentPass || dc == nullptr) return 1;
  DrawPixelCircle(px, py, r);
  if (secondPen != nullptr) {
    SelectObject(dc, secondPen);
    DrawPixelCircle(px, py, r);
    SelectObject(dc, penHandle);
  }
  return 1;
}

// The window shows every text in its strokes.
int PCBWindowCanvas::ShowsTextsAsPlaceholders(const PCBLayer*) { return 0; }

// --- pads

void PCBWindowCanvas::DrawBoardPolygon(const PCBPoint* points, int count, int filled) {
  POINT pixels[8];
  for (int i = 0; i < count; ++i) {
    pixels[i].x = ToPixelX(points[i].x);
    pixels[i].y = ToPixelY(points[i].y);
  }
  if (filled) {
    Polygon(dc, pixels, count);
    return;
  }
  pixels[count] = pixels[0];
  Polyline(dc, pixels, count + 1);
}

int PCBWindowCanvas::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  if (pad == nullptr || centre == nullptr) return 0;
  padCentreX = ToPixelX(centre->x);
  padCentreY = ToPixelY(centre->y);
  padHalfWidth = static_cast<int>(std::trunc(pad->width * sizeScale * 0.5 + 0.5));
  padHalfHeight = static_cast<int>(std::trunc(pad->height * sizeScale * 0.5 + 0.5));
  padRadius = std::max(padHalfWidth, padHalfHeight);
  if (padCentreX + padRadius < clientLeft || padCentreX - padRadius > clientRight ||
      padCentreY + padRadius < clientTop || padCentreY - padRadius > clientBottom)
    return 0;
  if (pad->layer != nullptr) {
    SetWantedWidth(0.0);
    ApplyLayerColours(pad->layer);
  }
  if (pad->angle != padAngle) {
    padAngle = pad->angle;
    padCosine = std::cos(padAngle * kDegrees);
    padSine = std::sin(padAngle * kDegrees);
  }
  if (silentPass || dc == nullptr) return 1;

  // The hole: a pad region with the drill's circle cut out becomes the clip
  // region, so whatever fills the pad leaves the hole open.
  bool clipped = false;
  const int hr = static_cast<int>(std::trunc(pad->drill * sizeScale * 0.5 + 0.5));
  if (hr > 1) {
    if (repaintStyle.style == PCB_STYLE_OUTLINE) {
      DrawPixelCircle(padCentreX, padCentreY, hr);
    } else {
      if (padClipRegion == nullptr) padClipRegion = CreateRectRgn(0, 0, 0, 0);
      const int hadClip = GetClipRgn(dc, padClipRegion);
      const int reach = 4 * padRadius;
      holeRegion = CreateRectRgn(padCentreX - reach, padCentreY - reach, padCentreX + reach, padCentreY + reach);
      HRGN circle = CreateEllipticRgn(padCentreX - hr, padCentreY - hr, padCentreX + hr, padCentreY + hr);
      CombineRgn(holeRegion, holeRegion, circle, RGN_DIFF);
      DeleteObject(circle);
      if (hadClip == 1) CombineRgn(holeRegion, holeRegion, padClipRegion, RGN_AND);
      SelectClipRgn(dc, holeRegion);
      DeleteObject(holeRegion);
      holeRegion = nullptr;
      clipped = true;
      if (hadClip != 1) {
        DeleteObject(padClipRegion);
        padClipRegion = nullptr;
      }
    }
  }
  DrawPadShape(pad, centre);
  if ((pad->spokeMask & 0xFF) != 0 && pad->spokeWidth > 0.0) DrawSpokes(pad, centre);
  if (clipped) SelectClipRgn(dc, padClipRegion);
  return 1;
}

void PCBWindowCanvas::DrawPadShape(const PCBPadRecord* pad, const PCBPoint* centre) {
  const bool fill = repaintStyle.style != PCB_STYLE_OUTLINE;
  const int cx = padCentreX;
  const int cy = padCentreY;
  const int hw = padHalfWidth;
  const int hh = padHalfHeight;
  if (pad->shape == 3 || pad->shape == 4) {
    if (pad->angle == 0.0) {
      if (fill) {
        Rectangle(dc, cx - hw, cy - hh, cx + hw + 1, cy + hh + 1);
      } else {
        const POINT sides[5] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh},
                                {cx - hw, cy - hh}};
        Polyline(dc, sides, 5);
      }
      return;
    }
    const double w = pad->width / 2.0;
    const double h = pad->height / 2.0;
    const double corners[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    PCBPoint points[4];
    for (int i = 0; i < 4; ++i) {
      const PCBPoint turned = Turned(corners[i][0], corners[i][1], padCosine, padSine);
      points[i].x = centre->x + turned.x;
      points[i].y = centre->y + turned.y;
    }
    DrawBoardPolygon(points, 4, fill ? 1 : 0);
    return;
  }
  if (hw == hh) {
    if (fill)
      Ellipse(dc, cx - padRadius, cy - padRadius, cx + padRadius + 1, cy + padRadius + 1);
    else
      DrawPixelCircle(cx, cy, padRadius);
    return;
  }
  // An oblong: the line between the centres of its two round ends.
  const bool wide = pad->width > pad->height;
  const double small = wide ? pad->height : pad->width;
  const double half = ((wide ? pad->width : pad->height) - small) / 2.0;
  const PCBPoint axis = wide ? Turned(half, 0.0, padCosine, padSine) : Turned(0.0, half, padCosine, padSine);
  const double ax = centre->x + axis.x;
  const double ay = centre->y + axis.y;
  const double bx = centre->x - axis.x;
  const double by = centre->y - axis.y;
  if (fill && highlightOnly && !fixedColours) {
    // A wide pen of this surface draws in one colour, so the selected
    // stadium is its band filled with the cross-hatch, as a selected line.
    if (hatchBrush == nullptr) hatchBrush = CreateHatchBrush(HS_DIAGCROSS, selectColour.Ref());
    const int lineWidth = hatchedWidth;
    hatchedWidth = ToPixelLength(small);
    lineX1 = ToPixelX(ax);
    lineY1 = ToPixelY(ay);
    lineX2 = ToPixelX(bx);
    lineY2 = ToPixelY(by);
    DrawHatchedLine();
    hatchedWidth = lineWidth;
    if (secondPen != nullptr) {
      SelectObject(dc, secondPen);
      MoveToEx(dc, lineX1, lineY1, nullptr);
      LineTo(dc, lineX2, lineY2);
      SelectObject(dc, penHandle);
    }
    return;
  }
  if (fill) {
    LOGBRUSH solid{};
    solid.lbStyle = BS_SOLID;
    solid.lbColor = currentPen.colour.Ref();
    HPEN thick = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND,
                              static_cast<DWORD>(ToPixelLength(small)), &solid, 0, nullptr);
    SelectObject(dc, thick);
    MoveToEx(dc, ToPixelX(ax), ToPixelY(ay), nullptr);
    LineTo(dc, ToPixelX(bx), ToPixelY(by));
    SelectObject(dc, penHandle);
    DeleteObject(thick);
    return;
  }
  // Outline: two half circles joined by two straight sides.
  const double r = small / 2.0;
  const PCBPoint side = wide ? Turned(0.0, r, padCosine, padSine) : Turned(r, 0.0, padCosine, padSine);
  const double axisAngle = std::atan2(axis.y, axis.x) / kDegrees;
  DrawArc(ax, ay, r, axisAngle - 90.0, axisAngle + 90.0);
  DrawArc(bx, by, r, axisAngle + 90.0, axisAngle + 270.0);
  DrawLine(ax + side.x, ay + side.y, bx + side.x, by + side.y);
  DrawLine(ax - side.x, ay - side.y, bx - side.x, by - side.y);
}

void PCBWindowCanvas::DrawSpokes(const PCBPadRecord* pad, const PCBPoint* centre) {
  SetWantedWidth(0.0);
  const bool fill = repaintStyle.style != PCB_STYLE_OUTLINE;
  const double w = pad->spokeWidth;
  for (int k = 0; k < 8; ++k) {
    if (!(pad->spokeMask & (1u << k))) continue;
    const double angle = (pad->angle + 45.0 * k) * kDegrees;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double reach = (k == 0 || k == 4) ? pad->width : pad->height;
    const double outer = reach / 2.0 + pad->gap + kSpokeOverlap;
    if (!fill) {
      const PCBPoint tip = Turned(outer, 0.0, c, s);
      DrawLine(centre->x, centre->y, centre->x + tip.x, centre->y + tip.y);
      continue;
    }
    const double inner = reach / 2.0 - w;
    const double bar[4][2] = {{inner, -w / 2.0}, {outer, -w / 2.0}, {outer, w / 2.0}, {inner, w / 2.0}};
    PCBPoint points[4];
    for (int i = 0; i < 4; ++i) {
      const PCBPoint turned = Turned(bar[i][0], bar[i][1], c, s);
      points[i].x = centre->x + turned.x;
      points[i].y = centre->y + turned.y;
    }
    DrawBoardPolygon(points, 4, 1);
  }
}

// --- the grid

void PCBWindowCanvas::DrawGrid() {
  const SnapGridSettings* grids = Grids();
  const double g = grids != nullptr ? grids->current : snapStep;
  if (g <= 0.0 || ToPixelLength(g) <= 2 || dc == nullptr || silentPass) return;
  // Rows and columns are kept by the pixel they land on, not by the board
  // edges: an edge off a grid line by rounding alone (a view opened at 0
  // can end up a few millionths above it) must not drop the dots of the
  // window's first or last pixels.
  double firstX = g * std::floor(xmin / g + 0.5);
  if (ToPixelX(firstX) < clientLeft) firstX += g;
  double firstY = g * std::floor(ymax / g + 0.5);
  if (ToPixelY(firstY) < clientTop) firstY -= g;

  const int width = clientRight - clientLeft + 1;
  HDC rowDc = CreateCompatibleDC(dc);
  HBITMAP row = CreateCompatibleBitmap(dc, width, 1);
  HGDIOBJ oldBitmap = SelectObject(rowDc, row);
  HPEN background = ::CreatePen(PS_SOLID, 0, backgroundColour.Ref());
  HGDIOBJ oldPen = SelectObject(rowDc, background);
  MoveToEx(rowDc, 0, 0, nullptr);
  LineTo(rowDc, width, 0);
  // Columns are counted from the first one so that no rounding drift moves
  // a dot along a wide window.
  for (int i = 0;; ++i) {
    const double x = firstX + i * g;
    if (ToPixelX(x) > clientRight) break;
    SetPixel(rowDc, ToPixelX(x) - clientLeft, 0, gridColour.Ref());
  }
  for (int j = 0;; ++j) {
    const double y = firstY - j * g;
    if (ToPixelY(y) > clientBottom) break;
    BitBlt(dc, clientLeft, ToPixelY(y), width, 1, rowDc, 0, 0, SRCCOPY);
  }
  SelectObject(rowDc, oldPen);
  DeleteObject(background);
  SelectObject(rowDc, oldBitmap);
  DeleteObject(row);
  DeleteDC(rowDc);

  // A cross marks the board origin.
  wantedPen.colour = gridColour;
  wantedPen.width = 0.0;
  SelectPen();
  DrawLine(-g, 0.0, g, 0.0);
  DrawLine(0.0, -g, 0.0, g);
}
