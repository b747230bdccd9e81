// Bitmap pictures in the running program: a page holds a picture of a
// bitmap of four coloured quadrants (written by PIL) and a part whose
// symbol holds the same picture. Headless, each quadrant's colour lies at
// the pixels that the picture's box and the view's mapping give it; a
// table of broken bitmap files gives each the warning its fault calls for
// and draws nothing, without a crash; on a virtual X display the view
// shows pixel for pixel what it shows headless.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_bitmap_picture_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;

// The quadrants of quad.bmp (8 x 4 pixels, 4 x 2 per quadrant), top row
// first: red, green / blue, yellow.
constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr char kQuadrants[] = R"(import sys
from PIL import Image
im = Image.new("RGB", (8, 4))
for y in range(4):
    for x in range(8):
        im.putpixel((x, y), [[(255, 0, 0), (0, 255, 0)], [(0, 0, 255), (255, 255, 0)]][y // 2][x // 4])
im.save(sys.argv[1])
)";

// The symbol PIC: nothing but the picture in the box (0, 0)-(80, 40).
constexpr char kSymbol[] =
    "*symbol PIC\n"
    "d picture\n"
    "@type p\n"
    "@attributes\n"
    "@pins\n"
    "@graphics 80 40 0 0 10\n"
    "i b 0 0 80 40 \"quad.bmp\"\n";

// The library file with its index line pointing at the symbol's offset.
std::string Library() {
  const std::string head = "*version 8.0 0\n@index\nsymloc PIC 0 ";
  std::string offset = "0";
  for (int i = 0; i < 3; ++i) offset = std::to_string(head.size() + offset.size() + 1);
  return head + offset + "\n" + kSymbol;
}

// One page: the picture in the box (20, 20)-(220, 120) and the part PIC
// at (300, 40), so its picture lies at (300, 40)-(380, 80).
constexpr char kDesign[] =
    "*version 8.0 0\n"
    "lib \"pics.slb\" 0\n"
    "u 42\n"
    "@libraries\n"
    "\"pics\" [.slb]\n"
    "@attributes\n"
    "a 0 u 13 0 0 0 hln 100 TITLE=Bitmaps\n"
    "@index\n"
    "pageloc 1 0 100 Bitmaps\n"
    "@status\n"
    "*page 1 0 0 0 iA\n"
    "@parts\n"
    "part 1 PIC 300 40 h\n"
    "@graphics\n"
    "i 23 i b 20 20 220 120 \"quad.bmp\"\n";

void Prepare(kstv::testing::TestDir& dir) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/pics.slb", Library());
  dir.write("work/bitmaps.sch", kDesign);
  dir.write("work/quad.py", kQuadrants);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("work/quad.py"), dir.host("work/quad.bmp")}, &out,
                                      true),
            0)
      << out;
}

// The view's client pixel of page point (x, y), from the device's zoom and
// view origin alone (the view's mapping worked out by ViewPixel).
POINT Mapped(int zoom, CSchPoint origin, int x, int y) {
  return drevna_on_display::ViewPixel(zoom, x - origin.x, y - origin.y);
}

// A pixel of the view that must (or must not) show a colour.
struct Pixel {
  POINT at;
  unsigned rgb;
  bool is;  // false: any colour but rgb's four quadrant colours
  std::string what;
};

// The pixels of a picture stretched into the page box (x1, y1)-(x2, y2):
// the bitmap fills the mapped rectangle from its mapped top-left corner up
// to (not including) its mapped bottom-right corner, each quadrant a
// quarter of it. Checked: each quadrant's outer corner pixel and a pixel
// two inside its inner corner (clear of the rounding of the middle lines),
// and the pixels just left of, above, right of and below the rectangle,
// which show none of the four colours.
void PicturePixels(int zoom, CSchPoint origin, int x1, int y1, int x2, int y2, const std::string& name,
                   std::vector<Pixel>* out) {
  const POINT a = Mapped(zoom, origin, x1, y1), b = Mapped(zoom, origin, x2, y2);
  const POINT m = Mapped(zoom, origin, (x1 + x2) / 2, (y1 + y2) / 2);
  const LONG l = a.x, t = a.y, r = b.x - 1, bt = b.y - 1;
  out->insert(out->end(), {
                              {{l, t}, kRed, true, name + " red corner"},
                              {{m.x - 2, m.y - 2}, kRed, true, name + " red inner corner"},
                              {{r, t}, kGreen, true, name + " green corner"},
                              {{m.x + 2, m.y - 2}, kGreen, true, name + " green inner corner"},
                              {{l, bt}, kBlue, true, name + " blue corner"},
                              {{m.x - 2, m.y + 2}, kBlue, true, name + " blue inner corner"},
                              {{r, bt}, kYellow, true, name + " yellow corner"},
                              {{m.x + 2, m.y + 2}, kYellow, true, name + " yellow inner corner"},
                              {{l - 1, t}, 0, false, name + " left of the box"},
                              {{l, t - 1}, 0, false, name + " above the box"},
                              {{r + 1, bt}, 0, false, name + " right of the box"},
                              {{r, bt + 1}, 0, false, name + " below the box"},
                          });
}

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// What the headless run shows and where, for the screen run to find again.
struct Headless {
  Capture view;
  RECT frameRect{}, viewRect{};
  std::string frameTitle;
  std::vector<std::string> messages;
};

