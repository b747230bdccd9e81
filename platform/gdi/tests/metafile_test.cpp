// Enhanced and Windows metafiles: fixtures packed by metafile_fixtures.py
// from the published layouts, and small records built here field by field.
// Played pictures are checked at pixels worked out from the records and,
// shape by shape, against libemf2svg's and libwmf's pictures of the same
// files rendered by rsvg-convert, or libwmf's own raster picture for the
// region fills, pattern brushes and device bitmaps its SVG leaves out
// (metafile_check.py). libemf2svg draws none of the enhanced records of
// regions, point-type lists, device bitmaps set by scan line, masks or
// parallelograms, so those are checked at worked-out pixels only. Broken
// bytes are refused or passed over, never read past.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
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
  // A record of raw payload bytes (padded to a multiple of 4).
  EmfBuilder& Raw(std::uint32_t type, std::vector<BYTE> payload) {
    while (payload.size() % 4) payload.push_back(0);
    Put(body, type);
    Put(body, static_cast<std::uint32_t>(8 + payload.size()));
    body.insert(body.end(), payload.begin(), payload.end());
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
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("wmf2gd").empty(), "libwmf-bin");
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
      {"regions.wmf", 400, 200, 1, nullptr},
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
    const bool regions = std::strcmp(c.name, "regions.wmf") == 0;
    if (std::strstr(c.name, ".emf")) ExpectShapes(canvas, c.scale, what.c_str());
    else if (regions) {
      // The red region's bands (20,20)-(120,60), (160,20)-(180,60) and
      // (20,60)-(60,100); the blue one (20,120)-(80,180); the green block
      // (100,150)-(140,170).
      const struct {
        int x, y;
        COLORREF color;
      } expected[] = {{20, 20, RGB(255, 0, 0)},       {119, 59, RGB(255, 0, 0)},      {130, 30, RGB(255, 255, 0)},
                                {170, 30, RGB(255, 0, 0)},      {180, 30, RGB(255, 255, 0)}, {30, 80, RGB(255, 0, 0)},
                                {70, 80, RGB(255, 255, 0)}, {20, 120, RGB(0, 0, 255)},  {79, 179, RGB(0, 0, 255)},
                                {80, 150, RGB(255, 255, 0)}, {100, 150, RGB(0, 255, 0)}, {139, 169, RGB(0, 255, 0)},
                                {140, 160, RGB(255, 255, 0)}};
      for (const auto& p : expected) EXPECT_EQ(canvas.At(p.x, p.y), p.color) << what << " at " << p.x << "," << p.y;
    } else {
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
      // libwmf's SVG output leaves out region fills, pattern brushes and
      // device bitmaps; its raster picture has them.
      std::vector<std::string> command = {"/usr/bin/python3", std::string(KSTV_GDI_TEST_DIR) + "/metafile_check.py",
                                          dir_.host(c.name), png, dir_.host("")};
      if (regions) command.push_back("RASTER");

      EXPECT_EQ(kstv::testing::RunCapture(command, &out, true),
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

// Little-endian payloads of records that carry bitmaps, regions and
// point-type lists, field by field.
struct Payload {
  std::vector<BYTE> b;
  Payload& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
    return *this;
  }
  Payload& U16(std::uint32_t v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
    return *this;
  }
  Payload& F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  Payload& Bytes(const std::vector<BYTE>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  std::size_t Size() const { return b.size(); }
};

// A device-independent bitmap's header (40 bytes) and colour table; the
// rows follow separately. Colours are 0x00RRGGBB, written blue, green, red, 0.
std::vector<BYTE> DibHeader(int w, int h, int bpp, const std::vector<std::uint32_t>& colors) {
  Payload p;
  p.U32(40).U32(static_cast<std::uint32_t>(w)).U32(static_cast<std::uint32_t>(h)).U16(1).U16(static_cast<std::uint32_t>(bpp));
  p.U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(colors.size())).U32(0);
  for (std::uint32_t c : colors) p.Bytes({static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
  return p.b;
}

// A region: the 32-byte header (size 32, type 1, count, bytes of rectangles,
// bounds), then the rectangles.
std::vector<BYTE> RegionData(const std::vector<RECT>& rects) {
  Payload p;
  p.U32(32).U32(1).U32(static_cast<std::uint32_t>(rects.size())).U32(static_cast<std::uint32_t>(16 * rects.size()));
  p.U32(0).U32(0).U32(0).U32(0);
  for (const RECT& r : rects)
    p.U32(static_cast<std::uint32_t>(r.left)).U32(static_cast<std::uint32_t>(r.top)).U32(static_cast<std::uint32_t>(r.right))
        .U32(static_cast<std::uint32_t>(r.bottom));
  return p.b;
}

// A record with a bitmap after `fixed` bytes of fields (type and size
// included): the fields name its header at `fixed` and its rows after it.
std::vector<BYTE> WithDib(Payload fields, std::size_t fixed, const std::vector<BYTE>& header, const std::vector<BYTE>& rows) {
  EXPECT_EQ(fields.Size() + 8, fixed);
  return fields.Bytes(header).Bytes(rows).b;
}

constexpr std::uint32_t kRedPx = 0xFF0000, kBluePx = 0x0000FF, kBlackPx = 0, kWhitePx = 0xFFFFFF;
constexpr std::int64_t kBlackBrush = 0x80000004, kNullBrush = 0x80000005;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRedC = RGB(255, 0, 0), kBlueC = RGB(0, 0, 255);

// A pattern brush record (monochrome or DIB) in slot `index`: a 2 x 1
// pattern of 1 bit per pixel, bits 0 1, colours black and white (mono) or
// red and blue.
std::vector<BYTE> PatternBrush(std::uint32_t index, bool mono) {
  const std::vector<BYTE> header = DibHeader(2, 1, 1, mono ? std::vector<std::uint32_t>{kBlackPx, kWhitePx}
                                                            : std::vector<std::uint32_t>{kRedPx, kBluePx});
  Payload f;
  f.U32(index).U32(0).U32(32).U32(static_cast<std::uint32_t>(header.size())).U32(32 + static_cast<std::uint32_t>(header.size())).U32(4);
  return WithDib(f, 32, header, {0x40, 0, 0, 0});
}

// FILLRGN / PAINTRGN / INVERTRGN / FRAMERGN payloads.
std::vector<BYTE> RegionRecordPayload(std::uint32_t type, const std::vector<RECT>& rects, std::uint32_t brush = 0,
                                      int frameW = 0, int frameH = 0) {
  const std::vector<BYTE> data = RegionData(rects);
  Payload p;
  p.U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(data.size()));
  if (type == 71 || type == 72) p.U32(brush);
  if (type == 72) p.U32(static_cast<std::uint32_t>(frameW)).U32(static_cast<std::uint32_t>(frameH));
  return p.Bytes(data).b;
}

// A 2 x 2 bottom-up 24-bit bitmap: bottom row red, green; top row blue,
// white (rows of 8 bytes, blue-green-red per pixel).
const std::vector<BYTE> kQuadRows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};

std::vector<BYTE> SetDibPayload(int x, int y, std::uint32_t startScan, std::uint32_t scans, bool truncated = false) {
  const std::vector<BYTE> header = DibHeader(2, 2, 24, {});
  std::vector<BYTE> rows(kQuadRows.begin() + 8 * startScan, kQuadRows.begin() + 8 * (startScan + scans));
  if (truncated) rows.resize(4);  // the record holds half a scan line
  Payload f;
  f.U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(x)).U32(static_cast<std::uint32_t>(y)).U32(0).U32(0).U32(2).U32(2);
  f.U32(76).U32(static_cast<std::uint32_t>(header.size())).U32(76 + static_cast<std::uint32_t>(header.size()))
      .U32(static_cast<std::uint32_t>(rows.size()));
  f.U32(0).U32(startScan).U32(scans);
  return WithDib(f, 76, header, rows);
}

