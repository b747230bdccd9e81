// The object table, stock objects, pens and brushes, and the calls that
// work on any object (SelectObject, DeleteObject, GetObject).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"

namespace kstv::gdi {
namespace {

// Keeps graphics objects in one process-wide table and gives out numeric handles for them. The
// create calls check their arguments, fill in an object and hand its ownership to AddObject; later
// calls turn the handle back into a borrowed pointer. Selecting an object into a DC raises its
// selected count and replacing it lowers the count, and DeleteObject goes by that count to free at
// once, wait or refuse. Stock objects are made on first request, shared by all callers and left
// alone by DeleteObject. Palette calls edit the entries that ResolveColor later reads to turn an
// index colour into plain RGB.
struct Table {
  // The map is the only owner. Pointers to the objects survive a rehash, because only the
  // unique_ptr moves, and stay good until RemoveObject.
  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
  // Handle numbers start high so they never look like a system colour
  // index + 1 (which FillRect accepts as a brush) and are never reused.
  std::uintptr_t next = 0x10000;
  // The objects found last, by the low bits of their handle: a drawing
  // call looks up its DC and the objects selected in it each time, mostly
  // the same few. A slot is emptied when its object goes; handles are never
  // reused, so a filled slot is always its handle's object.
  struct Recent {
    // 0 marks an empty slot. It can't match a lookup, since FindObject turns null away first and
    // real handles start at 0x10000.
    std::uintptr_t id = 0;
    GdiObject* object = nullptr;
  };
  static constexpr std::uintptr_t kRecentSlots = 64;
  Recent recent[kRecentSlots];
  // Handles 64 apart share a slot: 0x10000 and 0x10040 both land in slot 0, and the later lookup
  // pushes the earlier one out.
  Recent& RecentSlot(std::uintptr_t id) { return recent[id % kRecentSlots]; }
};

// Built on the first call, so static initialisers elsewhere can already add objects.
Table& TheTable() {
  static Table* table = new Table;  // never destroyed: stock objects outlive static destructors
  return *table;
}

// The twenty static colours of the default palette, in palette order (the
// last ten are system palette entries 246 to 255).
const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// The system palette of a 256-colour display: the static colours at both
// ends, the free middle black.
PALETTEENTRY SystemEntry(unsigned index) {
  if (index < 10) return kStaticColors[index];
  // Maps the top ten onto the second half of the table: 246 gives entry 10 and 255 gives entry 19.
  // Anything from 10 to 245, or past 255, falls through to black.
  if (index >= 246 && index < 256) return kStaticColors[index - 236];
  return PALETTEENTRY{0, 0, 0, 0};
}

// The stock mark makes DeleteObject report success and leave the brush alone, so the handle can be
// cached and shared.
HGDIOBJ MakeStockBrush(COLORREF color, UINT style) {
  auto b = std::make_unique<BrushObject>();
  b->style = style;
  b->color = color;
  b->stock = true;
  return AddObject(std::move(b));
}

HGDIOBJ MakeStockPen(COLORREF color, DWORD style) {
  auto p = std::make_unique<PenObject>();
  p->style = style;
  p->color = color;
  p->width = 0;
  p->stock = true;
  return AddObject(std::move(p));
}

// Shared ending of the Describe methods. A null buffer asks for the size needed; otherwise the
// data is cut to the caller's size and the bytes written are returned. For 16 bytes of data, a
// size of 4 copies 4 and a size of 100 copies 16; a zero or negative size copies nothing.
int CopyOut(const void* src, int srcSize, int size, void* buffer) {
  if (buffer == nullptr) return srcSize;
  int n = std::min(size, srcSize);
  if (n <= 0) return 0;
  std::memcpy(buffer, src, static_cast<std::size_t>(n));
  return n;
}

}  // namespace

// Takes ownership and writes the new handle back into the object, so obj must not be null. The
// recent slots are left to the first FindObject.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj) {
  Table& t = TheTable();
  std::uintptr_t id = t.next++;
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(id);
  obj->handle = h;
  t.objects[id] = std::move(obj);
  return h;
}

