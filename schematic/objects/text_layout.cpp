// Geometry and drawing of the text item: its rotation (the owner's plus the
// orientation letter's), its extent from the device's text metrics and the
// alignment letters, how a text follows a rotated or mirrored owner, the
// overbar notation and the frames, fills and erasing variants.
//
// Overbar texts are handled in std::string, so a text of any length keeps
// all of its characters and overbars.
#include "schematic/objects/text_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/selection_queries.h"
#include "schematic/objects/text_item.h"

// Gives the letter's turn in tenths of a degree, the unit of the angles in this file. 'h' and any
// unknown letter fall to 0, so a bad letter yields a horizontal text.
int OrientationAngle(int letter) {
  switch (letter) {
    case 'd':
      return 2700;
    case 'u':
      return 1800;
    case 'v':
      return 900;
    default:
      return 0;
  }
}

// The height is the attribute set's own, not scaled: the item's size in percent goes to the device
// as a separate argument when measuring and drawing.
CFontDesc TextFont(const CDisplayAttrs& attrs, int angle) {
  CFontDesc font;
  font.face = attrs.m_fontName;
  font.height = attrs.m_fontHeight;
  font.angle = angle;
  return font;
}

// Null counts as a text without marks, so callers may pass m_text untested.
bool HasOverbarMarks(const char* text) { return text && std::strchr(text, '\\') != nullptr; }

// There is no escape for a literal backslash: "A\B\\C" gives "ABC". Null gives an empty string.
std::string RemoveOverbarMarks(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* c = text; *c; ++c)
    if (*c != '\\') out.push_back(*c);
  return out;
}

namespace {

// One measuring call's answers, page units.
struct TextMetrics {
  int height = 0;     // extent along y for the angle
  int width = 0;      // extent along x for the angle
  int ascent = 0;
  int charWidth = 0;  // average character width
  int descent = 0;
  int leading = 0;    // internal leading
};

// Measures with a font built for the same angle that is passed to the device, so height and width
// come back along the page's y and x, not along the text: at 900 the run of the characters is in
// height.
TextMetrics Measure(COutputDevice* device, const char* text, int sizePercent, int angle,
                    const CDisplayAttrs& attrs) {
  TextMetrics m;
  const CFontDesc font = TextFont(attrs, angle);
  // Receives an answer that is not passed on to the caller.
  int ascent2 = 0;
  device->GetTextExtent(text, sizePercent, angle, &m.height, &m.width, &m.ascent, &m.charWidth, &ascent2,
                        &m.descent, &m.leading, &font, false);
  return m;
}

// The remainder keeps the sign of the angle in C++, hence the second step: -900 becomes 2700, 4500
// becomes 900.
int NormalAngle(int angle) {
  angle %= 3600;
  return angle < 0 ? angle + 3600 : angle;
}

// Expects an angle already reduced by NormalAngle; -900 or 4500 would not be recognised.
bool IsVertical(int angle) { return angle == 900 || angle == 2700; }

// 'c' and any other letter pass unchanged, as a centred text looks the same from both sides.
char SwapLeftRight(int letter) {
  if (letter == 'l') return 'r';
  if (letter == 'r') return 'l';
  return static_cast<char>(letter);
}

CSchPoint Shifted(const CSchPoint* origin, const CSchPoint& p) {
  return origin ? CSchPoint(origin->x + p.x, origin->y + p.y) : p;
}

// The point an owner turns and mirrors about: origin + anchor, the origin
// alone without an anchor.
CSchPoint Pivot(const CSchPoint* origin, const CSchPoint* anchor) {
  CSchPoint pivot = origin ? *origin : CSchPoint();
  if (anchor) {
    pivot.x += anchor->x;
    pivot.y += anchor->y;
  }
  return pivot;
}

// The escapement of a text's font: the angle, turned half round when
// mirrored so that a mirrored horizontal text stays upright.
int Escapement(int angle, int mirror) {
  if (!mirror) return angle;
  // 900 becomes 2700 and 2700 becomes 900, while 0 and 1800 both end at 0 through the next line.
  const int turned = (angle + 1800) % 3600;
  return turned == 1800 ? 0 : turned;
}

void Line(COutputDevice* device, const CSchPoint& a, const CSchPoint& b, int draw) {
  if (draw)
    device->DrawLine(a.x, a.y, b.x, b.y);
  else
    device->EraseLine(a.x, a.y, b.x, b.y);
}

// Corner radius of a text frame: a third of its smaller side, at least 2.
int FrameRadius(const CSchRect& rect) {
  // A frame of 30 by 12 gets 12 / 3 = 4; one with a smaller side of 5 would get 1 and is raised to
  // 2. The absolute values allow a rectangle with exchanged corners.
  const int g = std::min(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)) / 3;
  return g < 2 ? 2 : g;
}

}  // namespace

