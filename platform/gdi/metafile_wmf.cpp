// Windows metafiles (16-bit records) translated into enhanced metafiles.
//
// A Windows metafile is an 18-byte header (its kind, the header's size in
// words, a version, the file's size in words, the object count, the largest
// record, a zero) and records of a 32-bit size in words, a 16-bit function
// number and 16-bit parameters, most of them in reverse order. Each record
// becomes the enhanced record that draws the same; objects take the lowest
// free slot of the metafile's object table, as they do when it is played,
// so slot n becomes object n + 1. The picture's own window stays; its
// viewport is the frame of the enhanced metafile, so that the picture fills
// the frame as it would fill the placement it was made for.
//
// Regions are objects too: their scans are kept by slot, and the records
// that fill, paint, frame or invert one carry its rectangles (logical
// units, as the enhanced region records do). A region made the clip region
// goes as a path of its rectangles, since the enhanced clip record holds
// device units, which are known only when playing. Pattern brushes keep
// their bitmaps. A record whose parameters do not hold what it names is
// passed over; a brush that cannot be read still takes its slot, hollow,
// so that the objects after it keep their numbers.
#include <algorithm>
#include <cmath>

#include "platform/gdi/metafile_records.h"

namespace kstv::gdi::metafile {
namespace {

// Function numbers of the Windows metafile records.
enum : std::uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_REALIZEPALETTE = 0x0035,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_INVERTREGION = 0x012A,
  META_PAINTREGION = 0x012B,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_OFFSETWINDOWORG = 0x020F,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_OFFSETCLIPRGN = 0x0220,
  META_FILLREGION = 0x0228,
  META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_FLOODFILL = 0x0419,
  META_SETPIXEL = 0x041F,
  META_FRAMEREGION = 0x0429,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_EXTFLOODFILL = 0x0548,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_SETDIBTODEV = 0x0D33,
  META_STRETCHDIB = 0x0F43,
};

constexpr std::size_t kWmfHeaderSize = 18;

class Translator {
 public:
  Translator(const BYTE* data, std::size_t size) : in_(data, size) {}
  bool Run(HDC ref, const METAFILEPICT* pict);
  std::vector<std::uint8_t> Take() { return std::move(out_.bytes); }

 private:
  // The parameter word i of the current record.
  std::int32_t P(std::size_t i) { return rec_.S16(6 + i * 2); }
  std::uint32_t PU(std::size_t i) { return rec_.U16(6 + i * 2); }
  std::uint32_t P32(std::size_t i) { return PU(i) | (PU(i + 1) << 16); }
  std::size_t Params() const { return rec_.Size() >= 6 ? (rec_.Size() - 6) / 2 : 0; }

  void Translate(std::uint16_t function);
  void Simple(std::uint32_t type, std::initializer_list<std::int32_t> values);
  void Points(std::uint32_t type, std::size_t countWord);
  void PolyPolygon();
  void Text(bool extended);
  void Blit(std::uint16_t function);
  void PatBltRecord(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t rop);
  std::uint32_t NewSlot(char kind);
  std::uint32_t SlotObject(std::uint32_t slot, char kind) const;
  std::uint32_t DibInfoSize(std::size_t at);
  void DibPatternBrush();
  void BitmapPatternBrush();
  void CreateRegion();
  const std::vector<RECT>* SlotRegion(std::uint32_t slot) const;
  void RegionRecord(std::uint16_t function);
  void ClipToRegion(std::uint32_t slot);
  void SetDibToDevice();