// Tries the recent slot, then the map. It sets no last error, so callers that report a bad handle
// do so themselves. The pointer is borrowed and must not be kept past a call that may remove the
// object.
GdiObject* FindObject(HGDIOBJ h) {
  if (h == nullptr) return nullptr;
  Table& t = TheTable();
  const auto id = reinterpret_cast<std::uintptr_t>(h);
  Table::Recent& slot = t.RecentSlot(id);
  if (slot.id == id) return slot.object;
  auto it = t.objects.find(id);
  // A miss isn't remembered: the slot keeps the live object it held.
  if (it == t.objects.end()) return nullptr;
  slot = Table::Recent{id, it->second.get()};
  return slot.object;
}

// Frees the object whatever its stock mark or selected count says; DeleteObject and ReleaseObject
// check those before they call it. An unknown handle is ignored.
void RemoveObject(HGDIOBJ h) {
  Table& t = TheTable();
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == t.objects.end()) return;
  Table::Recent& slot = t.RecentSlot(it->first);
  // The slot may belong to another handle with the same low bits, so it is emptied only on a
  // match. Left filled, it would make FindObject return a pointer to the freed object.
  if (slot.id == it->first) slot = Table::Recent{};
  // Take it out of the table before destroying it: a DC's destructor
  // releases the objects it holds, which may free more entries.
  std::unique_ptr<GdiObject> doomed = std::move(it->second);
  t.objects.erase(it);
  doomed.reset();
}

// Pairs with ReleaseObject. Null is ignored, which SelectPalette relies on when it switches to the
// default palette.
void RetainObject(HGDIOBJ h) {
  if (GdiObject* o = FindObject(h)) ++o->selected;
}

// Drops one selection and, at zero, carries out a delete that DeleteObject had put off. Stock
// objects never get that far, as DeleteObject returns before marking them.
void ReleaseObject(HGDIOBJ h) {
  GdiObject* o = FindObject(h);
  if (o == nullptr) return;
  if (o->selected > 0) --o->selected;
  if (o->selected == 0) {
    // Clears the back pointer so that SelectObject will accept the bitmap into a different DC.
    if (o->type == OBJ_BITMAP) static_cast<BitmapObject*>(o)->selectedInto = nullptr;
    // This must stay last, because o is gone afterwards.
    if (o->deletePending) RemoveObject(h);
  }
}

// Plain pens answer with a LOGPEN and pens from ExtCreatePen with an EXTLOGPEN, whose length
// depends on the number of style entries.
int PenObject::Describe(int size, void* buffer) const {
  if (!extended) {
    LOGPEN lp{};
    lp.lopnStyle = style;
    lp.lopnWidth = POINT{width, 0};
    lp.lopnColor = color;
    return CopyOut(&lp, static_cast<int>(sizeof lp), size, buffer);
  }
  // EXTLOGPEN ends in a variable array of style entries.
  std::size_t entries = userStyle.size();
  // Room for at least one entry, because the structure itself declares one. A pen with three
  // entries needs the fixed part plus 12 bytes.
  std::size_t full = offsetof(EXTLOGPEN, elpStyleEntry) + std::max<std::size_t>(entries, 1) * sizeof(DWORD);
  std::vector<unsigned char> bytes(full, 0);
  auto* e = reinterpret_cast<EXTLOGPEN*>(bytes.data());
  e->elpPenStyle = style;
  e->elpWidth = static_cast<DWORD>(width);
  e->elpBrushStyle = brushStyle;
  e->elpColor = color;
  e->elpHatch = hatch;
  e->elpNumEntries = static_cast<DWORD>(entries);
  if (entries > 0) std::memcpy(e->elpStyleEntry, userStyle.data(), entries * sizeof(DWORD));
  std::size_t used = offsetof(EXTLOGPEN, elpStyleEntry) + entries * sizeof(DWORD);
  // Without style entries the whole structure is reported, its one array element left zero. The
  // min below keeps the copy inside the allocated bytes should sizeof include padding at the end.
  if (entries == 0) used = sizeof(EXTLOGPEN);
  return CopyOut(bytes.data(), static_cast<int>(std::min(used, full)), size, buffer);
}

