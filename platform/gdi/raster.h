// The raster engine: every pixel the drawing layer produces is set here.
//
// It knows nothing of device contexts, handles or mapping modes. Callers give
// device coordinates, a target surface with its clip, the colours and modes
// that matter to the operation, and plain descriptions of the pen and brush.
// The pixel rules are the classic ones the programs were written against:
//   - a line lights its first pixel and leaves out its last; ties between two
//     pixels go to the upper one (x-major lines) or the left one (y-major);
//   - filled figures leave out their right and bottom edges;
//   - all 16 binary raster operations (R2_*) act on pens and brush interiors,
//     and the 256 ternary ones (the index byte of a ROP3 code) on blits.
//
// Numbers (raster operations, pen styles, hatch styles, modes) are the Win32
// values, so the caller can pass what the program gave it unchanged:
//   rop2     R2_BLACK 1 ... R2_COPYPEN 13 ... R2_WHITE 16
//   rop3     the full DWORD (SRCCOPY 0x00CC0020); only bits 16..23 are used
//   bkMode   TRANSPARENT 1, OPAQUE 2
//   polyFill ALTERNATE 1, WINDING 2
//   arcDir   AD_COUNTERCLOCKWISE 1, AD_CLOCKWISE 2
//   stretch  BLACKONWHITE 1, WHITEONBLACK 2, COLORONCOLOR 3, HALFTONE 4
//   pen      style bits PS_SOLID 0, PS_DASH 1, PS_DOT 2, PS_DASHDOT 3,
//            PS_DASHDOTDOT 4, PS_NULL 5, PS_INSIDEFRAME 6, PS_ALTERNATE 8;
//            PS_ENDCAP_ROUND 0x000 / SQUARE 0x100 / FLAT 0x200;
//            PS_JOIN_ROUND 0x0000 / BEVEL 0x1000 / MITER 0x2000;
//            PS_GEOMETRIC 0x10000
//   brush    BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3
//   hatch    HS_HORIZONTAL 0, HS_VERTICAL 1, HS_FDIAGONAL 2, HS_BDIAGONAL 3,
//            HS_CROSS 4, HS_DIAGCROSS 5
//   flood    FLOODFILLBORDER 0, FLOODFILLSURFACE 1
//
// Colours come in as COLORREF (0x00BBGGRR); surfaces hold 0x00RRGGBB words.
// A monochrome surface holds only 0x000000 (bit 0) and 0xFFFFFF (bit 1);
// colours drawn into it are first matched to black or white.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "platform/window/wintypes_ui.h"

