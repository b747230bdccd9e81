// Text on the drawing-layer devices: the font made for the device's font
// description (with the rows that replace it for plotters, the two special
// face names and the raster-font setting), whether the system gave the face
// asked for, text measured in page units, text placed by its justification
// letters at the four right angles, text too small to read drawn as a line,
// vertical text stacked character by character when the face cannot be
// trusted to rotate, and clipped text squeezed into its box.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/kernel/system.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/gdi_device.h"

namespace {

// The font rows, in the order they are tried: the first row whose condition
// holds makes the font.
enum class FontCondition { Plotter, AdobeFace, BitstreamFace, RasterFont, Otherwise };
// How SelectFont sets m_faceObtained: NotChecked leaves it true, Expect compares the face the
// system selected, NeverObtained makes it false without looking.
enum class FaceCheck { NotChecked, Expect, NeverObtained };

// One way of making the font. SelectFont takes size and angle from the device's description and
// the rest from the row, so a replaced face keeps its place and slant on the page.
struct FontRow {
  FontCondition condition;
  const char* face;  // null: the description's own face
  BYTE charSet;
  BYTE quality;
  BYTE pitchAndFamily;
  bool halfHeightWidth;  // width (h + 1) / 2 instead of the cell width
  bool settingsWeight;   // BASEFONTWEIGHT and BASEFONTITALIC, else 400 upright
  bool uprightOrientation;
  FaceCheck check;
  const char* expected;  // null: the face the font was made with
};

// The order matters: a plotter gets "Modern" even when the description says "ADOBE". The last row
// must keep a condition that holds for everything, since RowFor falls back on it.
constexpr FontRow kFontRows[] = {
    {FontCondition::Plotter, "Modern", OEM_CHARSET, DRAFT_QUALITY, FF_MODERN, true, false, false,
     FaceCheck::NotChecked, nullptr},
    {FontCondition::AdobeFace, "Helvetica", ANSI_CHARSET, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, false, false,
     false, FaceCheck::Expect, "Helvetica"},
    {FontCondition::BitstreamFace, "Swis721 BT", OEM_CHARSET, PROOF_QUALITY, FF_SWISS, false, false, false,
     FaceCheck::Expect, "Swis721 BT"},
    {FontCondition::RasterFont, "Helv", ANSI_CHARSET, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, false, false, true,
     FaceCheck::NeverObtained, nullptr},
    {FontCondition::Otherwise, nullptr, DEFAULT_CHARSET, DEFAULT_QUALITY, FF_DONTCARE | DEFAULT_PITCH, false, true,
     false, FaceCheck::Expect, nullptr},
};

// Face names read back are compared by their first 39 characters.
constexpr int kFaceBuffer = 40;

// The two special names are matched without regard to case. The raster-font setting does not apply
// to raster printers, which go on to the last row.
bool Holds(FontCondition condition, const char* face, int technology) {
  switch (condition) {
    case FontCondition::Plotter: return technology == DT_PLOTTER;
    case FontCondition::AdobeFace: return strcasecmp(face, "ADOBE") == 0;
    case FontCondition::BitstreamFace: return strcasecmp(face, "BITSTREAM") == 0;
    case FontCondition::RasterFont: return g_rasterFont.m_value && technology != DT_RASPRINTER;
    case FontCondition::Otherwise: return true;
  }
  return true;
}

// Returns a reference into the constant table, so the row stays valid for as long as the program
// runs.
const FontRow& RowFor(const char* face, int technology) {
  for (const FontRow& row : kFontRows)
    if (Holds(row.condition, face, technology)) return row;
  return kFontRows[sizeof kFontRows / sizeof kFontRows[0] - 1];
}

// Angles are in tenths of a degree, so these are 90 and 270 degrees.
bool IsVertical(int angle) { return angle == 900 || angle == 2700; }
bool IsTrueType(const TEXTMETRIC& tm) { return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

// A setting other than -1 wins over the system. GetVersion holds the major number in the low byte
// and the minor in the next: 3.10 gives mode 10, while 4.0 or 5.1 gives mode 1.
int RotatedTextModeFromSystem() {
  if (g_rotatedTextVersion.m_value != -1) return g_rotatedTextVersion.m_value;
  const DWORD version = GetVersion();
  const int major = static_cast<int>(version & 0xFF);
  const int minor = static_cast<int>((version >> 8) & 0xFF);
  return major <= 3 ? minor : 1;
}

}  // namespace

// A point is 1/72 inch, or 13.89 mils, so 1000 mils give 72 points.
double MilsToPoints(double mils) { return mils / 13.88888888888889; }

int GetRotatedTextMode() {
  // Worked out on the first call and then kept, so a later change of g_rotatedTextVersion has no
  // effect until the program restarts.
  static const int mode = RotatedTextModeFromSystem();
  return mode;
}

// ---- fonts ----

void CGdiDevice::SelectFont(int sizePercent, bool narrowOff) {
  if (!m_dc) return;
  int h = m_font.height;
  // The description's height is in page units; from here on h is in device pixels.
  LogicalToDeviceSize(&h, nullptr);
  h = h * sizePercent / 100;
  // Small text at a low zoom can round to 0, which CreateFont would take as a request for its
  // default size.
  if (h < 1) h = 1;
  // A width of 0 lets the system choose the natural width. "Modern" is narrowed to half its
  // height, rounded up: a height of 9 gives 5.
  const int w = (strcasecmp(m_font.face, "Modern") == 0 && !narrowOff) ? (h + 1) / 2 : 0;
  // Height and width are compared here, but a new face or angle shows only through m_fontDirty. On
  // this early return m_faceObtained keeps the answer from when the font was made.
  if (h == m_fontCellHeight && w == m_fontCellWidth && !m_fontDirty && m_fontHandle) return;

  // h is already in pixels, so the font must be made and selected without the page mapping, or it
  // would be scaled twice. ApplyMapping below brings the mapping back.
  UsePlainPixels();
  m_faceObtained = true;
  const int technology = GetDeviceCaps(m_dc, TECHNOLOGY);
  const FontRow& row = RowFor(m_font.face, technology);
  const char* face = row.face ? row.face : static_cast<const char*>(m_font.face);
  const int width = row.halfHeightWidth ? (h + 1) / 2 : w;
  const int weight = row.settingsWeight ? g_baseFontWeight.m_value : FW_NORMAL;
  const DWORD italic = row.settingsWeight && g_baseFontItalic.m_value ? 1 : 0;
  // The negative height asks for the height of the characters without internal leading. An
  // upright-orientation row still passes the angle as escapement, so just the orientation becomes
  // 0.
  HFONT font = CreateFont(-h, width, m_font.angle, row.uprightOrientation ? 0 : m_font.angle, weight, italic, 0, 0,
                          row.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, row.quality, row.pitchAndFamily,
                          face);
  // The new font is selected before the old one is deleted, because GDI does not delete a font
  // properly while a device context still holds it.
  SelectObject(m_dc, font);
  if (m_fontHandle) DeleteObject(m_fontHandle);
  m_fontHandle = font;
  m_fontCellHeight = h;
  // The computed w is stored, not the row's own width, because the comparison at the top of the
  // next call is made with w.
  m_fontCellWidth = w;

  if (row.check == FaceCheck::NeverObtained) m_faceObtained = false;
  if (row.check == FaceCheck::Expect) {
    char selected[kFaceBuffer] = "";
    GetTextFace(m_dc, kFaceBuffer, selected);
    const char* expected = row.expected ? row.expected : face;
    // A substitute face makes this false. Vertical text is then stacked by DrawText, and
    // DrawFontText refuses text at an angle.
    if (strncasecmp(selected, expected, kFaceBuffer - 1) != 0) m_faceObtained = false;
  }
  ApplyMapping();
  m_fontDirty = false;
}

void CGdiDevice::GetFontInfo(const CFontDesc& font, LOGFONT* out, int sizePercent) {
  if (!m_dc || !out) return;
  // The description is put back at the end, but the device context keeps the font made here until
  // SelectFont is called again.
  const CFontDesc saved = m_font;
  SetFont(font);
  SelectFont(sizePercent, false);
  GetObject(m_fontHandle, sizeof *out, out);
  TEXTMETRIC tm{};
  GetTextMetrics(m_dc, &tm);
  // GetObject returns what was asked for. Character set, pitch and face are therefore overwritten
  // with those of the font the system really selected.
  out->lfCharSet = tm.tmCharSet;
  out->lfPitchAndFamily = tm.tmPitchAndFamily;
  char face[kFaceBuffer] = "";
  GetTextFace(m_dc, kFaceBuffer, face);
  std::strncpy(out->lfFaceName, face, LF_FACESIZE - 1);
  // strncpy writes no terminator when the name fills the field, so it is set by hand.
  out->lfFaceName[LF_FACESIZE - 1] = '\0';
  SetFont(saved);
}

// Judges by the font last selected, not by the height passed in, so SelectFont has to come first.
// Below zoom 100 a cell one pixel high counts as unreadable.
bool CGdiDevice::IsTextLegible(int) { return m_zoom >= 100 || m_fontCellHeight > 1; }

// ---- measuring ----

POINT CGdiDevice::PixelTextExtent(const TEXTMETRIC& tm, SIZE size, int length, int angle) const {
  int x = size.cx, y = size.cy;
  // Matches what DrawStacked draws: one character wide and one cell per character high, so 5
  // characters of 12 pixels make 60.
  if (!m_faceObtained && IsVertical(angle)) {
    x = tm.tmAveCharWidth;
    y = length * m_fontCellHeight;
  }
  // The system measures along the run whatever its angle, so width and height change places for
  // turned TrueType text. A run of 80 by 16 with a descent of 3 becomes 13 wide and 80 high.
  if (IsTrueType(tm) && IsVertical(angle)) {
    const int along = x;
    x = y - tm.tmDescent;
    y = along;
  }
  return POINT{x, y};
}

// Every result pointer may be null. The font passed in stays the device's description afterwards;
// a caller that needs the earlier one must set it again.
void CGdiDevice::GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width, int* ascent,
                               int* charWidth, int* ascent2, int* descent, int* internalLeading,
                               const CFontDesc* font, bool narrowOff) {
  auto zero = [](int* v) {
    if (v) *v = 0;
  };
  // Zeroed before the checks, so empty text or a missing device context yields zeros rather than
  // stale values.
  zero(height);
  zero(width);
  zero(ascent);
  zero(charWidth);
  zero(ascent2);
  zero(descent);
  zero(internalLeading);
  if (!text || !*text || !m_dc) return;
  SetFont(font ? *font : m_font);
  SelectFont(sizePercent, narrowOff);

  // Measuring switches the mapping off and on again, so the caller's origins are noted here and
  // put back at the end.
  POINT windowOrg{}, viewportOrg{};
  GetWindowOrgEx(m_dc, &windowOrg);
  GetViewportOrgEx(m_dc, &viewportOrg);
  UsePlainPixels();
  TEXTMETRIC tm{};
  GetTextMetrics(m_dc, &tm);
  const int n = static_cast<int>(std::strlen(text));
  SIZE size{};
  GetTextExtentPoint32(m_dc, text, n, &size);
  const POINT extent = PixelTextExtent(tm, size, n, angle);
  const bool rotated = IsTrueType(tm) && IsVertical(angle);
  ApplyMapping();
  // The extent, the character cell and the descent and leading, converted
  // together.
  POINT v[3] = {extent,
                {rotated ? tm.tmAscent : tm.tmAveCharWidth, rotated ? tm.tmAveCharWidth : tm.tmAscent},
                {tm.tmDescent, tm.tmInternalLeading}};
  // The third point just carries two separate figures, descent in x and internal leading in y, and
  // is converted only when one of them is wanted.
  VectorsToLogical(v, descent || internalLeading ? 3 : 2);
  if (height) *height = v[0].y;
  if (width) *width = v[0].x;
  if (charWidth) *charWidth = v[1].x;
  if (ascent) *ascent = v[1].y;
  if (ascent2) *ascent2 = v[1].y;
  if (descent) *descent = v[2].x;
  if (internalLeading) *internalLeading = v[2].y;
  SetWindowOrgEx(m_dc, windowOrg.x, windowOrg.y, nullptr);
  SetViewportOrgEx(m_dc, viewportOrg.x, viewportOrg.y, nullptr);
}