// Answers only the number of entries, as a WORD; the colours themselves come from
// GetPaletteEntries.
int PaletteObject::Describe(int size, void* buffer) const {
  WORD count = static_cast<WORD>(entries.size());
  return CopyOut(&count, static_cast<int>(sizeof count), size, buffer);
}

// Turns a COLORREF into plain RGB. dc may be null, which means the default palette.
COLORREF ResolveColor(const DcObject* dc, COLORREF color) {
  // Only a high byte of 1 marks a palette index; any other high byte is dropped, so 0x02123456
  // becomes 0x00123456. With the default palette, 0x01000007 picks entry 7, which is RGB(192, 192,
  // 192).
  if ((color >> 24) != 0x01) return color & 0x00FFFFFFu;
  HGDIOBJ h = dc != nullptr && dc->a.palette != nullptr ? dc->a.palette : GetStockObject(DEFAULT_PALETTE);
  auto* pal = static_cast<PaletteObject*>(FindObject(h));
  unsigned index = color & 0xFFFFu;
  if (pal == nullptr || pal->entries.empty()) return 0;
  // An index past the end means entry 0.
  PALETTEENTRY e = index < pal->entries.size() ? pal->entries[index] : pal->entries[0];
  // An explicit entry holds a system palette index in its red (low) and green (high) bytes instead
  // of a colour. Red 250 with green 0 asks for system entry 250, which is static colour 14, pure
  // green.
  if ((e.peFlags & PC_EXPLICIT) != 0) e = SystemEntry(static_cast<unsigned>(e.peRed) | (static_cast<unsigned>(e.peGreen) << 8));
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

int BrushObject::Describe(int size, void* buffer) const {
  LOGBRUSH lb{};
  lb.lbStyle = style;
  // For pattern brushes this field tells how a DIB's colour table is read, so the brush colour is
  // not reported there.
  lb.lbColor = (style == BS_PATTERN || style == BS_DIBPATTERNPT) ? DIB_RGB_COLORS : color;
  // The field's meaning follows the style: a hatch number, a pointer to the brush's own DIB bytes,
  // or the handle of the source bitmap. The pointer is good only while the brush exists.
  lb.lbHatch = style == BS_HATCHED          ? static_cast<std::uintptr_t>(hatch)
               : style == BS_DIBPATTERNPT ? reinterpret_cast<std::uintptr_t>(packedDib.data())
                                          : patternBitmap;
  return CopyOut(&lb, static_cast<int>(sizeof lb), size, buffer);
}

// The table is in COLOR_ index order, so a position is the index: 0 to 24 are valid. CLR_INVALID
// lets callers tell a bad index from black.
COLORREF SysColor(int index) {
  static const COLORREF kColors[] = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(0, 128, 128),    // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
      RGB(192, 192, 192),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(128, 128, 128),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
      RGB(0, 0, 0),        // COLOR_3DDKSHADOW
      RGB(192, 192, 192),  // COLOR_3DLIGHT
      RGB(0, 0, 0),        // COLOR_INFOTEXT
      RGB(255, 255, 225),  // COLOR_INFOBK
  };
  if (index < 0 || index >= static_cast<int>(sizeof kColors / sizeof kColors[0])) return CLR_INVALID;
  return kColors[index];
}

// The one-pixel black mono bitmap, made once by the lambda. Its stock mark lets SelectObject put
// it in many DCs at the same time.
HBITMAP StockBitmap() {
  static HBITMAP stock = [] {
    auto b = std::make_unique<BitmapObject>();
    b->width = 1;
    b->height = 1;
    b->bitsPixel = 1;
    b->mono = true;
    b->store.assign(1, 0x000000);
    b->stock = true;
    return AddObject(std::move(b));
  }();
  return stock;
}

}  // namespace kstv::gdi