// MASKBLT of a 4 x 1 red source through a 4 x 1 mask 1 0 1 0 at (x, y);
// the background operation takes the brush.
std::vector<BYTE> MaskBltPayload(int x, int y, bool truncated = false) {
  const std::vector<BYTE> src = DibHeader(4, 1, 32, {});
  const std::vector<BYTE> srcRows = {0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0};
  const std::vector<BYTE> mask = DibHeader(4, 1, 1, {kBlackPx, kWhitePx});
  const std::vector<BYTE> maskRows = {0xA0, 0, 0, 0};
  const std::uint32_t offSrc = 128, offSrcBits = offSrc + static_cast<std::uint32_t>(src.size());
  const std::uint32_t offMask = offSrcBits + 16, offMaskBits = offMask + static_cast<std::uint32_t>(mask.size());
  Payload f;
  f.U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(x)).U32(static_cast<std::uint32_t>(y)).U32(4).U32(1);
  f.U32(MAKEROP4(SRCCOPY, PATCOPY)).U32(0).U32(0);
  f.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0);  // the source's transform
  f.U32(0x00FFFFFF).U32(0).U32(offSrc).U32(static_cast<std::uint32_t>(src.size())).U32(offSrcBits).U32(16);
  f.U32(0).U32(0).U32(0).U32(offMask).U32(static_cast<std::uint32_t>(mask.size())).U32(offMaskBits)
      .U32(truncated ? 400 : 4);  // a truncated one claims mask rows past the record
  EXPECT_EQ(f.Size() + 8, 128u);
  return f.Bytes(src).Bytes(srcRows).Bytes(mask).Bytes(maskRows).b;
}

// POLYDRAW (32-bit points) or POLYDRAW16: bounds, count, points, types.
std::vector<BYTE> PolyDrawPayload(const std::vector<POINT>& pts, const std::vector<BYTE>& types, bool small,
                                  std::uint32_t claimed = 0) {
  Payload p;
  p.U32(0).U32(0).U32(0).U32(0).U32(claimed ? claimed : static_cast<std::uint32_t>(pts.size()));
  for (const POINT& q : pts) {
    if (small) p.U16(static_cast<std::uint32_t>(q.x)).U16(static_cast<std::uint32_t>(q.y));
    else p.U32(static_cast<std::uint32_t>(q.x)).U32(static_cast<std::uint32_t>(q.y));
  }
  return p.Bytes(types).b;
}

std::vector<BYTE> AngleArcPayload(int x, int y, std::uint32_t r, float start, float sweep) {
  Payload p;
  p.U32(static_cast<std::uint32_t>(x)).U32(static_cast<std::uint32_t>(y)).U32(r).F32(start).F32(sweep);
  return p.b;
}