  Bytes in_;
  Bytes rec_{nullptr, 0};
  Writer out_;
  std::uint32_t records_ = 0;
  std::vector<char> slots_;  // per slot: 0 free, 'p' pen, 'b' brush, 'f' font, 'l' palette, 'r' region
  // The rectangles of the region in each slot (logical units); a region
  // record that could not be read leaves its slot marked unreadable.
  std::vector<std::vector<RECT>> regions_;
  std::vector<bool> regionReadable_;
  std::int32_t winOrgX_ = 0, winOrgY_ = 0;
};

void Translator::Simple(std::uint32_t type, std::initializer_list<std::int32_t> values) {
  const std::size_t at = out_.BeginRecord(type);
  for (std::int32_t v : values) out_.S32(v);
  out_.EndRecord(at);
  ++records_;
}

bool Translator::Run(HDC ref, const METAFILEPICT* pict) {
  // The header: kind 1 (memory) or 2 (disk), 9 words, the size in words.
  const std::uint16_t kind = in_.U16(0);
  const std::uint16_t headerWords = in_.U16(2);
  const std::uint64_t total = std::uint64_t{in_.U32(6)} * 2;
  if (in_.Bad() || (kind != 1 && kind != 2) || headerWords != 9 || total < kWmfHeaderSize || total > in_.Size())
    return false;

  // The reference device.
  HDC screen = ref ? nullptr : CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dev = ref ? ref : screen;
  const int pxX = std::max(1, GetDeviceCaps(dev, HORZRES)), pxY = std::max(1, GetDeviceCaps(dev, VERTRES));
  const int mmX = std::max(1, GetDeviceCaps(dev, HORZSIZE)), mmY = std::max(1, GetDeviceCaps(dev, VERTSIZE));
  if (screen) DeleteDC(screen);

  // The frame: the picture's extent, else the window the metafile sets,
  // else the whole reference device; in pixels of the reference device.
  double frameW = pxX, frameH = pxY;
  if (pict && (pict->mm == MM_ANISOTROPIC || pict->mm == MM_ISOTROPIC) && pict->xExt > 0 && pict->yExt > 0) {
    frameW = pict->xExt * static_cast<double>(pxX) / (mmX * 100.0);
    frameH = pict->yExt * static_cast<double>(pxY) / (mmY * 100.0);
  } else {
    for (std::size_t at = kWmfHeaderSize; at + 6 <= total;) {
      const std::uint64_t size = std::uint64_t{in_.U32(at)} * 2;
      if (size < 6 || at + size > total) break;
      if (in_.U16(at + 4) == META_SETWINDOWEXT && size >= 10) {
        frameW = std::abs(in_.S16(at + 8));
        frameH = std::abs(in_.S16(at + 6));
        break;
      }
      at += size;
    }
  }
  frameW = std::max(1.0, frameW);
  frameH = std::max(1.0, frameH);
  const auto widthPx = static_cast<std::int32_t>(std::lround(frameW));
  const auto heightPx = static_cast<std::int32_t>(std::lround(frameH));

  // The header record; sizes and counts are filled in at the end.
  const std::size_t header = out_.BeginRecord(EMR_HEADER);
  for (std::int32_t v : {0, 0, widthPx - 1, heightPx - 1}) out_.S32(v);  // bounds
  out_.S32(0);
  out_.S32(0);
  out_.S32(static_cast<std::int32_t>(std::lround(frameW * mmX * 100.0 / pxX)) - 1);
  out_.S32(static_cast<std::int32_t>(std::lround(frameH * mmY * 100.0 / pxY)) - 1);
  out_.U32(ENHMETA_SIGNATURE);
  out_.U32(0x10000);
  out_.U32(0);  // bytes
  out_.U32(0);  // records
  out_.U32(0);  // handles, reserved
  out_.U32(0);  // description
  out_.U32(0);
  out_.U32(0);  // palette entries
  for (std::int32_t v : {pxX, pxY, mmX, mmY}) out_.S32(v);
  out_.U32(0);  // pixel format
  out_.U32(0);
  out_.U32(0);  // OpenGL
  out_.S32(mmX * 1000);
  out_.S32(mmY * 1000);
  out_.EndRecord(header);
  ++records_;

  // The frame is the viewport of the picture's window.
  Simple(EMR_SETMAPMODE, {MM_ANISOTROPIC});
  Simple(EMR_SETVIEWPORTORGEX, {0, 0});
  Simple(EMR_SETVIEWPORTEXTEX, {widthPx, heightPx});
  Simple(EMR_SETWINDOWORGEX, {0, 0});
  Simple(EMR_SETWINDOWEXTEX, {widthPx, heightPx});

  bool ended = false;
  for (std::size_t at = kWmfHeaderSize; at < total;) {
    if (at + 6 > total) return false;
    const std::uint64_t size = std::uint64_t{in_.U32(at)} * 2;
    if (size < 6 || at + size > total) return false;
    const std::uint16_t function = in_.U16(at + 4);
    if (function == META_EOF) {
      ended = true;
      break;
    }
    rec_ = Bytes(in_.At(at), static_cast<std::size_t>(size));
    Translate(function);
    at += size;
  }
  (void)ended;  // a metafile whose end record is missing draws what it has

  const std::size_t eof = out_.BeginRecord(EMR_EOF);
  out_.U32(0);
  out_.U32(16);
  out_.U32(20);
  out_.EndRecord(eof);
  ++records_;
  out_.Put32At(header + 48, static_cast<std::uint32_t>(out_.bytes.size()));
  out_.Put32At(header + 52, records_);
  out_.Put32At(header + 56, static_cast<std::uint32_t>(std::min<std::size_t>(slots_.size() + 1, 0xFFFF)));
  return true;
}

std::uint32_t Translator::NewSlot(char kind) {
  auto free = std::find(slots_.begin(), slots_.end(), 0);
  if (free == slots_.end()) {
    if (slots_.size() >= 0xFFFE) return 0;
    slots_.push_back(kind);
    return static_cast<std::uint32_t>(slots_.size());
  }
  *free = kind;
  return static_cast<std::uint32_t>(free - slots_.begin()) + 1;
}

// The enhanced object index of a slot holding an object of the kind
// (0 for any kind), else 0.
std::uint32_t Translator::SlotObject(std::uint32_t slot, char kind) const {
  if (slot >= slots_.size() || !slots_[slot]) return 0;
  if (kind && slots_[slot] != kind) return 0;
  return slot + 1;
}

// A block transfer without a source: bounds, destination, operation,
// source position, the source's identity transform (1.0 is 0x3F800000),
// background colour, usage and no bitmap.
void Translator::PatBltRecord(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t rop) {
  constexpr std::int32_t kOne = 0x3F800000;
  Simple(EMR_BITBLT, {0, 0, 0, 0, x, y, w, h, static_cast<std::int32_t>(rop), 0, 0, kOne, 0, 0, kOne, 0, 0, 0, 0, 0, 0,
                      0, 0});
}

void Translator::Points(std::uint32_t type, std::size_t countWord) {
  const std::uint32_t count = PU(countWord);
  if (rec_.Bad() || Params() < countWord + 1 + std::size_t{count} * 2) return;
  const std::size_t at = out_.BeginRecord(type);
  for (int i = 0; i < 4; ++i) out_.S32(0);  // bounds
  out_.U32(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    out_.S32(P(countWord + 1 + i * 2));
    out_.S32(P(countWord + 2 + i * 2));
  }
  out_.EndRecord(at);
  ++records_;
}

void Translator::PolyPolygon() {
  const std::uint32_t polys = PU(0);
  if (rec_.Bad() || Params() < 1 + std::size_t{polys}) return;
  std::uint64_t points = 0;
  for (std::uint32_t i = 0; i < polys; ++i) points += PU(1 + i);
  if (Params() < 1 + polys + points * 2) return;
  const std::size_t at = out_.BeginRecord(EMR_POLYPOLYGON);
  for (int i = 0; i < 4; ++i) out_.S32(0);
  out_.U32(polys);
  out_.U32(static_cast<std::uint32_t>(points));
  for (std::uint32_t i = 0; i < polys; ++i) out_.U32(PU(1 + i));
  for (std::uint64_t i = 0; i < points; ++i) {
    out_.S32(P(1 + polys + i * 2));
    out_.S32(P(2 + polys + i * 2));
  }
  out_.EndRecord(at);
  ++records_;
}

void Translator::Text(bool extended) {
  std::int32_t x, y;
  std::uint32_t count, options = 0;
  std::int32_t rect[4] = {0, 0, 0, 0};
  std::size_t stringWord;
  if (extended) {
    // y, x, count, options, [rectangle], string, [advances].
    y = P(0), x = P(1), count = PU(2), options = PU(3);
    stringWord = 4;
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
      for (int i = 0; i < 4; ++i) rect[i] = P(4 + static_cast<std::size_t>(i));
      stringWord = 8;
    }
  } else {
    // count, string (padded to a word), y, x.
    count = PU(0);
    stringWord = 1;
    y = P(1 + (count + 1) / 2);
    x = P(2 + (count + 1) / 2);
  }
  const std::size_t stringAt = 6 + stringWord * 2;
  if (rec_.Bad() || !rec_.Has(stringAt, count)) return;
  const std::size_t dxWord = stringWord + (count + 1) / 2;
  const bool withDx = extended && Params() >= dxWord + count;
  const std::size_t at = out_.BeginRecord(EMR_EXTTEXTOUTA);
  for (int i = 0; i < 4; ++i) out_.S32(0);  // bounds
  out_.U32(1);                             // graphics mode
  out_.U32(0);                             // scales
  out_.U32(0);
  out_.S32(x);
  out_.S32(y);
  out_.U32(count);
  const std::uint32_t padded = (count + 3) & ~3u;
  out_.U32(76);  // the string follows the fixed part
  out_.U32(options & (ETO_OPAQUE | ETO_CLIPPED));
  out_.S32(rect[0]);
  out_.S32(rect[1]);
  out_.S32(rect[2]);
  out_.S32(rect[3]);
  out_.U32(withDx ? 76 + padded : 0);
  out_.Raw(rec_.At(stringAt), count);
  out_.Pad4();
  if (withDx)
    for (std::uint32_t i = 0; i < count; ++i) out_.S32(P(dxWord + i));
  out_.EndRecord(at);
  ++records_;
}

