// Bitmap pictures (see dib_picture.h). Every field of a bitmap file is read
// as a little-endian number at its offset; the block is never taken as a
// structure.
#include "schematic/sheets/dib_picture.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kOs2HeaderSize = 12;
constexpr int kWindowsHeaderSize = 40;
constexpr std::uint16_t kBitmapMagic = 0x4D42;  // "BM"

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Reads up to count bytes; a failing read counts as none.
std::size_t ReadSome(std::FILE* file, void* buffer, std::size_t count) {
  const std::size_t got = std::fread(buffer, 1, count, file);
  return got < count && std::ferror(file) ? 0 : got;
}

// The file's length in bytes (-1 when it cannot be told); the position is
// kept.
std::int64_t FileLength(std::FILE* file) {
  const off_t here = ftello(file);
  fseeko(file, 0, SEEK_END);
  const off_t size = ftello(file);
  fseeko(file, here, SEEK_SET);
  return static_cast<std::int64_t>(size);
}

}  // namespace

CDibPicture::CDibPicture(const CDibPicture& other) { *this = other; }

CDibPicture::~CDibPicture() { Release(); }

CDibPicture& CDibPicture::operator=(const CDibPicture& other) {
  if (&other == this) return *this;
  Release();
  m_block = other.m_block;
  if (m_block) ++m_block->references;
  m_header = other.m_header;
  m_colorTable = other.m_colorTable;
  m_bits = other.m_bits;
  m_fileLength = other.m_fileLength;
  m_headerKind = other.m_headerKind;
  m_colorCount = other.m_colorCount;
  if (!other.m_paletteRecord.empty()) MakePalette(other.m_paletteRecord);
  m_status = other.m_status;
  return *this;
}

void CDibPicture::Release() {
  if (m_block && --m_block->references == 0) delete m_block;
  m_block = nullptr;
  m_header = m_colorTable = m_bits = nullptr;
  m_headerKind = DIB_HEADER_NONE;
  m_colorCount = 0;
  if (m_palette) DeleteObject(m_palette);
  m_palette = nullptr;
  m_paletteRecord.clear();
  m_paletteSize = 0;
  m_status = DIB_EMPTY;
}

void CDibPicture::MakePalette(const std::vector<std::uint8_t>& record) {
  m_paletteRecord = record;
  m_paletteSize = static_cast<std::int32_t>(record.size()) - 4;
  // The record is built byte by byte in the layout LOGPALETTE has in
  // memory (two 16-bit words, then four bytes per entry).
  LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(m_paletteRecord.data());
  m_palette = CreatePalette(palette);
}