// For the time of a call: the text laid out with 'l' and 'r' exchanged, as a
// mirrored owner shows it.
class CMirroredAlignment {
 public:
  // Changes the item's member itself, because the layout methods called meanwhile read m_hAlign
  // and take no letter as argument. The member has to outlive this object.
  CMirroredAlignment(std::int32_t* hAlign, int mirror) : m_hAlign(hAlign), m_saved(*hAlign) {
    if (mirror) *hAlign = SwapLeftRight(*hAlign);
  }
  ~CMirroredAlignment() { *m_hAlign = m_saved; }
  // A copy would write the saved letter back a second time, at a moment of its own.
  CMirroredAlignment(const CMirroredAlignment&) = delete;
  CMirroredAlignment& operator=(const CMirroredAlignment&) = delete;

 private:
  std::int32_t* m_hAlign;
  std::int32_t m_saved;
};

int CTextItem::EffectiveElement() const { return m_element != 0 ? m_element : GetDisplayElement(); }

// The result points either into the item or into buffer, so it holds while neither the text nor
// buffer changes. The buffer is left untouched when there is nothing to strip.
const char* CTextItem::StripOverbars(std::string& buffer) const {
  if (!HasOverbarMarks(m_text)) return m_text ? m_text : "";
  buffer = RemoveOverbarMarks(m_text);
  return buffer.c_str();
}

// Where the element allows no overbars the backslashes are ordinary characters and add to the
// measured width. The lifetime of the result is that of StripOverbars.
const char* CTextItem::MeasuredText(std::string& buffer) const {
  if (GetDisplayMap().GetItem(EffectiveElement()).m_overbarsAllowed) return StripOverbars(buffer);
  return m_text ? m_text : "";
}