void Translator::Blit(std::uint16_t function) {
  // rop, [source size], source position, destination size and position,
  // then the bitmap (header, colours, rows) when there is one.
  const std::uint32_t rop = P32(0);
  const bool stretch = function != META_DIBBITBLT;
  const bool stretchDib = function == META_STRETCHDIB;
  const std::size_t fixedWords = stretchDib ? 11 : stretch ? 10 : 8;
  const std::size_t dibAt = 6 + fixedWords * 2;
  const bool hasDib = rec_.Has(dibAt, 40);
  std::size_t k = stretchDib ? 3 : 2;  // META_STRETCHDIB also has the colour usage
  const std::uint32_t usage = stretchDib ? PU(2) : DIB_RGB_COLORS;
  std::int32_t srcH = 0, srcW = 0;
  if (stretch) {
    srcH = P(k), srcW = P(k + 1);
    k += 2;
  }
  const std::int32_t ySrc = P(k), xSrc = P(k + 1);
  k += 2;
  // Without a bitmap the record has one word more before the destination.
  if (!hasDib && !stretchDib) ++k;
  const std::int32_t h = P(k), w = P(k + 1), y = P(k + 2), x = P(k + 3);
  if (!stretch) srcH = h, srcW = w;
  if (rec_.Bad()) return;
  if (!hasDib) {
    if (!stretchDib) PatBltRecord(x, y, w, h, rop);
    return;
  }
  const std::uint32_t bmiSize = DibInfoSize(dibAt);
  if (!bmiSize) return;
  const std::size_t bitsSize = rec_.Size() - dibAt - bmiSize;
  const std::size_t at = out_.BeginRecord(EMR_STRETCHDIBITS);
  for (int i = 0; i < 4; ++i) out_.S32(0);  // bounds
  for (std::int32_t v : {x, y, xSrc, ySrc, srcW, srcH}) out_.S32(v);
  out_.U32(80);
  out_.U32(bmiSize);
  out_.U32(80 + bmiSize);
  out_.U32(static_cast<std::uint32_t>(bitsSize));
  out_.U32(usage);
  out_.U32(rop);
  out_.S32(w);
  out_.S32(h);
  out_.Raw(rec_.At(dibAt), rec_.Size() - dibAt);
  out_.EndRecord(at);
  ++records_;
}