// PLGBLT of the 2 x 2 bitmap onto the parallelogram with corners a, b, c
// (for its top-left, top-right and bottom-left), optionally through a
// mask of rows 1 0, 0 1.
std::vector<BYTE> PlgBltPayload(POINT a, POINT b, POINT c, bool withMask, bool truncated = false) {
  const std::vector<BYTE> src = DibHeader(2, 2, 24, {});
  const std::vector<BYTE> mask = DibHeader(2, 2, 1, {kBlackPx, kWhitePx});
  const std::vector<BYTE> maskRows = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // bottom-up: the bottom row first
  const std::uint32_t offSrc = 140, offSrcBits = offSrc + static_cast<std::uint32_t>(src.size());
  const std::uint32_t offMask = offSrcBits + 16, offMaskBits = offMask + static_cast<std::uint32_t>(mask.size());
  Payload f;
  f.U32(0).U32(0).U32(0).U32(0);
  for (const POINT& p : {a, b, c}) f.U32(static_cast<std::uint32_t>(p.x)).U32(static_cast<std::uint32_t>(p.y));
  f.U32(0).U32(0).U32(2).U32(2);
  f.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0);
  f.U32(0x00FFFFFF).U32(0).U32(offSrc).U32(static_cast<std::uint32_t>(src.size())).U32(offSrcBits)
      .U32(truncated ? 160 : 16);  // a truncated one claims rows past the record
  f.U32(0).U32(0).U32(0);
  if (withMask) f.U32(offMask).U32(static_cast<std::uint32_t>(mask.size())).U32(offMaskBits).U32(8);
  else f.U32(0).U32(0).U32(0).U32(0);
  EXPECT_EQ(f.Size() + 8, 140u);
  f.Bytes(src).Bytes(kQuadRows);
  if (withMask) f.Bytes(mask).Bytes(maskRows);
  return f.b;
}

struct Pixel {
  int x, y;
  COLORREF color;
};

// One case of the record table: the records (built on a picture of 20 x 20
// pixels, played at `scale` times that), the pixels they set and the
// boxes where they leave ink or none.
struct RecordCase {
  const char* what;
  std::function<void(EmfBuilder&)> records;
  std::vector<Pixel> pixels;
  std::vector<RECT> inked = {};
  std::vector<RECT> clean = {};
  int scale = 1;
};

void PlayCase(const RecordCase& c, bool expectPlayed) {
  EmfBuilder b(20, 20);
  c.records(b);
  const std::vector<BYTE> bytes = b.Bytes();
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(emf, nullptr) << c.what;
  Canvas canvas(20 * c.scale, 20 * c.scale);
  const RECT r{0, 0, 20 * c.scale, 20 * c.scale};
  EXPECT_EQ(PlayEnhMetaFile(canvas.dc, emf, &r) != FALSE, expectPlayed) << c.what;
  for (const Pixel& p : c.pixels)
    EXPECT_EQ(canvas.At(p.x, p.y), p.color) << c.what << " at " << p.x << "," << p.y;
  auto inked = [&](const RECT& box) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += canvas.At(x, y) != kWhite;
    return n;
  };
  for (const RECT& box : c.inked)
    EXPECT_GT(inked(box), 0) << c.what << ": no ink in " << box.left << "," << box.top << "-" << box.right << "," << box.bottom;
  for (const RECT& box : c.clean)
    EXPECT_EQ(inked(box), 0) << c.what << ": ink in " << box.left << "," << box.top << "-" << box.right << "," << box.bottom;
  DeleteEnhMetaFile(emf);
}

