// Enhanced and Windows metafiles: fixtures packed by metafile_fixtures.py
// from the published layouts, and small records built here field by field.
// Played pictures are checked at pixels worked out from the records and,
// shape by shape, against libemf2svg's and libwmf's pictures of the same
// files rendered by rsvg-convert (metafile_check.py). Broken bytes are
// refused or passed over, never read past.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace metafile_test {

std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// A w x h screen-compatible bitmap in a memory DC, filled white.
struct Canvas {
  HDC screen, dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// Enhanced-metafile bytes built record by record; the header gives a frame
// of w x h pixels on a reference device of 1000 x 1000 pixels, 254 x 254 mm.
struct EmfBuilder {
  std::vector<BYTE> body;
  int w, h;
  EmfBuilder(int width, int height) : w(width), h(height) {}
  static void Put(std::vector<BYTE>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  EmfBuilder& Rec(std::uint32_t type, std::initializer_list<std::int64_t> fields) {
    Put(body, type);
    Put(body, static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (std::int64_t f : fields) Put(body, static_cast<std::uint32_t>(f));
    return *this;
  }
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> eof;
    Put(eof, 14), Put(eof, 20), Put(eof, 0), Put(eof, 0), Put(eof, 20);
    std::vector<BYTE> out;
    const std::uint32_t total = 88 + static_cast<std::uint32_t>(body.size() + eof.size());
    for (std::uint32_t v : {1u, 88u, 0u, 0u, static_cast<std::uint32_t>(w - 1), static_cast<std::uint32_t>(h - 1), 0u,
                            0u, static_cast<std::uint32_t>(w * 254 / 10), static_cast<std::uint32_t>(h * 254 / 10),
                            ENHMETA_SIGNATURE, 0x10000u, total, 0u, 16u, 0u, 0u, 0u, 1000u, 1000u, 254u, 254u})
      Put(out, v);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), eof.begin(), eof.end());
    return out;
  }
};

constexpr std::int64_t kNullPen = 0x80000008;
constexpr std::int64_t kRed = 0x0000FF, kBlue = 0xFF0000;

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture(
                  {"/usr/bin/python3", std::string(KSTV_GDI_TEST_DIR) + "/metafile_fixtures.py", dir_.host("")}, &out,
                  true),
              0)
        << out;
  }
  HENHMETAFILE Load(const char* name, const METAFILEPICT* pict = nullptr) {
    std::vector<BYTE> bytes = ReadAll(dir_.host(name));
    const bool wmf = std::strstr(name, ".wmf") != nullptr;
    if (!wmf) return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    // A placeable header (22 bytes) comes off first.
    const bool placeable = bytes.size() > 22 && bytes[0] == 0xD7 && bytes[1] == 0xCD;
    const std::size_t skip = placeable ? 22 : 0;
    return SetWinMetaFileBits(static_cast<UINT>(bytes.size() - skip), bytes.data() + skip, nullptr, pict);
  }
  kstv::testing::TestDir dir_;
};