// The bytes of a DIB's header and colour table at `at` of the record, or 0
// when they do not fit it.
std::uint32_t Translator::DibInfoSize(std::size_t at) {
  Bytes& r = rec_;
  if (!r.Has(at, 40)) return 0;
  const std::uint32_t headerSize = r.U32(at);
  const std::uint16_t bits = r.U16(at + 14);
  const std::uint32_t used = r.U32(at + 32);
  const std::uint32_t colors = bits <= 8 ? (used ? used : 1u << bits) : 0;
  const std::uint64_t size = std::uint64_t{headerSize} + std::uint64_t{colors} * 4;
  if (headerSize < 40 || colors > 256 || !r.Has(at, size)) return 0;
  return static_cast<std::uint32_t>(size);
}

void Translator::DibPatternBrush() {
  // Style, colour usage, then the bitmap (header, colours, rows). The
  // enhanced record: slot, usage, the bitmap's header at 32, its rows after.
  const std::uint32_t index = NewSlot('b');
  if (!index) return;
  const std::uint32_t usage = PU(0) == BS_PATTERN ? DIB_RGB_COLORS : PU(1);
  constexpr std::size_t kDib = 10;
  const std::uint32_t info = DibInfoSize(kDib);
  if (rec_.Bad() || !info) {
    // Unreadable: the slot holds a hollow brush, so later slots stay right.
    Simple(EMR_CREATEBRUSHINDIRECT, {static_cast<std::int32_t>(index), BS_NULL, 0, 0});
    return;
  }
  const std::size_t rows = rec_.Size() - kDib - info;
  const std::size_t at = out_.BeginRecord(EMR_CREATEDIBPATTERNBRUSHPT);
  out_.U32(index);
  out_.U32(usage);
  out_.U32(32);
  out_.U32(info);
  out_.U32(32 + info);
  out_.U32(static_cast<std::uint32_t>(rows));
  out_.Raw(rec_.At(kDib), info + rows);
  out_.EndRecord(at);
  ++records_;
}

