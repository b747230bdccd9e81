// Drawing the page's pictures into a device context (see picture_drawing.h).
#include "schematic/render/picture_drawing.h"

#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "schematic/sheets/dib_picture.h"
#include "schematic/sheets/metafile_picture.h"

int DrawDibPicture(HDC dc, const CDibPicture& picture, const RECT& dest) {
  if (!picture.HasPixels()) return 0;
  HPALETTE previous = nullptr;
  if (picture.GetPalette()) {
    // TRUE selects it as a background palette, so colours are matched to those in use rather than
    // taking over the system palette.
    previous = SelectPalette(dc, picture.GetPalette(), TRUE);
    RealizePalette(dc);
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  RECT d = dest;
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  // A negative height marks a bitmap stored from the top row down; the calls below need the plain
  // count of rows.
  const int rows = height < 0 ? -height : height;
  // bmi points into this vector, which must therefore live until the drawing call returns.
  const std::vector<std::uint8_t> info = picture.DrawingInfo();
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  int lines = 0;
  if (d.right - d.left == width && d.bottom - d.top == rows) {
    lines = SetDIBitsToDevice(dc, d.left, d.top, static_cast<DWORD>(width), static_cast<DWORD>(rows), 0, 0, 0,
                              static_cast<UINT>(rows), picture.GetBits(), bmi, DIB_RGB_COLORS);
  } else {
    lines = StretchDIBits(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, 0, 0, width, rows,
                          picture.GetBits(), bmi, DIB_RGB_COLORS, SRCCOPY);
  }
  if (picture.GetPalette()) SelectPalette(dc, previous, TRUE);
  return lines;
}

bool DrawMetafilePicture(HDC dc, const render::CMetafilePicture& picture, const RECT& rect) {
  const HENHMETAFILE metafile = picture.GetMetafile();
  if (!metafile) return false;
  HPALETTE oldPalette = nullptr;
  if (picture.GetPalette()) {
    oldPalette = SelectPalette(dc, picture.GetPalette(), TRUE);
    RealizePalette(dc);
  }
  RECT r = rect;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  // The DC's clip region is kept whole and given back afterwards; the
  // picture draws inside both it and the rectangle.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 1 only when a region is set. Otherwise the null passed to SelectClipRgn
  // below removes the clipping added here.
  const bool hadClip = GetClipRgn(dc, saved) == 1;
  // Intersecting, rather than setting a new region, keeps the picture inside any clipping the
  // caller already had.
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  const bool played = PlayEnhMetaFile(dc, metafile, &r) != FALSE;
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  // SelectClipRgn works on a copy, so the region is still ours to delete.
  DeleteObject(saved);
  if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
  return played;
}