// Builds the rectangle from two opposite corners: p, the anchor after alignment, and q, one signed
// width and height away. The signs of w and h say to which side of the anchor the text reaches;
// min and max put the corners in order at the end.
void CTextItem::ComputeExtentRotated(CSchRect* out, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                                     int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !out) return;
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  const int rot = NormalAngle(rotation + OrientationAngle(m_orient));
  CSchPoint p = Shifted(origin, m_position);
  std::string buffer;
  const TextMetrics m = Measure(device, MeasuredText(buffer), m_size, rot, attrs);
  int w = m.width, h = m.height;
  int align = m_hAlign;
  if (mirror) {
    align = SwapLeftRight(align);
    if (IsVertical(rot)) {
      w = -w;
      // Together with the exchanged letter this cancels out for a vertical text: 'l' becomes 'r',
      // so h is negated here and again below. The mirror thus changes the side of the cell (w) but
      // not the direction of the run along y.
      if (m_hAlign != 'c') h = -h;
    }
  }
  // A right-aligned text ends at the anchor, so its run, along y when vertical and along x
  // otherwise, is taken backwards.
  if (align == 'r') {
    if (IsVertical(rot))
      h = -h;
    else
      w = -w;
  }
  // With 't' the cell hangs below the anchor instead of standing on it: at angle 0, anchor y 200
  // and h 20, q.y becomes 220 instead of 180.
  if (m_vAlign == 't') {
    if (IsVertical(rot))
      w = -w;
    else
      h = -h;
  }
  CSchPoint q;
  if (rot != 0 || mirror) {
    const CSchPoint pivot = Pivot(origin, anchor);
    // Only the owner's rotation moves the anchor. The orientation letter turns the text about its
    // own anchor and counts through rot, which selects the case below.
    p.Transform(&pivot, 0, 0, rotation, mirror);
    switch (rot) {
      case 900:
        if (align == 'c') p.y += h / 2;
        // At 900 the text runs upwards with its cell to the left: from p (100, 200) with w 20 and
        // h 60, 'l' and 'b', q is (80, 140).
        q = CSchPoint(p.x - w, p.y - h);
        break;
      case 1800:
        if (align == 'c') p.x += w / 2;
        q = CSchPoint(p.x - w, p.y + h);
        break;
      case 2700:
        if (align == 'c') p.y -= h / 2;
        q = CSchPoint(p.x + w, p.y + h);
        break;
      default:
        if (align == 'c') p.x -= w / 2;
        q = CSchPoint(p.x + w, p.y - h);
        break;
    }
  } else {
    // Centring moves p back by half the width: x 100 and w 40 give 80 to 120.
    if (align == 'c') p.x -= w / 2;
    q = CSchPoint(p.x + w, p.y - h);
  }
  // An 'n' text has its baseline on the anchor: the cell reaches one
  // descent beyond it.
  int bottomPad = 0, topPad = 0;
  if (m_vAlign == 'n') {
    if (rot == 0) {
      bottomPad = m.descent;
      // topPad is subtracted further down, so a negative value lowers the top edge too and the
      // cell shifts without growing: baseline 200, h 20 and descent 4 give 184 to 204.
      topPad = -m.descent;
    } else if (rot == 1800) {
      bottomPad = -m.descent;
      topPad = m.descent;
    }
  }
  // A quarter of an average character is left free at the left and right; a width of 10 gives 2 by
  // integer division.
  const int margin = m.charWidth / 4;
  *out = CSchRect(std::min(p.x, q.x) - margin, std::min(p.y, q.y) - topPad, std::max(p.x, q.x) + margin,
                  std::max(p.y, q.y) + bottomPad);
  if (attrs.m_frame) out->Inflate(1);
}

// First carries the point along with the owner, then shifts it by the text's measures, since the
// text itself is not turned. Without a device there are no measures and the point is just
// transformed.
void CTextItem::AdjustAnchor(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
                             CSchPoint* position, const CSchRect* extent) {
  if ((rotation == 0 && !mirror) || !position) return;
  const CSchPoint pivot = Pivot(origin, anchor);
  position->Transform(&pivot, 0, 0, rotation, mirror);
  if (m_flags & kFixedPlacement) return;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  std::string buffer;
  // Measured at angle 0 whatever the owner's rotation, because the text is shown upright.
  const TextMetrics m = Measure(device, MeasuredText(buffer), m_size, 0, GetEffectiveAttrs());
  CSchRect r;
  if (extent)
    r = *extent;
  else
    ComputeExtentRotated(&r, origin, anchor, 0, mirror);
  const int f = r.right - r.left;
  // The ascent without the internal leading, used as the height of the letters in the shifts
  // below.
  const int diff = m.ascent - m.leading;
  const int turn = NormalAngle(rotation);
  int sx = 1, sy = 1;
  if (g_drawingMode.m_value) {
    // A given extent is relative to the point, while the comparisons below need page coordinates.
    // The extent computed above is on the page already.
    if (extent) r.Offset(position->x, position->y);
    // In this mode the signs depend on where the point lies: left of the text's middle turns sx,
    // below the middle of the letters turns sy.
    if (position->x < r.left + f / 2) sx = -1;
    if (r.top + diff / 2 < position->y) sy = -1;
  } else if (mirror) {
    if (IsVertical(turn))
      sy = -1;
    else
      sx = -1;
  }
  switch (turn) {
    case 900:
      // With f 40, diff 12 and both signs 1, a centred text at (100, 100) goes to (80, 106), and
      // an 'l' text to (60, 100).
      if (m_hAlign == 'c') {
        position->y += diff * sx / 2;
        position->x -= f * sy / 2;
      } else if (m_hAlign == 'l') {
        position->x -= f * sy;
      }
      if (m_vAlign == 't') position->y -= diff * sx;
      break;
    case 1800:
      // Text standing on its anchor would hang below it after a half turn. Lowering the baseline
      // by the letter height puts the upright text in that place; a 't' text needs no such shift.
      if (m_vAlign == 'b' || m_vAlign == 'n') position->y += diff;
      break;
    case 2700:
      if (m_hAlign == 'c') {
        position->y += diff * sx / 2;
        position->x -= f * sy / 2;
      } else if (m_hAlign == 'r') {
        position->x += f;
      }
      if (m_vAlign == 't') position->y -= diff;
      break;
    default:
      break;
  }
}