void Translator::BitmapPatternBrush() {
  // A device bitmap of the old form: type, width, height, bytes per row,
  // planes and bits per pixel (10 bytes, then 4 more of the header and 18
  // reserved), then its rows, top row first. Only monochrome ones carry
  // their colours in the drawing (0 the text colour, 1 the background), so
  // only they are kept: as a monochrome pattern of one bit per pixel.
  const std::uint32_t index = NewSlot('b');
  if (!index) return;
  const std::int32_t width = P(1), height = P(2), rowBytes = P(3);
  const std::uint8_t planes = rec_.U8(14), bitsPixel = rec_.U8(15);
  constexpr std::size_t kRows = 6 + 32;
  const bool readable = !rec_.Bad() && width > 0 && height > 0 && planes == 1 && bitsPixel == 1 &&
                        rowBytes >= (width + 7) / 8 && rec_.Has(kRows, static_cast<std::size_t>(rowBytes) * height);
  if (!readable) {
    Simple(EMR_CREATEBRUSHINDIRECT, {static_cast<std::int32_t>(index), BS_NULL, 0, 0});
    return;
  }
  const std::uint32_t stride = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
  const std::uint32_t info = 40 + 8;
  const std::uint32_t rows = stride * static_cast<std::uint32_t>(height);
  const std::size_t at = out_.BeginRecord(EMR_CREATEMONOBRUSH);
  out_.U32(index);
  out_.U32(DIB_RGB_COLORS);
  out_.U32(32);
  out_.U32(info);
  out_.U32(32 + info);
  out_.U32(rows);
  // A top-down DIB (negative height) with black and white as its colours.
  for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(-height)}) out_.U32(v);
  out_.U16(1);
  out_.U16(1);
  for (int i = 0; i < 4; ++i) out_.U32(0);
  out_.U32(2);
  out_.U32(0);
  out_.U32(0x00000000);
  out_.U32(0x00FFFFFF);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::size_t from = kRows + static_cast<std::size_t>(y) * rowBytes;
    const std::size_t n = static_cast<std::size_t>((width + 7) / 8);
    out_.Raw(rec_.At(from), n);
    for (std::size_t k = n; k < stride; ++k) out_.bytes.push_back(0);
  }
  out_.EndRecord(at);
  ++records_;
}

void Translator::CreateRegion() {
  // Next in chain, object type, object count, region size, scan count,
  // largest scan, bounds (left, top, right, bottom), then the scans: a
  // count of x coordinates, top, bottom, left/right pairs, the count again.
  const std::uint32_t slot = NewSlot('r');
  if (!slot) return;
  if (regions_.size() < slots_.size()) {
    regions_.resize(slots_.size());
    regionReadable_.resize(slots_.size(), false);
  }
  std::vector<RECT>& rects = regions_[slot - 1];
  rects.clear();
  regionReadable_[slot - 1] = false;
  const std::uint32_t scans = PU(5);
  std::size_t at = 28;
  for (std::uint32_t i = 0; i < scans; ++i) {
    const std::uint32_t count = rec_.U16(at);
    if (rec_.Bad() || count % 2 || !rec_.Has(at, 8 + std::size_t{count} * 2)) return;
    const std::int32_t top = rec_.S16(at + 2), bottom = rec_.S16(at + 4);
    for (std::uint32_t k = 0; k < count; k += 2) {
      const std::int32_t left = rec_.S16(at + 6 + k * 2), right = rec_.S16(at + 8 + k * 2);
      if (left < right && top < bottom) rects.push_back(RECT{left, top, right, bottom});
    }
    at += 8 + std::size_t{count} * 2;
  }
  regionReadable_[slot - 1] = !rec_.Bad();
}

