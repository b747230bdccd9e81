// Image lists: images of one size, each kept as 32-bit pixels whose alpha
// is the mask (0 transparent, 255 drawn), added from bitmap strips or
// icons and drawn pixel by pixel, with an overlay image on top and the
// highlight blend for selected and focused items.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/controls/ctlimpl.h"
#include "platform/kernel/kernel.h"
#include "platform/resources/resgdi.h"

// An HIMAGELIST points straight at one of these. Drawing indexes an image by row * cx + column
// with no size check, so each inner vector must hold exactly cx * cy pixels, and cx and cy must
// not change once images exist.
struct ImageListData {
  int cx = 16, cy = 16;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<std::vector<std::uint32_t>> images;  // ARGB, cx * cy each
  // Each slot holds an index into images, or -1 for none. Slot 0 stays -1, because a style with
  // overlay number 0 means no overlay.
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

namespace {

// Every live list, so that a stale or made-up handle is refused, not used.
std::set<HIMAGELIST>& Lists() {
  static std::set<HIMAGELIST> lists;
  return lists;
}
// Looks up the pointer value without dereferencing it, so asking about a list already destroyed
// reads no freed memory.
bool Valid(HIMAGELIST list) { return list && Lists().count(list) != 0; }

// The pixels of a bitmap, top-down ARGB with full alpha; empty on failure.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int* width, int* height) {
  BITMAP bm{};
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return {};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bm.bmWidth;
  // The negative height asks for top-down rows, so pixel (x, y) is at y * width + x; 32-bit rows
  // need no padding.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), px.data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines <= 0) return {};
  // GetDIBits does not supply a usable alpha byte here, so each pixel is made opaque; callers
  // decide afterwards what is transparent.
  for (auto& p : px) p |= 0xFF000000u;
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  return px;
}

// COLORREF keeps red in the low byte, the reverse of ARGB: 0xFFFF8000 becomes 0x000080FF. Alpha is
// dropped.
COLORREF ToColorRef(std::uint32_t argb) {
  return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

// Cuts a strip into images; transparent(x, y) says which pixels the mask
// leaves out. Answers the index of the first image added.
template <class Transparent>
int AddStrip(HIMAGELIST list, const std::vector<std::uint32_t>& px, int w, int h, Transparent transparent) {
  // With cx 16, a strip 50 wide gives 3 images and its last 2 columns are ignored. A strip 10 wide
  // still gives one image, whose columns 10 to 15 stay transparent.
  int count = std::max(1, w / list->cx);
  int first = static_cast<int>(list->images.size());
  for (int n = 0; n < count; ++n) {
    std::vector<std::uint32_t> img(static_cast<std::size_t>(list->cx) * static_cast<std::size_t>(list->cy), 0);
    for (int y = 0; y < list->cy && y < h; ++y)
      for (int x = 0; x < list->cx && n * list->cx + x < w; ++x) {
        int sx = n * list->cx + x;
        std::uint32_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)];
        // The callback gets strip coordinates, not image ones. Without ILC_MASK it is not
        // consulted and every copied pixel is opaque.
        bool masked = (list->flags & ILC_MASK) && transparent(sx, y, p);
        img[static_cast<std::size_t>(y) * static_cast<std::size_t>(list->cx) + static_cast<std::size_t>(x)] =
            masked ? 0u : (p | 0xFF000000u);
      }
    list->images.push_back(std::move(img));
  }
  return first;
}

// Mixes each channel in whole numbers and leaves alpha alone: a channel of 100 blended 25 percent
// towards 200 gives (100 * 75 + 200 * 25) / 100 = 125.
std::uint32_t Blend(std::uint32_t argb, COLORREF with, int percent) {
  auto mix = [&](int shift, int c) {
    int v = static_cast<int>((argb >> shift) & 0xFF);
    return static_cast<std::uint32_t>((v * (100 - percent) + c * percent) / 100) << shift;
  };
  return (argb & 0xFF000000u) | mix(16, GetRValue(with)) | mix(8, GetGValue(with)) | mix(0, GetBValue(with));
}

