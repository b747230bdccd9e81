// The fuzz entry of the metafile readers (see metafile_fuzz.h).
#include "platform/gdi/tests/metafile_fuzz.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"

namespace {

// Offers the same input to both metafile readers in turn, then plays, queries and frees whatever
// handle each one returns. A null handle, from bytes a reader refuses, ends only that half.
void PlayAndDelete(HENHMETAFILE emf) {
  if (!emf) return;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 24);
  HGDIOBJ old = SelectObject(mem, bitmap);
  const RECT r{2, 2, 30, 22};
  PlayEnhMetaFile(mem, emf, &r);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  PALETTEENTRY entries[4];
  GetEnhMetaFilePaletteEntries(emf, 4, entries);
  // The bitmap must be out of the DC before it is deleted.
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  DeleteDC(screen);
  DeleteEnhMetaFile(emf);
}

}  // namespace

int MetafileFuzzOne(const std::uint8_t* data, std::size_t size) {
  const UINT n = static_cast<UINT>(size);
  PlayAndDelete(SetEnhMetaFileBits(n, data));
  // Testing the size first keeps the four byte reads inside the input and the later n - skip from
  // wrapping: 22 bytes leave 0, while 21 are passed on whole.
  const bool placeable = size >= 22 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A;
  const std::size_t skip = placeable ? 22 : 0;
  const METAFILEPICT pict{MM_ANISOTROPIC, 1000, 500, nullptr};
  PlayAndDelete(SetWinMetaFileBits(n - static_cast<UINT>(skip), data + skip, nullptr, placeable ? &pict : nullptr));
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return MetafileFuzzOne(data, size);
}
#endif