const std::vector<RECT>* Translator::SlotRegion(std::uint32_t slot) const {
  if (!SlotObject(slot, 'r') || slot >= regionReadable_.size() || !regionReadable_[slot]) return nullptr;
  return &regions_[slot];
}

void Translator::RegionRecord(std::uint16_t function) {
  // Region, then for the fill and the frame a brush, then for the frame
  // its height and width.
  const std::vector<RECT>* rects = SlotRegion(PU(0));
  std::uint32_t brush = 0;
  if (function == META_FILLREGION || function == META_FRAMEREGION) {
    brush = SlotObject(PU(1), 'b');
    if (!brush) return;
  }
  const std::int32_t height = function == META_FRAMEREGION ? P(2) : 0;
  const std::int32_t width = function == META_FRAMEREGION ? P(3) : 0;
  if (rec_.Bad() || !rects) return;
  const std::uint32_t type = function == META_FILLREGION    ? EMR_FILLRGN
                             : function == META_FRAMEREGION ? EMR_FRAMERGN
                             : function == META_PAINTREGION ? EMR_PAINTRGN
                                                            : EMR_INVERTRGN;
  const std::uint32_t dataSize = 32 + 16 * static_cast<std::uint32_t>(rects->size());
  const std::size_t at = out_.BeginRecord(type);
  for (int i = 0; i < 4; ++i) out_.S32(0);  // bounds
  out_.U32(dataSize);
  if (type == EMR_FILLRGN || type == EMR_FRAMERGN) out_.U32(brush);
  if (type == EMR_FRAMERGN) {
    out_.S32(width);
    out_.S32(height);
  }
  out_.U32(32);
  out_.U32(1);
  out_.U32(static_cast<std::uint32_t>(rects->size()));
  out_.U32(16 * static_cast<std::uint32_t>(rects->size()));
  for (int i = 0; i < 4; ++i) out_.S32(0);
  for (const RECT& r : *rects)
    for (LONG v : {r.left, r.top, r.right, r.bottom}) out_.S32(v);
  out_.EndRecord(at);
  ++records_;
}

void Translator::ClipToRegion(std::uint32_t slot) {
  // The clip record of an enhanced metafile holds device units, which are
  // only known when playing; the region's rectangles go as a path in the
  // picture's logical units, made the clip region.
  const std::vector<RECT>* rects = SlotRegion(slot);
  if (rec_.Bad() || !rects) return;
  if (rects->empty()) {
    Simple(EMR_INTERSECTCLIPRECT, {0, 0, 0, 0});  // an empty region lets nothing through
    return;
  }
  Simple(EMR_BEGINPATH, std::initializer_list<std::int32_t>{});
  for (const RECT& r : *rects) Simple(EMR_RECTANGLE, {r.left, r.top, r.right, r.bottom});
  Simple(EMR_ENDPATH, std::initializer_list<std::int32_t>{});
  Simple(EMR_SELECTCLIPPATH, {RGN_COPY});
}

void Translator::SetDibToDevice() {
  // Colour usage, scan count, first scan, source y and x, height, width,
  // destination y and x, then the bitmap.
  const std::uint32_t usage = PU(0), scans = PU(1), startScan = PU(2);
  const std::int32_t ySrc = P(3), xSrc = P(4), h = P(5), w = P(6), y = P(7), x = P(8);
  constexpr std::size_t kDib = 6 + 18;
  const std::uint32_t info = DibInfoSize(kDib);
  if (rec_.Bad() || !info) return;
  const std::size_t rows = rec_.Size() - kDib - info;
  const std::size_t at = out_.BeginRecord(EMR_SETDIBITSTODEVICE);
  for (int i = 0; i < 4; ++i) out_.S32(0);  // bounds
  for (std::int32_t v : {x, y, xSrc, ySrc, w, h}) out_.S32(v);
  out_.U32(76);
  out_.U32(info);
  out_.U32(76 + info);
  out_.U32(static_cast<std::uint32_t>(rows));
  out_.U32(usage);
  out_.U32(startScan);
  out_.U32(scans);
  out_.Raw(rec_.At(kDib), info + rows);
  out_.EndRecord(at);
  ++records_;
}

