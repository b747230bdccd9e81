// Bitmaps: device bitmaps (monochrome or 32-bit colour), DIB sections, and
// the conversions between device-independent bitmaps and our pixels.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"

namespace kstv::gdi {
namespace {

using raster::Pixel;

// The largest bitmap we make: 2^27 pixels (512 MB of 32-bit pixels).
constexpr long long kMaxPixels = 1LL << 27;

// Refuses sizes before anything is allocated and sets the last error itself, so callers just
// return on false. 16384 by 8192 is exactly 2^27 pixels and passes; one more row fails with
// ERROR_NOT_ENOUGH_MEMORY, while a zero or negative side is an invalid parameter.
bool SizeOk(long long w, long long h) {
  if (w <= 0 || h <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (w > 0x7FFFFFF || h > 0x7FFFFFF || w * h > kMaxPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// Bytes in a row padded to 16 bits, the layout of GetBitmapBits and SetBitmapBits; DIB rows are
// padded to 32 bits instead. Three pixels at 24 bpp are 72 bits, (72 + 15) / 16 = 5 words, so 10
// bytes.
int WordAlignedBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

// A device-independent bitmap's layout as the header (and colour table)
// describe it.
struct DibFormat {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  int bpp = 0;
  int stride = 0;  // bytes per row, DWORD aligned
  std::vector<Pixel> colors;  // for <= 8 bpp
  // Channel order in these three arrays is red, green, blue. Shifts and bits are derived from the
  // masks, and the pixel code reads them only at 16 and 32 bpp; at other depths they stay zero.
  DWORD masks[3] = {0, 0, 0};
  int shifts[3] = {0, 0, 0};
  int bits[3] = {0, 0, 0};
};

// Position of the lowest set bit: 0x03E0 gives 5. The test for zero ends the loop for an empty
// mask, which gives 0.
int LowBit(DWORD m) {
  int s = 0;
  while (m != 0 && (m & 1u) == 0) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Each round clears the lowest set bit, so the loop runs once per set bit: 0x03E0 takes five
// rounds.
int BitCount(DWORD m) {
  int n = 0;
  for (; m != 0; m &= m - 1) ++n;
  return n;
}

// Fills f from the header and what follows it in memory: three masks for BI_BITFIELDS, or the
// colour table at 8 bpp and below. The caller's block must really hold these. On false the last
// error is set and f may be half filled, so it must not be used.
bool ParseDib(const BITMAPINFO* bmi, UINT usage, DibFormat* f) {
  if (bmi == nullptr || usage != DIB_RGB_COLORS || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  f->width = h.biWidth;
  // The sign of biHeight carries only the row order. From here on height is positive and topDown
  // holds the direction.
  f->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f->topDown = h.biHeight < 0;
  f->bpp = h.biBitCount;
  if (!SizeOk(f->width, f->height)) return false;
  switch (f->bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return false;
  }
  // Rows are padded to whole DWORDs: three pixels at 24 bpp are 72 bits, (72 + 31) / 32 = 3
  // DWORDs, so 12 bytes of which 9 hold pixels.
  f->stride = ((f->width * f->bpp + 31) / 32) * 4;
  // Steps over biSize bytes, not the size of the struct, so a longer header is skipped as a whole.
  const auto* after = reinterpret_cast<const unsigned char*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (f->bpp != 16 && f->bpp != 32) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    std::memcpy(f->masks, after, sizeof f->masks);
  } else if (h.biCompression == BI_RGB) {
    if (f->bpp == 16) {
      // Uncompressed 16 bpp means five bits per channel with the top bit unused; the masks are
      // filled in so that both compressions share one decoding path.
      f->masks[0] = 0x7C00;
      f->masks[1] = 0x03E0;
      f->masks[2] = 0x001F;
    } else if (f->bpp == 32) {
      f->masks[0] = 0xFF0000;
      f->masks[1] = 0x00FF00;
      f->masks[2] = 0x0000FF;
    }
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    f->shifts[i] = LowBit(f->masks[i]);
    f->bits[i] = BitCount(f->masks[i]);
  }
  if (f->bpp <= 8) {
    int n = static_cast<int>(h.biClrUsed);
    // Zero, or a count too large for the depth, means the full table: at 4 bpp a biClrUsed of 0
    // gives 16 entries, while 10 gives just 10. A pixel may then hold an index past the table,
    // which ReadPixel has to allow for.
    if (n <= 0 || n > (1 << f->bpp)) n = 1 << f->bpp;
    const auto* q = reinterpret_cast<const RGBQUAD*>(after);
    f->colors.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // RGBQUAD stores blue first, while a Pixel is 0x00RRGGBB; the reserved byte is dropped.
      f->colors[static_cast<std::size_t>(i)] =
          (static_cast<Pixel>(q[i].rgbRed) << 16) | (static_cast<Pixel>(q[i].rgbGreen) << 8) | q[i].rgbBlue;
    }
  }
  return true;
}

// Widens or narrows a channel of the given bit count to 0..255. Five bits: 31 becomes 255 and 16
// becomes 16 * 255 / 31 = 131. Ten bits keep their top eight. An empty mask returns early, which
// also avoids dividing by zero below.
int Expand(DWORD v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<int>(v >> (bits - 8)) & 0xFF;
  // Scale up so that the largest value becomes 255.
  return static_cast<int>((v * 255u) / ((1u << bits) - 1u));
}

// Decodes pixel x of one stored row to 0x00RRGGBB. The row pointer is the start of the row in
// memory, and x is not checked, so callers keep it below f.width.
Pixel ReadPixel(const DibFormat& f, const unsigned char* row, int x) {
  switch (f.bpp) {
    case 1:
    case 4:
    case 8: {
      int bitPos = x * f.bpp;
      int byte = row[bitPos / 8];
      // The leftmost pixel sits in the highest bits of its byte. At 4 bpp, x = 3 has bitPos 12, so
      // byte 1 and shift 8 - 4 - 4 = 0: the low half.
      int shift = 8 - f.bpp - (bitPos % 8);
      std::size_t idx = static_cast<std::size_t>((byte >> shift) & ((1 << f.bpp) - 1));
      // An index beyond a shortened colour table reads as black instead of running off the vector.
      return idx < f.colors.size() ? f.colors[idx] : 0;
    }
    case 24: return (static_cast<Pixel>(row[x * 3 + 2]) << 16) | (static_cast<Pixel>(row[x * 3 + 1]) << 8) | row[x * 3];
    default: {
      DWORD v;
      if (f.bpp == 16) {
        v = static_cast<DWORD>(row[x * 2]) | (static_cast<DWORD>(row[x * 2 + 1]) << 8);
      } else {
        // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
        std::memcpy(&v, row + x * 4, 4);
      }
      int r = Expand((v & f.masks[0]) >> f.shifts[0], f.bits[0]);
      int g = Expand((v & f.masks[1]) >> f.shifts[1], f.bits[1]);
      int b = Expand((v & f.masks[2]) >> f.shifts[2], f.bits[2]);
      return (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
    }
  }
}

// Index of the table colour with the smallest squared RGB distance. The comparison is strict, so
// the first of several equal colours wins, which the padded tables of StandardColors depend on. An
// empty table gives 0.
int Nearest(const std::vector<Pixel>& colors, Pixel p) {
  int best = 0;
  long long bestDist = -1;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    Pixel c = colors[i];
    long long dr = static_cast<long long>((c >> 16) & 0xFF) - ((p >> 16) & 0xFF);
    long long dg = static_cast<long long>((c >> 8) & 0xFF) - ((p >> 8) & 0xFF);
    long long db = static_cast<long long>(c & 0xFF) - (p & 0xFF);
    long long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// The counterpart of Expand: cuts an 8-bit channel to the mask's width and moves it into place.
// For the red mask 0x7C00, 255 >> 3 = 31, shifted by 10 gives 0x7C00 again. Channels wider than
// eight bits get zeros in their low bits.
DWORD Pack(DWORD channel, int shift, int bits) {
  if (bits <= 0) return 0;
  DWORD v = bits >= 8 ? (channel << (bits - 8)) : (channel >> (8 - bits));
  return v << shift;
}

// Encodes one pixel into a stored row. At 8 bpp and below this searches the whole colour table for
// each pixel, and the result is the nearest colour, not necessarily the one passed in.
void WritePixel(const DibFormat& f, unsigned char* row, int x, Pixel p) {
  switch (f.bpp) {
    case 1:
    case 4:
    case 8: {
      int idx = Nearest(f.colors, p);
      int bitPos = x * f.bpp;
      int shift = 8 - f.bpp - (bitPos % 8);
      unsigned char mask = static_cast<unsigned char>(((1 << f.bpp) - 1) << shift);
      unsigned char& byte = row[bitPos / 8];
      // Neighbouring pixels share the byte, so only this pixel's bits may change. At 1 bpp, x = 10
      // lies in byte 1 with shift 5, so the mask is 0x20 and the other seven bits are kept.
      byte = static_cast<unsigned char>((byte & ~mask) | ((idx << shift) & mask));
      return;
    }
    case 24:
      row[x * 3] = static_cast<unsigned char>(p & 0xFF);
      row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
      return;
    default: {
      DWORD v = Pack((p >> 16) & 0xFF, f.shifts[0], f.bits[0]) | Pack((p >> 8) & 0xFF, f.shifts[1], f.bits[1]) |
                Pack(p & 0xFF, f.shifts[2], f.bits[2]);
      if (f.bpp == 16) {
        row[x * 2] = static_cast<unsigned char>(v & 0xFF);
        row[x * 2 + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
      } else {
        std::memcpy(row + x * 4, &v, 4);
      }
      return;
    }
  }
}

// Row r (top-down) of a DIB buffer holding all f.height rows.
const unsigned char* DibRow(const DibFormat& f, const void* bits, int r) {
  // A bottom-up DIB stores its last row first: with a height of 4, row 0 from the top is stored
  // row 3.
  int stored = f.topDown ? r : f.height - 1 - r;
  return static_cast<const unsigned char*>(bits) + static_cast<std::size_t>(stored) * static_cast<std::size_t>(f.stride);
}

// A colour table for DIBs we write at <= 8 bpp: black and white for 1 bpp,
// otherwise an even spread of the colour cube.
std::vector<RGBQUAD> StandardColors(int bpp, bool mono) {
  std::vector<RGBQUAD> t;
  int n = 1 << bpp;
  if (bpp == 1 || mono) {
    t.push_back(RGBQUAD{0, 0, 0, 0});
    t.push_back(RGBQUAD{255, 255, 255, 0});
    // Pads the table to the full count for the depth, as a biClrUsed of 0 promises a reader. The
    // padding is black too, but Nearest takes the first match, so black stays index 0 and white
    // index 1.
    t.resize(static_cast<std::size_t>(n), RGBQUAD{0, 0, 0, 0});
    return t;
  }
  if (bpp == 4) {
    static const BYTE k[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // The table above lists red, green, blue; RGBQUAD wants blue first.
    for (const auto& c : k) t.push_back(RGBQUAD{c[2], c[1], c[0], 0});
    return t;
  }
  // 8 bpp: a 6x6x6 cube and a grey ramp.
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        // Six levels in steps of 51 reach 255 exactly. An entry's index is r * 36 + g * 6 + b, so
        // pure red is 180 and white 215.
        t.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
      }
    }
  }
  // The cube takes 216 entries; the remaining 40 are greys from 8 up to 8 + 39 * 6 = 242, so the
  // value stays within a byte.
  for (int i = 0; t.size() < 256; ++i) {
    BYTE v = static_cast<BYTE>(8 + i * 6);
    t.push_back(RGBQUAD{v, v, v, 0});
  }
  return t;
}

// Makes a black bitmap and registers it. Monochrome ones also keep a full Pixel per pixel in
// store; only bitsPixel and the mono flag differ. The returned pointer is not owned by the caller,
// and null means the pixels could not be allocated, with the last error set.
BitmapObject* NewBitmap(int width, int height, bool mono) {
  auto b = std::make_unique<BitmapObject>();
  b->width = width;
  b->height = height;
  b->mono = mono;
  b->bitsPixel = mono ? 1 : 32;
  try {
    b->store.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), mono ? 0x000000 : 0x000000);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Taken before the move, which leaves b empty.
  BitmapObject* raw = b.get();
  AddObject(std::move(b));
  return raw;
}

// Decodes a whole DIB (lines [start, start+lines) of it present in bits)
// into a top-down surface of its size; rows not present stay black.
std::vector<Pixel> DecodeDib(const DibFormat& f, const void* bits, UINT start, UINT lines) {
  std::vector<Pixel> out(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height), 0);
  // Scan lines are counted from the first row stored (the bottom of a
  // bottom-up DIB); `bits` begins at scan line `start`.
  for (UINT i = 0; i < lines; ++i) {
    UINT scan = start + i;
    // Lines claimed past the DIB's height are ignored, so a too large count cannot write outside
    // the surface.
    if (scan >= static_cast<UINT>(f.height)) break;
    int row = f.topDown ? static_cast<int>(scan) : f.height - 1 - static_cast<int>(scan);
    // The source is indexed by i and the target by scan, since the buffer starts at line start.
    // For a bottom-up DIB of height 10 with start 2, the first buffer row becomes row 10 - 1 - 2 =
    // 7 from the top.
    const unsigned char* src = static_cast<const unsigned char*>(bits) + static_cast<std::size_t>(i) * static_cast<std::size_t>(f.stride);
    Pixel* dst = out.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(f.width);
    for (int x = 0; x < f.width; ++x) dst[x] = ReadPixel(f, src, x);
  }
  return out;
}

// Brings a monochrome bitmap back to monochrome pixels after colours were written into its store;
// colour bitmaps are left alone. SetDIBits runs it before SyncToDib, so that the DIB memory gets
// the reduced pixels.
void MatchMono(BitmapObject* bm) {
  if (!bm->mono) return;
  for (Pixel& p : bm->store) p = raster::MonoPixel(p);
}

}  // namespace

// Only a memory DC can answer true. The cast relies on the DC's bitmap handle naming a bitmap
// object; a handle that finds nothing counts as not monochrome.
bool DcHasMonoBitmap(DcObject* dc) {
  if (dc->kind != DcKind::Memory) return false;
  auto* bm = static_cast<BitmapObject*>(FindObject(dc->a.bitmap));
  return bm != nullptr && bm->mono;
}

// The pixel memory of a DIB section belongs to the bitmap, so the pointer CreateDIBSection handed
// out ends here. The cast restores the type it was allocated with, as a void pointer cannot be
// deleted.
BitmapObject::~BitmapObject() { delete[] static_cast<unsigned char*>(dibBits); }

// A view that owns nothing: it points into the DIB memory for a direct section and into store
// otherwise, and must not outlive the bitmap. For a DIB section that is not direct, call
// SyncFromDib before using the pixels and SyncToDib after changing them.
raster::Surface BitmapObject::Surface() {
  raster::Surface s;
  s.pixels = dibDirect ? static_cast<Pixel*>(dibBits) : store.data();
  s.width = width;
  s.height = height;
  s.stride = width;
  s.monochrome = mono;
  return s;
}

// The program can write to a section's memory at any time without a call, so store may be out of
// date; this decodes the entire DIB again. Changes made in store but not yet passed to SyncToDib
// are overwritten.
void BitmapObject::SyncFromDib() {
  if (!dibSection || dibDirect) return;
  DibFormat f;
  // ParseDib expects the header and its colours or masks in one block, while the object keeps them
  // apart, so they are joined here. The buffer has room for 256 colours.
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12, 0);
  std::memcpy(info.data(), &dibHeader, sizeof dibHeader);
  if (!dibColors.empty()) {
    std::memcpy(info.data() + sizeof dibHeader, dibColors.data(), dibColors.size() * sizeof(RGBQUAD));
  }
  if (!ParseDib(reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &f)) return;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = DibRow(f, dibBits, y);
    Pixel* dst = store.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) dst[x] = ReadPixel(f, row, x);
  }
}