// Each record kind played onto a bitmap; expected pixels worked out from
// the records by the pixel rules (fills leave out their right and bottom
// edges, lines their last pixel).
TEST_F(MetafileTest, PatternRegionBitmapArcPolyDrawFloodMaskAndPlgRecordsDraw) {
  const RecordCase cases[] = {
      {"DIB pattern brush: its table's colours, bits 0 1 = red blue",
       [](EmfBuilder& b) {
         b.Raw(94, PatternBrush(1, false)).Raw(71, RegionRecordPayload(71, {{0, 0, 4, 2}}, 1));
       },
       {{0, 0, kRedC}, {1, 0, kBlueC}, {2, 0, kRedC}, {3, 1, kBlueC}, {4, 0, kWhite}, {0, 2, kWhite}}},
      {"monochrome pattern brush: 0 bits in the text colour, 1 bits in the background colour",
       [](EmfBuilder& b) {
         b.Rec(24, {kRed}).Rec(25, {kBlue}).Raw(93, PatternBrush(1, true)).Rec(37, {1});
         b.Raw(74, RegionRecordPayload(74, {{0, 0, 4, 1}}));  // PAINTRGN with the selected brush
       },
       {{0, 0, kRedC}, {1, 0, kBlueC}, {2, 0, kRedC}, {3, 0, kBlueC}, {4, 0, kWhite}}},
      {"FRAMERGN 2 wide and 1 high around (2,2)-(8,8)",
       [](EmfBuilder& b) { b.Raw(72, RegionRecordPayload(72, {{2, 2, 8, 8}}, kBlackBrush, 2, 1)); },
       {{2, 2, kBlack}, {3, 5, kBlack}, {4, 5, kWhite}, {7, 7, kBlack}, {6, 5, kBlack}, {5, 3, kWhite}, {5, 7, kBlack},
        {8, 8, kWhite}, {1, 1, kWhite}}},
      {"INVERTRGN turns white to black inside the region only",
       [](EmfBuilder& b) { b.Raw(73, RegionRecordPayload(73, {{0, 0, 3, 3}, {5, 0, 6, 1}})); },
       {{0, 0, kBlack}, {2, 2, kBlack}, {3, 3, kWhite}, {5, 0, kBlack}, {4, 0, kWhite}}},
      {"SETDIBITSTODEVICE, all scan lines, right side up",
       [](EmfBuilder& b) { b.Raw(80, SetDibPayload(5, 5, 0, 2)); },
       {{5, 5, kBlueC}, {6, 5, kWhite}, {5, 6, kRedC}, {6, 6, RGB(0, 255, 0)}, {7, 7, kWhite}, {4, 4, kWhite}}},
      {"SETDIBITSTODEVICE, scan line 1 only: the row below keeps what is there",
       [](EmfBuilder& b) { b.Raw(80, SetDibPayload(5, 5, 1, 1)); },
       {{5, 5, kBlueC}, {6, 5, kWhite}, {5, 6, kWhite}, {6, 6, kWhite}}},
      {"SETDIBITSTODEVICE in a picture drawn twice its size",
       [](EmfBuilder& b) { b.Raw(80, SetDibPayload(5, 5, 0, 2)); },
       {{10, 10, kBlueC}, {11, 11, kBlueC}, {12, 10, kWhite}, {10, 12, kRedC}, {13, 13, RGB(0, 255, 0)}, {14, 14, kWhite}},
       {},
       {},
       2},
      {"SETDIBITSTODEVICE under a mapping whose y axis points up: still right side up",
       [](EmfBuilder& b) {
         // Anisotropic: window (0,0) extent (20,-20) onto viewport (0,20) extent (20,20), so logical
         // (5, 15) is device (5, 5).
         b.Rec(17, {8}).Rec(9, {20, -20}).Rec(11, {20, 20}).Rec(12, {0, 20}).Raw(80, SetDibPayload(5, 15, 0, 2));
       },
       {{5, 5, kBlueC}, {6, 5, kWhite}, {5, 6, kRedC}, {6, 6, RGB(0, 255, 0)}, {5, 4, kWhite}, {5, 7, kWhite}}},
      {"ANGLEARC: the line to its start, a quarter circle, the current position at its end",
       [](EmfBuilder& b) {
         b.Rec(27, {18, 10}).Raw(41, AngleArcPayload(10, 10, 8, 0, 90)).Rec(54, {2, 2});  // LINETO from the end
       },
       {{5, 2, kBlack}, {2, 3, kWhite}},
       {{11, 1, 19, 10}},
       {{0, 3, 10, 20}, {0, 11, 20, 20}}},
      {"ANGLEARC under a mapping whose y axis points up: the arc, its end and the line from there agree",
       [](EmfBuilder& b) {
         // Logical (x, y) is device (x, 20 - y); the arc's points are (x + r cos a, y - r sin a) in
         // logical units, so from logical (18, 10) to (10, 2): device (18, 10) round to (10, 18).
         b.Rec(17, {8}).Rec(9, {20, -20}).Rec(11, {20, 20}).Rec(12, {0, 20});
         b.Rec(27, {18, 10}).Raw(41, AngleArcPayload(10, 10, 8, 0, 90)).Rec(54, {2, 2});
       },
       {{5, 18, kBlack}, {2, 17, kWhite}},
       {{11, 11, 19, 18}},
       {{0, 0, 20, 10}, {0, 11, 10, 17}}},
      {"ANGLEARC stretched twice as high: drawn as the ellipse it becomes",
       [](EmfBuilder& b) {
         // Logical (x, y) is device (x, 20 - 2 y): the circle of radius 4 about logical (10, 5) is
         // the ellipse about device (10, 10) reaching 4 across and 8 down, from (14, 10) to (10, 18).
         b.Rec(17, {8}).Rec(9, {20, -10}).Rec(11, {20, 20}).Rec(12, {0, 20});
         b.Rec(27, {14, 5}).Raw(41, AngleArcPayload(10, 5, 4, 0, 90)).Rec(54, {2, 1});
       },
       {{5, 18, kBlack}, {2, 17, kWhite}},
       {{11, 11, 15, 18}},
       {{0, 0, 20, 10}, {0, 11, 10, 17}, {15, 10, 20, 20}}},
      {"POLYDRAW: a closed box; POLYDRAW16: a curve along its chord",
       [](EmfBuilder& b) {
         b.Rec(27, {0, 0})
             .Raw(56, PolyDrawPayload({{1, 1}, {8, 1}, {8, 4}, {1, 4}},
                                      {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}, false))
             .Rec(27, {0, 6})
             .Raw(92, PolyDrawPayload({{3, 6}, {6, 6}, {9, 6}}, {PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO}, true))
             .Rec(54, {9, 9});  // LINETO from where the curve ended
       },
       {{1, 1, kBlack}, {8, 1, kBlack}, {1, 2, kBlack}, {8, 3, kBlack}, {4, 4, kBlack}, {0, 6, kBlack}, {8, 6, kBlack},
        {9, 7, kBlack}},
       {},
       {{2, 2, 8, 4}, {0, 0, 1, 1}, {10, 0, 20, 20}}},
      {"POLYDRAW closing its figure: the next line starts at the figure's start",
       [](EmfBuilder& b) {
         // The closing line ends at (1, 1), so the line to (9, 9) is the
         // diagonal through (3, 3); from the last point (1, 4) it would
         // cross rows 5 and 6 left of x = 4.
         b.Rec(27, {0, 0})
             .Raw(56, PolyDrawPayload({{1, 1}, {8, 1}, {8, 4}, {1, 4}},
                                      {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}, false))
             .Rec(54, {9, 9});
       },
       {{2, 2, kBlack}, {3, 3, kBlack}, {6, 6, kBlack}, {8, 8, kBlack}},
       {},
       {{0, 5, 4, 7}}},
      {"POLYDRAW16 into a path, filled",
       [](EmfBuilder& b) {
         b.Rec(37, {kNullPen}).Rec(39, {1, 0, kRed, 0}).Rec(37, {1}).Rec(59, {});
         b.Raw(92, PolyDrawPayload({{2, 2}, {8, 2}, {8, 8}, {2, 8}},
                                   {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}, true));
         b.Rec(60, {}).Rec(62, {0, 0, 0, 0});
       },
       {{2, 2, kRedC}, {7, 7, kRedC}, {5, 5, kRedC}, {8, 8, kWhite}, {1, 5, kWhite}}},
      {"EXTFLOODFILL to a border, then of a surface",
       [](EmfBuilder& b) {
         b.Rec(37, {kNullBrush}).Rec(43, {2, 2, 10, 10});  // black outline (2,2)-(9,9)
         b.Rec(39, {1, 0, kRed, 0}).Rec(37, {1}).Rec(53, {5, 5, 0, FLOODFILLBORDER});
         b.Rec(39, {2, 0, kBlue, 0}).Rec(37, {2}).Rec(53, {15, 15, 0xFFFFFF, FLOODFILLSURFACE});
       },
       {{5, 5, kRedC}, {3, 3, kRedC}, {8, 8, kRedC}, {2, 2, kBlack}, {9, 9, kBlack}, {1, 1, kBlueC}, {15, 15, kBlueC},
        {10, 5, kBlueC}}},
      {"PLGBLT twice the size: the bitmap's top row blue, white over red, green",
       [](EmfBuilder& b) { b.Raw(79, PlgBltPayload({2, 2}, {6, 2}, {2, 6}, false)); },
       {{2, 2, kBlueC}, {3, 3, kBlueC}, {4, 2, kWhite}, {5, 3, kWhite}, {2, 4, kRedC}, {5, 5, RGB(0, 255, 0)},
        {6, 6, kWhite}, {1, 1, kWhite}}},
      {"PLGBLT turned a quarter and through its mask (1 0 over 0 1)",
       [](EmfBuilder& b) { b.Raw(79, PlgBltPayload({6, 2}, {6, 6}, {2, 2}, true)); },
       // Turned: the top-left source pixel lands top right, the bottom-left
       // one top left; the mask keeps the top-left and bottom-right ones.
       {{4, 2, kBlueC}, {5, 3, kBlueC}, {2, 2, kWhite}, {2, 4, RGB(0, 255, 0)}, {3, 5, RGB(0, 255, 0)},
        {4, 4, kWhite}, {6, 2, kWhite}}},
      {"MASKBLT: the source where the mask is 1, the brush where it is 0",
       [](EmfBuilder& b) { b.Rec(39, {1, 0, kBlue, 0}).Rec(37, {1}).Raw(78, MaskBltPayload(3, 4)); },
       {{3, 4, kRedC}, {4, 4, kBlueC}, {5, 4, kRedC}, {6, 4, kBlueC}, {7, 4, kWhite}, {3, 5, kWhite}}},
      {"MASKBLT in a picture drawn twice its size",
       [](EmfBuilder& b) { b.Rec(39, {1, 0, kBlue, 0}).Rec(37, {1}).Raw(78, MaskBltPayload(3, 4)); },
       {{6, 8, kRedC}, {7, 9, kRedC}, {8, 8, kBlueC}, {9, 9, kBlueC}, {10, 8, kRedC}, {13, 9, kBlueC}, {14, 8, kWhite},
        {6, 10, kWhite}},
       {},
       {},
       2},
  };
  for (const RecordCase& c : cases) PlayCase(c, true);
}