void CTextItem::GetExtentTransformed(CSchRect* out, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                                     int mirror) {
  if (!GetCurrentOutputDevice() || !out) return;
  if (rotation != 0 || mirror) {
    CSchPoint p = Shifted(origin, m_position);
    // Has to come before the letters are exchanged: AdjustAnchor reads the stored letter and has
    // the mirror applied to it by ComputeExtentRotated, so an earlier exchange would count twice.
    AdjustAnchor(origin, anchor, rotation, mirror, &p, nullptr);
    CMirroredAlignment swapped(&m_hAlign, mirror);
    // ComputeExtentRotated adds m_position again, so it is taken off here: position (10, 20) and
    // adjusted point (130, 90) give the origin (120, 70). Rotation and mirror are already in the
    // point, hence the zeros in the call.
    const CSchPoint shifted(p.x - m_position.x, p.y - m_position.y);
    ComputeExtentRotated(out, &shifted, anchor, 0, 0);
  } else {
    ComputeExtentRotated(out, origin, anchor, rotation, mirror);
  }
  if (GetEffectiveAttrs().m_frame) out->Inflate(1);
}

void CTextItem::MoveBy(int dx, int dy, const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  if (rotation == 0 && !mirror) {
    PlaceAt(CSchPoint(m_position.x + dx, m_position.y + dy));
    return;
  }
  const int m = mirror ? -1 : 1;
  const int turn = NormalAngle(rotation);
  // Turns a page offset into the text's own frame, so that the transformed
  // position moves by exactly that offset.
  auto moveOnPage = [&](int ox, int oy) {
    CSchPoint p = m_position;
    // The inverse of the owner's turn: at 900 unmirrored, 10 to the right on the page is 10 more
    // in the text's own y; under a mirror it is 10 less.
    switch (turn) {
      case 900:
        p.x -= oy;
        p.y += m * ox;
        break;
      case 1800:
        p.x -= m * ox;
        p.y -= oy;
        break;
      case 2700:
        p.x += oy;
        p.y -= m * ox;
        break;
      default:
        p.x += m * ox;
        p.y += oy;
        break;
    }
    PlaceAt(p);
  };
  // The anchor as shown on the page for the present position; called before and after the move to
  // compare the two.
  auto adjusted = [&]() {
    CSchPoint p = Shifted(origin, m_position);
    AdjustAnchor(origin, anchor, rotation, mirror, &p, nullptr);
    return p;
  };
  // Outside this mode the signs in AdjustAnchor follow from mirror and rotation alone, so the
  // adjustment is the same before and after and the plain move is exact.
  if (!g_drawingMode.m_value) {
    moveOnPage(dx, dy);
    return;
  }
  // The adjustment depends on where the anchor lies in the text: what it
  // changes by the move is taken back, so that the text shown moves by
  // exactly the offset.
  CSchPoint target = adjusted();
  target.x += dx;
  target.y += dy;
  moveOnPage(dx, dy);
  const CSchPoint after = adjusted();
  // If a sign turned during the move, the point misses its target: target x 110 and after x 70
  // move the text a further 40 to the right on the page.
  if (after != target) moveOnPage(target.x - after.x, target.y - after.y);
}