TEST_F(MetafileTest, HeaderPaletteCopyAndDelete) {
  HENHMETAFILE emf = Load("shapes.emf");
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(GetObjectType(emf), OBJ_ENHMETAFILE);
  EXPECT_EQ(GetEnhMetaFileHeader(emf, 0, nullptr), sizeof(ENHMETAHEADER));
  ENHMETAHEADER h{};
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  // As packed: 200 x 100 pixels at 25.4 hundredths of a millimetre each.
  EXPECT_EQ(h.iType, 1u);
  EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(h.rclFrame.right, 5079);
  EXPECT_EQ(h.rclFrame.bottom, 2539);
  EXPECT_EQ(h.szlDevice.cx, 1000);
  EXPECT_EQ(h.szlMillimeters.cy, 254);
  EXPECT_EQ(h.nBytes, ReadAll(dir_.host("shapes.emf")).size());
  EXPECT_EQ(h.szlMicrometers.cx, 0) << "past a short header record the fields read as 0";
  EXPECT_EQ(GetEnhMetaFilePaletteEntries(emf, 0, nullptr), 0u);

  HENHMETAFILE withPalette = Load("palette.emf");
  ASSERT_NE(withPalette, nullptr);
  ASSERT_EQ(GetEnhMetaFilePaletteEntries(withPalette, 0, nullptr), 2u);
  PALETTEENTRY entries[3] = {};
  EXPECT_EQ(GetEnhMetaFilePaletteEntries(withPalette, 3, entries), 2u);
  EXPECT_EQ(entries[0].peRed, 10);
  EXPECT_EQ(entries[1].peBlue, 50);
  EXPECT_EQ(GetEnhMetaFilePaletteEntries(withPalette, 1, entries), 1u);

  // Copies in memory and to a file hold the same bytes.
  HENHMETAFILE copy = CopyEnhMetaFile(emf, nullptr);
  ASSERT_NE(copy, nullptr);
  const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  std::vector<BYTE> a(size), b(size);
  GetEnhMetaFileBits(emf, size, a.data());
  EXPECT_EQ(GetEnhMetaFileBits(copy, size, b.data()), size);
  EXPECT_EQ(a, b);
  HENHMETAFILE onDisk = CopyEnhMetaFile(emf, dir_.host("copy.emf").c_str());
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(ReadAll(dir_.host("copy.emf")), a);

  for (HENHMETAFILE m : {emf, withPalette, copy, onDisk}) EXPECT_TRUE(DeleteEnhMetaFile(m));
  // Stale handles are refused.
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
  EXPECT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), 0u);
  EXPECT_EQ(GetEnhMetaFilePaletteEntries(emf, 0, nullptr), GDI_ERROR);
  Canvas canvas(8, 8);
  const RECT r{0, 0, 8, 8};
  EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, emf, &r));
}

TEST_F(MetafileTest, BrokenBytesAreRefused) {
  const std::vector<BYTE> good = ReadAll(dir_.host("shapes.emf"));
  // Every cut short of the whole file loses the end record.
  for (std::size_t n = 0; n < good.size(); ++n) {
    HENHMETAFILE m = SetEnhMetaFileBits(static_cast<UINT>(n), good.data());
    EXPECT_EQ(m, nullptr) << "cut at " << n;
    if (m) DeleteEnhMetaFile(m);
  }
  auto patched = [&](std::size_t at, std::uint32_t v) {
    std::vector<BYTE> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
    return b;
  };
  const struct {
    std::size_t at;
    std::uint32_t value;
    const char* what;
  } cases[] = {
      {4, 0xFFFFFFF0u, "header size past the data"}, {4, 84, "header shorter than its fixed part"},
      {40, 0, "no signature"},                       {48, 0x7FFFFFFF, "byte count past the data"},
      {92, 0, "record size 0"},                      {92, 6, "record size not a multiple of 4"},
      {92, 0x10000, "record past the end"},          {0, 2, "not a header record"},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> b = patched(c.at, c.value);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data()), nullptr) << c.what;
  }

  const std::vector<BYTE> wmf = ReadAll(dir_.host("plain.wmf"));
  ASSERT_NE(SetWinMetaFileBits(static_cast<UINT>(wmf.size()), wmf.data(), nullptr, nullptr), nullptr);
  for (std::size_t n = 0; n < 18; ++n)
    EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(n), wmf.data(), nullptr, nullptr), nullptr) << "cut at " << n;
  std::vector<BYTE> longer = wmf;
  longer[6] = static_cast<BYTE>(longer[6] + 1);  // one word more than there is
  EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(longer.size()), longer.data(), nullptr, nullptr), nullptr);
  std::vector<BYTE> header = wmf;
  header[2] = 8;  // a header of 8 words
  EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(header.size()), header.data(), nullptr, nullptr), nullptr);
  std::vector<BYTE> record = wmf;
  record[18] = 0xFF;  // the first record claims far more words than the file
  record[19] = 0xFF;
  EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(record.size()), record.data(), nullptr, nullptr), nullptr);
  EXPECT_EQ(SetEnhMetaFileBits(0, nullptr), nullptr);
}