// ---- placing ----

namespace {

// Centred text gets TA_LEFT, and DrawText moves the point back by half the length itself. A
// vertical letter other than 'b' or 't' means the baseline.
UINT AlignmentOf(char hAlign, char vAlign) {
  const UINT horizontal = hAlign == 'r' ? TA_RIGHT : TA_LEFT;
  const UINT vertical = vAlign == 'b' ? TA_BOTTOM : vAlign == 't' ? TA_TOP : TA_BASELINE;
  return horizontal | vertical;
}

// Vertical text of a face that cannot be trusted to rotate: upright
// characters one below the other, each centred on the widest one, read from
// top to bottom whichever way the text turns.
void DrawStacked(HDC dc, HFONT rotatedFont, const char* text, int n, POINT q, int angle, int cellHeight) {
  // Copying the rotated font's description and clearing both angles keeps its face, size and
  // weight. The position and cellHeight are pixels, so the page mapping must be off during the
  // call.
  LOGFONT lf{};
  GetObject(rotatedFont, sizeof lf, &lf);
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  HFONT upright = CreateFontIndirect(&lf);
  HGDIOBJ previous = SelectObject(dc, upright);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // At 900 the point is the lower end of the run, so drawing starts n cells above it: 5 characters
  // of 12 pixels at y 200 start at 140.
  int y = angle == 900 ? q.y - n * cellHeight : q.y;
  for (int i = 0; i < n; ++i) {
    int charWidth = 0;
    // Without the cast, characters above 127 could turn negative and ask for the width of a huge
    // code.
    const UINT c = static_cast<unsigned char>(text[i]);
    GetCharWidth32(dc, c, c, &charWidth);
    const int centring = (tm.tmMaxCharWidth - charWidth) / 2;
    ExtTextOut(dc, q.x + (centring > 0 ? centring : 0), y, 0, nullptr, text + i, 1, nullptr);
    y += cellHeight;
  }
  // The upright font has to leave the device context before it can be deleted.
  SelectObject(dc, previous);
  DeleteObject(upright);
}

}  // namespace