// PaintText calls this for a frame or a permitted fill, so the branches without fill are reached
// for framed texts.
void CTextItem::DrawFrame(const CSchRect& rect, const CDisplayAttrs& attrs, int allowFill) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CScopedLineColor colour(device, attrs.m_frameColor);
  CScopedLineWidth width(device, attrs.m_frameWidth);
  CScopedLineStyle style(device, attrs.m_frameStyle);
  CScopedFillColor fillColour(device);
  const int g = FrameRadius(rect);
  if (allowFill && attrs.m_fill) {
    fillColour.Set(attrs.m_fillColor);
    // Without a frame the outline takes the fill colour, so that no border shows around the filled
    // area. With one, the line colour stays the frame's.
    if (!attrs.m_frame) colour.Set(attrs.m_fillColor);
    if (attrs.m_frameRounded)
      device->FillRoundRect(rect, g, &attrs.m_fillColor);
    else
      device->FillRect(rect, &attrs.m_fillColor);
  } else if (attrs.m_frameRounded) {
    device->DrawRoundRect(rect, g, g);
  } else {
    device->DrawRect(rect);
  }
}

// Has to choose the same shape, radius, line width and style as DrawFrame, or parts of the drawn
// frame would remain. No colours are set, as nothing is drawn in them.
void CTextItem::EraseFrame(const CSchRect& rect, const CDisplayAttrs& attrs, int allowFill) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CScopedLineWidth width(device, attrs.m_frameWidth);
  CScopedLineStyle style(device, attrs.m_frameStyle);
  const int g = FrameRadius(rect);
  if (allowFill && attrs.m_fill) {
    if (attrs.m_frameRounded)
      device->EraseFilledRoundRect(rect, g);
    else
      device->EraseFilledRect(rect);
  } else if (attrs.m_frameRounded) {
    device->EraseRoundRect(rect, g, g);
  } else {
    device->EraseRect(rect);
  }
}

// Finds the starting end of the whole text from its measured size and alignment, then walks along
// the original text, which still has its backslashes, and puts a line over the marked parts.
void CTextItem::DrawOverbars(const char* measured, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                             int mirror, int draw) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !m_text) return;
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  int rot = NormalAngle(rotation + OrientationAngle(m_orient));
  const TextMetrics m = Measure(device, measured, m_size, rot, attrs);
  CSchPoint p = Shifted(origin, m_position);
  if (rotation != 0 || mirror) {
    const CSchPoint pivot = Pivot(origin, anchor);
    p.Transform(&pivot, 0, 0, rotation, mirror);
  }
  int align = m_hAlign;
  if (mirror) {
    // A mirrored vertical text runs the other way, matching the font angle that Escapement gives.
    if (rot == 900)
      rot = 2700;
    else if (rot == 2700)
      rot = 900;
    align = SwapLeftRight(align);
  }
  const bool top = m_vAlign == 't';
  const int w = m.width, h = m.height, c = m.ascent, a = m.charWidth;

  if (device->IsFaceObtained() || !IsVertical(rot)) {
    int d = 1;
    switch (rot) {
      case 900:
        // At 900 the text runs upwards, towards smaller y. The walk therefore starts at the lower
        // end: with h 60 and anchor y 200, an 'r' text starts at 260 and ends at 200.
        d = -1;
        if (align == 'c')
          p.y += h / 2;
        else if (align == 'r')
          p.y += h;
        // The bar belongs on the upper side of the letters. A 't' anchor is on that side already;
        // otherwise the thickness of the cell, which is w here, is crossed first.
        if (!top) p.x -= w;
        break;
      case 1800:
        if (align == 'c')
          p.x -= w / 2;
        else if (align == 'l')
          p.x -= w;
        if (top) p.y += (c - h) / 2 - c;
        break;
      case 2700:
        if (align == 'c')
          p.y -= h / 2;
        else if (align == 'r')
          p.y -= h;
        if (!top) p.x += w;
        break;
      default:
        if (align == 'c')
          p.x -= w / 2;
        else if (align == 'r')
          p.x -= w;
        // With ascent 16 and height 20 this is (16 - 20) / 2 - 16 = -18: the bar lies 18 units
        // above the anchor.
        if (!top) p.y += (c - h) / 2 - c;
        break;
    }
    // The runs between backslashes, in order; every second one carries an
    // overbar (an opening backslash without a closing one overbars the
    // rest of the text).
    const std::string text(m_text);
    std::size_t start = 0;
    // "AB\CD\EF" gives the runs AB, CD and EF with a bar over CD. In "\CD" run 0 is empty, so CD
    // still gets the odd number. After the last run start is one past the size, which ends the
    // loop.
    for (int run = 0; start <= text.size(); ++run) {
      std::size_t end = text.find('\\', start);
      if (end == std::string::npos) end = text.size();
      const CSchPoint before = p;
      // An empty run leaves p where it is, and the comparison below then draws no line for it.
      if (end > start) {
        const std::string piece = text.substr(start, end - start);
        const TextMetrics pm = Measure(device, piece.c_str(), m_size, rot, attrs);
        if (IsVertical(rot))
          p.y += d * pm.height;
        else
          p.x += d * pm.width;
      }
      if ((run % 2) == 1 && before != p) Line(device, before, p, draw);
      start = end + 1;
    }
    return;
  }

  // A device that stacks the characters of vertical text: one cell per
  // character, downwards; a backslash takes no cell of its own.
  if (rot == 900) {
    if (align == 'l')
      p.y -= h;
    else if (align == 'c')
      p.y -= h / 2;
    else if (align == 'r')
      p.y += h;
    if (!top) p.x -= a;
  } else {
    // The characters are stacked downwards, so p has to be at the top of the column: with h 60 and
    // y 200, 'c' starts at 170 and 'r' at 140.
    if (align == 'c')
      p.y -= h / 2;
    else if (align == 'r')
      p.y -= h;
    if (!top) p.x += a;
  }
  bool on = false;
  for (const char* ch = m_text; *ch; ++ch) {
    if (*ch == '\\') {
      on = !on;
      continue;
    }
    // The bar spans one average character width at the top of the cell; the step to the next cell
    // is one ascent.
    if (on) Line(device, p, CSchPoint(p.x + a, p.y), draw);
    p.y += c;
  }
}

