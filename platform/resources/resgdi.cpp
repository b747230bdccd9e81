// Bitmaps, icons and cursors made from image resources.
#include "platform/resources/resgdi.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/window/cursor.h"

namespace {

// Loaded icons and cursors: their handles are the records' addresses.
struct IconCache {
  // Keyed by the template's address, so an id or text name that leads to the same record shares
  // one entry. The pixels sit behind a unique_ptr and entries are never erased, so an address
  // handed out as a handle stays valid.
  std::map<const ImageTemplate*, std::unique_ptr<ImagePixels>> byTemplate;
};

IconCache& Icons() {
  static IconCache c;
  return c;
}

// Mixes each channel as (fg * a + bg * (255 - a) + 127) / 255, where the 127 rounds to the nearest
// value. Black at alpha 128 over white gives (0 + 255 * 127 + 127) / 255 = 127; alpha 0 gives the
// background exactly and alpha 255 the pixel. The result is 0x00RRGGBB, while COLORREF keeps red
// in the low byte.
std::uint32_t Blend(std::uint32_t argb, COLORREF background) {
  std::uint32_t a = argb >> 24;
  auto mix = [&](std::uint32_t fg, std::uint32_t bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
  std::uint32_t r = mix((argb >> 16) & 0xFF, GetRValue(background));
  std::uint32_t g = mix((argb >> 8) & 0xFF, GetGValue(background));
  std::uint32_t b = mix(argb & 0xFF, GetBValue(background));
  return (r << 16) | (g << 8) | b;
}

void* LoadShared(HINSTANCE instance, ImageKind kind, const char* name) {
  const ImageTemplate* t = FindImageTemplate(instance, kind, name);
  if (!t) return nullptr;
  IconCache& c = Icons();
  auto it = c.byTemplate.find(t);
  if (it != c.byTemplate.end()) return it->second.get();
  auto pixels = std::make_unique<ImagePixels>();
  // A failed decode returns before anything is cached, so the next load of the same resource tries
  // again.
  if (!DecodePng(t->png, t->size, pixels.get())) return nullptr;
  pixels->hotX = t->hotX;
  pixels->hotY = t->hotY;
  // Taken before the move below, which leaves pixels null.
  void* handle = pixels.get();
  c.byTemplate.emplace(t, std::move(pixels));
  return handle;
}

}  // namespace

HBITMAP CreateBitmapFromPixels(const ImagePixels& image, COLORREF background) {
  // The signs are checked first because a negative size cast to size_t would turn into a huge
  // value.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // 32 bpp rows as CreateBitmap takes them: B, G, R, x bytes, top-down.
  std::vector<std::uint8_t> bits(image.pixels.size() * 4);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    std::uint32_t rgb = Blend(image.pixels[i], background);
    bits[i * 4 + 0] = static_cast<std::uint8_t>(rgb & 0xFF);
    bits[i * 4 + 1] = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
    bits[i * 4 + 2] = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
    bits[i * 4 + 3] = 0;
  }
  return CreateBitmap(image.width, image.height, 1, 32, bits.data());
}

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
  ImagePixels image;
  if (!LoadImagePixels(instance, ImageKind::Bitmap, name, &image)) return nullptr;
  return CreateBitmapFromPixels(image, RGB(255, 255, 255));
}

HICON LoadIcon(HINSTANCE instance, const char* name) { return LoadShared(instance, ImageKind::Icon, name); }

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  // A system shape wins only with a null instance; a name that is none falls through to the search
  // of every module.
  if (!instance)
    if (HCURSOR system = LoadSystemCursor(name)) return system;
  return LoadShared(instance, ImageKind::Cursor, name);
}

BOOL DestroyCursor(HCURSOR cursor) {
  // Frees nothing. Icons and cursors share one cache, so a loaded icon's handle gives TRUE as
  // well.
  if (SystemCursorId(cursor) != 0 || GetIconPixels(cursor)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

const ImagePixels* GetIconPixels(HICON icon) {
  if (!icon) return nullptr;
  // Compares addresses without following the handle, so an arbitrary value can be looked up.
  for (auto& [t, p] : Icons().byTemplate)
    if (p.get() == icon) return p.get();
  return nullptr;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  const ImagePixels* p = GetIconPixels(icon);
  if (!p || !hdc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (int row = 0; row < p->height; ++row)
    for (int col = 0; col < p->width; ++col) {
      std::uint32_t argb = p->pixels[static_cast<std::size_t>(row) * p->width + col];
      // Alpha 127 is skipped and 128 is drawn in full colour, without blending.
      if ((argb >> 24) < 128) continue;
      SetPixelV(hdc, x + col, y + row,
                RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)));
    }
  return TRUE;
}