// Writes all of store back into the section's memory. Lower depths lose precision: a red of 132 is
// kept in five bits as 16 and comes back from SyncFromDib as 131.
void BitmapObject::SyncToDib() {
  if (!dibSection || dibDirect) return;
  DibFormat f;
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12, 0);
  std::memcpy(info.data(), &dibHeader, sizeof dibHeader);
  if (!dibColors.empty()) {
    std::memcpy(info.data() + sizeof dibHeader, dibColors.data(), dibColors.size() * sizeof(RGBQUAD));
  }
  if (!ParseDib(reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &f)) return;
  for (int y = 0; y < height; ++y) {
    // DibRow serves readers and so returns a const pointer; the memory is this object's own and
    // writable.
    auto* row = const_cast<unsigned char*>(DibRow(f, dibBits, y));
    const Pixel* src = store.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) WritePixel(f, row, x, src[x]);
  }
}

// Fills a DIBSECTION when this is a DIB section and size has room for one, otherwise a BITMAP.
// With a null buffer it returns the bytes needed, and size still decides which of the two is
// meant.
int BitmapObject::Describe(int size, void* buffer) const {
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = width;
  bm.bmHeight = height;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(bitsPixel);
  if (dibSection) {
    // Section rows are padded to DWORDs, others to words: a one-pixel row at 1 bpp reports 4 bytes
    // here and 2 below.
    bm.bmWidthBytes = ((width * bitsPixel + 31) / 32) * 4;
    bm.bmBits = dibBits;
  } else {
    bm.bmWidthBytes = WordAlignedBytes(width, bitsPixel);
  }
  if (dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
    if (buffer == nullptr) return static_cast<int>(sizeof(DIBSECTION));
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = dibHeader;
    std::memcpy(buffer, &ds, sizeof ds);
    return static_cast<int>(sizeof ds);
  }
  if (buffer == nullptr) return static_cast<int>(sizeof(BITMAP));
  // A buffer smaller than BITMAP gets just its leading bytes, and the return value says how many.
  int n = std::min(size, static_cast<int>(sizeof bm));
  std::memcpy(buffer, &bm, static_cast<std::size_t>(n));
  return n;
}

}  // namespace kstv::gdi

