// Metafile pictures of a schematic page: a file read whole in any of three
// forms (an enhanced metafile, a placeable metafile, a plain Windows
// metafile), kept as an enhanced metafile with the palette made from its
// palette entries; its natural size and copies. The devices play them with
// DrawMetafilePicture (schematic/render/picture_drawing.h).
//
// The page's picture items (schematic/sheets/picture_item.h) have a class
// of the same name for the placed metafile graphic; this one, the image it
// draws, lives in namespace render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/metafile.h"

namespace render {

// Load results (and GetState).
enum MetafileState : int {
  METAFILE_LOADED = 0,
  METAFILE_EMPTY = 1,
  METAFILE_ALREADY_LOADED = 2,
  METAFILE_CANNOT_OPEN = 3,    // missing, or it does not open
  METAFILE_BAD_METAFILE = 4,   // no file name, or the metafile cannot be read
  METAFILE_READ_ERROR = 6,     // not read completely, or memory ran out
};

// Forms of the file read.
enum MetafileForm : int {
  METAFILE_FORM_WINDOWS = 0,
  METAFILE_FORM_ENHANCED = 1,
  METAFILE_FORM_PLACEABLE = 2,
  METAFILE_FORM_NONE = 3,
};

class CMetafilePicture {
 public:
  CMetafilePicture() = default;
  CMetafilePicture(const CMetafilePicture& other);
  CMetafilePicture& operator=(const CMetafilePicture& other);
  virtual ~CMetafilePicture();
  // Deletes the metafile and the palette: size 0, form 3, state 1.
  virtual void Clear();

  // Reads the file; answers the state. A picture already loaded answers 2
  // and stays as it is. Each header is checked against the file's length
  // before the metafile is made from it: a header that claims more bytes
  // than the file holds is 6, one that is not a metafile header 4.
  int Load(const char* path);

  // The picture frame in pixels of the metafile's reference device; 0
  // without a metafile.
  int GetWidth() const;
  int GetHeight() const;
  int GetState() const { return m_state; }
  int GetForm() const { return m_form; }
  std::int32_t GetSize() const { return m_size; }
  HENHMETAFILE GetMetafile() const { return m_metafile; }
  HPALETTE GetPalette() const { return m_palette; }
  const std::string& GetFileName() const { return m_fileName; }

 private:
  // Loads from the bytes of a whole file; the state.
  int LoadBytes(const std::vector<std::uint8_t>& data);
  void MakePalette(const std::vector<std::uint8_t>& record);

  std::string m_fileName;
  HENHMETAFILE m_metafile = nullptr;
  std::int32_t m_size = 0;
  std::int32_t m_form = METAFILE_FORM_NONE;
  std::int32_t m_state = METAFILE_EMPTY;
  HPALETTE m_palette = nullptr;
  std::vector<std::uint8_t> m_paletteRecord;  // a LOGPALETTE: version, count, entries
  std::int32_t m_paletteSize = 0;             // bytes of m_paletteRecord
};

}  // namespace render
