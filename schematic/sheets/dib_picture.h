// Bitmap pictures of a schematic page: a Windows or OS/2 bitmap file read
// into one pixel block that every copy of the picture shares (counted
// references), the palette made from its colour table, and drawing into a
// device rectangle, unscaled at the bitmap's own size and stretched
// otherwise. Also the open-file dialog of the picture insert command.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/commondlg.h"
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

  // Draws the picture into dest (device pixels, normalised here): at the
  // bitmap's own size the rows are copied unscaled, else stretched. Answers
  // the scan lines drawn, 0 when empty.
  int Draw(HDC dc, const RECT& dest) const;

 private:
  struct Block {
    std::atomic<int> references{1};
    std::int32_t size = 0;
    std::vector<std::uint8_t> data;  // the file after its 14-byte header
  };

  void MakePalette(const std::vector<std::uint8_t>& record);
  // The device-independent header and colour table the drawing calls take.
  std::vector<std::uint8_t> DrawingInfo() const;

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

// The open dialog of the picture insert command: no default extension or
// name; hide read-only, path and file must exist, directory unchanged.
class CPictureFileDialog : public CFileDialog {
 public:
  explicit CPictureFileDialog(const char* filter);
  // The string table text of id becomes the title (kept for the program's
  // life); nothing when the string is missing.
  void SetTitle(unsigned id);
};

// The insert command's filter and title strings.
constexpr unsigned kPictureFilterText = 61448;
constexpr unsigned kPictureTitleText = 61449;

// The insert commands' file dialog ("Insert a Picture", bitmaps and
// metafiles): true and *path once a file was chosen, false for Cancel.
bool ChoosePictureFile(std::string* path);
