// The record numbers of enhanced and Windows metafiles and the small
// little-endian reader and writer the metafile code reads and builds them
// with. Only files of platform/gdi include this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdiinternal.h"
#include "platform/gdi/metafile.h"

namespace kstv::gdi::metafile {

// Enhanced-metafile record types, by their published numbers.
enum : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_REALIZEPALETTE = 52,
  EMR_EXTFLOODFILL = 53,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_MASKBLT = 78,
  EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
};

// The fixed part of the header record (up to and with szlMillimeters).
constexpr std::uint32_t kEmfHeaderMinimum = 88;
// The stock-object flag of an object index.
constexpr std::uint32_t kStockObjectFlag = 0x80000000u;

// Reads little-endian fields of a byte range; every read is checked and a
// read past the end gives 0 and marks the reader bad.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Size() const { return size_; }
  bool Has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
  std::uint8_t U8(std::size_t offset) { return Has(offset, 1) ? data_[offset] : Fail<std::uint8_t>(); }
  std::uint16_t U16(std::size_t offset) {
    if (!Has(offset, 2)) return Fail<std::uint16_t>();
    return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  std::int16_t S16(std::size_t offset) { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::size_t offset) {
    if (!Has(offset, 4)) return Fail<std::uint32_t>();
    return static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
  }
  std::int32_t S32(std::size_t offset) { return static_cast<std::int32_t>(U32(offset)); }
  float F32(std::size_t offset) {
    const std::uint32_t bits = U32(offset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  const std::uint8_t* At(std::size_t offset) const { return data_ + offset; }
  bool Bad() const { return bad_; }

 private:
  template <class T>
  T Fail() {
    bad_ = true;
    return T{};
  }
  const std::uint8_t* data_;
  std::size_t size_;
  bool bad_ = false;
};

// Appends little-endian fields.
class Writer {
 public:
  std::vector<std::uint8_t> bytes;
  void U16(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void S32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void Raw(const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
  void Pad4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  void Put32At(std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  // Starts a record of the type; EndRecord writes its size.
  std::size_t BeginRecord(std::uint32_t type) {
    const std::size_t at = bytes.size();
    U32(type);
    U32(0);
    return at;
  }
  void EndRecord(std::size_t at) {
    Pad4();
    Put32At(at + 4, static_cast<std::uint32_t>(bytes.size() - at));
  }
};

// The object behind an enhanced-metafile handle: its bytes, checked.
class EnhMetaFileObject : public GdiObject {
 public:
  EnhMetaFileObject() : GdiObject(OBJ_ENHMETAFILE) {}
  std::vector<std::uint8_t> bytes;
};

// Whether bytes are a well-formed enhanced metafile: a header record that
// fits, then records of at least 8 bytes, sizes a multiple of 4, inside the
// data, up to the end-of-file record (which must be there).
bool CheckEnhMetaFile(const std::vector<std::uint8_t>& bytes);
// Registers checked bytes as a metafile; null when they are not well formed.
HENHMETAFILE MakeEnhMetaFile(std::vector<std::uint8_t> bytes);
EnhMetaFileObject* FindEnhMetaFile(HENHMETAFILE emf);

}  // namespace kstv::gdi::metafile