// A record whose fields, counts or offsets reach past its own bytes is
// refused: playing reports it, draws nothing of it, and goes on.
TEST_F(MetafileTest, TruncatedRecordsOfEachKindAreRefused) {
  auto cut = [](std::vector<BYTE> payload, std::size_t keep) {
    payload.resize(keep);
    return payload;
  };
  const std::vector<RECT> clean = {{0, 0, 20, 20}};
  const RecordCase cases[] = {
      {"DIB pattern brush whose rows are past the record, then a fill with it",
       [&](EmfBuilder& b) {
         std::vector<BYTE> p = PatternBrush(1, false);
         p[20] = 0xFF;  // cbBits
         b.Raw(94, p).Raw(71, RegionRecordPayload(71, {{0, 0, 4, 2}}, 1));
       },
       {}, {}, clean},
      {"monochrome brush whose header is cut",
       [&](EmfBuilder& b) { b.Raw(93, cut(PatternBrush(1, true), 40)).Rec(37, {1}).Raw(74, RegionRecordPayload(74, {{0, 0, 4, 1}})); },
       {}, {}, {}},  // PAINTRGN then paints with the DC's own brush: only the refusal is checked
      {"FRAMERGN whose region names more rectangles than it has",
       [&](EmfBuilder& b) {
         std::vector<BYTE> p = RegionRecordPayload(72, {{2, 2, 8, 8}}, kBlackBrush, 1, 1);
         p[32 + 8] = 9;  // nCount
         b.Raw(72, p);
       },
       {}, {}, clean},
      {"INVERTRGN cut inside its region header",
       [&](EmfBuilder& b) { b.Raw(73, cut(RegionRecordPayload(73, {{0, 0, 3, 3}}), 36)); }, {}, {}, clean},
      {"SETDIBITSTODEVICE holding half a scan line",
       [&](EmfBuilder& b) { b.Raw(80, SetDibPayload(5, 5, 0, 1, true)); }, {}, {}, clean},
      {"SETDIBITSTODEVICE cut before its scan count",
       [&](EmfBuilder& b) { b.Raw(80, cut(SetDibPayload(5, 5, 0, 2), 60)); }, {}, {}, clean},
      {"ANGLEARC without its angles", [&](EmfBuilder& b) { b.Raw(41, cut(AngleArcPayload(10, 10, 8, 0, 90), 12)); },
       {}, {}, clean},
      {"POLYDRAW naming more points than it has",
       [&](EmfBuilder& b) {
         b.Raw(56, PolyDrawPayload({{1, 1}, {8, 1}}, {PT_MOVETO, PT_LINETO}, false, 1000));
       },
       {}, {}, clean},
      {"POLYDRAW16 whose types make no figure",
       [&](EmfBuilder& b) { b.Raw(92, PolyDrawPayload({{1, 1}, {8, 1}}, {PT_LINETO, PT_BEZIERTO}, true)); }, {}, {},
       clean},
      {"EXTFLOODFILL without its mode",
       [&](EmfBuilder& b) { b.Rec(39, {1, 0, kRed, 0}).Rec(37, {1}).Rec(53, {5, 5, 0}); }, {}, {}, clean},
      {"MASKBLT whose mask rows are past the record",
       [&](EmfBuilder& b) { b.Rec(39, {1, 0, kBlue, 0}).Rec(37, {1}).Raw(78, MaskBltPayload(3, 4, true)); }, {}, {},
       clean},
      {"PLGBLT whose source rows are past the record",
       [&](EmfBuilder& b) { b.Raw(79, PlgBltPayload({2, 2}, {6, 2}, {2, 6}, false, true)); }, {}, {}, clean},
      {"PLGBLT cut inside its corners", [&](EmfBuilder& b) { b.Raw(79, cut(PlgBltPayload({2, 2}, {6, 2}, {2, 6}, false), 30)); },
       {}, {}, clean},
      {"MASKBLT whose mask from its offset on is narrower than the block",
       [&](EmfBuilder& b) {
         std::vector<BYTE> p = MaskBltPayload(3, 4);
         p[92] = 1;  // xMask: the 4-pixel mask from x 1 on covers 3 of the 4 pixels
         b.Rec(39, {1, 0, kBlue, 0}).Rec(37, {1}).Raw(78, p);
       },
       {}, {}, clean},
      {"MASKBLT cut inside its fixed fields",
       [&](EmfBuilder& b) { b.Raw(78, cut(MaskBltPayload(3, 4), 90)); }, {}, {}, clean},
  };
  for (const RecordCase& c : cases) {
    PlayCase(c, false);
    // The record after the broken one still plays.
    RecordCase after = c;
    after.records = [&c](EmfBuilder& b) {
      c.records(b);
      b.Rec(37, {kBlackBrush}).Raw(71, RegionRecordPayload(71, {{19, 19, 20, 20}}, kBlackBrush));
    };
    after.pixels = {{19, 19, kBlack}};
    after.clean = {};
    PlayCase(after, false);
  }
}

