// Metafile pictures: the drawing layer's fixtures (metafile_fixtures.py,
// packed from the published EMF and WMF layouts) loaded in each of their
// three forms, their sizes and palettes, copies, the state of a second
// load, files whose headers claim more than they hold or are no headers,
// and drawing clipped to the rectangle with the DC's clip given back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "schematic/render/picture_drawing.h"
#include "schematic/sheets/metafile_picture.h"

namespace {
namespace metafile_picture_test {

using render::CMetafilePicture;

class MetafilePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                         std::string(KSTV_SCH_TEST_DIR) +
                                             "/../platform/gdi/tests/metafile_fixtures.py",
                                         dir_.host("")},
                                        &out, true),
              0)
        << out;
  }
  std::string Path(const std::string& name) const { return dir_.host(name.c_str()); }
  std::vector<unsigned char> Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  // Writes bytes as a file of the test folder; its path.
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  kstv::testing::TestDir dir_;
};

void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST_F(MetafilePictureTest, FormsSizesPalettesAndSecondLoad) {
  const struct {
    const char* name;
    int form, width, height;
    bool palette;
  } cases[] = {
      // The placeable box is 400 x 200 screen pixels: wider than high.
      {"placeable.wmf", render::METAFILE_FORM_PLACEABLE, 400, 200, false},
      // Without a reference device the frame is the window the file sets.
      {"plain.wmf", render::METAFILE_FORM_WINDOWS, 400, 200, false},
      // Frames of 5079 x 2539 hundredths on 1000 pixels per 254 mm.
      {"shapes.emf", render::METAFILE_FORM_ENHANCED, 200, 100, false},
      {"palette.emf", render::METAFILE_FORM_ENHANCED, 200, 100, true},
  };
  for (const auto& c : cases) {
    CMetafilePicture picture;
    EXPECT_EQ(picture.GetState(), render::METAFILE_EMPTY);
    EXPECT_EQ(picture.GetForm(), render::METAFILE_FORM_NONE);
    EXPECT_EQ(picture.Load(Path(c.name).c_str()), render::METAFILE_LOADED) << c.name;
    EXPECT_EQ(picture.GetForm(), c.form) << c.name;
    EXPECT_EQ(picture.GetWidth(), c.width) << c.name;
    EXPECT_EQ(picture.GetHeight(), c.height) << c.name;
    EXPECT_EQ(picture.GetSize(), static_cast<std::int32_t>(Bytes(c.name).size())) << c.name;
    EXPECT_EQ(picture.GetPalette() != nullptr, c.palette) << c.name;
    if (c.palette) {
      EXPECT_EQ(GetPaletteEntries(picture.GetPalette(), 0, 0, nullptr), 2u);
    }

    // A second file: state 2, the first picture stays.
    HENHMETAFILE first = picture.GetMetafile();
    EXPECT_EQ(picture.Load(Path("shapes.emf").c_str()), render::METAFILE_ALREADY_LOADED);
    EXPECT_EQ(picture.GetMetafile(), first);
    EXPECT_EQ(picture.GetWidth(), c.width);
    EXPECT_EQ(picture.GetFileName(), Path(c.name));

    // A copy has a metafile and palette of its own.
    CMetafilePicture copy;
    copy = picture;
    EXPECT_NE(copy.GetMetafile(), nullptr);
    EXPECT_NE(copy.GetMetafile(), picture.GetMetafile());
    EXPECT_EQ(copy.GetState(), render::METAFILE_ALREADY_LOADED);
    EXPECT_EQ(copy.GetForm(), c.form);
    EXPECT_EQ(copy.GetWidth(), c.width);
    EXPECT_EQ(copy.GetPalette() != nullptr, c.palette);
    if (c.palette) {
      EXPECT_NE(copy.GetPalette(), picture.GetPalette());
    }

    picture.Clear();
    EXPECT_EQ(picture.GetState(), render::METAFILE_EMPTY);
    EXPECT_EQ(picture.GetForm(), render::METAFILE_FORM_NONE);
    EXPECT_EQ(picture.GetSize(), 0);
    EXPECT_EQ(picture.GetWidth(), 0);
    EXPECT_EQ(copy.GetWidth(), c.width) << "the copy outlives the original's metafile";
  }
}

