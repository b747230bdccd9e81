// Text on a device context: metrics and extents in logical units, and
// TextOut/ExtTextOut/DrawText drawing 1-bit glyphs through the raster
// engine. Layout is done in device pixels with whole-pixel advances, so the
// extent a program measures is exactly the run of pixels it gets.
//
// Text frame: u runs along the baseline in the writing direction, v at
// right angles to it towards the bottom of the glyphs. The frame is turned
// by the font's escapement; at 0 it is the device's own x and y.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/gdi/textinternal.h"
#include "platform/kernel/handles.h"

namespace kstv::gdi::text {
namespace {

// The DC's font realized at the DC's scale. sx, sy are device pixels per
// logical unit (absolute).
struct DcFont {
  std::shared_ptr<RealizedFont> font;
  double sx = 1;
  double sy = 1;
  int extra = 0;  // character extra, device pixels
};

LONG ScaleLength(LONG v, double s) {
  if (v == 0) return 0;
  double d = std::round(std::fabs(static_cast<double>(v)) * s);
  if (d < 1) d = 1;
  if (d > 2.0e9) d = 2.0e9;
  return v < 0 ? -static_cast<LONG>(d) : static_cast<LONG>(d);
}

}  // namespace

// The last few fonts a DC realized, each with the logical font and the
// scale it was realized for. Realizing is a pure function of those, so a
// text call with the same font at the same scale takes the kept one: a
// paint that measures and draws thousands of texts in a handful of fonts
// realizes each once.
struct FontMemo {
  struct Entry {
    LOGFONT lf{};
    double sx = 0;
    double sy = 0;
    int dpi = 0;
    std::shared_ptr<RealizedFont> font;
  };
  static constexpr std::size_t kEntries = 4;
  Entry entries[kEntries];
  std::size_t next = 0;  // the entry replaced next