int CGdiDevice::DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                         bool mirrored, const COLORREF*) {
  if (!text || !*text || !m_dc) return 0;
  if (mirrored) {
    // Mirroring swaps the two vertical directions and left with right. Angles 0 and 1800 and
    // centred text stay as they are.
    if (angle == 900)
      angle = 2700;
    else if (angle == 2700)
      angle = 900;
    if (hAlign == 'l')
      hAlign = 'r';
    else if (hAlign == 'r')
      hAlign = 'l';
  }
  const bool right = hAlign == 'r';
  const bool top = vAlign == 't';
  const bool bottom = vAlign == 'b';
  SetTextAlign(m_dc, AlignmentOf(hAlign, vAlign));

  const CFontDesc saved = m_font;
  // Upside-down text is drawn upright: the font loses its angle here, and the point is moved
  // further down so that the text covers the area it would have had when turned.
  if (m_font.angle == 1800) {
    CFontDesc upright = m_font;
    upright.angle = 0;
    SetFont(upright);
  }
  SelectFont(sizePercent, false);
  // One measurement in pixels serves both the legibility test (in page
  // units, as GetTextExtent gives them) and the placing below.
  POINT q{x, y};
  // Converted while the page mapping is still on; after UsePlainPixels the point would come
  // through unscaled.
  LPtoDP(m_dc, &q, 1);
  POINT windowOrg{}, viewportOrg{};
  GetWindowOrgEx(m_dc, &windowOrg);
  GetViewportOrgEx(m_dc, &viewportOrg);
  UsePlainPixels();
  TEXTMETRIC tm{};
  GetTextMetrics(m_dc, &tm);
  const int n = static_cast<int>(std::strlen(text));
  SIZE extent{};
  GetTextExtentPoint32(m_dc, text, n, &extent);
  ApplyMapping();
  POINT pageExtent = PixelTextExtent(tm, extent, n, angle == 1800 ? 0 : angle);
  VectorsToLogical(&pageExtent, 1);
  SetWindowOrgEx(m_dc, windowOrg.x, windowOrg.y, nullptr);
  SetViewportOrgEx(m_dc, viewportOrg.x, viewportOrg.y, nullptr);
  const int textWidth = pageExtent.x, textHeight = pageExtent.y;

  // The current output device decides, not necessarily the one drawing, so a drawing made on
  // behalf of another device follows that device's idea of readable.
  COutputDevice* judge = GetCurrentOutputDevice() ? GetCurrentOutputDevice() : this;
  if (!judge->IsTextLegible(textHeight)) {
    // A line of the text's length in the text's direction.
    CSchPoint s(x, y);
    // Centred text starts half its length before the point, measured against the reading
    // direction: a width of 100 at angle 0 starts 50 to the left.
    if (hAlign == 'c') {
      if (angle == 0) s.x -= textWidth / 2;
      if (angle == 900) s.y += textHeight / 2;
      if (angle == 1800) s.x += textWidth / 2;
      if (angle == 2700) s.y -= textHeight / 2;
    }
    // The end is first laid out to the right of the start, then turned about it by the text's
    // angle. Right-justified text gets a further half turn, so the line runs the other way from
    // the point.
    CSchPoint e(s.x + (IsVertical(angle) ? textHeight : textWidth), s.y);
    e.Transform(&s, 0, 0, angle, 0);
    if (right) e.Transform(&s, 0, 0, 1800, 0);
    DrawLine(s.x, s.y, e.x, e.y);
    SetFont(saved);
    return 0;
  }

  UsePlainPixels();
  // For turned TrueType text hs and vs swap the raw extent, so hs is the size across the page and
  // vs the size down it. The descent is not taken off here, unlike in PixelTextExtent.
  const bool swapped = IsTrueType(tm) && IsVertical(angle);
  const int hs = swapped ? extent.cy : extent.cx;
  const int vs = swapped ? extent.cx : extent.cy;

  if (hAlign == 'c') {
    if (angle == 0) q.x -= hs / 2;
    if (angle == 900) q.y += vs / 2;
    if (angle == 1800) q.x += hs / 2;
    if (angle == 2700) q.y -= vs / 2;
  }
  const int mode = GetRotatedTextMode();
  // Modes 0 and 100 need the point of vertical text shifted by hand; in other modes the alignment
  // flags do the work alone. For mode 0, ascent 12, angle 900, left on the baseline, y grows by 12
  // and x shrinks by 12.
  if (mode == 0 || mode == 100) {
    const int a = mode == 0 ? tm.tmAscent : hs;
    const int t = mode == 0 ? tm.tmAscent : m_fontCellHeight;
    if (angle == 900) {
      if (!top) q.y += t;
      if (right) q.y += vs;
      if (!top && !right) q.x -= a;
      if (top && right) q.x += a;
    } else if (angle == 2700) {
      if (right) {
        q.x += t;
        q.y -= vs;
      }
      if (!top) {
        q.y += t;
        q.x += hs;
      }
    }
  }
  // The compensation of mode 10 belongs to Windows 3.x, which this
  // platform never is (it reports NT).
  if (angle == 1800) {
    if (bottom)
      q.y += m_fontCellHeight - tm.tmInternalLeading;
    else if (top)
      q.y -= vs;
    else
      q.y += tm.tmAscent - tm.tmInternalLeading;
    // Completes the centring as well: with hs 80 and x 100, the earlier step gave 140 and this one
    // gives 60, so the text covers 60 to 140.
    q.x += right ? hs : -hs;
  }

  const COLORREF oldText = UseLineColorForText();
  if (IsVertical(angle) && !m_faceObtained)
    DrawStacked(m_dc, m_fontHandle, text, n, q, angle, m_fontCellHeight);
  else
    ExtTextOut(m_dc, q.x, q.y, 0, nullptr, text, static_cast<UINT>(n), nullptr);
  // Mapping, text colour and font description are all put back, so the next drawing call finds the
  // device as it was.
  ApplyMapping();
  SetTextColor(m_dc, oldText);
  SetFont(saved);
  return 0;
}