using namespace kstv::gdi;
namespace raster = kstv::raster;

// Makes each stock object when first asked for and returns the same handle from then on.
HGDIOBJ GetStockObject(int index) {
  static HGDIOBJ stock[DC_PEN + 1] = {};
  // Number 9 is a gap in the stock object numbering, so it is refused like an index out of range.
  if (index < 0 || index > DC_PEN || index == 9) return nullptr;
  if (stock[index] != nullptr) return stock[index];
  HGDIOBJ h = nullptr;
  switch (index) {
    case WHITE_BRUSH: h = MakeStockBrush(RGB(255, 255, 255), BS_SOLID); break;
    case LTGRAY_BRUSH: h = MakeStockBrush(RGB(192, 192, 192), BS_SOLID); break;
    case GRAY_BRUSH: h = MakeStockBrush(RGB(128, 128, 128), BS_SOLID); break;
    case DKGRAY_BRUSH: h = MakeStockBrush(RGB(64, 64, 64), BS_SOLID); break;
    case BLACK_BRUSH: h = MakeStockBrush(RGB(0, 0, 0), BS_SOLID); break;
    case NULL_BRUSH: h = MakeStockBrush(0, BS_NULL); break;
    case WHITE_PEN: h = MakeStockPen(RGB(255, 255, 255), PS_SOLID); break;
    case BLACK_PEN: h = MakeStockPen(RGB(0, 0, 0), PS_SOLID); break;
    case NULL_PEN: h = MakeStockPen(0, PS_NULL); break;
    case DEFAULT_PALETTE: {
      auto p = std::make_unique<PaletteObject>();
      // The palette gets its own copy of the colours. ResizePalette and SetPaletteEntries refuse
      // stock palettes, so that copy stays as it is.
      p->entries.assign(kStaticColors, kStaticColors + 20);
      p->stock = true;
      h = AddObject(std::move(p));
      break;
    }
    // In GDI this brush paints with a colour held by each DC (see SetDCBrushColor), so one shared
    // object serves them all. DC_PEN below works the same way.
    case DC_BRUSH: {
      auto b = std::make_unique<BrushObject>();
      b->isDcBrush = true;
      b->color = RGB(255, 255, 255);
      b->stock = true;
      h = AddObject(std::move(b));
      break;
    }
    case DC_PEN: {
      auto p = std::make_unique<PenObject>();
      p->isDcPen = true;
      p->width = 0;
      p->stock = true;
      h = AddObject(std::move(p));
      break;
    }
    default: {
      // The fonts come from the text part of the layer.
      h = GdiCreateStockFont(index);
      // Font creation marks nothing itself here, so the stock flag is set through the handle. If h
      // is null the lookup finds nothing.
      if (GdiObject* o = FindObject(h)) o->stock = true;
      break;
    }
  }
  // A null result reads as not made yet, so the next call tries again.
  stock[index] = h;
  return h;
}

// Returns 0 for a bad index, which is also black; GetSysColorBrush returns null in that case and
// so tells them apart.
DWORD GetSysColor(int index) {
  COLORREF c = SysColor(index);
  return c == CLR_INVALID ? 0 : c;
}