using namespace kstv::gdi;
namespace raster = kstv::raster;
using kstv::raster::Pixel;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // A bitmap without area is the 1x1 monochrome one.
  if (width == 0 || height == 0) return StockBitmap();
  if (width < 0 || height < 0 || planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!SizeOk(width, height)) return nullptr;
  // The depth asked for is not kept: one bit per pixel gives a monochrome bitmap, every other
  // accepted depth a 32-bit one.
  BitmapObject* bm = NewBitmap(width, height, bitsPerPixel == 1);
  if (bm == nullptr) return nullptr;
  if (bits != nullptr && (bitsPerPixel == 1 || bitsPerPixel == 32 || bitsPerPixel == 24)) {
    SetBitmapBits(bm->handle, static_cast<DWORD>(WordAlignedBytes(width, static_cast<int>(bitsPerPixel)) * height),
                  bits);
  }
  return bm->handle;
}

// The row length in bmWidthBytes is not read; CreateBitmap works it out from width and depth.
HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (bm == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DcObject* dc = FindDc(hdc);
  // The DC is checked before the size, so a bad DC gives null even for an empty bitmap.
  if (dc == nullptr) return nullptr;
  if (width == 0 || height == 0) return StockBitmap();
  if (!SizeOk(width, height)) return nullptr;
  // Compatible with a memory DC means like the bitmap in it: a new memory
  // DC still holds its 1x1 monochrome bitmap, so this gives monochrome.
  BitmapObject* bm = NewBitmap(width, height, DcHasMonoBitmap(dc));
  return bm == nullptr ? nullptr : bm->handle;
}

