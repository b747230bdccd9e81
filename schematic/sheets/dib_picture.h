// Bitmap pictures of a schematic page: a Windows or OS/2 bitmap file read
// into one pixel block that every copy of the picture shares (counted
// references), and the palette made from its colour table. The devices draw
// them with DrawDibPicture (schematic/render/picture_drawing.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/gdi/gditypes.h"

// Load results (and GetStatus).
enum DibStatus : int {
  DIB_LOADED = 0,
  DIB_EMPTY = 1,
  DIB_ALREADY_LOADED = 2,
  DIB_CANNOT_OPEN = 3,
  DIB_READ_ERROR = 4,
  DIB_UNSUPPORTED = 5,
  DIB_NO_PALETTE_MEMORY = 6
};

// Header kinds.
enum DibHeaderKind : int { DIB_HEADER_OS2 = 0, DIB_HEADER_WINDOWS = 1, DIB_HEADER_NONE = 2 };

class CDibPicture {
 public:
  CDibPicture() = default;
  CDibPicture(const CDibPicture& other);
  CDibPicture& operator=(const CDibPicture& other);
  virtual ~CDibPicture();

  // Reads a bitmap file; answers the status. A picture that already holds
  // pixels answers 2 and stays as it is. The header, the colour table and
  // the rows are checked against the bytes read: a short file is a read
  // error (4), a header, bit count or compression this reader does not
  // know is 5.
  int Load(const char* path);
  // Drops this copy's share of the pixels (the last copy frees them) and
  // its palette; the picture is empty (status 1).
  virtual void Release();

  int GetWidth() const;
  int GetHeight() const;
  int GetStatus() const { return m_status; }
  int GetHeaderKind() const { return m_headerKind; }
  // Entries of the colour table (0: none, the pixels hold their colours).
  int GetColorCount() const { return m_colorCount; }
  // Byte offsets in the file of the colour table and of the rows.
  int GetColorTableOffset() const;
  int GetBitsOffset() const;
  HPALETTE GetPalette() const { return m_palette; }
  // How many copies share the pixel block (0 when empty).
  int GetShareCount() const { return m_block ? m_block->references.load() : 0; }

  // True while the picture holds pixels (GetBits and DrawingInfo are
  // theirs).
  bool HasPixels() const { return m_block && m_header; }
  // The rows as the file stores them.
  const std::uint8_t* GetBits() const { return m_bits; }
  // The device-independent header and colour table the drawing calls take.
  std::vector<std::uint8_t> DrawingInfo() const;

 private:
  struct Block {
    std::atomic<int> references{1};
    std::int32_t size = 0;
    std::vector<std::uint8_t> data;  // the file after its 14-byte header
  };

  void MakePalette(const std::vector<std::uint8_t>& record);

  Block* m_block = nullptr;
  const std::uint8_t* m_header = nullptr;
  const std::uint8_t* m_colorTable = nullptr;
  const std::uint8_t* m_bits = nullptr;
  std::int32_t m_fileLength = 0;
  std::int32_t m_headerKind = DIB_HEADER_NONE;
  std::int32_t m_colorCount = 0;
  HPALETTE m_palette = nullptr;
  std::vector<std::uint8_t> m_paletteRecord;  // a LOGPALETTE: version, count, entries
  std::int32_t m_paletteSize = 0;             // entries x 4
  std::int32_t m_status = DIB_EMPTY;
};