// Caches one brush per index, not per colour, so two indexes with the same grey have different
// handles. The brushes are stock, so a caller's DeleteObject can't invalidate the cached handle.
HBRUSH GetSysColorBrush(int index) {
  static std::unordered_map<int, HBRUSH> brushes;
  COLORREF c = SysColor(index);
  if (c == CLR_INVALID) return nullptr;
  auto it = brushes.find(index);
  if (it != brushes.end()) return it->second;
  HBRUSH b = MakeStockBrush(c, BS_SOLID);
  brushes[index] = b;
  return b;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  UINT s = static_cast<UINT>(style);
  // PS_USERSTYLE and PS_ALTERNATE lie above this limit; they are accepted only by ExtCreatePen.
  if ((s & PS_STYLE_MASK) > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PenObject>();
  p->style = s & PS_STYLE_MASK;
  // A negative width counts as 0: -5 is stored as 0.
  p->width = width < 0 ? 0 : width;
  p->color = color;
  return AddObject(std::move(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (lp == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A LOGPEN keeps its width in the x of a POINT; y is ignored.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  DWORD kind = style & PS_TYPE_MASK;
  DWORD pattern = style & PS_STYLE_MASK;
  // Cosmetic pens must be exactly 1 wide and geometric ones may be wider; PS_ALTERNATE is for
  // cosmetic pens only. A user style needs 1 to 16 entries, and every other style must pass a
  // count of 0.
  bool bad = brush == nullptr || (kind != PS_COSMETIC && kind != PS_GEOMETRIC) || pattern > PS_ALTERNATE ||
             (kind == PS_COSMETIC && width != 1) || (pattern == PS_ALTERNATE && kind != PS_COSMETIC) ||
             (pattern == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || styles == nullptr)) ||
             (pattern != PS_USERSTYLE && styleCount != 0) || width > 0x7FFFFFF;
  // Checked apart from the rest because it reads through brush, which is known not to be null only
  // once bad is false.
  if (!bad && kind == PS_COSMETIC && brush->lbStyle != BS_SOLID) bad = true;
  if (bad) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PenObject>();
  p->type = OBJ_EXTPEN;
  p->extended = true;
  // The full style is kept, type bits included, whereas CreatePen stores only the masked line
  // style.
  p->style = style;
  p->width = static_cast<int>(width);
  p->color = brush->lbColor;
  p->brushStyle = brush->lbStyle;
  p->hatch = brush->lbHatch;
  // Copied, so the caller's array need not outlive the call.
  if (pattern == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
  return AddObject(std::move(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  b->style = BS_SOLID;
  b->color = color;
  return AddObject(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_unique<BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return AddObject(std::move(b));
}

// Takes a snapshot of the bitmap's pixels, so drawing on the bitmap or deleting it later doesn't
// change the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr) return nullptr;
  // Has to come before the pixels are read below.
  bm->SyncFromDib();
  auto b = std::make_unique<BrushObject>();
  b->style = BS_PATTERN;
  raster::Surface s = bm->Surface();
  b->patternWidth = s.width;
  b->patternHeight = s.height;
  b->pattern.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    // Rows are packed without gaps: in a pattern 8 wide, row 2 starts at element 16.
    std::copy(s.Row(y), s.Row(y) + s.width, b->pattern.begin() + static_cast<std::ptrdiff_t>(y) * s.width);
  }
  b->patternMono = bm->mono;
  // Kept as a plain number for Describe to report. The bitmap isn't retained and can be deleted
  // while the brush lives.
  b->patternBitmap = reinterpret_cast<std::uintptr_t>(bitmap);
  return AddObject(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (lb == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Gives the shared stock brush instead of a new object, so deleting the result does nothing.
    case BS_NULL: return GetStockObject(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    // For these styles lbHatch carries a bitmap handle, and for BS_DIBPATTERNPT a pointer to the
    // DIB, with lbColor telling how its colour table is used.
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// The type of the object picks the slot in the DC, and the handle it replaces is returned so that
// the caller can put it back. Regions and bitmaps have rules of their own.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return nullptr;
  GdiObject* o = FindObject(obj);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: slot = &dc->a.pen; break;
    case OBJ_BRUSH: slot = &dc->a.brush; break;
    case OBJ_FONT: slot = &dc->a.font; break;
    case OBJ_REGION: {
      // Regions have no slot here: the result is the clip region's type code dressed as a handle,
      // not a previous object.
      int type = SelectClipRgn(hdc, obj);
      return type == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(type));
    }
    case OBJ_BITMAP: {
      if (dc->kind != DcKind::Memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      auto* bm = static_cast<BitmapObject*>(o);
      // A bitmap can be in one DC at a time (the stock one is shared).
      if (!bm->stock && bm->selectedInto != nullptr && bm->selectedInto != hdc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      HGDIOBJ old = dc->a.bitmap;
      // Selecting the same bitmap again changes no counts.
      if (old == obj) return old;
      RetainObject(obj);
      if (!bm->stock) bm->selectedInto = hdc;
      dc->a.bitmap = obj;
      // Also clears the old bitmap's selectedInto once its count reaches zero, so it can go into
      // another DC.
      ReleaseObject(old);
      return old;
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
  }
  HGDIOBJ old = *slot;
  if (old == obj) return old;
  RetainObject(obj);
  *slot = obj;
  // Comes after the slot holds the new handle, because this may destroy the old object. If
  // DeleteObject was called on it earlier, the returned handle no longer finds anything.
  ReleaseObject(old);
  return old;
}

// Frees an unselected object at once. Stock objects report success untouched, and DCs are refused
// as invalid handles.
BOOL DeleteObject(HGDIOBJ obj) {
  GdiObject* o = FindObject(obj);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->selected > 0) {
    // A bitmap in a DC stays; other objects go when the DC lets go of them.
    if (o->type == OBJ_BITMAP) return FALSE;
    // ReleaseObject finishes the job when the count reaches zero; until then the handle keeps
    // working.
    o->deletePending = true;
    return TRUE;
  }
  RemoveObject(obj);
  return TRUE;
}

int GetObject(HGDIOBJ obj, int size, void* buffer) {
  GdiObject* o = FindObject(obj);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A size is required only with a buffer, since a null buffer is a question about the size.
  if (buffer != nullptr && size <= 0) return 0;
  return o->Describe(size, buffer);
}

DWORD GetObjectType(HGDIOBJ obj) {
  GdiObject* o = FindObject(obj);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return o->type;
}

// Only reads the DC and takes no reference. A bitmap is reported for memory DCs alone.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->a.pen;
    case OBJ_BRUSH: return dc->a.brush;
    case OBJ_FONT: return dc->a.font;
    case OBJ_BITMAP: return dc->kind == DcKind::Memory ? dc->a.bitmap : nullptr;
    case OBJ_PAL: return dc->a.palette != nullptr ? dc->a.palette : GetStockObject(DEFAULT_PALETTE);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Only checks that the handle is a brush or a palette; no state changes.
BOOL UnrealizeObject(HGDIOBJ obj) {
  GdiObject* o = FindObject(obj);
  if (o == nullptr || (o->type != OBJ_BRUSH && o->type != OBJ_PAL)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF old = dc->a.dcBrushColor;
  // Stored as given, without ResolveColor, so a palette index colour comes back from
  // GetDCBrushColor unchanged.
  dc->a.dcBrushColor = color;
  return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF old = dc->a.dcPenColor;
  dc->a.dcPenColor = color;
  return old;
}

COLORREF GetDCBrushColor(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  return dc == nullptr ? CLR_INVALID : dc->a.dcBrushColor;
}

COLORREF GetDCPenColor(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  return dc == nullptr ? CLR_INVALID : dc->a.dcPenColor;
}

// Resolves palette indexes first. Only a memory DC holding a mono bitmap changes the colour
// further, by passing it through MonoPixel; other DCs return the RGB as it is.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF rgb = ResolveColor(dc, color);
  if (dc->kind == DcKind::Memory) {
    auto* bm = FindAs<BitmapObject>(dc->a.bitmap, OBJ_BITMAP);
    if (bm != nullptr && bm->mono) return raster::ColorFromPixel(raster::MonoPixel(raster::PixelFromColor(rgb)));
  }
  return rgb;
}

// --- palettes ---

namespace {

PaletteObject* FindPalette(HPALETTE h) { return FindAs<PaletteObject>(h, OBJ_PAL); }

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (lp == nullptr || lp->palVersion != 0x300 || lp->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PaletteObject>();
  // The caller's array must really hold palNumEntries entries; they are copied.
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return AddObject(std::move(p));
}

// Returns the previous palette, naming the default one by its real handle even though the DC
// stores null, so the result can be passed back to restore it.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  (void)forceBackground;
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || FindPalette(palette) == nullptr) return nullptr;
  HGDIOBJ standard = GetStockObject(DEFAULT_PALETTE);
  HGDIOBJ old = dc->a.palette != nullptr ? dc->a.palette : standard;
  if (palette == old) return old;
  // The default palette is kept as null, so it needs no bookkeeping.
  HGDIOBJ next = palette == standard ? nullptr : palette;
  RetainObject(next);
  // Not the same as old: this is null when the default was selected. Releasing old instead would
  // lower a count that was never raised.
  HGDIOBJ previous = dc->a.palette;
  dc->a.palette = next;
  ReleaseObject(previous);
  return old;
}

// Nothing is mapped into a system palette, so a valid DC always answers 0 entries changed.
UINT RealizePalette(HDC hdc) {
  if (FindDc(hdc) == nullptr) return GDI_ERROR;
  return 0;
}

// Growing adds black entries at the end and shrinking cuts them off. Stock palettes are refused
// because every DC without its own palette uses the default one.
BOOL ResizePalette(HPALETTE palette, UINT entries) {
  PaletteObject* p = FindPalette(palette);
  if (p == nullptr || p->stock || entries == 0 || entries > 1024) return FALSE;
  p->entries.resize(entries, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  PaletteObject* p = FindPalette(palette);
  if (p == nullptr) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (entries == nullptr) return size;
  if (start >= size) return 0;
  // start is below size here, so the subtraction can't wrap. With 20 entries, start 15 and count
  // 10 copy 5.
  UINT n = std::min(count, size - start);
  std::copy(p->entries.begin() + start, p->entries.begin() + start + n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObject* p = FindPalette(palette);
  if (p == nullptr || p->stock || entries == nullptr) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy(entries, entries + n, p->entries.begin() + start);
  return n;
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  // Only entries marked PC_RESERVED change.
  PaletteObject* p = FindPalette(palette);
  if (p == nullptr || entries == nullptr) return FALSE;
  for (UINT i = 0; i < count && start + i < p->entries.size(); ++i) {
    // Source and target move together, so a skipped entry still uses up its source: entries[2]
    // only ever goes to start + 2. The flags are replaced too, so a new entry without PC_RESERVED
    // is fixed from then on. The default palette has no such flags and stays unchanged.
    if ((p->entries[start + i].peFlags & PC_RESERVED) != 0) p->entries[start + i] = entries[i];
  }
  return TRUE;
}

// Searches for the smallest squared RGB distance. In the default palette RGB(250, 0, 0) gives 13,
// pure red, at distance 25, while dark red at entry 1 is 14884 away.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  PaletteObject* p = FindPalette(palette);
  if (p == nullptr || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  long long bestDist = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long long dr = static_cast<long long>(e.peRed) - GetRValue(color);
    long long dg = static_cast<long long>(e.peGreen) - GetGValue(color);
    long long db = static_cast<long long>(e.peBlue) - GetBValue(color);
    long long d = dr * dr + dg * dg + db * db;
    // The -1 start makes the first entry win; the strict comparison then keeps the lowest index on
    // a tie.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  if (FindDc(hdc) == nullptr) return 0;
  if (entries == nullptr) return 256;
  UINT n = 0;
  // Stops at the end of the 256 entries: start 250 with count 10 writes 6 and returns 6.
  for (; n < count && start + n < 256; ++n) entries[n] = SystemEntry(start + n);
  return n;
}