// The fixture's shapes at the pixels its records put them: rectangle
// (10,10)-(90,60), ellipse (110,10)-(190,90) and the triangle (20,70),
// (80,70), (50,95), each times scale.
void ExpectShapes(const Canvas& c, double scale, const char* what) {
  auto at = [&](double x, double y) { return c.At(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
  EXPECT_EQ(at(11, 11), RGB(255, 0, 0)) << what;
  EXPECT_EQ(at(88, 58), RGB(255, 0, 0)) << what;
  EXPECT_EQ(at(8, 8), RGB(255, 255, 255)) << what;
  EXPECT_EQ(at(92, 62), RGB(255, 255, 255)) << what;
  EXPECT_EQ(at(150, 50), RGB(0, 0, 255)) << what;
  EXPECT_EQ(at(150, 12), RGB(0, 0, 255)) << what;
  EXPECT_EQ(at(112, 12), RGB(255, 255, 255)) << what << ": outside the ellipse's curve";
  EXPECT_EQ(at(50, 80), RGB(0, 255, 0)) << what;
  EXPECT_EQ(at(25, 90), RGB(255, 255, 255)) << what << ": beside the triangle";
}

TEST_F(MetafileTest, PlayedShapesMatchRecordsAndIndependentRenderers) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("emf2svg-conv").empty(), "emf2svg");
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("wmf2svg").empty(), "libwmf-bin");
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("rsvg-convert").empty(), "librsvg2-bin");
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  // The placeable picture's 400 x 200 pixels as hundredths of a millimetre
  // of the screen (1920 pixels on 508 mm, 1080 on 286 mm).
  const METAFILEPICT pict{MM_ANISOTROPIC, 400 * 50800 / 1920, 200 * 28600 / 1080, nullptr};
  const struct {
    const char* name;
    int w, h;
    double scale;  // fixture units to pixels
    const METAFILEPICT* pict;
  } cases[] = {
      {"shapes.emf", 200, 100, 1, nullptr},
      {"shapes.emf", 400, 200, 2, nullptr},  // stretched to twice its frame
      {"mapped.emf", 200, 100, 1, nullptr},
      {"placeable.wmf", 400, 200, 2, &pict},
      {"plain.wmf", 400, 200, 2, nullptr},  // the frame is the window it sets
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.name) + " at " + std::to_string(c.w);
    HENHMETAFILE emf = Load(c.name, c.pict);
    ASSERT_NE(emf, nullptr) << what;
    Canvas canvas(c.w, c.h);
    const RECT r{0, 0, c.w, c.h};
    EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, emf, &r)) << what;
    // The wmf fixtures draw in a 400 x 200 window with the shapes at twice
    // the enhanced fixtures' coordinates, the ellipse higher: (220,20)-(380,180).
    if (std::strstr(c.name, ".emf")) ExpectShapes(canvas, c.scale, what.c_str());
    else {
      EXPECT_EQ(canvas.At(22, 22), RGB(255, 0, 0)) << what;
      EXPECT_EQ(canvas.At(177, 117), RGB(255, 0, 0)) << what;
      EXPECT_EQ(canvas.At(300, 100), RGB(0, 0, 255)) << what;
      EXPECT_EQ(canvas.At(100, 170), RGB(0, 255, 0)) << "the freed slot's new brush: " << what;
      EXPECT_EQ(canvas.At(190, 100), RGB(255, 255, 0)) << "the ground: " << what;
    }
    const std::string png = dir_.host((std::string(c.name) + std::to_string(c.w) + ".png").c_str());
    ASSERT_TRUE(SaveDcPng(canvas.dc, png.c_str()));
    if (c.scale == 1 || std::strstr(c.name, ".wmf")) {
      std::string out;
      EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", std::string(KSTV_GDI_TEST_DIR) + "/metafile_check.py",
                                           dir_.host(c.name), png, dir_.host("")},
                                          &out, true),
                0)
          << what << "\n"
          << out;
    }
    DeleteEnhMetaFile(emf);
  }
}