// Windows-metafile bytes built record by record: the 18-byte header, then
// records of a size in words, a function number and their parameters.
struct WmfBuilder {
  std::vector<BYTE> body;
  WmfBuilder() { Rec(0x020B, {0, 0}).Rec(0x020C, {20, 20}); }  // window (0,0), 20 x 20
  WmfBuilder& Raw(std::uint16_t function, std::vector<BYTE> params) {
    if (params.size() % 2) params.push_back(0);
    Payload p;
    p.U32(static_cast<std::uint32_t>(3 + params.size() / 2)).U16(function).Bytes(params);
    body.insert(body.end(), p.b.begin(), p.b.end());
    return *this;
  }
  WmfBuilder& Rec(std::uint16_t function, std::initializer_list<int> words) {
    Payload p;
    for (int w : words) p.U16(static_cast<std::uint32_t>(w));
    return Raw(function, p.b);
  }
  // A record of a colour (two words) after `head` words.
  WmfBuilder& Colour(std::uint16_t function, std::initializer_list<int> head, std::uint32_t colorref,
                     std::initializer_list<int> tail = {}) {
    Payload p;
    for (int w : head) p.U16(static_cast<std::uint32_t>(w));
    p.U32(colorref);
    for (int w : tail) p.U16(static_cast<std::uint32_t>(w));
    return Raw(function, p.b);
  }
  std::vector<BYTE> Bytes() const {
    Payload p;
    const std::uint32_t words = static_cast<std::uint32_t>((18 + body.size()) / 2 + 3);
    p.U16(1).U16(9).U16(0x300).U32(words).U16(8).U32(words).U16(0);
    p.Bytes(body).U32(3).U16(0);  // the end record
    return p.b;
  }
};

