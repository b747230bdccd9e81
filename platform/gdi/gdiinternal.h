// Records behind the drawing layer's handles, shared by the parts of the
// layer (device contexts, text and printing, window surfaces). Programs use
// gdi.h; only files of platform/gdi include this one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gditypes.h"
#include "platform/gdi/raster.h"
#include "platform/kernel/handles.h"

namespace kstv::gdi {

namespace text {
struct FontMemo;  // text.cpp: the fonts a DC's text calls realized last
}

// --- the object table -------------------------------------------------------
// Every handle (DCs included) stands for one GdiObject. Handles are numbers
// that are never reused within a process, so a stale handle is found to be
// unknown instead of reaching a newer object.
class GdiObject {
 public:
  explicit GdiObject(DWORD objType) : type(objType) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  // GetObject: copies at most `size` bytes of the object's description into
  // buffer and answers the bytes copied; with buffer null answers the size
  // of the full description. 0 when the object has none (DCs).
  virtual int Describe(int size, void* buffer) const {
    (void)size;
    (void)buffer;
    return 0;
  }

  DWORD type;               // OBJ_*
  HGDIOBJ handle = nullptr; // set by AddObject
  bool stock = false;       // DeleteObject leaves it alone (and answers TRUE)
  int selected = 0;         // how many DCs have it selected
  bool deletePending = false;  // deleted while selected: freed when released
};

// Takes ownership; answers the new handle (also stored in obj->handle).
HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj);
// The object of a live handle, null for null/unknown handles.
GdiObject* FindObject(HGDIOBJ h);
// The object when it is of the given OBJ_* type (OBJ_DC also finds memory
// DCs; OBJ_PEN also finds extended pens), else null with
// ERROR_INVALID_HANDLE as the last error.
template <class T>
T* FindAs(HGDIOBJ h, DWORD objType);
// Frees the object now (callers check stock/selected first).
void RemoveObject(HGDIOBJ h);
// A DC's selection bookkeeping: Retain when an object is selected, Release
// when it is replaced or the DC goes; Release frees a pending delete.
void RetainObject(HGDIOBJ h);
void ReleaseObject(HGDIOBJ h);

// --- regions ------------------------------------------------------------------
// A set of pixels as disjoint rectangles in y-x bands: sorted by top then
// left; rectangles of one band share top and bottom and do not touch
// (touching ones are merged); vertically adjacent bands with the same
// x-spans are merged.
class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rc);
  // From arbitrary (maybe overlapping, unsorted) rectangles: their union.
  static Region FromRects(const std::vector<RECT>& rects);

  const std::vector<RECT>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  RECT Box() const;  // all zero when empty
  int Type() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rc) const;  // any pixel of rc in the region
  void Offset(int dx, int dy);
  bool operator==(const Region& other) const { return SameRects(other); }

  // mode RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b), RGN_COPY (a).
  static Region Combine(const Region& a, const Region& b, int mode);
  Region Intersect(const RECT& rc) const;

 private:
  bool SameRects(const Region& other) const;
  std::vector<RECT> rects_;
};

// CreatePolyPolygonRgn's region cut to bounds (device coordinates): the
// same pixels inside bounds and none outside, built in time and memory
// that follow bounds rather than the polygon's extent. Null (with the
// last error) for the arguments CreatePolyPolygonRgn refuses.
HRGN PolyPolygonRegionWithin(const POINT* pts, const int* counts, int polys, int fillMode, const RECT& bounds);

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region rgn;
};

// --- pens, brushes, bitmaps -------------------------------------------------
class PenObject : public GdiObject {
 public:
  PenObject() : GdiObject(OBJ_PEN) {}
  int Describe(int size, void* buffer) const override;
  DWORD style = PS_SOLID;  // full PS_* bits (type, caps, joins, style)
  int width = 1;           // logical units; 0 means one pixel
  COLORREF color = 0;
  bool extended = false;   // made by ExtCreatePen (OBJ_EXTPEN, EXTLOGPEN)
  UINT brushStyle = BS_SOLID;
  std::uintptr_t hatch = 0;
  std::vector<DWORD> userStyle;
  bool isDcPen = false;    // DC_PEN: the colour comes from the DC
};