// Opens bitmaps.sch headless; the view's pixels are checked against the
// places worked out from the boxes and the zoom, which are first checked
// against the device's own mapping.
void RunHeadless(Headless* h) {
  bool started = false;
  td::ClearMessageBoxLog();
  CDrevnaApp* app = drevna_program::StartProgram({"bitmaps.sch"}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  h->messages = td::MessageBoxLog();
  CDrevnaView* view = app->GetActiveSchematicView();
  if (!view) {
    drevna_program::StopProgram(app);
    FAIL() << "no view of bitmaps.sch";
  }
  HWND shown = view->GetSafeHwnd();
  h->view = CaptureWindow(shown);
  GetWindowRect(app->mainFrame->GetSafeHwnd(), &h->frameRect);
  GetWindowRect(shown, &h->viewRect);
  h->frameTitle = drevna_program::FrameTitle(app);

  CEditWindow* window = view->GetEditWindow();
  window->BeginDrawing();
  COutputDevice* device = window->GetOutputDevice();
  const int zoom = device->GetZoom();
  CSchPoint origin, extent;
  device->GetView(&origin, &extent);
  for (const CSchPoint p : {CSchPoint(20, 20), CSchPoint(220, 120), CSchPoint(300, 40), CSchPoint(380, 80)}) {
    CSchPoint mapped = p;
    device->LogicalToDevice(&mapped);
    const POINT worked = Mapped(zoom, origin, p.x, p.y);
    EXPECT_EQ(mapped.x, worked.x) << p.x << "," << p.y << " at zoom " << zoom;
    EXPECT_EQ(mapped.y, worked.y) << p.x << "," << p.y << " at zoom " << zoom;
  }
  window->EndDrawing();
  std::vector<Pixel> pixels;
  PicturePixels(zoom, origin, 20, 20, 220, 120, "page picture", &pixels);
  PicturePixels(zoom, origin, 300, 40, 380, 80, "symbol picture", &pixels);
  HDC dc = GetDC(shown);
  for (const Pixel& p : pixels) {
    const unsigned rgb = Rgb(GetPixel(dc, p.at.x, p.at.y));
    if (p.is)
      EXPECT_EQ(rgb, p.rgb) << p.what << " at " << p.at.x << "," << p.at.y;
    else
      EXPECT_TRUE(rgb != kRed && rgb != kGreen && rgb != kBlue && rgb != kYellow)
          << p.what << " at " << p.at.x << "," << p.at.y << " shows " << std::hex << rgb;
  }
  ReleaseDC(shown, dc);
  drevna_program::StopProgram(app);
}

TEST(DrevnaBitmapPictures, APagesAndASymbolsBitmapShowTheirQuadrantsWhereBoxAndZoomPutThem) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  kstv::testing::TestDir dir;
  Prepare(dir);
  Headless h;
  ASSERT_NO_FATAL_FAILURE(RunHeadless(&h));
  EXPECT_TRUE(h.messages.empty()) << h.messages.front();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// Little-endian fields of a bitmap file.
void Put(std::string* s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A file header ("BM", file size, offset of the rows) and a 40-byte header
// of width x height, bit count and compression, then pixelBytes bytes.
std::string Bitmap(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                   std::size_t pixelBytes, std::uint32_t headerSize = 40) {
  std::string body;
  Put(&body, headerSize, 4);
  Put(&body, static_cast<std::uint32_t>(width), 4);
  Put(&body, static_cast<std::uint32_t>(height), 4);
  Put(&body, 1, 2);
  Put(&body, static_cast<std::uint32_t>(bits), 2);
  Put(&body, compression, 4);
  for (int i = 0; i < 5; ++i) Put(&body, 0, 4);
  body.append(pixelBytes, '\0');
  std::string file = "BM";
  Put(&file, static_cast<std::uint32_t>(14 + body.size()), 4);
  Put(&file, 0, 4);
  Put(&file, 14 + 40, 4);
  return file + body;
}

// A device that only lists the pictures and frames drawn on it.
class PictureDevice : public COutputDevice {
 public:
  void GetPageSize(int* width, int* height) override { *width = *height = 0; }
  void SetDrawOrigin(int, int) override {}
  void GetTextExtent(const char*, int, int, int* height, int* width, int*, int*, int*, int*, int*, const CFontDesc*,
                     bool) override {
    *height = *width = 0;
  }
  int DrawText(const char*, int, int, int, char, char, int, bool, const COLORREF*) override { return 0; }
  bool DrawFontText(const char*, int, int, char, char, const CFontDesc*, const CSchRect*, const COLORREF*) override {
    return false;
  }
  int FillTriangle(const CSchPoint&, const CSchPoint&, const CSchPoint&, const COLORREF*) override { return 0; }
  int DrawRect(const CSchRect& r) override { return Note("frame", r); }
  int DrawPicture(const CDibPicture*, const CSchRect& r) override { return Note("bitmap", r); }
  int DrawMetafile(const render::CMetafilePicture*, const CSchRect& r) override { return Note("metafile", r); }
  std::vector<std::string> drawn;

 private:
  int Note(const char* what, const CSchRect& r) {
    drawn.push_back(std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                    std::to_string(r.right) + " " + std::to_string(r.bottom));
    return 0;
  }
};

// Broken bitmap files, each as a picture of the running program: the
// warning that its load error calls for (the reader's statuses: a file
// that cannot be opened is 3, one shorter than its header or rows say is 4,
// a header size, bit count, compression or size the reader does not take
// is 5; the picture's table: 4 "Error Reading in Graphics File", 5
// "Graphics Format Not Supported", others "Error Processing Picture
// Data"), no image (kind '-'), and nothing drawn.
TEST(DrevnaBitmapPictures, BrokenBitmapFilesWarnAndDrawNothing) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  constexpr const char* kRead = "Error Reading in Graphics File";
  constexpr const char* kFormat = "Graphics Format Not Supported";
  constexpr const char* kData = "Error Processing Picture Data";
  // 2 x 2 pixels of 24 bits: rows of 6 bytes padded to 8.
  const std::string good = Bitmap(2, 2, 24, 0, 16);
  struct Case {
    const char* name;
    std::string bytes;  // none: the file is not there
    const char* warning;
  } cases[] = {
      {"missing.bmp", "", kData},
      {"empty.bmp", std::string(), kRead},
      {"onlyheader.bmp", good.substr(0, 14), kRead},
      {"notbm.bmp", "PK" + good.substr(2), kRead},
      {"cutheader.bmp", good.substr(0, 30), kRead},
      {"header20.bmp", Bitmap(2, 2, 24, 0, 16, 20), kFormat},
      {"bits7.bmp", Bitmap(2, 2, 7, 0, 16), kFormat},
      {"rle8.bmp", Bitmap(2, 2, 8, 1, 1040), kFormat},
      {"width0.bmp", Bitmap(0, 2, 24, 0, 16), kFormat},
      {"height0.bmp", Bitmap(2, 0, 24, 0, 16), kFormat},
      {"negwidth.bmp", Bitmap(-2, 2, 24, 0, 16), kFormat},
      {"shortrows.bmp", Bitmap(2, 2, 24, 0, 15), kRead},
      {"hugewidth.bmp", Bitmap(0x7FFFFFFF, 1, 24, 0, 16), kRead},
      {"hugeheight.bmp", Bitmap(2, -0x7FFFFFFF, 24, 0, 16), kRead},
      {"shorttable.bmp", Bitmap(2, 2, 8, 0, 100), kRead},
  };
  for (const Case& c : cases)
    if (std::string(c.name) != "missing.bmp") dir.write(std::string("work/") + c.name, c.bytes);
  dir.write("work/good.bmp", good);

  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({}, &started);
  ASSERT_TRUE(started);
  PictureDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  {
    const CSchPoint origin(0, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      td::ClearMessageBoxLog();
      device.drawn.clear();
      CBitmapPicture picture(c.name, DE_ANN_GRAPHICS);
      const std::vector<std::string> log = td::MessageBoxLog();
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find(c.warning), std::string::npos) << log[0];
      EXPECT_EQ(picture.IsLoaded(), 0);
      EXPECT_EQ(picture.GetImageKindLetter(), '-');
      EXPECT_EQ(picture.Draw(&origin, nullptr, 0, 0, 1, 0, 1, nullptr), 1);
      EXPECT_TRUE(device.drawn.empty()) << device.drawn.front();
    }
    // The good file beside them loads: its 2 x 2 pixels become the box
    // (a device is there), and it is drawn into it.
    td::ClearMessageBoxLog();
    CBitmapPicture picture("good.bmp", DE_ANN_GRAPHICS);
    EXPECT_TRUE(td::MessageBoxLog().empty());
    EXPECT_EQ(picture.IsLoaded(), 1);
    EXPECT_EQ(picture.GetImageKindLetter(), 'b');
    device.drawn.clear();
    picture.Draw(&origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    EXPECT_EQ(device.drawn, (std::vector<std::string>{"bitmap 0 0 2 2"}));
  }
  SetCurrentOutputDevice(previous);
  drevna_program::StopProgram(app);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

TEST(DrevnaOnScreen, APageWithBitmapPicturesShowsAsItIsDrawnHeadless) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  Prepare(dir);
  Headless h;
  ASSERT_NO_FATAL_FAILURE(RunHeadless(&h));
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"bitmaps.sch"}), 0);
  std::string problem;
  EXPECT_TRUE(kstv::on_display::FrameShowsViewAsCaptured(xdotool, xwd, x, h.frameTitle, h.view, h.frameRect,
                                                          h.viewRect, &problem))
      << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_bitmap_picture_test
}  // namespace