void Translator::Translate(std::uint16_t function) {
  switch (function) {
    case META_SETBKCOLOR: Simple(EMR_SETBKCOLOR, {static_cast<std::int32_t>(P32(0))}); break;
    case META_SETTEXTCOLOR: Simple(EMR_SETTEXTCOLOR, {static_cast<std::int32_t>(P32(0))}); break;
    case META_SETBKMODE: Simple(EMR_SETBKMODE, {P(0)}); break;
    case META_SETROP2: Simple(EMR_SETROP2, {P(0)}); break;
    case META_SETPOLYFILLMODE: Simple(EMR_SETPOLYFILLMODE, {P(0)}); break;
    case META_SETSTRETCHBLTMODE: Simple(EMR_SETSTRETCHBLTMODE, {P(0)}); break;
    case META_SETTEXTALIGN: Simple(EMR_SETTEXTALIGN, {static_cast<std::int32_t>(PU(0))}); break;
    case META_SETMAPMODE:
      // Only the scaling modes keep the picture in its frame.
      if (P(0) == MM_ISOTROPIC || P(0) == MM_ANISOTROPIC) Simple(EMR_SETMAPMODE, {P(0)});
      break;
    case META_SETWINDOWORG:
      winOrgY_ = P(0), winOrgX_ = P(1);
      Simple(EMR_SETWINDOWORGEX, {winOrgX_, winOrgY_});
      break;
    case META_OFFSETWINDOWORG:
      winOrgY_ += P(0), winOrgX_ += P(1);
      Simple(EMR_SETWINDOWORGEX, {winOrgX_, winOrgY_});
      break;
    case META_SETWINDOWEXT: Simple(EMR_SETWINDOWEXTEX, {P(1), P(0)}); break;
    case META_SCALEWINDOWEXT: Simple(EMR_SCALEWINDOWEXTEX, {P(3), P(2), P(1), P(0)}); break;
    case META_LINETO: Simple(EMR_LINETO, {P(1), P(0)}); break;
    case META_MOVETO: Simple(EMR_MOVETOEX, {P(1), P(0)}); break;
    case META_EXCLUDECLIPRECT: Simple(EMR_EXCLUDECLIPRECT, {P(3), P(2), P(1), P(0)}); break;
    case META_INTERSECTCLIPRECT: Simple(EMR_INTERSECTCLIPRECT, {P(3), P(2), P(1), P(0)}); break;
    case META_OFFSETCLIPRGN: Simple(EMR_OFFSETCLIPRGN, {P(1), P(0)}); break;
    case META_ARC: Simple(EMR_ARC, {P(7), P(6), P(5), P(4), P(3), P(2), P(1), P(0)}); break;
    case META_PIE: Simple(EMR_PIE, {P(7), P(6), P(5), P(4), P(3), P(2), P(1), P(0)}); break;
    case META_CHORD: Simple(EMR_CHORD, {P(7), P(6), P(5), P(4), P(3), P(2), P(1), P(0)}); break;
    case META_ELLIPSE: Simple(EMR_ELLIPSE, {P(3), P(2), P(1), P(0)}); break;
    case META_RECTANGLE: Simple(EMR_RECTANGLE, {P(3), P(2), P(1), P(0)}); break;
    case META_ROUNDRECT: Simple(EMR_ROUNDRECT, {P(5), P(4), P(3), P(2), P(1), P(0)}); break;
    case META_SETPIXEL: Simple(EMR_SETPIXELV, {P(3), P(2), static_cast<std::int32_t>(P32(0))}); break;
    case META_PATBLT: PatBltRecord(P(5), P(4), P(3), P(2), P32(0)); break;
    case META_SAVEDC: Simple(EMR_SAVEDC, std::initializer_list<std::int32_t>{}); break;
    case META_RESTOREDC: Simple(EMR_RESTOREDC, {P(0) < 0 ? P(0) : -1}); break;
    case META_POLYGON: Points(EMR_POLYGON, 0); break;
    case META_POLYLINE: Points(EMR_POLYLINE, 0); break;
    case META_POLYPOLYGON: PolyPolygon(); break;
    case META_TEXTOUT: Text(false); break;
    case META_EXTTEXTOUT: Text(true); break;
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB: Blit(function); break;
    case META_SELECTOBJECT: {
      const std::uint32_t index = SlotObject(PU(0), 0);
      // Selecting a region makes it the clip region.
      if (index && slots_[index - 1] == 'r') ClipToRegion(PU(0));
      else if (index) Simple(EMR_SELECTOBJECT, {static_cast<std::int32_t>(index)});
      break;
    }
    case META_SELECTPALETTE: {
      const std::uint32_t index = SlotObject(PU(0), 'l');
      if (index) Simple(EMR_SELECTPALETTE, {static_cast<std::int32_t>(index)});
      break;
    }
    case META_REALIZEPALETTE: Simple(EMR_REALIZEPALETTE, std::initializer_list<std::int32_t>{}); break;
    case META_DELETEOBJECT: {
      const std::uint32_t index = SlotObject(PU(0), 0);
      if (!index) break;
      if (slots_[index - 1] != 'r') Simple(EMR_DELETEOBJECT, {static_cast<std::int32_t>(index)});
      else if (index - 1 < regionReadable_.size()) regionReadable_[index - 1] = false;
      slots_[index - 1] = 0;
      break;
    }
    case META_CREATEPENINDIRECT: {
      // style, width (x, y), colour.
      const std::uint32_t index = NewSlot('p');
      if (index) Simple(EMR_CREATEPEN, {static_cast<std::int32_t>(index), static_cast<std::int32_t>(PU(0)), P(1), P(2),
                                         static_cast<std::int32_t>(P32(3))});
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      // style, colour, hatch.
      const std::uint32_t index = NewSlot('b');
      if (index) Simple(EMR_CREATEBRUSHINDIRECT, {static_cast<std::int32_t>(index), static_cast<std::int32_t>(PU(0)),
                                                  static_cast<std::int32_t>(P32(1)), P(3)});
      break;
    }
    case META_CREATEPATTERNBRUSH: BitmapPatternBrush(); break;
    case META_DIBCREATEPATTERNBRUSH: DibPatternBrush(); break;
    case META_CREATEFONTINDIRECT: {
      // height, width, escapement, orientation, weight, then bytes: italic,
      // underline, strike-out, character set, precisions, quality, pitch,
      // the face name.
      const std::uint32_t index = NewSlot('f');
      if (!index) break;
      const std::size_t at = out_.BeginRecord(EMR_EXTCREATEFONTINDIRECTW);
      out_.U32(index);
      for (std::size_t i = 0; i < 5; ++i) out_.S32(P(i));
      for (std::size_t i = 0; i < 8; ++i) out_.bytes.push_back(rec_.U8(16 + i));
      bool ended = false;
      for (std::size_t i = 0; i < 32; ++i) {
        const std::uint8_t ch = ended || !rec_.Has(24 + i, 1) ? 0 : rec_.U8(24 + i);
        if (!ch) ended = true;
        out_.U16(ch);
      }
      out_.EndRecord(at);
      ++records_;
      break;
    }
    case META_CREATEPALETTE: {
      // version, count, entries.
      const std::uint32_t index = NewSlot('l');
      const std::uint32_t count = PU(1);
      if (!index || rec_.Bad() || count == 0 || !rec_.Has(10, std::size_t{count} * 4)) break;
      const std::size_t at = out_.BeginRecord(EMR_CREATEPALETTE);
      out_.U32(index);
      out_.U16(0x300);
      out_.U16(count);
      out_.Raw(rec_.At(10), std::size_t{count} * 4);
      out_.EndRecord(at);
      ++records_;
      break;
    }
    case META_CREATEREGION: CreateRegion(); break;
    case META_FILLREGION:
    case META_PAINTREGION:
    case META_INVERTREGION:
    case META_FRAMEREGION: RegionRecord(function); break;
    case META_SELECTCLIPREGION: ClipToRegion(PU(0)); break;
    case META_FLOODFILL:
    case META_EXTFLOODFILL: {
      // [mode,] colour, y, x.
      const bool ext = function == META_EXTFLOODFILL;
      const std::size_t k = ext ? 1 : 0;
      const std::int32_t mode = ext ? static_cast<std::int32_t>(PU(0)) : static_cast<std::int32_t>(FLOODFILLBORDER);
      const std::int32_t color = static_cast<std::int32_t>(P32(k)), y = P(k + 2), x = P(k + 3);
      if (!rec_.Bad()) Simple(EMR_EXTFLOODFILL, {x, y, color, mode});
      break;
    }
    case META_SETDIBTODEV: SetDibToDevice(); break;
    default: break;  // not drawn here: passed over
  }
}

}  // namespace
}  // namespace kstv::gdi::metafile

using namespace kstv::gdi::metafile;

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Translator translator(data, size);
  if (!translator.Run(ref, pict)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return MakeEnhMetaFile(translator.Take());
}