TEST_F(MetafilePictureTest, HeadersAreCheckedAgainstTheFileLength) {
  const std::vector<unsigned char> emf = Bytes("shapes.emf");
  const std::vector<unsigned char> placeable = Bytes("placeable.wmf");
  const std::vector<unsigned char> wmf = Bytes("plain.wmf");
  auto patched = [](std::vector<unsigned char> b, std::size_t at, std::uint32_t v) {
    Put32(b, at, v);
    return b;
  };
  auto cut = [](std::vector<unsigned char> b, std::size_t n) {
    b.resize(n);
    return b;
  };
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    int state;
  } cases[] = {
      {"enhanced: byte count past the file", patched(emf, 48, static_cast<std::uint32_t>(emf.size() + 4)), 6},
      {"enhanced: header record past the file", patched(emf, 4, 0x7FFFFFF0), 6},
      {"enhanced: header record too short", patched(emf, 4, 40), 4},
      {"enhanced: cut before its end record", patched(cut(emf, emf.size() - 20), 48, emf.size() - 20), 4},
      {"placeable: the metafile inside claims more", cut(placeable, placeable.size() - 2), 6},
      {"placeable: only the key", cut(placeable, 10), 6},
      {"placeable: no Windows header inside", patched(placeable, 22, 0x00050003), 4},
      {"placeable: an empty box", patched(placeable, 10, 0), 4},
      {"plain: cut short", cut(wmf, wmf.size() - 6), 6},
      {"plain: shorter than its header", cut(wmf, 10), 4},
      {"not a metafile", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', '\n'}, 4},
      {"an empty file", std::vector<unsigned char>{}, 4},
  };
  for (const auto& c : cases) {
    CMetafilePicture picture;
    EXPECT_EQ(picture.Load(Write("broken.bin", c.bytes).c_str()), c.state) << c.what;
    EXPECT_EQ(picture.GetMetafile(), nullptr) << c.what;
    EXPECT_EQ(picture.GetWidth(), 0) << c.what;
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(DrawMetafilePicture(nullptr, picture, r)) << c.what;
  }
  CMetafilePicture picture;
  EXPECT_EQ(picture.Load(Path("missing.emf").c_str()), render::METAFILE_CANNOT_OPEN);
  // A folder is no file to read: the kernel's streams refuse to open it.
  EXPECT_EQ(picture.Load(Path("").c_str()), render::METAFILE_CANNOT_OPEN);
  EXPECT_EQ(picture.Load(""), render::METAFILE_BAD_METAFILE);
  EXPECT_EQ(picture.Load(nullptr), render::METAFILE_BAD_METAFILE);
}

TEST_F(MetafilePictureTest, DrawsInsideTheDcClipAndGivesItBack) {
  CMetafilePicture picture;
  ASSERT_EQ(picture.Load(Path("palette.emf").c_str()), render::METAFILE_LOADED);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 500, 250);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 500, 250, WHITENESS);
  const HGDIOBJ paletteBefore = GetCurrentObject(dc, OBJ_PAL);
  // A clip region of the DC's own, which the picture keeps to and leaves.
  HRGN clip = CreateRectRgn(0, 0, 250, 250);
  SelectClipRgn(dc, clip);
  // At twice its frame from (50, 20): the rectangle at x 70 .. 230, the
  // ellipse at x 270 .. 430, past the DC's clip.
  EXPECT_TRUE(DrawMetafilePicture(dc, picture, RECT{450, 220, 50, 20}));  // normalised first
  EXPECT_EQ(GetPixel(dc, 72, 42), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 226, 136), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 150, 180), RGB(0, 255, 0));
  HRGN after = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, after), 1);
  EXPECT_TRUE(EqualRgn(after, clip));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), paletteBefore);
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 350, 120), RGB(255, 255, 255)) << "the ellipse lies outside the DC's clip";
  // Without a clip region of its own the DC has none afterwards either.
  EXPECT_TRUE(DrawMetafilePicture(dc, picture, RECT{50, 20, 450, 220}));
  EXPECT_EQ(GetClipRgn(dc, after), 0);
  EXPECT_EQ(GetPixel(dc, 350, 120), RGB(0, 0, 255));
  DeleteObject(after);
  DeleteObject(clip);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteDC(screen);
}

TEST_F(MetafilePictureTest, PlainMetafileWithRegionsPatternsAndBitmapsDraws) {
  // regions.wmf: a 400 x 200 window on a yellow ground, a red region of
  // three bands, a region painted with a blue pattern brush and a green
  // block set from a device-independent bitmap (metafile_fixtures.py).
  CMetafilePicture picture;
  ASSERT_EQ(picture.Load(Path("regions.wmf").c_str()), render::METAFILE_LOADED);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 200);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 400, 200, WHITENESS);
  EXPECT_TRUE(DrawMetafilePicture(dc, picture, RECT{0, 0, 400, 200}));
  const struct {
    int x, y;
    COLORREF color;
  } expected[] = {{30, 30, RGB(255, 0, 0)},   {170, 30, RGB(255, 0, 0)}, {130, 30, RGB(255, 255, 0)},
                  {30, 80, RGB(255, 0, 0)},   {50, 150, RGB(0, 0, 255)}, {90, 150, RGB(255, 255, 0)},
                  {110, 160, RGB(0, 255, 0)}, {150, 160, RGB(255, 255, 0)}};
  for (const auto& p : expected) EXPECT_EQ(GetPixel(dc, p.x, p.y), p.color) << p.x << "," << p.y;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteDC(screen);
}

}  // namespace metafile_picture_test
}  // namespace
