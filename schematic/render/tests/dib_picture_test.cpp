// Bitmap pictures: bitmap files with 12-, 40-, 108- and 124-byte headers
// written by bmp_fixtures.py (PIL and hand-packed fields), their statuses,
// table and row offsets, the shared pixel block of copies, the checks that
// keep a short or crafted file from being read past its end, and the
// pixels drawn at the bitmap's own size and one pixel larger against PIL's
// decode and PIL's nearest-neighbour resize.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/render/picture_drawing.h"
#include "schematic/sheets/dib_picture.h"

namespace {
namespace dib_picture_test {

// Rows of 0xRRGGBB, top row first.
using Pixels = std::vector<std::vector<unsigned>>;

class DibPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                         std::string(KSTV_SCH_TEST_DIR) + "/render/tests/bmp_fixtures.py",
                                         dir_.host("")},
                                        &out),
              0)
        << out;
    std::istringstream in(out);
    std::string name;
    int w = 0;
    int h = 0;
    while (in >> name >> w >> h) {
      Pixels& p = decoded_[name];
      p.assign(static_cast<std::size_t>(h), std::vector<unsigned>(static_cast<std::size_t>(w)));
      for (auto& row : p)
        for (auto& px : row) {
          std::string hex;
          in >> hex;
          px = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        }
    }
  }
  std::string Path(const char* name) const { return dir_.host(name); }

  kstv::testing::TestDir dir_;
  std::map<std::string, Pixels> decoded_;
};

