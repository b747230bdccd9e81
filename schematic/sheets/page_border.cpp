// Sheet border settings of the twelve page sizes and the page border's
// drawing: plain rectangle, or frame with ticks, zone labels and centring
// arrows.
#include "schematic/sheets/page_border.h"

#include <cstring>

#include "common/settings.h"
#include "common/textops.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"

namespace {

// One page size's ten settings, built in place so each registers itself.
struct SizeSettings {
  // The defaults come in the order zones across, zones down, horizontal margin, vertical margin;
  // the remaining six settings start the same for all sizes. In each initialiser the name outside
  // the brackets is the member and the one inside is the parameter of the same name.
  SizeSettings(const char* section, int hZones, int vZones, int hMargin, int vMargin)
      : style("BORDERSTYLE", 1, section, 1),
        rounded("BORDERROUNDED", 0, section, 1),
        hZones("BORDERHZONES", hZones, section, 1),
        vZones("BORDERVZONES", vZones, section, 1),
        hMargin("BORDERHMARGIN", hMargin, section, 1),
        vMargin("BORDERVMARGIN", vMargin, section, 1),
        hLabels("BORDERHLABEL", 1, section, 1),
        vLabels("BORDERVLABEL", 0, section, 1),
        hOrder("BORDERHORDER", 1, section, 1),
        vOrder("BORDERVORDER", 1, section, 1) {}
  CBoolSetting style;
  CBoolSetting rounded;
  CIntSetting hZones;
  CIntSetting vZones;
  CIntSetting hMargin;
  CIntSetting vMargin;
  CBoolSetting hLabels;
  CBoolSetting vLabels;
  CBoolSetting hOrder;
  CBoolSetting vOrder;
};

SizeSettings g_sizeA("SIZE A BORDER SETTINGS", 2, 2, 38, 25);
SizeSettings g_sizeB("SIZE B BORDER SETTINGS", 4, 2, 38, 62);
SizeSettings g_sizeC("SIZE C BORDER SETTINGS", 4, 4, 75, 50);
SizeSettings g_sizeD("SIZE D BORDER SETTINGS", 8, 4, 50, 100);
SizeSettings g_sizeE("SIZE E BORDER SETTINGS", 8, 8, 100, 50);
SizeSettings g_sizeUser("SIZE User BORDER SETTINGS", 8, 8, 38, 25);
// The metric defaults are roughly the inch ones times 0.254, the factor Draw applies to the font:
// 38 and 25 for size A become 10 and 6 here.
SizeSettings g_sizeA4("SIZE A4 BORDER SETTINGS", 2, 2, 10, 6);
SizeSettings g_sizeA3("SIZE A3 BORDER SETTINGS", 4, 2, 10, 16);
SizeSettings g_sizeA2("SIZE A2 BORDER SETTINGS", 4, 4, 20, 13);
SizeSettings g_sizeA1("SIZE A1 BORDER SETTINGS", 8, 4, 13, 25);
SizeSettings g_sizeA0("SIZE A0 BORDER SETTINGS", 8, 8, 25, 13);
SizeSettings g_sizeUser0("SIZE User0 BORDER SETTINGS", 8, 8, 10, 6);

// Keeps pointers into s rather than copies, so a value stored through the table is the setting
// itself. s has to outlive the row, which the namespace-level objects above do.
CBorderSizeSettings Row(int letter, SizeSettings& s) {
  return {letter,     &s.style,   &s.rounded, &s.hZones, &s.vZones, &s.hMargin,
          &s.vMargin, &s.hLabels, &s.vLabels, &s.hOrder, &s.vOrder};
}

// Has to stay below the SizeSettings objects it points into. Case matters in the letters: 'A' is
// an inch size and 'a' a metric one. The first row doubles as the fallback of ForLetter, so it
// must remain size A.
const CBorderSizeSettings g_table[CBorderSettings::kSizeCount] = {
    Row('A', g_sizeA),   Row('B', g_sizeB),   Row('C', g_sizeC),   Row('D', g_sizeD),
    Row('E', g_sizeE),   Row('X', g_sizeUser), Row('a', g_sizeA4), Row('b', g_sizeA3),
    Row('c', g_sizeA2),  Row('d', g_sizeA1),  Row('e', g_sizeA0),  Row('x', g_sizeUser0)};

// Any nonzero v is reduced to 1 before the comparison, so storing 5 over 1 is no change and leaves
// m_changed as it was.
void Store(CBoolSetting* s, int v) {
  const int value = v ? 1 : 0;
  if (s->m_value != value) {
    s->m_value = value;
    s->m_changed = 1;
  }
}

void Store(CIntSetting* s, int v) {
  if (s->m_value != v) {
    s->m_value = v;
    s->m_changed = 1;
  }
}

// The metric rows of the table; any other letter is drawn as size A.
bool IsMetricSize(int letter) { return letter != 0 && std::strchr("abcdex", letter) != nullptr; }

// Edges are inclusive, so rectangles that only touch do meet. Both must have left <= right and top
// <= bottom, which is why Draw normalizes the clip first.
bool Meets(const CSchRect& a, const CSchRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

constexpr int kLabelRoom = 16;

void FirstLabel(char* label, bool numbers) { std::strcpy(label, numbers ? "1" : "A"); }

}  // namespace

// index must lie in 0 to kSizeCount - 1 and follows the order of g_table, for example 5 for 'X'.
const CBorderSizeSettings& CBorderSettings::Row(int index) { return g_table[index]; }

const CBorderSizeSettings& CBorderSettings::ForLetter(int letter) {
  for (const CBorderSizeSettings& row : g_table) {
    if (row.letter == letter) return row;
  }
  return g_table[0];
}

// A null pointer skips that value, so callers can ask for just the settings they need. The result
// is 1 even for an unknown letter, which reads size A.
int CBorderSettings::GetForSize(int letter, int* style, int* rounded, int* hZones, int* vZones, int* hMargin,
                                int* vMargin, int* hLabels, int* vLabels, int* hOrder, int* vOrder) {
  const CBorderSizeSettings& r = ForLetter(letter);
  if (style) *style = r.style->m_value;
  if (rounded) *rounded = r.rounded->m_value;
  if (hZones) *hZones = r.hZones->m_value;
  if (vZones) *vZones = r.vZones->m_value;
  if (hMargin) *hMargin = r.hMargin->m_value;
  if (vMargin) *vMargin = r.vMargin->m_value;
  if (hLabels) *hLabels = r.hLabels->m_value;
  if (vLabels) *vLabels = r.vLabels->m_value;
  if (hOrder) *hOrder = r.hOrder->m_value;
  if (vOrder) *vOrder = r.vOrder->m_value;
  return 1;
}

int CBorderSettings::SetForSize(int letter, int style, int rounded, int hZones, int vZones, int hMargin,
                                int vMargin, int hLabels, int vLabels, int hOrder, int vOrder) {
  const CBorderSizeSettings& r = ForLetter(letter);
  Store(r.style, style);
  Store(r.rounded, rounded);
  // A plain border has no zones, margins or labels, so those eight settings keep their stored
  // values and are still there when the frame is switched on again.
  if (!style) return 1;
  Store(r.hZones, hZones);
  Store(r.vZones, vZones);
  Store(r.hMargin, hMargin);
  Store(r.vMargin, vMargin);
  Store(r.hLabels, hLabels);
  Store(r.vLabels, vLabels);
  Store(r.hOrder, hOrder);
  Store(r.vOrder, vOrder);
  return 1;
}

CPageBorder::~CPageBorder() = default;

// The rectangle is kept in the units of the device current at this call, or unscaled without one.
// Draw scales only margins, font and line width, so the page has to be set again when the device's
// scale changes.
void CPageBorder::SetPage(int letter, int width, int height) {
  m_letter = letter;
  COutputDevice* device = GetCurrentOutputDevice();
  if (device) {
    width = device->ScaleLength(width);
    height = device->ScaleLength(height);
  }
  m_rect = CSchRect(0, 0, width, height);
}

// Returns 1 when the border was drawn, and 0 without a device, with the page boundary hidden, or
// when the clip misses the border.
int CPageBorder::Draw(const CSchRect* clip) {
  COutputDevice* d = GetCurrentOutputDevice();
  if (!d) return 0;
  const CDisplayElement& element = GetDisplayMap().GetItem(DE_PAGEBOUNDARY);
  if (!element.IsVisible()) return 0;
  const CBorderSizeSettings& s = CBorderSettings::ForLetter(m_letter);
  const int hm = d->ScaleLength(s.hMargin->m_value);
  const int vm = d->ScaleLength(s.vMargin->m_value);
  const CSchRect& in = m_rect;
  const CSchRect out(in.left - hm, in.top - vm, in.right + hm, in.bottom + vm);
  if (clip) {
    CSchRect c = *clip;
    c.Normalize();
    if (!Meets(c, out) && !Meets(c, in)) return 0;
    // A clip strictly inside the inner rectangle shows only sheet area, so there is nothing to
    // draw. One that touches an inner edge still goes on.
    if (c.left > in.left && c.right < in.right && c.top > in.top && c.bottom < in.bottom) return 0;
  }
  const CDisplayAttrs& attrs = element.m_attrs;
  const int width = in.right - in.left;
  const int height = in.bottom - in.top;

  if (!s.style->m_value) {
    const int oldWidth = d->SetLineWidth(d->ScaleLength(attrs.m_lineWidth));
    const COLORREF oldColour = d->SetLineColor(attrs.m_lineColor);
    if (s.rounded->m_value) {
      d->DrawRoundRect(in, width / 34, height / 30);
    } else {
      d->DrawRect(in);
    }
    d->SetLineWidth(oldWidth);
    d->SetLineColor(oldColour);
    return 1;
  }

  const COLORREF oldColour = d->SetLineColor(attrs.m_lineColor);
  const CFontDesc oldFont = d->GetFontValue();
  CFontDesc font;
  font.face = attrs.m_fontName;
  int fontSize = attrs.m_fontHeight;
  // Shrinks the font for metric pages before device scaling, cutting off the fraction: a height of
  // 100 becomes 25.
  if (IsMetricSize(m_letter)) fontSize = static_cast<int>(fontSize * 0.254);
  font.height = d->ScaleLength(fontSize);
  font.angle = 0;
  d->SetFont(font);

  char label[kLabelRoom];
  const int n = s.hZones->m_value;
  // The zone count guards the division below; without a vertical margin there is no strip to hold
  // ticks and labels.
  if (n > 0 && vm > 0) {
    const bool orderOn = s.hOrder->m_value != 0;
    const int z = width / n;
    // Half of the margin height that the font leaves free: a margin of 60 with a font of 20 gives
    // 20.
    const int t = (vm - font.height) / 2;
    FirstLabel(label, s.hLabels->m_value != 0);
    // n zones need only n - 1 ticks, so each pass draws a tick and labels the zone before it. The
    // label is stepped after use and is thus ready for the last zone, drawn after the loop.
    for (int i = 1; i < n; ++i) {
      // With the order on, counting starts at the right edge. For a width of 1000 and 4 zones, z
      // is 250, the first tick is at 750 and its label at 875.
      const int x = orderOn ? in.right - i * z : in.left + i * z;
      d->DrawLine(x, in.top, x, out.top);
      d->DrawLine(x, in.bottom, x, out.bottom);
      const int lx = orderOn ? x + z / 2 : x - z / 2;
      d->DrawText(label, lx, in.top - t, 100, 'c', 'b', 0, false, nullptr);
      d->DrawText(label, lx, out.bottom - t, 100, 'c', 'b', 0, false, nullptr);
      IncrementName(label, kLabelRoom);
    }
    const int lx = orderOn ? in.left + z / 2 : in.right - z / 2;
    d->DrawText(label, lx, in.top - t, 100, 'c', 'b', 0, false, nullptr);
    d->DrawText(label, lx, out.bottom - t, 100, 'c', 'b', 0, false, nullptr);
    // With an even count the arrow must sit on the middle tick, which integer division can shift
    // from width / 2: width 1003 with 4 zones gives z = 250 and, counted from the right, 503
    // instead of 501. An odd count has no middle tick.
    const int c = n % 2 == 0 ? (orderOn ? in.right - (n / 2) * z : in.left + (n / 2) * z) : width / 2;
    d->DrawArrow(CSchPoint(c, out.top), CSchPoint(c, in.top), vm / 3, vm / 2, 1, 1, false);
    d->DrawArrow(CSchPoint(c, out.bottom), CSchPoint(c, in.bottom), vm / 3, vm / 2, 1, 1, false);
  }
  const int m = s.vZones->m_value;
  // The side strips work like the top and bottom ones, with zones counted from the bottom when the
  // order is on, and labels centred across the horizontal margin.
  if (m > 0 && hm > 0) {
    const bool orderOn = s.vOrder->m_value != 0;
    const int z = height / m;
    FirstLabel(label, s.vLabels->m_value != 0);
    for (int i = 1; i < m; ++i) {
      const int y = orderOn ? in.bottom - i * z : in.top + i * z;
      d->DrawLine(in.left, y, out.left, y);
      d->DrawLine(in.right, y, out.right, y);
      const int ly = orderOn ? y + z / 2 : y - z / 2;
      d->DrawText(label, out.left + hm / 2, ly, 100, 'c', 'c', 0, false, nullptr);
      d->DrawText(label, in.right + hm / 2, ly, 100, 'c', 'c', 0, false, nullptr);
      IncrementName(label, kLabelRoom);
    }
    const int ly = orderOn ? in.top + z / 2 : in.bottom - z / 2;
    d->DrawText(label, out.left + hm / 2, ly, 100, 'c', 'c', 0, false, nullptr);
    d->DrawText(label, in.right + hm / 2, ly, 100, 'c', 'c', 0, false, nullptr);
    const int c = m % 2 == 0 ? (orderOn ? in.bottom - (m / 2) * z : in.top + (m / 2) * z) : height / 2;
    d->DrawArrow(CSchPoint(out.left, c), CSchPoint(in.left, c), hm / 3, hm / 2, 1, 1, false);
    d->DrawArrow(CSchPoint(out.right, c), CSchPoint(in.right, c), hm / 3, hm / 2, 1, 1, false);
  }

  // Set only now, so the configured width applies to the two outlines, while ticks and arrows were
  // drawn with the width the device already had.
  const int oldWidth = d->SetLineWidth(d->ScaleLength(attrs.m_lineWidth));
  if (s.rounded->m_value) {
    d->DrawRoundRect(out, width / 34, height / 30);
  } else {
    d->DrawRect(out);
  }
  // The inner outline has square corners even when the outer one is rounded.
  d->DrawRect(in);
  d->SetLineWidth(oldWidth);
  d->SetLineColor(oldColour);
  d->SetFont(oldFont);
  return 1;
}