// Expects a current device and the text's font already set, which DrawWith and DrawDirect see to.
// The frame rectangle is used just for framed or filled texts and may be empty otherwise.
void CTextItem::PaintText(const CDisplayAttrs& attrs, const CSchRect& frame, const CSchPoint& at, int angle,
                          int mirror, int draw, int allowFill, const CSchPoint* overbarOrigin,
                          const CSchPoint* overbarAnchor, int overbarRotation) {
  COutputDevice* device = GetCurrentOutputDevice();
  const bool filled = allowFill && attrs.m_fill;
  // Has to live to the end of the method, since measured may point into it and is used again for
  // the overbars.
  std::string buffer;
  const char* measured = MeasuredText(buffer);
  CSchRect inner = frame;
  // ComputeExtentRotated grew the rectangle of a framed text by one unit; drawing further in keeps
  // the line within the extent.
  inner.Inflate(-1);
  if (draw) {
    // Comes before the text, because a fill drawn afterwards would cover it.
    if (attrs.m_frame || filled) DrawFrame(inner, attrs, allowFill);
    device->DrawText(measured, at.x, at.y, m_size, static_cast<char>(m_hAlign), static_cast<char>(m_vAlign), angle,
                     mirror != 0, filled ? &attrs.m_fillColor : nullptr);
  } else {
    if (attrs.m_frame || filled) EraseFrame(inner, attrs, allowFill);
    device->EraseText(measured, at.x, at.y, m_size, static_cast<char>(m_hAlign), static_cast<char>(m_vAlign), angle,
                      mirror != 0);
  }
  // The same switch as in MeasuredText: the backslashes disappear from the text exactly where bars
  // stand for them.
  if (GetDisplayMap().GetItem(EffectiveElement()).m_overbarsAllowed && HasOverbarMarks(m_text))
    DrawOverbars(measured, overbarOrigin, overbarAnchor, overbarRotation, mirror, draw);
}

