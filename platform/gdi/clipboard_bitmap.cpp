// Bitmaps on the clipboard: a bitmap put there is kept as device-independent
// pixels (a 40-byte bitmap information header with its fields written
// little-endian, then bottom-up rows of 32-bit blue, green, red, unused
// bytes), so that any process of the desktop can read it back as a bitmap.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/winsurface.h"
#include "platform/window/backend.h"

namespace {

// Serves both as the header's own size field and as the offset at which the pixels begin.
constexpr std::uint32_t kHeaderSize = 40;
constexpr int kMaxSide = 1 << 15;  // a header claiming more is no bitmap of ours

// Writes the lowest byte first whatever the host's byte order: 40 becomes the bytes 28 00 00 00 in
// hexadecimal.
void Put32(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string* out, std::uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}
// The caller has to check the length first. Going through unsigned char stops a byte such as 0xFF
// from being sign-extended over the higher bytes.
std::uint32_t Get32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}
std::uint16_t Get16(const std::string& in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                    (static_cast<unsigned char>(in[at + 1]) << 8));
}

// Used in both directions so that they agree on the layout. The positive height means bottom-up
// rows, and 32-bit pixels need no row padding.
BITMAPINFO Info32(int width, int height) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = kHeaderSize;
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

// Reads all rows before touching *bytes, so a failure leaves the caller's string as it was.
bool ToBytes(HANDLE handle, std::string* bytes) {
  auto bitmap = static_cast<HBITMAP>(handle);
  if (GetObjectType(bitmap) != OBJ_BITMAP) return false;
  BITMAP bm{};
  if (GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFO bmi = Info32(bm.bmWidth, bm.bmHeight);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight) * 4);
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != bm.bmHeight) return false;
  bytes->clear();
  Put32(bytes, kHeaderSize);
  Put32(bytes, static_cast<std::uint32_t>(bm.bmWidth));
  Put32(bytes, static_cast<std::uint32_t>(bm.bmHeight));
  Put16(bytes, 1);
  Put16(bytes, 32);
  Put32(bytes, BI_RGB);
  Put32(bytes, static_cast<std::uint32_t>(pixels.size()));
  for (int i = 0; i < 4; ++i) Put32(bytes, 0);  // resolution and colour counts
  bytes->append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return true;
}

// The length test comes first, as each field read below relies on 40 bytes being there. Data that
// fails a test gives null.
HANDLE FromBytes(const std::string& bytes) {
  if (bytes.size() < kHeaderSize || Get32(bytes, 0) != kHeaderSize) return nullptr;
  auto width = static_cast<std::int32_t>(Get32(bytes, 4));
  auto height = static_cast<std::int32_t>(Get32(bytes, 8));
  if (Get16(bytes, 12) != 1 || Get16(bytes, 14) != 32 || Get32(bytes, 16) != BI_RGB) return nullptr;
  if (width <= 0 || width > kMaxSide || height <= 0 || height > kMaxSide) return nullptr;
  // At the largest side the product is 32768 * 32768 * 4 = 4294967296, which needs a 64-bit size.
  std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // The subtraction cannot wrap, since the header's length was checked above. A 2 x 2 bitmap needs
  // 16 bytes after the header; surplus bytes are ignored.
  if (bytes.size() - kHeaderSize < size) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  BITMAPINFO bmi = Info32(width, height);
  // A bitmap that took fewer rows than asked is deleted, so the caller gets a complete picture or
  // null.
  if (bitmap && SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bytes.data() + kHeaderSize, &bmi,
                          DIB_RGB_COLORS) != height) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void Destroy(HANDLE bitmap) { DeleteObject(static_cast<HBITMAP>(bitmap)); }

// Has static storage, so the address handed over at installation stays valid for the life of the
// process.
constexpr kstv::window::ClipboardBitmapHooks kHooks = {ToBytes, FromBytes, Destroy};

}  // namespace

namespace kstv::gdi {
void InstallClipboardBitmaps() { kstv::window::SetClipboardBitmapHooks(&kHooks); }
}  // namespace kstv::gdi
