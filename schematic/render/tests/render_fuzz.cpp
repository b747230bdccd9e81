// The fuzz entry of the drawing model's readers (see render_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_render_fuzz.
#include "schematic/render/tests/render_fuzz.h"

#include <cstdio>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/picture_drawing.h"
#include "schematic/sheets/dib_picture.h"
#include "schematic/sheets/metafile_picture.h"

void RenderFuzzOne(const std::uint8_t* data, std::size_t size) {
  // The picture reader takes a file: the bytes go to a temporary one.
  char path[] = "/tmp/kstv_render_fuzz_XXXXXX";
  // mkstemp writes the final name into path, so the array must be writable and the later loads and
  // the remove use the changed name.
  const int fd = mkstemp(path);
  if (fd >= 0) {
    FILE* f = fdopen(fd, "wb");
    if (f) {
      if (size) std::fwrite(data, 1, size, f);
      // Closing flushes the buffered bytes; both loaders reopen the file by name and could
      // otherwise find it short.
      std::fclose(f);
      CDibPicture picture;
      render::CMetafilePicture metafile;
      const bool bitmapLoaded = picture.Load(path) == DIB_LOADED;
      // Both loads run before either result is tested, so every input written reaches both
      // readers.
      const bool metafileLoaded = metafile.Load(path) == render::METAFILE_LOADED;
      if (bitmapLoaded || metafileLoaded) {
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
        HGDIOBJ old = SelectObject(mem, bitmap);
        if (bitmapLoaded) DrawDibPicture(mem, picture, RECT{0, 0, 8, 8});
        if (metafileLoaded) {
          DrawMetafilePicture(mem, metafile, RECT{1, 1, 7, 7});
          render::CMetafilePicture copy;
          copy = metafile;
          // The remainder keeps each side below 64 whatever size the header claims: 400 x 200
          // becomes 16 x 8, and 128 becomes an empty side.
          DrawMetafilePicture(mem, copy, RECT{0, 0, metafile.GetWidth() % 64, metafile.GetHeight() % 64});
        }
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
        DeleteDC(screen);
      }
    }
    std::remove(path);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  CDisplayAttrs attrs;
  // c_str() ends at the first zero byte, so these parsers see only the input before it.
  attrs.ParseKeyList(text.c_str());
  CDisplayAttrs defaults;
  CDisplayAttrRef ref;
  ref.SetDefaults(&defaults);
  ref.ReadInfo(text.c_str());
  // This second read runs on the state the first one left in ref.
  ref.ReadInfo(("d_info:" + text).c_str());
  kstv::testdriver::ClearMessageBoxLog();
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RenderFuzzOne(data, size);
  return 0;
}
#endif