// What DrawDibPicture puts into a w x h screen-compatible bitmap at (0, 0).
Pixels Drawn(const CDibPicture& picture, int w, int h, int* lines) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  *lines = DrawDibPicture(mem, picture, RECT{0, 0, w, h});
  Pixels p(static_cast<std::size_t>(h), std::vector<unsigned>(static_cast<std::size_t>(w)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(mem, x, y);
      p[y][x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  DeleteDC(screen);
  return p;
}

TEST_F(DibPictureTest, StatusesOfHeadersAndBrokenFiles) {
  struct Case {
    const char* name;
    int status;
  };
  const Case cases[] = {
      {"os2_24bit.bmp", DIB_LOADED},        {"pil24.bmp", DIB_LOADED},
      {"v4header.bmp", DIB_UNSUPPORTED},    {"v5header.bmp", DIB_UNSUPPORTED},
      {"notbm.bmp", DIB_READ_ERROR},        {"shortrows.bmp", DIB_READ_ERROR},
      {"shorttable.bmp", DIB_READ_ERROR},   {"rle8.bmp", DIB_UNSUPPORTED},
      {"bits7.bmp", DIB_UNSUPPORTED},       {"no such file.bmp", DIB_CANNOT_OPEN},
  };
  for (const Case& c : cases) {
    CDibPicture picture;
    EXPECT_EQ(picture.Load(Path(c.name).c_str()), c.status) << c.name;
    EXPECT_EQ(picture.GetStatus(), c.status) << c.name;
    if (c.status != DIB_LOADED) {
      EXPECT_EQ(picture.GetWidth(), 0) << c.name;
      int lines = -1;
      Drawn(picture, 2, 2, &lines);
      EXPECT_EQ(lines, 0) << c.name;
    }
  }
  dir_.write("empty.bmp", "");
  dir_.write("headeronly.bmp", std::string("BM") + std::string(12, '\0'));
  for (const char* name : {"empty.bmp", "headeronly.bmp"}) {
    CDibPicture picture;
    EXPECT_EQ(picture.Load(Path(name).c_str()), DIB_READ_ERROR) << name;
  }
  // A folder is no file to read: the kernel's streams refuse to open it.
  CDibPicture folder;
  EXPECT_EQ(folder.Load(dir_.host("").c_str()), DIB_CANNOT_OPEN);
}

TEST_F(DibPictureTest, ColourTablesPalettesAndRowOffsets) {
  struct Case {
    const char* name;
    int kind, width, height, colours, tableOffset, bitsOffset;
  };
  // Offsets by hand: 14 bytes of file header, then the header (12 or 40),
  // then entries of 3 (OS/2) or 4 bytes.
  const Case cases[] = {
      {"pil24.bmp", DIB_HEADER_WINDOWS, 7, 5, 0, 54, 54},
      {"os2_24bit.bmp", DIB_HEADER_OS2, 6, 3, 0, 26, 26},
      {"win8_16colours.bmp", DIB_HEADER_WINDOWS, 5, 4, 16, 54, 54 + 16 * 4},
      {"os2_4bit.bmp", DIB_HEADER_OS2, 5, 4, 16, 26, 26 + 16 * 3},
  };
  for (const Case& c : cases) {
    CDibPicture picture;
    ASSERT_EQ(picture.Load(Path(c.name).c_str()), DIB_LOADED) << c.name;
    EXPECT_EQ(picture.GetHeaderKind(), c.kind) << c.name;
    EXPECT_EQ(picture.GetWidth(), c.width) << c.name;
    EXPECT_EQ(picture.GetHeight(), c.height) << c.name;
    EXPECT_EQ(picture.GetColorCount(), c.colours) << c.name;
    EXPECT_EQ(picture.GetColorTableOffset(), c.tableOffset) << c.name;
    EXPECT_EQ(picture.GetBitsOffset(), c.bitsOffset) << c.name;
    EXPECT_EQ(picture.GetPalette() != nullptr, c.colours > 0) << c.name;
    if (c.colours > 0) {
      // Entry 1 of the palette: the fixture's colour 1 (37, 111, 242).
      PALETTEENTRY e{};
      ASSERT_EQ(GetPaletteEntries(picture.GetPalette(), 1, 1, &e), 1u) << c.name;
      EXPECT_EQ(e.peRed, 37);
      EXPECT_EQ(e.peGreen, 111);
      EXPECT_EQ(e.peBlue, 242);
    }
  }
}

TEST_F(DibPictureTest, DrawnPixelsMatchPilAtOwnSizeAndOneLarger) {
  for (const char* name : {"win8_16colours.bmp", "os2_4bit.bmp", "os2_24bit.bmp", "pil24.bmp"}) {
    CDibPicture picture;
    ASSERT_EQ(picture.Load(Path(name).c_str()), DIB_LOADED) << name;
    const Pixels& own = decoded_[name];
    const Pixels& larger = decoded_[std::string(name) + "+1"];
    ASSERT_FALSE(own.empty()) << name;
    const int w = static_cast<int>(own[0].size());
    const int h = static_cast<int>(own.size());
    int lines = 0;
    EXPECT_EQ(Drawn(picture, w, h, &lines), own) << name;
    EXPECT_EQ(lines, h) << name;
    EXPECT_EQ(Drawn(picture, w + 1, h + 1, &lines), larger) << name;
    EXPECT_EQ(lines, h) << name;
  }
}

TEST_F(DibPictureTest, CopiesShareOneBlockUntilTheLastIsReleased) {
  CDibPicture first;
  ASSERT_EQ(first.Load(Path("win8_16colours.bmp").c_str()), DIB_LOADED);
  // A second load leaves the picture as it is.
  EXPECT_EQ(first.Load(Path("pil24.bmp").c_str()), DIB_ALREADY_LOADED);
  EXPECT_EQ(first.GetWidth(), 5);
  first.Release();
  ASSERT_EQ(first.Load(Path("win8_16colours.bmp").c_str()), DIB_LOADED);
  CDibPicture second;
  second = first;
  CDibPicture& alias = second;
  second = alias;  // itself: nothing happens
  EXPECT_EQ(first.GetShareCount(), 2);
  EXPECT_NE(second.GetPalette(), first.GetPalette());  // each copy owns its palette
  first.Release();
  EXPECT_EQ(first.GetStatus(), DIB_EMPTY);
  EXPECT_EQ(second.GetShareCount(), 1);
  int lines = 0;
  EXPECT_EQ(Drawn(second, 5, 4, &lines), decoded_["win8_16colours.bmp"]);
  second.Release();
  EXPECT_EQ(second.GetShareCount(), 0);
  EXPECT_EQ(second.GetWidth(), 0);
}

}  // namespace dib_picture_test
}  // namespace
