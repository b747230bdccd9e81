// PNG decoding for image resources through libpng's simplified reader,
// which takes any colour type and depth and hands back 8-bit BGRA.
#include <png.h>

#include "platform/kernel/handles.h"
#include "platform/resources/resources.h"

namespace {

// Larger images than this are no icons or bitmaps of ours; refusing them
// keeps a damaged header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

bool DecodePng(const void* data, std::size_t size, ImagePixels* out) {
  if (!data || !out || size < 8) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
  std::vector<png_byte> bytes(pixels.size() * 4);
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const png_byte* p = &bytes[i * 4];  // B, G, R, A
    pixels[i] = (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[2]) << 16) |
                (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->hotX = out->hotY = 0;
  out->pixels = std::move(pixels);
  return true;
}