// Answers 1 when the text lies outside clip, and 0 when it was drawn, is hidden or there is no
// device.
int CTextItem::DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                        int mirror, int draw, int keepColour, int allowFill, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  if (!IsVisibleIn(origin, clip)) return 1;
  if (!GetDisplayMap().GetItem(EffectiveElement()).IsVisible()) return 0;
  // Copy mode for the text; the caller's mode comes back afterwards, as
  // every drawing routine leaves the device as it found it.
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  const int rot = NormalAngle(rotation + OrientationAngle(m_orient));
  CSchPoint p = Shifted(origin, m_position);
  if (rotation != 0 || mirror) {
    const CSchPoint pivot = Pivot(origin, anchor);
    p.Transform(&pivot, 0, 0, rotation, mirror);
  }
  CScopedLineColor colour(device);
  // With keepColour the caller's line colour stays in force; DrawSelected relies on this.
  if (!keepColour) colour.Set(attrs.m_lineColor);
  // The font is put back by hand at the end, so a return added in between has to restore it as
  // well.
  const CFontDesc previousFont = device->GetFontValue();
  device->SetFont(TextFont(attrs, Escapement(rot, mirror)));
  CSchRect frame;
  // The extent costs another measurement and is needed just for a frame or a permitted fill.
  if (attrs.m_frame || (allowFill && attrs.m_fill)) ComputeExtentRotated(&frame, origin, anchor, rotation, mirror);
  PaintText(attrs, frame, p, rot, mirror, draw, allowFill, origin, anchor, rotation);
  device->SetFont(previousFont);
  return 0;
}

int CTextItem::DrawDirect(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int draw) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !GetDisplayMap().GetItem(EffectiveElement()).IsVisible()) return 0;
  CSchPoint p = Shifted(origin, m_position);
  if (rotation != 0 || mirror) AdjustAnchor(origin, anchor, rotation, mirror, &p, nullptr);
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  CScopedLineColor colour(device, attrs.m_lineColor);
  const int angle = OrientationAngle(m_orient);
  const CFontDesc previousFont = device->GetFontValue();
  device->SetFont(TextFont(attrs, rotation != 0 ? 0 : Escapement(angle, mirror)));
  CSchRect frame;
  // Kept outside the block below, because GetExtentTransformed exchanges the letters itself;
  // inside, a mirrored text would be exchanged twice and laid out unmirrored.
  if (attrs.m_frame || attrs.m_fill) GetExtentTransformed(&frame, origin, anchor, rotation, mirror);
  {
    // Upright at the adjusted anchor: laid out as GetExtentTransformed lays
    // it out, 'l' and 'r' exchanged under a mirror.
    CMirroredAlignment swapped(&m_hAlign, mirror);
    const CSchPoint shifted(p.x - m_position.x, p.y - m_position.y);
    // Mirror and overbar rotation are passed as 0, since the adjusted point and the exchanged
    // letter already contain them. The shifted origin makes DrawOverbars arrive at p.
    PaintText(attrs, frame, p, angle, 0, draw, 1, &shifted, nullptr, 0);
  }
  device->SetFont(previousFont);
  return 0;
}

int CTextItem::EraseText(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  DrawDirect(origin, anchor, rotation, mirror, 0);
  return 0;
}

int CTextItem::Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int draw,
                    int keepColour, int allowFill, const CSchRect* clip) {
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  return DrawWith(attrs, origin, anchor, rotation, mirror, draw, keepColour, allowFill, clip);
}

int CTextItem::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // Fill is allowed so that a filled background goes too, and without a clip rectangle the text is
  // not limited to a part of the page.
  return Draw(origin, anchor, rotation, mirror, 0, 0, 1, nullptr);
}

int CTextItem::DrawSelected(const CSchPoint* origin, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  // Keeps the selection colour set above and suppresses the fill; a frame still takes its own
  // colour in DrawFrame. Without rotation and mirror the anchor has no effect, so origin can stand
  // in for it.
  return Draw(origin, origin, 0, 0, 1, 1, 0, clip);
}

// Outlines the text's extent instead of drawing its characters, so the display element's
// visibility is not consulted.
int CTextItem::DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  ComputeExtentRotated(&r, origin, anchor, rotation, mirror);
  CScopedDrawMode mode(device, DRAWMODE_INVERT);
  device->DrawRect(r);
  return 0;
}

int CTextItem::Invalidate(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  // Laid out at the item's own position and then shifted, so a null origin means that the position
  // is already a page point.
  ComputeExtentRotated(&r, nullptr, nullptr, 0, 0);
  if (origin) r.Offset(origin->x, origin->y);
  // Leaves room for lines at the edge: a line width of 1 widens the area by 2.
  r.Inflate(m_attrs.GetLineWidth() + 1);
  device->Invalidate(&r, false);
  return 0;
}
