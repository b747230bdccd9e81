// Metafile pictures (see metafile_picture.h). The file's headers are read
// as little-endian fields at their offsets and checked against the file's
// length before any metafile is made from them.
#include "schematic/sheets/metafile_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"

namespace render {
namespace {

constexpr std::size_t kSignatureOffset = 40;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWindowsHeaderSize = 18;
constexpr std::size_t kEnhancedHeaderMinimum = 88;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t S16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A Windows metafile's header at the start of data: its length in bytes
// when it is one that fits, 0 when the header is no Windows header (4),
// -1 when it claims more than there is (6).
std::int64_t WindowsMetafileLength(const std::uint8_t* data, std::size_t available) {
  if (available < kWindowsHeaderSize) return 0;
  const std::uint16_t kind = U16(data);
  const std::uint16_t headerWords = U16(data + 2);
  if ((kind != 1 && kind != 2) || headerWords != 9) return 0;
  const std::uint64_t length = std::uint64_t{U32(data + 6)} * 2;
  if (length < kWindowsHeaderSize) return 0;
  if (length > available) return -1;
  return static_cast<std::int64_t>(length);
}

// Reads the whole file: 3 when it does not open, 6 when it cannot be read
// completely or memory runs out.
int ReadWholeFile(const char* path, std::vector<std::uint8_t>* data) {
  std::FILE* file = kfopen(path, "rb");
  if (!file) return METAFILE_CANNOT_OPEN;
  int state = METAFILE_LOADED;
  try {
    const off_t here = ftello(file);
    fseeko(file, 0, SEEK_END);
    const std::int64_t length = ftello(file);
    fseeko(file, here, SEEK_SET);
    if (length < 0 || length > INT32_MAX) {
      state = METAFILE_READ_ERROR;
    } else {
      data->resize(static_cast<std::size_t>(length));
      // A short read, or a failing one, leaves the file unread.
      if (length && std::fread(data->data(), 1, static_cast<std::size_t>(length), file) !=
                        static_cast<std::size_t>(length))
        state = METAFILE_READ_ERROR;
    }
  } catch (const std::bad_alloc&) {
    state = METAFILE_READ_ERROR;
  }
  std::fclose(file);
  return state;
}

}  // namespace

CMetafilePicture::CMetafilePicture(const CMetafilePicture& other) { *this = other; }

CMetafilePicture::~CMetafilePicture() { Clear(); }

CMetafilePicture& CMetafilePicture::operator=(const CMetafilePicture& other) {
  if (&other == this) return *this;
  Clear();
  if (other.m_metafile) m_metafile = CopyEnhMetaFile(other.m_metafile, nullptr);
  m_size = other.m_size;
  m_form = other.m_form;
  if (!other.m_paletteRecord.empty()) MakePalette(other.m_paletteRecord);
  m_state = other.m_state;
  return *this;
}

void CMetafilePicture::Clear() {
  if (m_metafile) DeleteEnhMetaFile(m_metafile);
  m_metafile = nullptr;
  if (m_palette) DeleteObject(m_palette);
  m_palette = nullptr;
  m_paletteRecord.clear();
  m_paletteSize = 0;
  m_size = 0;
  m_form = METAFILE_FORM_NONE;
  m_state = METAFILE_EMPTY;
}

void CMetafilePicture::MakePalette(const std::vector<std::uint8_t>& record) {
  m_paletteRecord = record;
  m_paletteSize = static_cast<std::int32_t>(record.size());
  // The record is built byte by byte in the layout LOGPALETTE has in
  // memory (two 16-bit words, then four bytes per entry).
  m_palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(m_paletteRecord.data()));
}

int CMetafilePicture::Load(const char* path) {
  if (m_metafile) {
    m_state = METAFILE_ALREADY_LOADED;
    return m_state;
  }
  if (!path || !*path) {
    m_state = METAFILE_BAD_METAFILE;
    return m_state;
  }
  m_fileName = path;
  std::vector<std::uint8_t> data;
  m_state = ReadWholeFile(path, &data);
  if (m_state != METAFILE_LOADED) return m_state;
  m_size = static_cast<std::int32_t>(data.size());
  m_state = LoadBytes(data);
  if (m_state != METAFILE_LOADED) {
    const int state = m_state;
    Clear();
    m_state = state;
    return m_state;
  }
  // The palette from the metafile's palette entries (a logical palette
  // counts them in 16 bits).
  UINT entries = GetEnhMetaFilePaletteEntries(m_metafile, 0, nullptr);
  if (entries == GDI_ERROR) entries = 0;
  entries = std::min<UINT>(entries, 0xFFFF);
  if (entries) {
    try {
      std::vector<std::uint8_t> record(4 + std::size_t{entries} * 4, 0);
      std::vector<PALETTEENTRY> read(entries);
      GetEnhMetaFilePaletteEntries(m_metafile, entries, read.data());
      record[0] = 0x00;
      record[1] = 0x03;  // version 0x300
      record[2] = static_cast<std::uint8_t>(entries);
      record[3] = static_cast<std::uint8_t>(entries >> 8);
      for (UINT i = 0; i < entries; ++i) {
        std::uint8_t* e = record.data() + 4 + i * 4;
        e[0] = read[i].peRed;
        e[1] = read[i].peGreen;
        e[2] = read[i].peBlue;
        e[3] = read[i].peFlags;
      }
      MakePalette(record);
    } catch (const std::bad_alloc&) {
      Clear();
      m_state = METAFILE_READ_ERROR;
    }
  }
  return m_state;
}