class BrushObject : public GdiObject {
 public:
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  int Describe(int size, void* buffer) const override;
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // Pattern brushes keep their own copy of the pattern (the bitmap may be
  // deleted after the brush is made).
  std::vector<raster::Pixel> pattern;
  int patternWidth = 0;
  int patternHeight = 0;
  bool patternMono = false;  // 0 bits take the text colour, 1 bits the background
  std::uintptr_t patternBitmap = 0;  // what GetObject reports as lbHatch
  std::vector<unsigned char> packedDib;  // a DIB pattern brush's own copy of its DIB
  // A two-colour DIB pattern's pixels as 0 (its first colour) and white (its
  // second), drawn in the text and background colours on monochrome targets.
  std::vector<raster::Pixel> patternByIndex;
  bool isDcBrush = false;    // DC_BRUSH: the colour comes from the DC
};

class BitmapObject : public GdiObject {
 public:
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  ~BitmapObject() override;
  int Describe(int size, void* buffer) const override;

  int width = 0;
  int height = 0;
  int bitsPixel = 32;  // 1 for monochrome; a DIB section reports its own depth
  bool mono = false;
  std::vector<raster::Pixel> store;  // 0x00RRGGBB, top-down, stride = width
  HDC selectedInto = nullptr;        // a bitmap is in at most one DC
  SIZE dimension{0, 0};              // SetBitmapDimensionEx

  // DIB sections: the program's view of the bits, in DIB layout. When the
  // layout is 32 bpp top-down, `store` is not used and the surface is the
  // DIB memory itself; otherwise the two are synchronised around drawing.
  bool dibSection = false;
  bool dibDirect = false;
  BITMAPINFOHEADER dibHeader{};
  std::vector<RGBQUAD> dibColors;
  void* dibBits = nullptr;  // owned (operator new[])

  raster::Surface Surface();
  void SyncFromDib();  // DIB memory -> store (before drawing/reading)
  void SyncToDib();    // store -> DIB memory (after drawing)
};

class PaletteObject : public GdiObject {
 public:
  PaletteObject() : GdiObject(OBJ_PAL) {}
  int Describe(int size, void* buffer) const override;  // WORD: the entry count
  std::vector<PALETTEENTRY> entries;
};

// --- device contexts ----------------------------------------------------------
enum class DcKind { Memory, Window, Display, Info, Printer };

// Everything SaveDC keeps.
struct DcAttrs {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;  // memory DCs
  HGDIOBJ palette = nullptr;  // null: the default palette
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  UINT textAlign = 0;
  int charExtra = 0;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  POINT brushOrg{0, 0};
  POINT cur{0, 0};
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
  bool hasClip = false;
  Region clip;  // device coordinates (the DC's own, not the surface's)
};

// What GetDeviceCaps answers.
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int horzRes = 1920;
  int vertRes = 1080;
  int horzSizeMm = 508;
  int vertSizeMm = 286;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int bitsPixel = 32;
  int physicalWidth = 0;  // printers: the paper in pixels
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
                   RC_FLOODFILL | RC_GDI20_OUTPUT;
};

// Extra state a kind of DC carries (the print job of a printer DC).
class DcExtension {
 public:
  virtual ~DcExtension() = default;
};

class DcObject : public GdiObject {
 public:
  explicit DcObject(DcKind k) : GdiObject(k == DcKind::Memory ? OBJ_MEMDC : OBJ_DC), kind(k) {}
  ~DcObject() override;

  DcKind kind;
  DcAttrs a;
  std::vector<DcAttrs> saved;  // SaveDC stack
  DeviceCaps caps;
  HWND hwnd = nullptr;          // window DCs
  // The top-level window whose buffer a window DC draws into, found for
  // hwnd at the window layout generation named (every draw reports its
  // change there).
  HWND surfaceTop = nullptr;
  HWND surfaceTopFor = nullptr;
  std::uint64_t surfaceTopGeneration = 0;
  bool wholeWindow = false;     // GetWindowDC: the non-client area too
  bool fromBeginPaint = false;
  // Printer DCs (and any DC that owns its pixels): the page surface. The
  // print code sizes it; drawing goes here.
  std::vector<raster::Pixel> ownPixels;
  int ownWidth = 0;
  int ownHeight = 0;
  // BeginPaint's DC draws only in the update region it took (client
  // coordinates); other DCs have no such limit.
  bool hasPaintLimit = false;
  Region paintLimit;
  std::unique_ptr<DcExtension> ext;
  // A window DC's draw area as last fetched (surface coordinates), with the
  // layout generation it belongs to.
  std::uint64_t areaGeneration = ~std::uint64_t{0};
  raster::Surface winSurface;
  POINT winOrigin{0, 0};
  RECT winBounds{0, 0, 0, 0};
  std::vector<RECT> winVisible;
  // The fonts this DC's text calls realized last (made by the first one).
  std::shared_ptr<text::FontMemo> fontMemo;
};