// Makes a bitmap whose pixel memory the program can reach directly. The memory is allocated here
// and owned by the bitmap; a file mapping passed as section is refused. The DC is optional and
// only checked for being valid.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset) {
  (void)offset;
  // Cleared first, so that every failure below leaves the caller with null.
  if (bits != nullptr) *bits = nullptr;
  if (hdc != nullptr && FindDc(hdc) == nullptr) return nullptr;
  if (section != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DibFormat f;
  if (!ParseDib(bmi, usage, &f)) return nullptr;
  auto b = std::make_unique<BitmapObject>();
  b->width = f.width;
  b->height = f.height;
  b->bitsPixel = f.bpp;
  b->dibSection = true;
  b->dibHeader = bmi->bmiHeader;
  b->dibHeader.biSizeImage = static_cast<DWORD>(f.stride * f.height);
  if (f.bpp <= 8) {
    const auto* q = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const unsigned char*>(bmi) + bmi->bmiHeader.biSize);
    b->dibColors.assign(q, q + f.colors.size());
    // Monochrome only for the exact table black, white. A 1 bpp section with other colours, or
    // with these two swapped, is treated as a colour bitmap so that its own colours survive.
    b->mono = f.bpp == 1 && f.colors.size() == 2 && f.colors[0] == 0x000000 && f.colors[1] == 0xFFFFFF;
  }
  if (bmi->bmiHeader.biCompression == BI_BITFIELDS) {
    // Keep the masks after the header for the conversions.
    b->dibColors.resize(3);
    // Three RGBQUADs are 12 bytes, the size of the three masks; dibColors therefore holds masks,
    // not colours, for a bit-field DIB.
    std::memcpy(b->dibColors.data(), f.masks, sizeof f.masks);
  }
  // This one layout equals that of a Surface: 32-bit pixels, top row first, no padding. Such a
  // section is used in place, needs no store, and both sync methods do nothing for it.
  b->dibDirect = f.bpp == 32 && f.topDown && bmi->bmiHeader.biCompression == BI_RGB;
  try {
    std::size_t bytes = static_cast<std::size_t>(f.stride) * static_cast<std::size_t>(f.height);
    auto* mem = new unsigned char[bytes];
    std::memset(mem, 0, bytes);
    // Handed to the object before store is allocated: if that allocation throws, the destructor
    // frees this block.
    b->dibBits = mem;
    if (!b->dibDirect) b->store.assign(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height), 0);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Zeroed memory need not be black: at 8 bpp and below each pixel is index 0, so a table that
  // starts with white gives a white store.
  if (!b->dibDirect) b->SyncFromDib();
  void* mem = b->dibBits;
  HBITMAP h = AddObject(std::move(b));
  if (bits != nullptr) *bits = mem;
  return h;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bm = nullptr;
  // Without a DC the header's depth decides between monochrome and 32-bit; with one, the DC
  // decides and the header gives only the size.
  if (hdc == nullptr) {
    if (!SizeOk(header->biWidth, h)) return nullptr;
    BitmapObject* o = NewBitmap(header->biWidth, h, header->biBitCount == 1);
    bm = o == nullptr ? nullptr : o->handle;
  } else {
    bm = CreateCompatibleBitmap(hdc, header->biWidth, h);
  }
  if (bm == nullptr) return nullptr;
  if ((init & CBM_INIT) != 0 && bits != nullptr) {
    // Zero lines set means failure; the new bitmap is deleted, as the caller gets no handle to
    // free it by.
    if (SetDIBits(hdc, bm, 0, static_cast<UINT>(h), bits, bmi, usage) == 0) {
      DeleteObject(bm);
      return nullptr;
    }
  }
  return bm;
}