TEST_F(MetafileTest, StateClipPathsAndBadRecords) {
  Canvas canvas(100, 100);
  // The DC's own state: a mapping, a pen, a brush; all as before afterwards.
  SetMapMode(canvas.dc, MM_ANISOTROPIC);
  SetWindowExtEx(canvas.dc, 50, 50, nullptr);
  SetViewportExtEx(canvas.dc, 100, 100, nullptr);
  HBRUSH mine = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(canvas.dc, mine);
  EmfBuilder b(100, 100);
  b.Rec(37, {kNullPen})
      .Rec(39, {1, 0, kRed, 0})
      .Rec(37, {1})
      .Rec(33, {})                       // SAVEDC
      .Rec(30, {0, 0, 50, 100})          // INTERSECTCLIPRECT: the left half
      .Rec(43, {0, 0, 100, 20})          // a bar cut at x = 50
      .Rec(34, {-1})                     // RESTOREDC: no clip
      .Rec(43, {0, 30, 100, 40})         // a whole bar
      .Rec(39, {2, 0, kBlue, 0})
      .Rec(37, {2})
      .Rec(59, {})                       // BEGINPATH
      .Rec(27, {10, 60})                 // MOVETO
      .Rec(54, {90, 60})                 // LINETO
      .Rec(54, {90, 90})
      .Rec(54, {10, 90})
      .Rec(61, {})                       // CLOSEFIGURE
      .Rec(60, {})                       // ENDPATH
      .Rec(62, {0, 0, 0, 0})             // FILLPATH
      .Rec(4, {0, 0, 0, 0, 1000000, 1})  // POLYLINE naming far more points than it has
      .Rec(9999, {1, 2, 3})              // unknown: passed over
      .Rec(37, {500});                   // an object index past the table
  const std::vector<BYTE> bytes = b.Bytes();
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(emf, nullptr);
  const RECT r{0, 0, 50, 50};  // logical: the whole 100 x 100 canvas
  EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, emf, &r)) << "the broken records are reported";
  EXPECT_EQ(GetMapMode(canvas.dc), MM_ANISOTROPIC);
  SIZE ext{};
  GetWindowExtEx(canvas.dc, &ext);
  EXPECT_EQ(ext.cx, 50);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), mine);
  RECT box{};
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 50) << "no clip left behind (the whole area, logical)";
  SetMapMode(canvas.dc, MM_TEXT);
  EXPECT_EQ(canvas.At(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(70, 10), RGB(255, 255, 255)) << "clipped";
  EXPECT_EQ(canvas.At(70, 35), RGB(255, 0, 0)) << "the clip went with RESTOREDC";
  EXPECT_EQ(canvas.At(50, 75), RGB(0, 0, 255)) << "the path's square";
  EXPECT_EQ(canvas.At(5, 75), RGB(255, 255, 255));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(mine);
  DeleteEnhMetaFile(emf);
}

TEST_F(MetafileTest, EveryRecordKindPlays) {
  // records.emf: a record of each kind the player draws, all well formed.
  HENHMETAFILE emf = Load("records.emf");
  ASSERT_NE(emf, nullptr);
  Canvas canvas(100, 100);
  const RECT r{0, 0, 100, 100};
  EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, emf, &r));
  int painted = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) painted += canvas.At(x, y) != RGB(255, 255, 255);
  EXPECT_GT(painted, 1000);
  RECT box{};
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION) << "the metafile's clipping went with it";
  EXPECT_EQ(box.right, 100);
  DeleteEnhMetaFile(emf);
}

}  // namespace metafile_test
}  // namespace