// The DC of a handle, null (ERROR_INVALID_HANDLE) for anything else.
DcObject* FindDc(HDC hdc);

// A new DC of the kind with default attributes and the stock objects
// selected (memory DCs also the stock 1x1 monochrome bitmap), registered;
// its handle is dc->handle. Printer DCs: the print code fills caps and
// ownPixels.
DcObject* NewDc(DcKind kind);

// A printer DC keeps the texts drawn on its page, so that the PDF page
// carries them as text under the page image (found by search and text
// extraction, never seen): the device point where the baseline starts, the
// cell height and the width the run was drawn with in device pixels, the
// characters (code page 1252).
void PrinterNoteText(DcObject* dc, POINT baseline, int height, int width, const char* s, int n);

// Where one drawing call draws: the raster state with the target surface,
// the clip in surface coordinates and the DC's attributes, and the surface
// position of device (0,0). Prepare answers false when the DC draws
// nowhere (information DCs, hidden windows, a clip that leaves nothing);
// a call that then draws nothing still succeeds. Finish writes a DIB
// section's bits back and tells the window's screen what changed.
struct DrawTarget {
  raster::DrawState st;
  POINT origin{0, 0};
  std::vector<RECT> clipRects;  // storage behind st.clip
  RECT bounds{0, 0, 0, 0};      // the device area in surface coordinates
  BitmapObject* bitmap = nullptr;
  HWND hwnd = nullptr;
  DrawTarget() = default;
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;
};
bool PrepareTarget(DcObject* dc, DrawTarget* t);
void FinishTarget(DcObject* dc, DrawTarget* t);

// The device area of the DC in device coordinates ({0,0,w,h}: the client
// area of a window, the bitmap of a memory DC, the page of a printer).
RECT DeviceArea(DcObject* dc);
// The DC's clip region (device coordinates) limited to the device area.
Region EffectiveClip(DcObject* dc);
// A logical rectangle as device pixels (corners mapped, then ordered).
RECT RectToDevice(const DcObject* dc, const RECT& rc);

// The DC's surface with no clip applied beyond its bounds (GetPixel, blit
// sources); false when it has none.
bool DcSurface(DcObject* dc, raster::Surface* surface, POINT* origin, RECT* bounds);

// The pen and brush of a DC as the raster engine takes them (widths in
// device pixels, DC pen/brush colours resolved, patterns pointing into the
// brush record, valid while the brush lives). BrushFor answers style -1
// for a handle that is no brush (a null handle included); a system colour
// index + 1 given as a brush is a solid brush of that colour.
raster::Pen DcPen(DcObject* dc);
raster::Brush BrushFor(DcObject* dc, HBRUSH brush, raster::Surface* patternStorage);
// Whether the DC is a memory DC with a monochrome bitmap selected.
bool DcHasMonoBitmap(DcObject* dc);

// --- mapping --------------------------------------------------------------
// Logical -> device and back with the DC's transform, rounding as the
// platform does (half away from zero).
POINT ToDevice(const DcObject* dc, POINT p);
POINT ToLogical(const DcObject* dc, POINT p);
// A length along x / y (pen widths, font heights): absolute device pixels.
int ToDeviceLengthX(const DcObject* dc, int length);
int ToDeviceLengthY(const DcObject* dc, int length);
// Device units per logical unit (signed), for code that scales itself.
double ScaleX(const DcObject* dc);
double ScaleY(const DcObject* dc);

// --- colours -------------------------------------------------------------------
// The RGB a COLORREF stands for in this DC: PALETTEINDEX values through the
// DC's palette, palette-relative ones (0x02) as their RGB. Everything that
// hands a program's colour to the raster engine goes through this; the
// DrawState that PrepareTarget fills has its text and background colours
// resolved already.
COLORREF ResolveColor(const DcObject* dc, COLORREF color);

// --- stock things -------------------------------------------------------------
COLORREF SysColor(int index);  // CLR_INVALID for an unknown index
// The 1x1 monochrome bitmap every memory DC starts with.
HBITMAP StockBitmap();

}  // namespace kstv::gdi

// --- template definition ---
template <class T>
T* kstv::gdi::FindAs(HGDIOBJ h, DWORD objType) {
  GdiObject* o = FindObject(h);
  if (o != nullptr) {
    DWORD t = o->type;
    if (t == objType || (objType == OBJ_DC && t == OBJ_MEMDC) || (objType == OBJ_PEN && t == OBJ_EXTPEN)) {
      return static_cast<T*>(o);
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}