int CMetafilePicture::LoadBytes(const std::vector<std::uint8_t>& data) {
  const std::size_t length = data.size();
  const std::uint8_t* p = data.data();
  if (length >= kSignatureOffset + 4 && U32(p + kSignatureOffset) == ENHMETA_SIGNATURE) {
    // An enhanced metafile: its header record and its byte count must fit
    // the file.
    m_form = METAFILE_FORM_ENHANCED;
    const std::uint32_t headerSize = U32(p + 4);
    if (U32(p) != 1 || headerSize < kEnhancedHeaderMinimum || length < kEnhancedHeaderMinimum)
      return METAFILE_BAD_METAFILE;
    const std::uint32_t bytes = U32(p + 48);
    if (headerSize > length || bytes > length) return METAFILE_READ_ERROR;
    m_metafile = SetEnhMetaFileBits(bytes, p);
    return m_metafile ? METAFILE_LOADED : METAFILE_BAD_METAFILE;
  }
  if (length >= 4 && U32(p) == kPlaceableKey) {
    // A placeable metafile: the 22-byte header with the picture's box,
    // then a Windows metafile.
    m_form = METAFILE_FORM_PLACEABLE;
    if (length < kPlaceableHeaderSize) return METAFILE_READ_ERROR;
    const std::int64_t inner = WindowsMetafileLength(p + kPlaceableHeaderSize, length - kPlaceableHeaderSize);
    if (inner < 0) return METAFILE_READ_ERROR;
    if (inner == 0) return METAFILE_BAD_METAFILE;
    const int width = S16(p + 10) - S16(p + 6);
    const int height = S16(p + 12) - S16(p + 8);
    if (width <= 0 || height <= 0) return METAFILE_BAD_METAFILE;
    // The box is taken as screen pixels, in hundredths of a millimetre.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
    pict.xExt = static_cast<LONG>(std::lround(width * GetDeviceCaps(screen, HORZSIZE) * 100.0 /
                                              std::max(1, GetDeviceCaps(screen, HORZRES))));
    pict.yExt = static_cast<LONG>(std::lround(height * GetDeviceCaps(screen, VERTSIZE) * 100.0 /
                                              std::max(1, GetDeviceCaps(screen, VERTRES))));
    m_metafile = SetWinMetaFileBits(static_cast<UINT>(inner), p + kPlaceableHeaderSize, screen, &pict);
    DeleteDC(screen);
    return m_metafile ? METAFILE_LOADED : METAFILE_BAD_METAFILE;
  }
  // A plain Windows metafile, without a reference device.
  m_form = METAFILE_FORM_WINDOWS;
  const std::int64_t inner = WindowsMetafileLength(p, length);
  if (inner < 0) return METAFILE_READ_ERROR;
  if (inner == 0) return METAFILE_BAD_METAFILE;
  m_metafile = SetWinMetaFileBits(static_cast<UINT>(inner), p, nullptr, nullptr);
  return m_metafile ? METAFILE_LOADED : METAFILE_BAD_METAFILE;
}

namespace {

// The frame's extent along one axis in reference-device pixels.
int FrameExtent(HENHMETAFILE metafile, bool horizontal) {
  ENHMETAHEADER h{};
  if (!metafile || !GetEnhMetaFileHeader(metafile, sizeof h, &h)) return 0;
  const double hundredths = horizontal ? h.rclFrame.right - h.rclFrame.left : h.rclFrame.bottom - h.rclFrame.top;
  const double pixels = horizontal ? h.szlDevice.cx : h.szlDevice.cy;
  const double mm = horizontal ? h.szlMillimeters.cx : h.szlMillimeters.cy;
  if (mm <= 0) return 0;
  return static_cast<int>(std::lround(hundredths * pixels / (mm * 100)));
}

}  // namespace

int CMetafilePicture::GetWidth() const { return FrameExtent(m_metafile, true); }
int CMetafilePicture::GetHeight() const { return FrameExtent(m_metafile, false); }

}  // namespace render