// Copies rows from the top, padded to words, as 1 bpp for monochrome bitmaps and 32 bpp for all
// others, including sections of another depth. A null buffer returns the full size in bytes.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr) return 0;
  bm->SyncFromDib();
  int bpp = bm->mono ? 1 : 32;
  int rowBytes = WordAlignedBytes(bm->width, bpp);
  LONG total = static_cast<LONG>(rowBytes) * bm->height;
  if (bits == nullptr) return total;
  if (size <= 0) return 0;
  raster::Surface s = bm->Surface();
  std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
  LONG written = 0;
  auto* out = static_cast<unsigned char*>(bits);
  for (int y = 0; y < bm->height && written < size; ++y) {
    // Needed for each row, because the 1 bpp branch only sets bits and never clears any; it also
    // zeroes the padding.
    std::fill(row.begin(), row.end(), 0);
    const Pixel* src = s.Row(y);
    for (int x = 0; x < bm->width; ++x) {
      if (bpp == 1) {
        if ((src[x] & 0xFFFFFF) != 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else {
        std::memcpy(&row[static_cast<std::size_t>(x) * 4], &src[x], 4);
      }
    }
    // The last row may be cut short: with 4-byte rows and a size of 10 the copies are 4, 4 and 2
    // bytes.
    LONG n = std::min<LONG>(rowBytes, size - written);
    std::memcpy(out + written, row.data(), static_cast<std::size_t>(n));
    written += n;
  }
  return written;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr || bits == nullptr) return 0;
  // Stock bitmaps are never changed by the setters in this code.
  if (bm->stock) return 0;
  // Needed although pixels are about to be replaced: size may cover only some rows, and SyncToDib
  // writes all of them back, so the rest must hold what the section's memory has now.
  bm->SyncFromDib();
  int bpp = bm->mono ? 1 : (bm->bitsPixel == 24 ? 24 : 32);
  int rowBytes = WordAlignedBytes(bm->width, bpp);
  raster::Surface s = bm->Surface();
  const auto* in = static_cast<const unsigned char*>(bits);
  LONG used = 0;
  for (int y = 0; y < bm->height; ++y) {
    // Only whole rows are taken, unlike in GetBitmapBits: with 4-byte rows and a size of 10, two
    // rows are set and 8 is returned.
    if (static_cast<DWORD>(used + rowBytes) > size) break;
    const unsigned char* row = in + used;
    Pixel* dst = s.Row(y);
    for (int x = 0; x < bm->width; ++x) {
      if (bpp == 1) {
        dst[x] = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 0xFFFFFF : 0x000000;
      } else if (bpp == 24) {
        dst[x] = (static_cast<Pixel>(row[x * 3 + 2]) << 16) | (static_cast<Pixel>(row[x * 3 + 1]) << 8) | row[x * 3];
      } else {
        Pixel p;
        std::memcpy(&p, row + x * 4, 4);
        // Keeps the unused top byte zero, so that comparisons of whole pixels work.
        dst[x] = p & 0xFFFFFF;
      }
    }
    used += rowBytes;
  }
  bm->SyncToDib();
  return used;
}