int CDibPicture::Load(const char* path) {
  if (m_block) {
    m_status = DIB_ALREADY_LOADED;
    return m_status;
  }
  m_status = DIB_LOADED;
  std::FILE* file = path ? kfopen(path, "rb") : nullptr;
  if (!file) {
    m_status = DIB_CANNOT_OPEN;
    return m_status;
  }
  std::uint8_t fileHeader[kFileHeaderSize];
  std::vector<std::uint8_t> data;
  bool haveData = false;
  const std::int64_t length = FileLength(file);
  if (length > kFileHeaderSize && length <= INT32_MAX &&
      ReadSome(file, fileHeader, kFileHeaderSize) == kFileHeaderSize && U16(fileHeader) == kBitmapMagic) {
    data.resize(static_cast<std::size_t>(length - kFileHeaderSize));
    haveData = ReadSome(file, data.data(), data.size()) == data.size();
  }
  std::fclose(file);
  if (!haveData) {
    m_status = DIB_READ_ERROR;
    return m_status;
  }

  // The header: its size says which kind it is.
  const std::size_t size = data.size();
  const std::uint32_t headerSize = size >= 4 ? U32(data.data()) : 0;
  if (size < 4) {
    m_status = DIB_READ_ERROR;
    return m_status;
  }
  int kind = headerSize == kOs2HeaderSize ? DIB_HEADER_OS2 : headerSize == kWindowsHeaderSize ? DIB_HEADER_WINDOWS
                                                                                               : DIB_HEADER_NONE;
  if (kind == DIB_HEADER_NONE) {
    m_status = DIB_UNSUPPORTED;
    return m_status;
  }
  if (size < headerSize) {
    m_status = DIB_READ_ERROR;
    return m_status;
  }
  const std::uint8_t* h = data.data();
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  if (kind == DIB_HEADER_OS2) {
    width = U16(h + 4);
    height = U16(h + 6);
    bitCount = U16(h + 10);
  } else {
    width = S32(h + 4);
    height = S32(h + 8);
    bitCount = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  // Rows of the drawing calls: 1, 4, 8 or 24 bits (16 and 32 with a
  // Windows header too), uncompressed.
  const bool bitsKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 ||
                         (kind == DIB_HEADER_WINDOWS && (bitCount == 16 || bitCount == 32));
  if (!bitsKnown || compression != 0 || width <= 0 || height == 0) {
    m_status = DIB_UNSUPPORTED;
    return m_status;
  }
  std::int64_t entries = kind == DIB_HEADER_WINDOWS && colorsUsed != 0 ? static_cast<std::int64_t>(colorsUsed)
                                                                       : (std::int64_t{1} << bitCount);
  if (entries < 2 || entries > 256) entries = 0;
  const std::int64_t entrySize = kind == DIB_HEADER_OS2 ? 3 : 4;
  const std::int64_t tableBytes = entries * entrySize;
  const std::int64_t stride = ((width * bitCount + 31) / 32) * 4;
  const std::int64_t rows = height < 0 ? -height : height;
  if (static_cast<std::int64_t>(headerSize) + tableBytes + stride * rows > static_cast<std::int64_t>(size)) {
    m_status = DIB_READ_ERROR;
    return m_status;
  }

  m_block = new Block;
  m_block->size = static_cast<std::int32_t>(length);
  m_block->data = std::move(data);
  m_fileLength = static_cast<std::int32_t>(length);
  m_headerKind = kind;
  m_colorCount = static_cast<std::int32_t>(entries);
  m_header = m_block->data.data();
  m_colorTable = m_header + headerSize;
  m_bits = m_colorTable + tableBytes;

  if (entries > 0) {
    // Entry i of the palette takes red, green and blue of colour-table
    // entry i, which stores them blue first.
    std::vector<std::uint8_t> record(4 + static_cast<std::size_t>(entries) * 4, 0);
    Put16(record.data(), 0x300);
    Put16(record.data() + 2, static_cast<std::uint32_t>(entries));
    for (std::int64_t i = 0; i < entries; ++i) {
      const std::uint8_t* c = m_colorTable + i * entrySize;
      std::uint8_t* e = record.data() + 4 + i * 4;
      e[0] = c[2];
      e[1] = c[1];
      e[2] = c[0];
      e[3] = 0;
    }
    MakePalette(record);
  }
  return m_status;
}

int CDibPicture::GetWidth() const {
  if (!m_header) return 0;
  return m_headerKind == DIB_HEADER_OS2 ? U16(m_header + 4) : S32(m_header + 4);
}

int CDibPicture::GetHeight() const {
  if (!m_header) return 0;
  return m_headerKind == DIB_HEADER_OS2 ? U16(m_header + 6) : S32(m_header + 8);
}

int CDibPicture::GetColorTableOffset() const {
  return m_header ? static_cast<int>(kFileHeaderSize + (m_colorTable - m_header)) : 0;
}

int CDibPicture::GetBitsOffset() const {
  return m_header ? static_cast<int>(kFileHeaderSize + (m_bits - m_header)) : 0;
}

std::vector<std::uint8_t> CDibPicture::DrawingInfo() const {
  // A Windows header and a table of four-byte entries, whatever the file
  // held: the drawing calls know only that form.
  const WORD bits = static_cast<WORD>(m_headerKind == DIB_HEADER_OS2 ? U16(m_header + 10) : U16(m_header + 14));
  // A table the header leaves uncounted is read as a full one for the bit
  // count: a file without one gets that many black entries.
  std::size_t entries = static_cast<std::size_t>(m_colorCount);
  if (entries == 0 && bits >= 1 && bits <= 8) entries = std::size_t{1} << bits;
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + entries * 4 + 4, 0);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = GetWidth();
  header.biHeight = GetHeight();
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biClrUsed = static_cast<DWORD>(m_colorCount);
  std::memcpy(info.data(), &header, sizeof header);
  const int entrySize = m_headerKind == DIB_HEADER_OS2 ? 3 : 4;
  for (int i = 0; i < m_colorCount; ++i) {
    const std::uint8_t* c = m_colorTable + i * entrySize;
    std::uint8_t* q = info.data() + sizeof(BITMAPINFOHEADER) + i * 4;
    q[0] = c[0];
    q[1] = c[1];
    q[2] = c[2];
  }
  return info;
}