// A region record's parameters: the header (chain, type 6, count, size,
// scans, largest scan, bounds), then per scan: 2 x the pairs, top, bottom,
// the pairs, the count again.
std::vector<BYTE> WmfRegion(const std::vector<std::pair<std::pair<int, int>, std::vector<std::pair<int, int>>>>& scans,
                            int claimScans = -1) {
  Payload p;
  p.U16(0).U16(6).U32(0).U16(0).U16(static_cast<std::uint32_t>(claimScans >= 0 ? claimScans : static_cast<int>(scans.size())))
      .U16(0);
  p.U16(0).U16(0).U16(0).U16(0);  // bounds
  for (const auto& [band, pairs] : scans) {
    p.U16(static_cast<std::uint32_t>(2 * pairs.size())).U16(static_cast<std::uint32_t>(band.first))
        .U16(static_cast<std::uint32_t>(band.second));
    for (const auto& [l, r] : pairs) p.U16(static_cast<std::uint32_t>(l)).U16(static_cast<std::uint32_t>(r));
    p.U16(static_cast<std::uint32_t>(2 * pairs.size()));
  }
  return p.b;
}

// DIBCREATEPATTERNBRUSH: style, usage, the 2 x 1 red-blue pattern of bits 0 1.
std::vector<BYTE> WmfDibPattern(bool cut = false) {
  Payload p;
  p.U16(BS_DIBPATTERNPT).U16(DIB_RGB_COLORS).Bytes(DibHeader(2, 1, 1, {kRedPx, kBluePx})).Bytes({0x40, 0, 0, 0});
  if (cut) p.b.resize(4 + 30);  // inside the bitmap header
  return p.b;
}

// CREATEPATTERNBRUSH of the old form: type, width 2, height 1, 2 bytes a
// row, 1 plane, 1 bit per pixel, 4 more header bytes, 18 reserved, the row.
std::vector<BYTE> WmfBitmapPattern(bool cut = false) {
  Payload p;
  p.U16(0).U16(2).U16(1).U16(2).Bytes({1, 1}).U32(0);
  for (int i = 0; i < 9; ++i) p.U16(0);
  p.Bytes({0x40, 0});
  if (cut) p.b.resize(p.b.size() - 2);  // the row is missing
  return p.b;
}

// SETDIBTODEV of the 2 x 2 bitmap at (5, 5), every scan line.
std::vector<BYTE> WmfSetDib(bool cut = false) {
  Payload p;
  p.U16(DIB_RGB_COLORS).U16(2).U16(0).U16(0).U16(0).U16(2).U16(2).U16(5).U16(5).Bytes(DibHeader(2, 2, 24, {})).Bytes(kQuadRows);
  if (cut) p.b.resize(p.b.size() - 10);  // most of the top row gone
  return p.b;
}

struct WmfCase {
  const char* what;
  std::function<void(WmfBuilder&)> records;
  std::vector<Pixel> pixels;
  bool clean = false;  // nothing drawn at all
};