void DrawPixels(HIMAGELIST list, const std::vector<std::uint32_t>& img, HDC hdc, int x, int y, UINT style,
                bool background) {
  // If both blend bits are set, the 50 percent blend wins.
  int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (int row = 0; row < list->cy; ++row)
    for (int col = 0; col < list->cx; ++col) {
      std::uint32_t p = img[static_cast<std::size_t>(row) * static_cast<std::size_t>(list->cx) + static_cast<std::size_t>(col)];
      // Transparent pixels either take the list's background colour or leave the target as it was,
      // which lets an overlay sit on an image already drawn.
      if ((p >> 24) < 128) {
        if (background) SetPixelV(hdc, x + col, y + row, list->bk);
        continue;
      }
      if (style & ILD_MASK) {
        SetPixelV(hdc, x + col, y + row, RGB(0, 0, 0));
        continue;
      }
      if (blend) p = Blend(p, highlight, blend);
      SetPixelV(hdc, x + col, y + row, ToColorRef(p));
    }
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int /*grow*/) {
  // The upper limit keeps one image to at most 4096 * 4096 pixels, which is 64 MB.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* list = new ImageListData;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  // Only reserves room; the list still starts with no images. Unclamped, a negative count would
  // turn into a huge size and make reserve throw.
  list->images.reserve(static_cast<std::size_t>(std::clamp(initial, 0, 1 << 16)));
  Lists().insert(list);
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!Valid(list)) return FALSE;
  Lists().erase(list);
  delete list;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return Valid(list) ? static_cast<int>(list->images.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Valid(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!Valid(list)) return -1;
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<std::uint32_t> px = BitmapPixels(image, &w, &h);
  if (px.empty()) return -1;
  std::vector<std::uint32_t> mpx = mask ? BitmapPixels(mask, &mw, &mh) : std::vector<std::uint32_t>();
  return AddStrip(list, px, w, h, [&](int x, int y, std::uint32_t) {
    if (mpx.empty() || x >= mw || y >= mh) return false;
    // The alpha byte must be cut off, since BitmapPixels sets it to 255 and every mask pixel would
    // otherwise count as nonzero. Black in the mask means drawn, any other colour transparent;
    // pixels beyond the mask's edges are drawn.
    return (mpx[static_cast<std::size_t>(y) * static_cast<std::size_t>(mw) + static_cast<std::size_t>(x)] & 0xFFFFFFu) != 0;
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  if (!Valid(list)) return -1;
  int w = 0, h = 0;
  std::vector<std::uint32_t> px = BitmapPixels(image, &w, &h);
  if (px.empty()) return -1;
  return AddStrip(list, px, w, h, [&](int, int, std::uint32_t p) { return mask != CLR_NONE && ToColorRef(p) == mask; });
}

// An index of -1 appends; an existing index is overwritten in place, so other indices and the
// overlays still hold.
int ImageList_ReplaceIcon(HIMAGELIST list, int i, HICON icon) {
  if (!Valid(list)) return -1;
  const ImagePixels* p = GetIconPixels(icon);
  if (!p || p->width <= 0 || p->height <= 0) return -1;
  if (i < -1 || i >= static_cast<int>(list->images.size())) return -1;
  // Nearest pixel scaling when the icon is not the list's size.
  std::vector<std::uint32_t> img(static_cast<std::size_t>(list->cx) * static_cast<std::size_t>(list->cy));
  for (int y = 0; y < list->cy; ++y)
    for (int x = 0; x < list->cx; ++x) {
      // For a 32-wide icon in a 16-wide list, x = 5 reads column 10 and x = 15 reads column 30. As
      // x stays below cx, the result stays below the icon's width.
      int sx = x * p->width / list->cx, sy = y * p->height / list->cy;
      std::uint32_t argb = p->pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(p->width) + static_cast<std::size_t>(sx)];
      // Partial alpha is rounded to 0 or 255, with or without ILC_MASK.
      img[static_cast<std::size_t>(y) * static_cast<std::size_t>(list->cx) + static_cast<std::size_t>(x)] =
          (argb >> 24) >= 128 ? (argb | 0xFF000000u) : 0u;
    }
  if (i == -1) {
    list->images.push_back(std::move(img));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<std::size_t>(i)] = std::move(img);
  return i;
}

BOOL ImageList_Remove(HIMAGELIST list, int i) {
  if (!Valid(list)) return FALSE;
  if (i == -1) {
    list->images.clear();
    for (int& o : list->overlays) o = -1;
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(list->images.size())) return FALSE;
  list->images.erase(list->images.begin() + i);
  // Overlays keep pointing at the images they named.
  for (int& o : list->overlays) {
    // After image 2 is removed, an overlay naming 2 is cleared, one naming 5 becomes 4 and one
    // naming 1 is unchanged.
    if (o == i) o = -1;
    else if (o > i) --o;
  }
  return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) {
  if (!Valid(list) || overlay < 1 || overlay > 15 || image < 0 || image >= static_cast<int>(list->images.size()))
    return FALSE;
  list->overlays[overlay] = image;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  if (!Valid(list)) return CLR_NONE;
  COLORREF old = list->bk;
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) { return Valid(list) ? list->bk : CLR_NONE; }

BOOL ImageList_Draw(HIMAGELIST list, int i, HDC hdc, int x, int y, UINT style) {
  if (!Valid(list) || !hdc || i < 0 || i >= static_cast<int>(list->images.size())) return FALSE;
  bool background = !(style & ILD_TRANSPARENT) && list->bk != CLR_NONE && list->bk != CLR_DEFAULT;
  DrawPixels(list, list->images[static_cast<std::size_t>(i)], hdc, x, y, style, background);
  // The overlay number sits in bits 8 to 11 of the style, so 0x0200 selects slot 2.
  UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
  if (overlay >= 1 && overlay <= 15) {
    int o = list->overlays[overlay];
    // The overlay is drawn without the blend, so it keeps its own colours on a highlighted item,
    // and without background, which would paint over the image beneath.
    if (o >= 0 && o < static_cast<int>(list->images.size()))
      DrawPixels(list, list->images[static_cast<std::size_t>(o)], hdc, x, y, style & ~static_cast<UINT>(ILD_BLEND50 | ILD_BLEND25), false);
  }
  return TRUE;
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, const char* name, int cx, int grow, COLORREF mask) {
  HBITMAP bitmap = LoadBitmap(instance, name);
  if (!bitmap) return nullptr;
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  // The strip's height becomes the image height, while cx sets where it is cut. CLR_NONE creates
  // the list without ILC_MASK, so all its bitmap pixels are opaque.
  HIMAGELIST list = ImageList_Create(cx, bm.bmHeight > 0 ? bm.bmHeight : 1, mask == CLR_NONE ? 0u : ILC_MASK, 4, grow);
  if (list && ImageList_AddMasked(list, bitmap, mask) < 0) {
    ImageList_Destroy(list);
    list = nullptr;
  }
  // The list holds its own copy of the pixels, so the bitmap is released whether or not adding
  // succeeded.
  DeleteObject(bitmap);
  return list;
}