// The dimension is a pair of numbers stored with the bitmap; it changes neither its pixels nor its
// width and height.
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, SIZE* old) {
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr || bm->stock) return FALSE;
  if (old != nullptr) *old = bm->dimension;
  bm->dimension = SIZE{width, height};
  return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr || size == nullptr) return FALSE;
  *size = bm->dimension;
  return TRUE;
}

// Works in three ways. Null bits with a zero biBitCount describe the bitmap in the header; null
// bits with a depth complete the header and colour table; otherwise rows are converted to the
// format asked for. The DC is only checked for being valid.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage) {
  if (FindDc(hdc) == nullptr) return 0;
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr) return 0;
  if (bmi == nullptr || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<unsigned char*>(bmi) + h.biSize);
  if (bits == nullptr && h.biBitCount == 0) {
    // Describe the bitmap.
    h.biWidth = bm->width;
    h.biHeight = bm->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bm->mono ? 1 : 32);
    h.biCompression = BI_RGB;
    // Uses the biBitCount set just above, so it must come after it.
    h.biSizeImage = static_cast<DWORD>(((bm->width * h.biBitCount + 31) / 32) * 4 * bm->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return bm->height;
  }
  if (h.biWidth == 0) h.biWidth = bm->width;
  if (h.biHeight == 0) h.biHeight = bm->height;
  if (h.biPlanes == 0) h.biPlanes = 1;
  if (h.biBitCount <= 8 && h.biBitCount != 0) {
    // Written into the caller's table before ParseDib reads it back, so WritePixel matches against
    // the very colours the caller receives. The caller needs room for the full table: 256 entries,
    // or 1024 bytes, at 8 bpp.
    std::vector<RGBQUAD> colors = StandardColors(h.biBitCount, bm->mono);
    std::copy(colors.begin(), colors.end(), table);
    h.biClrUsed = 0;
  }
  DibFormat f;
  if (!ParseDib(bmi, usage, &f)) return 0;
  h.biSizeImage = static_cast<DWORD>(f.stride * f.height);
  if (bits == nullptr) return bm->height;
  // Pixels are not scaled or clipped sideways, so the widths must agree.
  if (f.width != bm->width) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bm->SyncFromDib();
  raster::Surface s = bm->Surface();
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    UINT scan = start + i;
    if (scan >= static_cast<UINT>(std::min(f.height, bm->height))) break;
    int row = f.topDown ? static_cast<int>(scan) : f.height - 1 - static_cast<int>(scan);
    if (row >= bm->height) continue;
    auto* out = static_cast<unsigned char*>(bits) + static_cast<std::size_t>(i) * static_cast<std::size_t>(f.stride);
    // Clears the padding at the end of the row, which WritePixel does not touch.
    std::memset(out, 0, static_cast<std::size_t>(f.stride));
    const Pixel* src = s.Row(row);
    for (int x = 0; x < f.width; ++x) WritePixel(f, out, x, src[x]);
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  if (hdc != nullptr && FindDc(hdc) == nullptr) return 0;
  auto* bm = FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (bm == nullptr || bm->stock) return 0;
  if (bits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DibFormat f;
  if (!ParseDib(bmi, usage, &f)) return 0;
  // Lines and columns outside the DIB must keep the section's current content when SyncToDib
  // writes everything back.
  bm->SyncFromDib();
  raster::Surface s = bm->Surface();
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    UINT scan = start + i;
    if (scan >= static_cast<UINT>(f.height)) break;
    int row = f.topDown ? static_cast<int>(scan) : f.height - 1 - static_cast<int>(scan);
    // Counted before the test below, so the result is the lines taken from the DIB, not the rows
    // changed. A bottom-up DIB of height 10 on a bitmap of height 6 starts with rows 9 to 6, which
    // are counted but not drawn.
    ++copied;
    if (row >= bm->height) continue;
    const auto* in = static_cast<const unsigned char*>(bits) + static_cast<std::size_t>(i) * static_cast<std::size_t>(f.stride);
    Pixel* dst = s.Row(row);
    int w = std::min(f.width, bm->width);
    for (int x = 0; x < w; ++x) dst[x] = ReadPixel(f, in, x);
  }
  MatchMono(bm);
  bm->SyncToDib();
  return copied;
}