// Windows-metafile records translated and played: pattern brushes, regions
// (filled, painted, framed, inverted, made the clip), flood fills and
// SETDIBTODEV; expected pixels worked out from the records. Objects take
// the lowest free slot: the first brush is slot 0, and so on.
TEST_F(MetafileTest, WindowsMetafileRegionsPatternsFloodsAndDibsDraw) {
  const auto box = [](int l, int t, int r, int b) {
    return WmfRegion({{{t, b}, {{l, r}}}});
  };
  const WmfCase cases[] = {
      {"DIB pattern brush filling a region",
       [&](WmfBuilder& w) { w.Raw(0x0142, WmfDibPattern()).Raw(0x06FF, box(0, 0, 4, 1)).Rec(0x0228, {1, 0}); },
       {{0, 0, kRedC}, {1, 0, kBlueC}, {2, 0, kRedC}, {3, 0, kBlueC}, {4, 0, kWhite}, {0, 1, kWhite}}},
      {"old-form monochrome pattern brush: 0 bits in the text colour, 1 bits in the background colour",
       [&](WmfBuilder& w) {
         w.Colour(0x0209, {}, kRed).Colour(0x0201, {}, kBlue);
         w.Raw(0x01F9, WmfBitmapPattern()).Raw(0x06FF, box(0, 0, 4, 1)).Rec(0x0228, {1, 0});
       },
       {{0, 0, kRedC}, {1, 0, kBlueC}, {2, 0, kRedC}, {3, 0, kBlueC}, {4, 0, kWhite}}},
      {"a region of two bands painted with the selected brush",
       [&](WmfBuilder& w) {
         w.Colour(0x02FC, {0}, kBlack, {0}).Rec(0x012D, {0});
         w.Raw(0x06FF, WmfRegion({{{0, 2}, {{0, 3}, {5, 6}}}, {{2, 4}, {{0, 1}}}})).Rec(0x012B, {1});
       },
       {{0, 0, kBlack}, {2, 1, kBlack}, {5, 0, kBlack}, {0, 3, kBlack}, {3, 0, kWhite}, {4, 1, kWhite}, {1, 3, kWhite},
        {6, 0, kWhite}, {0, 4, kWhite}}},
      {"INVERTREGION", [&](WmfBuilder& w) { w.Raw(0x06FF, box(0, 0, 3, 3)).Rec(0x012A, {0}); },
       {{0, 0, kBlack}, {2, 2, kBlack}, {3, 3, kWhite}}},
      {"FRAMEREGION 2 wide and 1 high",
       [&](WmfBuilder& w) {
         w.Colour(0x02FC, {0}, kBlack, {0}).Raw(0x06FF, box(2, 2, 8, 8)).Rec(0x0429, {1, 0, 1, 2});
       },
       {{2, 2, kBlack}, {3, 5, kBlack}, {4, 5, kWhite}, {7, 7, kBlack}, {5, 3, kWhite}, {5, 7, kBlack}, {8, 8, kWhite}}},
      {"SELECTCLIPREGION, and a region selected as an object, clip what follows",
       [&](WmfBuilder& w) {
         w.Colour(0x02FC, {0}, kBlack, {0}).Rec(0x012D, {0});
         w.Raw(0x06FF, box(0, 0, 5, 20)).Rec(0x012C, {1});
         w.Raw(0x06FF, box(0, 0, 10, 5)).Rec(0x012B, {2});
         w.Raw(0x06FF, box(0, 10, 20, 20)).Rec(0x012D, {3});  // the clip region is now this one
         w.Raw(0x06FF, box(0, 8, 20, 12)).Rec(0x012B, {4});
       },
       {{4, 4, kBlack}, {6, 4, kWhite}, {0, 9, kWhite}, {15, 10, kBlack}, {15, 11, kBlack}, {4, 12, kWhite}}},
      {"FLOODFILL to the border, EXTFLOODFILL of the white surface",
       [&](WmfBuilder& w) {
         w.Rec(0x02FC, {BS_NULL, 0, 0, 0}).Rec(0x012D, {0}).Rec(0x041B, {10, 10, 2, 2});  // outline (2,2)-(9,9)
         w.Colour(0x02FC, {0}, kRed, {0}).Rec(0x012D, {1}).Colour(0x0419, {}, kBlack, {5, 5});
         w.Colour(0x02FC, {0}, kBlue, {0}).Rec(0x012D, {2}).Colour(0x0548, {FLOODFILLSURFACE}, 0xFFFFFF, {15, 15});
       },
       {{5, 5, kRedC}, {8, 3, kRedC}, {2, 2, kBlack}, {9, 9, kBlack}, {1, 1, kBlueC}, {15, 15, kBlueC}}},
      {"SETDIBTODEV", [&](WmfBuilder& w) { w.Raw(0x0D33, WmfSetDib()); },
       {{5, 5, kBlueC}, {6, 5, kWhite}, {5, 6, kRedC}, {6, 6, RGB(0, 255, 0)}, {7, 7, kWhite}}},
      // Records cut short or naming what is not there: nothing of them is drawn.
      {"DIB pattern brush cut inside its header, then a fill with it",
       [&](WmfBuilder& w) { w.Raw(0x0142, WmfDibPattern(true)).Raw(0x06FF, box(0, 0, 4, 1)).Rec(0x0228, {1, 0}); },
       {}, true},
      {"old-form pattern brush without its row",
       [&](WmfBuilder& w) { w.Raw(0x01F9, WmfBitmapPattern(true)).Raw(0x06FF, box(0, 0, 4, 1)).Rec(0x0228, {1, 0}); },
       {}, true},
      {"region claiming more scans than it holds",
       [&](WmfBuilder& w) {
         w.Colour(0x02FC, {0}, kBlack, {0}).Rec(0x012D, {0});
         w.Raw(0x06FF, WmfRegion({{{0, 2}, {{0, 3}}}}, 5)).Rec(0x012B, {1}).Rec(0x012A, {1}).Rec(0x012C, {1});
         w.Rec(0x0228, {1, 0}).Rec(0x0429, {1, 0, 1, 1});
       },
       {}, true},
      {"FRAMEREGION without its width",
       [&](WmfBuilder& w) { w.Colour(0x02FC, {0}, kBlack, {0}).Raw(0x06FF, box(2, 2, 8, 8)).Rec(0x0429, {1, 0, 1}); },
       {}, true},
      {"a region record naming a brush that is not there",
       [&](WmfBuilder& w) { w.Raw(0x06FF, box(2, 2, 8, 8)).Rec(0x0228, {0, 7}); }, {}, true},
      {"FLOODFILL and EXTFLOODFILL cut short",
       [&](WmfBuilder& w) {
         w.Colour(0x02FC, {0}, kRed, {0}).Rec(0x012D, {0}).Colour(0x0419, {}, kBlack, {5});
         w.Colour(0x0548, {FLOODFILLSURFACE}, 0xFFFFFF, {15});
       },
       {}, true},
      {"SETDIBTODEV without most of its rows", [&](WmfBuilder& w) { w.Raw(0x0D33, WmfSetDib(true)); }, {}, true},
      {"SELECTCLIPREGION without its region: the clip stays as it was",
       [&](WmfBuilder& w) {
         w.Raw(0x06FF, box(0, 0, 5, 20)).Colour(0x02FC, {0}, kBlack, {0}).Rec(0x012D, {1});
         w.Raw(0x06FF, box(0, 0, 10, 10)).Rec(0x012C, {}).Rec(0x012B, {2});
       },
       {{2, 2, kBlack}, {7, 7, kBlack}, {10, 10, kWhite}}},
  };
  for (const WmfCase& c : cases) {
    WmfBuilder w;
    c.records(w);
    const std::vector<BYTE> bytes = w.Bytes();
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, nullptr);
    ASSERT_NE(emf, nullptr) << c.what;
    Canvas canvas(20, 20);
    const RECT r{0, 0, 20, 20};
    PlayEnhMetaFile(canvas.dc, emf, &r);
    for (const Pixel& p : c.pixels) EXPECT_EQ(canvas.At(p.x, p.y), p.color) << c.what << " at " << p.x << "," << p.y;
    if (c.clean) {
      int inked = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) inked += canvas.At(x, y) != kWhite;
      EXPECT_EQ(inked, 0) << c.what;
    }
    DeleteEnhMetaFile(emf);
  }
}

}  // namespace metafile_test
}  // namespace