  std::shared_ptr<RealizedFont> Find(const LOGFONT& lf, double sx, double sy, int dpi) const {
    for (const Entry& e : entries)
      if (e.font && e.sx == sx && e.sy == sy && e.dpi == dpi && std::memcmp(&e.lf, &lf, sizeof lf) == 0)
        return e.font;
    return nullptr;
  }
  void Keep(const LOGFONT& lf, double sx, double sy, int dpi, std::shared_ptr<RealizedFont> font) {
    entries[next] = Entry{lf, sx, sy, dpi, std::move(font)};
    next = (next + 1) % kEntries;
  }
};

namespace {

bool FontOfDc(DcObject* dc, DcFont* out) {
  LOGFONT lf{};
  if (!GetFontLogFont(dc->a.font, &lf) && !GetFontLogFont(GetStockObject(SYSTEM_FONT), &lf)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  out->sx = std::fabs(ScaleX(dc));
  out->sy = std::fabs(ScaleY(dc));
  if (!(out->sx > 0) || !(out->sy > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const int dpi = dc->caps.logPixelsY > 0 ? dc->caps.logPixelsY : 96;
  if (!dc->fontMemo) dc->fontMemo = std::make_shared<FontMemo>();
  out->font = dc->fontMemo->Find(lf, out->sx, out->sy, dpi);
  if (!out->font) {
    LOGFONT device = lf;
    device.lfHeight = ScaleLength(lf.lfHeight, out->sy);
    device.lfWidth = ScaleLength(lf.lfWidth, out->sx);
    out->font = Realize(device, dpi);
    if (!out->font) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    dc->fontMemo->Keep(lf, out->sx, out->sy, dpi, out->font);
  }
  out->extra = static_cast<int>(std::lround(dc->a.charExtra * out->sx));
  return true;
}

int ToLogicalX(const DcFont& f, double v) { return static_cast<int>(std::lround(v / f.sx)); }
int ToLogicalY(const DcFont& f, double v) { return static_cast<int>(std::lround(v / f.sy)); }

// Pen offsets along u of each character (n + 1 entries; the last is the
// whole width), in device pixels.
std::vector<int> Offsets(const DcFont& f, const char* s, int n) {
  std::vector<int> offs(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i)
    offs[i + 1] = offs[i] + f.font->Advance(static_cast<unsigned char>(s[i])) + f.extra;
  return offs;
}

RECT Normalized(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT DeviceRect(DcObject* dc, const RECT& rc) {
  return Normalized(ToDevice(dc, POINT{rc.left, rc.top}), ToDevice(dc, POINT{rc.right, rc.bottom}));
}

bool Intersect(const RECT& a, const RECT& b, RECT* out) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *out = r;
  return true;
}

// One run of text to draw, in device terms.
struct Run {
  POINT ref{0, 0};             // the reference point (device)
  UINT align = 0;              // TA_* bits
  UINT options = 0;            // ETO_OPAQUE / ETO_CLIPPED
  bool hasRect = false;
  RECT rect{0, 0, 0, 0};       // device, normalized
  const char* s = nullptr;
  int n = 0;
  std::vector<int> offs;       // n + 1 pen offsets
  int mnemonic = -1;           // character to underline (DrawText's '&')
  bool skipTabs = false;       // expanded tabs are space, not glyphs
};

// Where the text frame point (u, v) lands on the device.
POINT FramePoint(const RealizedFont& f, POINT ref, double u, double v) {
  double dx = u * f.Cos() + v * f.Sin();
  double dy = -u * f.Sin() + v * f.Cos();
  return POINT{ref.x + static_cast<LONG>(std::lround(dx)), ref.y + static_cast<LONG>(std::lround(dy))};
}

// Fills the frame box [u0,u1) x [v0,v1) in a solid colour, without ROP2.
void FillFrameBox(const raster::DrawState& st, POINT origin, const RealizedFont& f, POINT ref, int u0, int u1,
                  int v0, int v1, COLORREF color) {
  if (u0 >= u1 || v0 >= v1) return;
  raster::Brush brush;
  brush.style = BS_SOLID;
  brush.color = color;
  POINT p0 = FramePoint(f, ref, u0, v0);
  POINT p2 = FramePoint(f, ref, u1, v1);
  if (f.Escapement() % 900 == 0) {
    // Turned by a right angle the box is still a rectangle.
    RECT rc = Normalized(p0, p2);
    OffsetRect(&rc, origin.x, origin.y);
    raster::FillRect(st, rc, brush);
    return;
  }
  POINT pts[4] = {p0, FramePoint(f, ref, u1, v0), p2, FramePoint(f, ref, u0, v1)};
  for (POINT& p : pts) {
    p.x += origin.x;
    p.y += origin.y;
  }
  raster::Pen none;
  none.style = PS_NULL;
  raster::DrawState fill = st;
  fill.rop2 = R2_COPYPEN;
  fill.polyFillMode = WINDING;
  raster::Polygon(fill, none, brush, pts, 4);
}

// Draws a run. Text is not subject to the ROP2 mode: glyphs and their
// background are copied.
void DrawRun(DcObject* dc, RealizedFont& f, const Run& run) {
  const TEXTMETRIC& tm = f.Metrics();
  const int width = run.offs.back();
  int u0 = 0;
  if ((run.align & TA_CENTER) == TA_CENTER)
    u0 = -width / 2;
  else if (run.align & TA_RIGHT)
    u0 = -width;
  int vb = 0;  // the baseline's v
  if ((run.align & TA_BASELINE) == TA_BASELINE)
    vb = 0;
  else if (run.align & TA_BOTTOM)
    vb = -tm.tmDescent;
  else
    vb = tm.tmAscent;
  if (dc->kind == DcKind::Printer && run.n > 0)
    PrinterNoteText(dc, FramePoint(f, run.ref, u0, vb), tm.tmHeight, width, run.s, run.n);

  DrawTarget t;
  if (!PrepareTarget(dc, &t)) return;
  t.st.rop2 = R2_COPYPEN;
  const POINT org = t.origin;
  // Palette-index colours become the RGB they stand for in this DC.
  const COLORREF textColor = ResolveColor(dc, dc->a.textColor);
  const COLORREF bkColor = ResolveColor(dc, dc->a.bkColor);

  // ETO_OPAQUE paints the rectangle whether or not there is text.
  if ((run.options & ETO_OPAQUE) && run.hasRect) {
    raster::Brush bk;
    bk.style = BS_SOLID;
    bk.color = bkColor;
    RECT rc = run.rect;
    OffsetRect(&rc, org.x, org.y);
    raster::FillRect(t.st, rc, bk);
  }

  // ETO_CLIPPED keeps the text inside the rectangle too.
  std::vector<RECT> clipped;
  raster::DrawState st = t.st;
  if ((run.options & ETO_CLIPPED) && run.hasRect) {
    RECT rc = run.rect;
    OffsetRect(&rc, org.x, org.y);
    if (st.clip.all) {
      RECT r;
      if (Intersect(rc, t.bounds, &r)) clipped.push_back(r);
    } else {
      for (std::size_t i = 0; i < st.clip.count; ++i) {
        RECT r;
        if (Intersect(rc, st.clip.rects[i], &r)) clipped.push_back(r);
      }
    }
    st.clip = raster::Clip::Rects(clipped.data(), clipped.size());
  }

  if (run.n > 0) {
    if (dc->a.bkMode == OPAQUE)
      FillFrameBox(st, org, f, run.ref, u0, u0 + width, vb - tm.tmAscent, vb + tm.tmDescent, bkColor);
    for (int i = 0; i < run.n; ++i) {
      unsigned char c = static_cast<unsigned char>(run.s[i]);
      if (run.skipTabs && c == '\t') continue;
      const Glyph& g = f.GlyphOf(c);
      if (g.width == 0) continue;
      POINT pen = FramePoint(f, run.ref, u0 + run.offs[i], vb);
      raster::MonoMask mask{g.bits.data(), g.width, g.height, g.pitch};
      raster::DrawMonoMask(st, org.x + pen.x + g.left, org.y + pen.y + g.top, mask, textColor, false, 0,
                           R2_COPYPEN);
    }
    if (f.Underline())
      FillFrameBox(st, org, f, run.ref, u0, u0 + width, vb + f.UnderlinePos(),
                   vb + f.UnderlinePos() + f.UnderlineSize(), textColor);
    if (f.StrikeOut())
      FillFrameBox(st, org, f, run.ref, u0, u0 + width, vb + f.StrikeOutPos(),
                   vb + f.StrikeOutPos() + f.StrikeOutSize(), textColor);
    if (run.mnemonic >= 0 && run.mnemonic < run.n)
      FillFrameBox(st, org, f, run.ref, u0 + run.offs[run.mnemonic], u0 + run.offs[run.mnemonic + 1],
                   vb + f.UnderlinePos(), vb + f.UnderlinePos() + f.UnderlineSize(), textColor);
  }
  FinishTarget(dc, &t);
}

}  // namespace
}  // namespace kstv::gdi::text

using namespace kstv::gdi;
using kstv::gdi::text::DcFont;

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (lptm == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcFont f;
  if (!text::FontOfDc(dc, &f)) return FALSE;
  TEXTMETRIC tm = f.font->Metrics();
  tm.tmAscent = text::ToLogicalY(f, tm.tmAscent);
  tm.tmDescent = text::ToLogicalY(f, tm.tmDescent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = text::ToLogicalY(f, tm.tmInternalLeading);
  tm.tmExternalLeading = text::ToLogicalY(f, tm.tmExternalLeading);
  tm.tmAveCharWidth = text::ToLogicalX(f, tm.tmAveCharWidth);
  tm.tmMaxCharWidth = text::ToLogicalX(f, tm.tmMaxCharWidth);
  tm.tmOverhang = text::ToLogicalX(f, tm.tmOverhang);
  *lptm = tm;
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* lpString, int c, SIZE* lpSize) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (lpSize == nullptr || c < 0 || (c > 0 && lpString == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcFont f;
  if (!text::FontOfDc(dc, &f)) return FALSE;
  std::vector<int> offs = text::Offsets(f, lpString, c);
  lpSize->cx = text::ToLogicalX(f, offs.back());
  lpSize->cy = text::ToLogicalY(f, f.font->Metrics().tmAscent) + text::ToLogicalY(f, f.font->Metrics().tmDescent);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, const char* lpString, int c, SIZE* lpSize) {
  return GetTextExtentPoint32(hdc, lpString, c, lpSize);
}

namespace {

// The font of hdc for a width query of the characters iFirst..iLast into
// buffer; false (the error set when the arguments are wrong) otherwise.
bool CharWidthFont(HDC hdc, UINT iFirst, UINT iLast, const void* buffer, DcFont* f) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return false;
  if (buffer == nullptr || iFirst > iLast || iLast > 0xFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return text::FontOfDc(dc, f);
}

}  // namespace

BOOL GetCharWidth32(HDC hdc, UINT iFirst, UINT iLast, int* lpBuffer) {
  DcFont f;
  if (!CharWidthFont(hdc, iFirst, iLast, lpBuffer, &f)) return FALSE;
  for (UINT ch = iFirst; ch <= iLast; ++ch)
    lpBuffer[ch - iFirst] = text::ToLogicalX(f, f.font->Advance(static_cast<unsigned char>(ch)));
  return TRUE;
}

BOOL GetCharWidthFloat(HDC hdc, UINT iFirst, UINT iLast, float* lpBuffer) {
  DcFont f;
  if (!CharWidthFont(hdc, iFirst, iLast, lpBuffer, &f)) return FALSE;
  for (UINT ch = iFirst; ch <= iLast; ++ch)
    lpBuffer[ch - iFirst] = static_cast<float>(f.font->LinearAdvance(static_cast<unsigned char>(ch)) / f.sx);
  return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT iFirst, UINT iLast, int* lpBuffer) {
  return GetCharWidth32(hdc, iFirst, iLast, lpBuffer);
}

BOOL GetCharABCWidths(HDC hdc, UINT wFirst, UINT wLast, ABC* lpABC) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (lpABC == nullptr || wFirst > wLast || wLast > 0xFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcFont f;
  if (!text::FontOfDc(dc, &f)) return FALSE;
  for (UINT ch = wFirst; ch <= wLast; ++ch) {
    const ABC& d = f.font->Abc(static_cast<unsigned char>(ch));
    ABC& o = lpABC[ch - wFirst];
    o.abcA = text::ToLogicalX(f, d.abcA);
    o.abcB = static_cast<UINT>(text::ToLogicalX(f, d.abcB));
    o.abcC = text::ToLogicalX(f, d.abcC);
  }
  return TRUE;
}

int GetTextFace(HDC hdc, int c, char* lpName) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  LOGFONT lf{};
  if (!text::GetFontLogFont(dc->a.font, &lf) && !text::GetFontLogFont(GetStockObject(SYSTEM_FONT), &lf)) return 0;
  std::string face = text::ChooseFace(lf).reported;
  int need = static_cast<int>(face.size()) + 1;
  if (lpName == nullptr) return need;
  if (c <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = std::min(c - 1, static_cast<int>(face.size()));
  std::memcpy(lpName, face.data(), static_cast<std::size_t>(n));
  lpName[n] = '\0';
  return n + 1;
}

int EnumFontFamilies(HDC hdc, const char* lpszFamily, FONTENUMPROC proc, LPARAM lParam) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The families a program can name and get drawn as themselves.
  static const char* const kFamilies[] = {"Arial", "Courier New", "Times New Roman", "Liberation Sans",
                                          "Liberation Mono", "Liberation Serif", "DejaVu Sans",
                                          "DejaVu Sans Mono", "DejaVu Serif"};
  int result = 1;
  auto report = [&](const char* family, LONG weight, BYTE italic) {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    std::strncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
    text::FaceChoice choice = text::ChooseFace(lf);
    lf.lfPitchAndFamily = static_cast<BYTE>(choice.family_bits | (choice.fixed ? FIXED_PITCH : VARIABLE_PITCH));
    auto rf = text::Realize(lf, dc->caps.logPixelsY > 0 ? dc->caps.logPixelsY : 96);
    if (!rf) return true;
    lf.lfHeight = rf->Metrics().tmHeight;
    lf.lfWidth = rf->Metrics().tmAveCharWidth;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    result = proc(&lf, &rf->Metrics(), TRUETYPE_FONTTYPE, lParam);
    return result != 0;
  };
  if (lpszFamily == nullptr) {
    for (const char* fam : kFamilies)
      if (!report(fam, FW_NORMAL, 0)) break;
    return result;
  }
  for (const char* fam : kFamilies) {
    if (strcasecmp(fam, lpszFamily) != 0) continue;
    if (report(fam, FW_NORMAL, 0) && report(fam, FW_BOLD, 0) && report(fam, FW_NORMAL, 1)) report(fam, FW_BOLD, 1);
    return result;
  }
  return 1;  // an unknown family: nothing to enumerate
}

DWORD GetCharacterPlacement(HDC hdc, const char* lpString, int nCount, int nMaxExtent, GCP_RESULTS* lpResults,
                            DWORD dwFlags) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  if (nCount < 0 || (nCount > 0 && lpString == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DcFont f;
  if (!text::FontOfDc(dc, &f)) return 0;
  std::vector<int> offs = text::Offsets(f, lpString, nCount);
  // Positions are scaled from device pixels as running sums, so the widths
  // handed back add up to the extent.
  auto logicalAt = [&](int i) { return text::ToLogicalX(f, offs[i]); };
  int fit = nCount;
  if (dwFlags & GCP_MAXEXTENT) {
    fit = 0;
    while (fit < nCount && logicalAt(fit + 1) <= nMaxExtent) ++fit;
  }
  if (lpResults != nullptr) {
    int room = static_cast<int>(std::min<UINT>(lpResults->nGlyphs, static_cast<UINT>(fit)));
    for (int i = 0; i < room; ++i) {
      if (lpResults->lpOutString != nullptr) lpResults->lpOutString[i] = lpString[i];
      if (lpResults->lpOrder != nullptr) lpResults->lpOrder[i] = static_cast<UINT>(i);
      if (lpResults->lpDx != nullptr) lpResults->lpDx[i] = logicalAt(i + 1) - logicalAt(i);
      if (lpResults->lpCaretPos != nullptr) lpResults->lpCaretPos[i] = logicalAt(i);
      if (lpResults->lpClass != nullptr) lpResults->lpClass[i] = 0;
      if (lpResults->lpGlyphs != nullptr)
        lpResults->lpGlyphs[i] = static_cast<wchar_t>(text::UnicodeOf(static_cast<unsigned char>(lpString[i])));
    }
    lpResults->nGlyphs = static_cast<UINT>(room);
    lpResults->nMaxFit = fit;
  }
  DWORD width = static_cast<DWORD>(logicalAt(fit)) & 0xFFFF;
  DWORD height = static_cast<DWORD>(text::ToLogicalY(f, f.font->Metrics().tmAscent) +
                                    text::ToLogicalY(f, f.font->Metrics().tmDescent)) & 0xFFFF;
  return width | (height << 16);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char* lpString, UINT c,
                const int* lpDx) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return FALSE;
  if (c > 0 && lpString == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (c > 0x7FFFFFFFu) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcFont f;
  if (!text::FontOfDc(dc, &f)) return FALSE;
  const int n = static_cast<int>(c);
  text::Run run;
  run.s = lpString;
  run.n = n;
  run.options = options;
  run.align = dc->a.textAlign;
  const bool updateCp = (run.align & TA_UPDATECP) != 0;
  run.ref = ToDevice(dc, updateCp ? dc->a.cur : POINT{x, y});
  if (lprect != nullptr) {
    run.hasRect = true;
    run.rect = text::DeviceRect(dc, *lprect);
  }
  if (lpDx != nullptr) {
    // Advances are logical; their running sum is scaled, so rounding does
    // not pile up along the string.
    run.offs.assign(static_cast<std::size_t>(n) + 1, 0);
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
      sum += lpDx[i];
      run.offs[i + 1] = static_cast<int>(std::lround(static_cast<double>(sum) * f.sx));
    }
  } else {
    run.offs = text::Offsets(f, lpString, n);
  }
  text::DrawRun(dc, *f.font, run);
  if (updateCp && n > 0) {
    // The current position moves past the text (left alignment) or back
    // over it (right alignment) along the baseline.
    int w = run.offs.back();
    int move = (run.align & TA_CENTER) == TA_CENTER ? 0 : (run.align & TA_RIGHT) ? -w : w;
    POINT end = text::FramePoint(*f.font, run.ref, move, 0);
    dc->a.cur = ToLogical(dc, end);
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, const char* lpString, int c) {
  if (c < 0) {
    if (FindDc(hdc) == nullptr) return FALSE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOut(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

namespace {

// One line of DrawText output: the characters drawn, their pen offsets
// (device pixels, n + 1), the mnemonic character.
struct Line {
  std::string s;
  std::vector<int> offs{0};
  int mnemonic = -1;
  int Width() const { return offs.back(); }
};

}  // namespace

int DrawText(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  if (lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = cchText < 0 ? static_cast<int>(std::strlen(lpchText)) : cchText;
  // With DT_TABSTOP the high byte of the low word is the tab size, not flags.
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
    if (tabChars == 0) tabChars = 8;
  }
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool prefix = (format & DT_NOPREFIX) == 0;
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  const bool wordBreak = (format & DT_WORDBREAK) != 0 && !single;

  DcFont f;
  if (!text::FontOfDc(dc, &f)) return 0;
  const TEXTMETRIC& tm = f.font->Metrics();
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int tabWidth = std::max(1, tabChars * tm.tmAveCharWidth);
  RECT box = text::DeviceRect(dc, *lprc);
  const int limit = box.right - box.left;

  // Split into lines (at CR, LF or CR LF unless single-line), strip the
  // prefix marks, expand tabs, and break at word ends when asked.
  std::vector<Line> lines;
  Line cur;
  int lastSpace = -1;  // index in cur.s of the last space (break point)
  auto advance = [&](Line& ln, char ch) {
    int w = 0;
    if (ch == '\t' && expandTabs) {
      int pos = ln.Width();
      w = (pos / tabWidth + 1) * tabWidth - pos;
    } else {
      w = f.font->Advance(static_cast<unsigned char>(ch)) + f.extra;
    }
    ln.s.push_back(ch);
    ln.offs.push_back(ln.Width() + w);
  };
  auto rebuild = [&](const std::string& s, int mnemonic) {
    Line ln;
    for (char ch : s) advance(ln, ch);
    ln.mnemonic = mnemonic;
    return ln;
  };
  auto finishLine = [&]() {
    lines.push_back(cur);
    cur = Line();
    lastSpace = -1;
  };
  for (int i = 0; i < n; ++i) {
    char ch = lpchText[i];
    if (!single && (ch == '\r' || ch == '\n')) {
      if (ch == '\r' && i + 1 < n && lpchText[i + 1] == '\n') ++i;
      finishLine();
      continue;
    }
    bool mark = false;
    if (prefix && ch == '&') {
      if (i + 1 >= n) break;  // a trailing '&' shows nothing
      ++i;
      ch = lpchText[i];
      mark = ch != '&';
    }
    if (mark) cur.mnemonic = static_cast<int>(cur.s.size());
    if (ch == ' ' || (ch == '\t' && expandTabs)) {
      advance(cur, ch);
      lastSpace = static_cast<int>(cur.s.size()) - 1;
      continue;
    }
    advance(cur, ch);
    if (wordBreak && cur.Width() > limit && lastSpace >= 0) {
      // Move the word being written to a new line; the spaces before it go.
      int keepEnd = lastSpace;
      while (keepEnd > 0 && (cur.s[keepEnd - 1] == ' ' || cur.s[keepEnd - 1] == '\t')) --keepEnd;
      std::string head = cur.s.substr(0, keepEnd);
      std::string tail = cur.s.substr(lastSpace + 1);
      int m = cur.mnemonic;
      int headMn = m >= 0 && m < keepEnd ? m : -1;
      int tailMn = m > lastSpace ? m - (lastSpace + 1) : -1;
      Line headLine = rebuild(head, headMn);
      lines.push_back(headLine);
      cur = rebuild(tail, tailMn);
      lastSpace = -1;
    }
  }
  // A break at the very end starts no further line.
  if (n > 0 && (!cur.s.empty() || lines.empty())) lines.push_back(cur);
  // Lines broken at words do not keep their trailing blanks.
  if (wordBreak) {
    for (Line& ln : lines) {
      std::size_t k = ln.s.size();
      while (k > 0 && ln.s[k - 1] == ' ') --k;
      if (k != ln.s.size()) {
        int m = ln.mnemonic < static_cast<int>(k) ? ln.mnemonic : -1;
        ln = rebuild(ln.s.substr(0, k), m);
      }
    }
  }

  const int count = static_cast<int>(lines.size());
  int textHeight = count * lineHeight;
  int top = box.top;
  if (single && (format & DT_VCENTER))
    top = box.top + (box.bottom - box.top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    top = box.bottom - lineHeight;
  const double signY = ScaleY(dc) < 0 ? -1 : 1;
  const double signX = ScaleX(dc) < 0 ? -1 : 1;
  int result = text::ToLogicalY(f, textHeight);
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) result = text::ToLogicalY(f, top - box.top + lineHeight);

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& ln : lines) widest = std::max(widest, ln.Width());
    lprc->right = lprc->left + static_cast<LONG>(signX * text::ToLogicalX(f, widest));
    lprc->bottom = lprc->top + static_cast<LONG>(signY * text::ToLogicalY(f, textHeight));
    return result;
  }

  UINT savedAlign = dc->a.textAlign;
  dc->a.textAlign = TA_LEFT | TA_TOP;
  for (int i = 0; i < count; ++i) {
    const Line& ln = lines[i];
    text::Run run;
    run.s = ln.s.data();
    run.n = static_cast<int>(ln.s.size());
    run.offs = ln.offs;
    run.mnemonic = ln.mnemonic;
    run.skipTabs = expandTabs;
    run.align = TA_LEFT | TA_TOP;
    int x = box.left;
    if (format & DT_CENTER)
      x = box.left + (limit - ln.Width()) / 2;
    else if (format & DT_RIGHT)
      x = box.right - ln.Width();
    run.ref = POINT{x, top + i * lineHeight};
    if ((format & DT_NOCLIP) == 0) {
      run.hasRect = true;
      run.rect = box;
      run.options = ETO_CLIPPED;
    }
    text::DrawRun(dc, *f.font, run);
  }
  dc->a.textAlign = savedAlign;
  return result;
}