namespace {

// Draws part of a DIB on a DC: source rectangle in DIB coordinates (y from
// the bottom for bottom-up DIBs), destination in the DC's logical units.
int DrawDib(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc, UINT start,
            UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop, bool stretch) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  if (bits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Positions and extents past 2^28 pixels reach no surface, and sums of
  // them must not overflow.
  constexpr long long kLimit = 1LL << 28;
  for (long long v : {xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc})
    if (v > kLimit || v < -kLimit) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  DibFormat f;
  if (!ParseDib(bmi, usage, &f)) return 0;
  std::vector<Pixel> pixels = DecodeDib(f, bits, start, lines);
  raster::Surface src;
  src.pixels = pixels.data();
  src.width = f.width;
  src.height = f.height;
  src.stride = f.width;
  // Turns a source y counted from the bottom into a row from the top: height 100, ySrc 10 and hSrc
  // 20 give row 70.
  int topRow = f.topDown ? ySrc : f.height - ySrc - hSrc;
  POINT d0 = ToDevice(dc, POINT{xDest, yDest});
  // Both corners are converted and then subtracted, so the device extent follows the DC's scale
  // and may turn negative when an axis is flipped.
  POINT d1 = ToDevice(dc, POINT{xDest + wDest, yDest + hDest});
  raster::Surface patternStorage;
  raster::Brush b = BrushFor(dc, dc->a.brush, &patternStorage);
  if (b.style < 0) b.style = BS_NULL;
  DrawTarget t;
  // With nothing to draw on, the call still reports the count of a successful one.
  if (!PrepareTarget(dc, &t)) return stretch ? hSrc : static_cast<int>(lines);
  int dx = d0.x + t.origin.x, dy = d0.y + t.origin.y;
  int dw = d1.x - d0.x, dh = d1.y - d0.y;
  if (stretch) {
    raster::StretchBlt(t.st, dx, dy, dw, dh, &src, xSrc, topRow, wSrc, hSrc, RGB(255, 255, 255), &b, rop);
  } else {
    // Only the scan lines given are set; the rest of the rectangle keeps
    // what is there. The lines given, as rows from the top:
    const long long first = f.topDown ? static_cast<long long>(start) : f.height - static_cast<long long>(start) - lines;
    // A bottom-up DIB of height 100 with start 10 and 20 lines holds rows 70 to 89; the bounds are
    // cut to the image and, next, to the source rectangle. Long long keeps large line counts from
    // overflowing.
    const long long present0 = std::max(0LL, first), present1 = std::min<long long>(f.height, first + lines);
    const long long top = std::max<long long>(topRow, present0), bottom = std::min<long long>(topRow + hSrc, present1);
    if (top < bottom)
      raster::BitBlt(t.st, dx, dy + static_cast<int>(top - topRow), wSrc, static_cast<int>(bottom - top), &src, xSrc,
                     static_cast<int>(top), RGB(255, 255, 255), &b, rop);
  }
  FinishTarget(dc, &t);
  return stretch ? hSrc : static_cast<int>(lines);
}

}  // namespace

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (packedDib == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto* bmi = static_cast<const BITMAPINFO*>(packedDib);
  DibFormat f;
  if (!ParseDib(bmi, usage, &f)) return nullptr;
  // The rows follow the header, the masks of a bit-field DIB and the colours.
  const std::size_t masks = bmi->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0;
  // At 4 bpp with a 40-byte header and 16 colours the rows start at 40 + 64 = 104.
  const std::size_t offBits = bmi->bmiHeader.biSize + masks + f.colors.size() * 4;
  const std::size_t total = offBits + static_cast<std::size_t>(f.stride) * static_cast<std::size_t>(f.height);
  const auto* bytes = static_cast<const unsigned char*>(packedDib);
  auto b = std::make_unique<BrushObject>();
  b->style = BS_DIBPATTERNPT;
  // The brush keeps its own copy and the decoded pixels, so the caller may free the packed DIB
  // after this call.
  b->packedDib.assign(bytes, bytes + total);
  b->pattern = DecodeDib(f, bytes + offBits, 0, static_cast<UINT>(f.height));
  b->patternWidth = f.width;
  b->patternHeight = f.height;
  b->patternMono = false;  // the DIB's own colours, whatever its depth
  if (f.bpp == 1) {
    // Drawn on a monochrome target, a two-colour pattern takes the DC's
    // colours instead: its first colour the text colour, its second the
    // background colour. Its pixels as those table positions:
    DibFormat byIndex = f;
    // Whatever the DIB's two colours are, index 0 decodes to black and index 1 to white here.
    byIndex.colors = {RGB(0, 0, 0), 0x00FFFFFFu};
    b->patternByIndex = DecodeDib(byIndex, bytes + offBits, 0, static_cast<UINT>(f.height));
  }
  return AddObject(std::move(b));
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  // Source and destination extents are the same and stretch is false, so pixels are copied one to
  // one, and only the lines passed in are drawn.
  return DrawDib(hdc, xDest, yDest, static_cast<int>(width), static_cast<int>(height), xSrc, ySrc,
                 static_cast<int>(width), static_cast<int>(height), startScan, lines, bits, bmi, usage, SRCCOPY, false);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  // Checked here because the height is read below, before ParseDib gets to test the pointer.
  if (bmi == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The buffer is taken to hold the whole image, so all its rows are passed as lines, starting at
  // 0.
  int h = bmi->bmiHeader.biHeight < 0 ? -bmi->bmiHeader.biHeight : bmi->bmiHeader.biHeight;
  return DrawDib(hdc, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, 0, static_cast<UINT>(h), bits, bmi, usage,
                 rop, true);
}