namespace kstv::raster {

using Pixel = std::uint32_t;  // 0x00RRGGBB

// Pixel <-> COLORREF. The top byte of a COLORREF (palette flags) is ignored.
inline Pixel PixelFromColor(DWORD colorref) {
  return ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) | ((colorref >> 16) & 0xFFu);
}
inline DWORD ColorFromPixel(Pixel p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
// Black or white for a monochrome target: white when the colour's mean
// intensity is at least half.
Pixel MonoPixel(Pixel p);

// A block of pixels owned by the caller. Rows are top-down, `stride` is in
// pixels (words), not bytes.
struct Surface {
  Pixel* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool monochrome = false;

  bool Valid() const { return pixels != nullptr && width > 0 && height > 0 && stride >= width; }
  Pixel* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Where drawing may land, in device pixels, on top of the surface bounds.
// `all` means "the whole surface"; otherwise the union of `rects` (which must
// not overlap, as a region's rectangles never do), and nothing when empty.
struct Clip {
  const RECT* rects = nullptr;
  std::size_t count = 0;
  bool all = true;

  static Clip Everything() { return Clip{}; }
  static Clip Rects(const RECT* r, std::size_t n) { return Clip{r, n, false}; }
};

// The state one drawing call works with (a device context's attributes,
// already in device terms).
struct DrawState {
  Surface surface;
  Clip clip;
  int rop2 = 13;              // R2_COPYPEN
  DWORD textColor = 0x000000;  // COLORREF
  DWORD bkColor = 0xFFFFFF;    // COLORREF
  int bkMode = 2;             // OPAQUE
  POINT brushOrg{0, 0};
  int polyFillMode = 1;       // ALTERNATE
  int arcDirection = 1;       // AD_COUNTERCLOCKWISE
  int stretchMode = 1;        // BLACKONWHITE
};

// A pen in device pixels. width <= 1 draws one-pixel lines; wider pens are
// stroked as filled outlines (round caps and joins unless the style bits say
// otherwise). Styles apply at width 1 (dash 18/6, dot 3/3, dash-dot
// 9/6/3/6, dash-dot-dot 9/3/3/3/3/3 pixels on/off, alternate 1/1; gaps in the
// background colour when OPAQUE) and draw solid when wider. PS_INSIDEFRAME
// keeps a wide pen inside the box of Rectangle, RoundRect and Ellipse.
struct Pen {
  int style = 0;          // PS_* bits
  int width = 1;          // device pixels
  DWORD color = 0;        // COLORREF
};

// A brush. Hatch lines are drawn in `color`, the gaps between them in the
// background colour when the mode is OPAQUE and left alone when TRANSPARENT.
// A pattern brush tiles `pattern` (any size, usually 8x8) from the brush
// origin; a monochrome pattern draws its 0 bits in the text colour and its 1
// bits in the background colour. The pattern's pixels must outlive the call.
struct Brush {
  int style = 0;          // BS_*
  DWORD color = 0;        // COLORREF for solid and hatched
  int hatch = 0;          // HS_*
  const Surface* pattern = nullptr;
};

// Where a cosmetic dash pattern has got to; pass the same one to consecutive
// segments to continue the pattern (a polyline does this internally).
struct LineStyleState {
  int position = 0;
};

// A one-bit mask (glyphs): bit 7 of byte 0 is the left pixel; rows are
// `pitch` bytes apart, top-down.
struct MonoMask {
  const std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

// Raster operation primitives.
Pixel Rop2(int rop2, Pixel pen, Pixel dst);
Pixel Rop3(std::uint8_t index, Pixel pattern, Pixel source, Pixel dst);
inline std::uint8_t Rop3Index(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFFu); }

// Single pixels. SetPixel writes the colour as given (no ROP2) and answers
// false when the point is clipped away or off the surface. GetPixel answers
// CLR_INVALID (0xFFFFFFFF) outside the clip or surface, else a COLORREF.
bool SetPixel(const DrawState& st, int x, int y, DWORD color);
DWORD GetPixel(const DrawState& st, int x, int y);

// Lines and polylines with a pen, through state.rop2. LineTo semantics: the
// end pixel is not drawn.
void Line(const DrawState& st, const Pen& pen, int x0, int y0, int x1, int y1,
          LineStyleState* style = nullptr);
void Polyline(const DrawState& st, const Pen& pen, const POINT* pts, int count);
void PolyPolyline(const DrawState& st, const Pen& pen, const POINT* pts, const int* counts, int polys);

// Filled figures: brush interior through state.rop2, outline with the pen.
// Each pixel is written once per call, so R2_XORPEN twice restores.
void Polygon(const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts, int count);
void PolyPolygon(const DrawState& st, const Pen& pen, const Brush& brush, const POINT* pts,
                 const int* counts, int polys);
void Rectangle(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b);
void RoundRect(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b,
               int ellipseWidth, int ellipseHeight);
void Ellipse(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b);
// Arc, Chord and Pie: the figure inscribed in the box, from the ray towards
// (xs,ys) to the ray towards (xe,ye), in state.arcDirection.
void Arc(const DrawState& st, const Pen& pen, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
void Chord(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b, int xs,
           int ys, int xe, int ye);
void Pie(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b, int xs,
         int ys, int xe, int ye);
// The points where an arc with these arguments starts and ends (for ArcTo,
// which draws a line to the start and leaves the current position at the end).
void ArcEndpoints(int l, int t, int r, int b, int xs, int ys, int xe, int ye, int arcDirection,
                  POINT* start, POINT* end);

// Rectangle fills. FillRect paints the brush with PATCOPY (no ROP2), right
// and bottom edges excluded; FrameRect paints a one-pixel border with the
// brush; InvertRect inverts; DrawFocusRect XORs a dotted frame.
void FillRect(const DrawState& st, const RECT& rc, const Brush& brush);
void FrameRect(const DrawState& st, const RECT& rc, const Brush& brush);
void InvertRect(const DrawState& st, const RECT& rc);
void DrawFocusRect(const DrawState& st, const RECT& rc);
// Fills a list of rectangles (a region) with the brush through state.rop2.
void PaintRects(const DrawState& st, const RECT* rects, std::size_t count, const Brush& brush);

// Block transfers with a ternary raster operation. `src` may be null when the
// operation does not use a source (PatBlt); `brush` may be null when it does
// not use a pattern. `srcBkColor` is the source DC's background colour, used
// when a colour source goes to a monochrome target (pixels equal to it become
// 1, others 0); a monochrome source going to a colour target draws 0 bits in
// state.textColor and 1 bits in state.bkColor. Source and target may be the
// same surface and may overlap. Only the part of the source rectangle that
// lies on the source surface is transferred. Coordinates or extents beyond
// +-2^28 are refused (false).
bool PatBlt(const DrawState& st, int x, int y, int w, int h, const Brush* brush, DWORD rop);
bool BitBlt(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys,
            DWORD srcBkColor, const Brush* brush, DWORD rop);
// BitBlt through a mask: where the monochrome `mask` pixel at
// (xm + i, ym + j) is white (1) the ternary operation of bits 16..23 of rop4
// is done, elsewhere (0, or off the mask) the one of bits 24..31.
bool MaskBlt(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys,
             DWORD srcBkColor, const Brush* brush, const Surface& mask, int xm, int ym, DWORD rop4);
// The source rectangle (xs, ys, ws, hs; positive extents) copied onto the
// parallelogram whose corners for the source's top-left, top-right and
// bottom-left are (x0,y0), (x1,y1), (x2,y2) (device pixels, fractions
// kept): each target pixel whose centre lies inside takes the source pixel
// under it. With a mask, only where the mask pixel (xm, ym on, in source
// steps) is white; a mask smaller than that is repeated (tiled).
bool PlgBlt(const DrawState& st, const double corners[6], const Surface& src, int xs, int ys, int ws, int hs,
            DWORD srcBkColor, const Surface* mask, int xm, int ym);
// Negative widths or heights mirror. Shrinking in BLACKONWHITE keeps black
// (AND of the dropped pixels), WHITEONBLACK keeps white (OR), the others take
// the nearest pixel.
bool StretchBlt(const DrawState& st, int x, int y, int w, int h, const Surface* src, int xs, int ys,
                int ws, int hs, DWORD srcBkColor, const Brush* brush, DWORD rop);

// A one-bit mask (a glyph) at (x,y): 1 bits in `fg` through `rop2`, 0 bits in
// `bg` when `opaque`, else untouched.
void DrawMonoMask(const DrawState& st, int x, int y, const MonoMask& mask, DWORD fg, bool opaque,
                  DWORD bg, int rop2 = 13);

// FloodFill / ExtFloodFill: fills with the brush (through state.rop2) from
// (x,y); FLOODFILLBORDER fills up to pixels of `color`, FLOODFILLSURFACE
// fills the connected area of `color`. False when the seed is clipped away
// or is not fillable (a border pixel, or not of the surface colour).
bool FloodFill(const DrawState& st, int x, int y, DWORD color, int type, const Brush& brush);

// Shapes as row-banded rectangle lists, for regions. A polygon gives the
// pixels its fill covers (right and bottom edges left out); an ellipse or
// rounded rectangle gives the pixels of the figure drawn with a one-pixel
// pen, outline and interior, inside [l,r) x [t,b). Rectangles are sorted by
// top, then left; equal bands on consecutive rows are merged.
std::vector<RECT> PolygonRects(const POINT* pts, const int* counts, int polys, int polyFillMode);
// The same pixels cut to bounds: rows and columns outside it are never
// scanned, so the cost follows bounds, not the polygon's extent.
std::vector<RECT> PolygonRects(const POINT* pts, const int* counts, int polys, int polyFillMode, const RECT& bounds);
std::vector<RECT> EllipseRects(int l, int t, int r, int b);
std::vector<RECT> RoundRectRects(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight);

}  // namespace kstv::raster