bool CGdiDevice::DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                              const CSchRect* box, const COLORREF*) {
  if (!text || !m_dc) return false;
  const CFontDesc saved = m_font;
  // Without a font, the text is drawn in whatever font is selected at the moment.
  if (font) {
    SetFont(*font);
    SelectFont(100, true);
  }
  // Returns false with nothing drawn when the text is at an angle and the face is a substitute;
  // stacking is done only by DrawText.
  if (!m_faceObtained && m_font.angle != 0) {
    SetFont(saved);
    return false;
  }
  SetTextAlign(m_dc, AlignmentOf(hAlign, vAlign));
  POINT q{x, y};
  LPtoDP(m_dc, &q, 1);
  RECT clip{};
  if (box) {
    POINT corners[2] = {POINT{box->left, box->top}, POINT{box->right, box->bottom}};
    // The corners are sorted after conversion, because the mapping may turn an axis round and swap
    // top with bottom.
    LPtoDP(m_dc, corners, 2);
    clip = RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  }
  UsePlainPixels();
  TEXTMETRIC tm{};
  GetTextMetrics(m_dc, &tm);
  const int n = static_cast<int>(std::strlen(text));
  std::vector<int> advances;
  if (box && IsTrueType(tm) && UseCharacterPlacement() && n > 0) {
    // At any angle other than 0 and 1800 the room for the run is the height of the box, not its
    // width.
    const bool across = m_font.angle != 0 && m_font.angle != 1800;
    const int room = across ? clip.bottom - clip.top : clip.right - clip.left;
    GCP_RESULTS fit{};
    fit.lStructSize = sizeof fit;
    // The first call only asks how many characters fit. If all do, advances stays empty and the
    // font's normal spacing is used.
    if (GetCharacterPlacement(m_dc, text, n, room, &fit, GCP_MAXEXTENT) != 0 && fit.nMaxFit < n) {
      advances.assign(static_cast<std::size_t>(n), 0);
      GCP_RESULTS all{};
      all.lStructSize = sizeof all;
      all.lpDx = advances.data();
      all.nGlyphs = static_cast<UINT>(n);
      GetCharacterPlacement(m_dc, text, n, 0, &all, 0);
      // Each advance loses one pixel but stays at 0 or above, so 30 characters gain at most 30
      // pixels. Whatever still sticks out is cut off by the clipping rectangle.
      for (int& advance : advances)
        if (advance > 0) --advance;
    }
  }
  const COLORREF oldText = UseLineColorForText();
  ExtTextOut(m_dc, q.x, q.y, box ? ETO_CLIPPED : 0, box ? &clip : nullptr, text, static_cast<UINT>(n),
             advances.empty() ? nullptr : advances.data());
  ApplyMapping();
  if (font) SetFont(saved);
  SetTextColor(m_dc, oldText);
  return true;
}
