// The real drevna on a virtual X display with a window manager (openbox),
// driven by real X input from xdotool and read back with xwd, as a user
// works: a wire drawn with four clicks shows its fixed segments and its
// rubber band before the double click; a part clicked in the select tool shows in the
// selection colour, and the image of pasted objects that hangs on the
// pointer leaves nothing on the page when Escape ends the placing; a part
// placed after the Part Browser's Place & Close lands at the click (read
// back from the saved design by a reading of its "part" records here).
// The pointer moves once to each click, as a hand does.
//
// A headless run of the program on the same files gives the frame's
// title, the view's place in the frame, the view's mapping and its pixels
// (the platform's screen metrics are fixed, so the program lays its frame
// out on X as it does headless); the pixels expected come from the display
// map's colours at the device points of that mapping, and the page where
// nothing is to be left from the headless run's picture of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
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
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_pointer_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::FindXWindow;
using kstv::on_display::FocusXWindow;
using kstv::on_display::Output;
using kstv::on_display::XWindowCorner;

constexpr UINT kDrawWire = 4612;

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
unsigned Colour(int element) { return Rgb(GetDisplayMap().GetItem(element).m_attrs.m_lineColor); }

// What the headless run tells of the program: its frame's title, the
// view's client origin inside the frame, the view's mapping of page points
// to client pixels and back, and the view's client pixels.
struct Layout {
  std::string title;
  int viewLeft = 0, viewTop = 0;
  int width = 0, height = 0;
  std::vector<unsigned> view;  // 0xRRGGBB, row by row
  CEditWindow* window = nullptr;
  CSchPoint Device(int x, int y) const {
    CSchPoint p(x, y);
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&p);
    window->EndDrawing();
    return p;
  }
  CSchPoint Page(const CSchPoint& pixel) const {
    CSchPoint p = pixel;
    window->BeginDrawing();
    window->GetOutputDevice()->DeviceToLogical(&p);
    window->EndDrawing();
    return p;
  }
  unsigned ViewAt(int x, int y) const { return view[static_cast<std::size_t>(y) * width + x]; }
};

Layout LayoutOf(CDrevnaApp* app) {
  Layout l;
  CDrevnaView* view = app->GetActiveSchematicView();
  if (!view) return l;
  td::RunUntilIdle();
  l.title = drevna_program::FrameTitle(app);
  RECT frame{};
  GetWindowRect(app->mainFrame->m_hWnd, &frame);
  POINT client{0, 0};
  ClientToScreen(view->m_hWnd, &client);
  l.viewLeft = client.x - frame.left;
  l.viewTop = client.y - frame.top;
  l.window = view->GetEditWindow();
  RECT r{};
  GetClientRect(view->m_hWnd, &r);
  l.width = r.right;
  l.height = r.bottom;
  UpdateWindow(view->m_hWnd);
  HDC dc = GetDC(view->m_hWnd);
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x) l.view.push_back(Rgb(GetPixel(dc, x, y)));
  ReleaseDC(view->m_hWnd, dc);
  return l;
}

// The nearest multiple of 10 (the page grid) to v.
int OnGrid(int v) { return (v >= 0 ? v + 5 : v - 5) / 10 * 10; }

// The pixels a check wants, each with its colour and what it is.
struct Want {
  CSchPoint at;
  unsigned rgb;
  std::string what;
};

class DrevnaPointerOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    found_ = kstv::on_display::FindXTools(&xvfb_, &xwd_, &xdotool_);
    if (!found_) return;
    openbox_ = kstv::testing::FindTool("openbox");
    xprop_ = kstv::testing::FindTool("xprop");
    found_ = false;
    KSTV_REQUIRE_TOOL(!openbox_.empty(), "openbox");
    KSTV_REQUIRE_TOOL(!xprop_.empty(), "xprop (x11-utils)");
    found_ = true;
  }
  void TearDown() override {
    if (app_) drevna_program::StopProgram(app_);
    programs_.EndAll();
    unsetenv("DISPLAY");
    DesktopReset();
  }

  // The headless run on words: its layout, the program stopped again
  // (with the view's layout kept: the edit window goes with it, so the
  // mapping is taken first, through the callback).
  template <typename Use>
  void Headless(const std::vector<std::string>& words, Use use) {
    bool started = false;
    app_ = drevna_program::StartProgram(words, &started);
    ASSERT_TRUE(started);
    const Layout l = LayoutOf(app_);
    ASSERT_NE(l.window, nullptr);
    use(app_, l);
    drevna_program::StopProgram(app_);
    app_ = nullptr;
    DesktopReset();
  }

  // The program on the display under openbox, its frame titled title on
  // the screen: the screen point of the view's client origin.
  void OnScreen(const std::vector<std::string>& words, const Layout& l) {
    std::string why;
    ASSERT_TRUE(x_.Start(xvfb_, &why, "1024x768x24")) << why;
    ASSERT_TRUE(x_.StartWindowManager(openbox_, xprop_, &why)) << why;
    ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs_, x_, words), 0);
    title_ = l.title;
    int left = 0, top = 0;
    frame_ = kstv::on_display::PlacedXWindow(xdotool_, title_, &left, &top, 60000);
    ASSERT_NE(frame_, 0u) << "no frame \"" << title_ << "\" on the screen; " << Shot("no-frame");
    originX_ = left + l.viewLeft;
    originY_ = top + l.viewTop;
    // The view shows the page as headless: the program is ready.
    std::string problem;
    ASSERT_TRUE(td::WaitUntil([&] { return ViewShows(l, 0, 0, l.width, l.height / 2, &problem); }, 60000))
        << problem << "; " << Shot("not-ready");
  }

  std::string Shot(const std::string& label) { return kstv::testing::ScreenshotForFailure(xwd_, x_, label); }

  // Whether the screen shows, in the view's client rectangle (x, y, w, h),
  // the headless run's view pixels; *problem says how many differ.
  bool ViewShows(const Layout& l, int x, int y, int w, int h, std::string* problem) {
    std::string dump;
    if (!kstv::testing::DumpScreen(xwd_, x_, &dump)) {
      *problem = "xwd failed";
      return false;
    }
    int differ = 0;
    unsigned rgb = 0;
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px)
        if (!kstv::testing::XwdPixel(dump, originX_ + px, originY_ + py, &rgb) || rgb != l.ViewAt(px, py)) ++differ;
    *problem = std::to_string(differ) + " pixels differ from the page drawn headless";
    return differ == 0;
  }

  // The screen's pixel at a view client pixel, 0xffffffff when unknown.
  unsigned ScreenAt(const std::string& dump, const CSchPoint& p) {
    unsigned rgb = 0;
    return kstv::testing::XwdPixel(dump, originX_ + p.x, originY_ + p.y, &rgb) ? rgb : 0xffffffffu;
  }

  // The wanted pixels that the dump does not show, each with what it is.
  std::string Mismatches(const std::string& dump, const std::vector<Want>& wants) {
    std::string wrong;
    for (const Want& w : wants) {
      const unsigned got = ScreenAt(dump, w.at);
      if (got == w.rgb) continue;
      char text[96];
      std::snprintf(text, sizeof text, " %06x (want %06x);", got, w.rgb);
      wrong += w.what + text;
    }
    return wrong;
  }

  void MoveTo(const CSchPoint& p) {
    Output({xdotool_, "mousemove", "--sync", std::to_string(originX_ + p.x), std::to_string(originY_ + p.y)});
  }
  void Click(const CSchPoint& p, int times = 1) {
    MoveTo(p);
    Output({xdotool_, "click", "--repeat", std::to_string(times), "--delay", "80", "1"});
  }
  void Keys(const std::string& keys) {
    FocusXWindow(xdotool_, FindXWindow(xdotool_, title_));
    Output({xdotool_, "key", "--clearmodifiers", keys});
  }

  bool found_ = false;
  std::string xvfb_, xwd_, xdotool_, openbox_, xprop_;
  kstv::testing::TestDir dir_;
  kstv::testing::VirtualDisplay x_;
  kstv::testing::ChildProcesses programs_;
  CDrevnaApp* app_ = nullptr;
  std::string title_;
  unsigned long frame_ = 0;
  int originX_ = 0, originY_ = 0;
  void FourClickWire(bool rubberBand);

  // Client pixels of the points a test clicks, and the pixels it wants.
  std::vector<CSchPoint> points_;
  std::vector<Want> wants_;
};

// Draw > Wire (Ctrl+W), clicks at (100,100), (200,100), (200,200) and
// (300,200) with the pointer moving to each, the pointer moved on to
// (300,250); the screen is then to show the three fixed segments in the
// wire colour, or with rubberBand the piece from the last click to the
// pointer, before the double click that ends the wire.
void DrevnaPointerOnScreen::FourClickWire(bool rubberBand) {
  drevna_program::PrepareDesktop(dir_, "[Tornvik]\npageSize=65\n");
  Layout layout;
  // The status bar's prompt and command panes while the wire tool waits
  // for its first point tell that Ctrl+W was taken (right of the pointer's
  // coordinates, the first pane, which takes less than a fifth of the bar).
  RECT panes{};
  std::vector<unsigned> waiting;
  ASSERT_NO_FATAL_FAILURE(Headless({}, [&](CDrevnaApp* app, const Layout& l) {
    layout = l;
    RECT frame{}, bar{};
    GetWindowRect(app->mainFrame->m_hWnd, &frame);
    GetWindowRect(app->GetStatusBar()->m_hWnd, &bar);
    panes = RECT{bar.left - frame.left + (bar.right - bar.left) / 5, bar.top - frame.top, bar.right - frame.left,
                 bar.bottom - frame.top};
    app->mainFrame->SendMessage(WM_COMMAND, kDrawWire, 0);
    td::RunUntilIdle();
    UpdateWindow(app->mainFrame->m_hWnd);
    HDC dc = GetWindowDC(app->mainFrame->m_hWnd);
    for (int py = panes.top; py < panes.bottom; ++py)
      for (int px = panes.left; px < panes.right; ++px) waiting.push_back(Rgb(GetPixel(dc, px, py)));
    ReleaseDC(app->mainFrame->m_hWnd, dc);
    // The clicks, the fixed segments and the rubber band in client pixels
    // (the mapping goes with the program).
    for (const CSchPoint& p : {CSchPoint(100, 100), CSchPoint(200, 100), CSchPoint(200, 200), CSchPoint(300, 200),
                               CSchPoint(300, 250)})
      points_.push_back(l.Device(p.x, p.y));
    const unsigned wire = Colour(DE_WIRE), band = Colour(DE_RUBBERBAND);
    if (!rubberBand) {
      for (int x : {115, 145, 185}) wants_.push_back({l.Device(x, 100), wire, "first segment"});
      for (int y : {115, 145, 185}) wants_.push_back({l.Device(200, y), wire, "second segment"});
      for (int x : {215, 245, 285}) wants_.push_back({l.Device(x, 200), wire, "third segment"});
    }
    // The rubber band's not-xor pen over the page as headless shows it.
    for (int y : {215, 225, 235, 245}) {
      if (!rubberBand) break;
      const CSchPoint p = l.Device(300, y);
      wants_.push_back({p, ~(l.ViewAt(p.x, p.y) ^ band) & 0xffffffu, "rubber band at " + std::to_string(y)});
    }
  }));
  layout.window = nullptr;
  ASSERT_NO_FATAL_FAILURE(OnScreen({}, layout));

  int left = 0, top = 0;
  XWindowCorner(xdotool_, FindXWindow(xdotool_, title_), &left, &top);
  auto waits = [&] {
    std::string dump;
    if (!kstv::testing::DumpScreen(xwd_, x_, &dump)) return false;
    std::size_t i = 0;
    unsigned rgb = 0;
    for (int py = panes.top; py < panes.bottom; ++py)
      for (int px = panes.left; px < panes.right; ++px)
        if (!kstv::testing::XwdPixel(dump, left + px, top + py, &rgb) || rgb != waiting[i++]) return false;
    return true;
  };
  // A click on the empty page first (the select tool selects nothing), then
  // Ctrl+W again until the status bar shows the wire tool waiting.
  Click(points_[4]);
  bool tool = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!tool && std::chrono::steady_clock::now() < until) {
    Keys("ctrl+w");
    tool = td::WaitUntil(waits, 10000);
  }
  ASSERT_TRUE(tool) << "Draw > Wire (Ctrl+W) not taken; " << Shot("no-wire-tool");

  for (int i = 0; i < 4; ++i) Click(points_[i]);
  MoveTo(points_[4]);
  std::string problem;
  const bool shown = td::WaitUntil(
      [&] {
        std::string dump;
        if (!kstv::testing::DumpScreen(xwd_, x_, &dump)) return (problem = "xwd failed", false);
        problem = Mismatches(dump, wants_);
        return problem.empty();
      },
      30000);
  EXPECT_TRUE(shown) << problem << " " << Shot("before-double-click");
  Click(points_[4], 2);
}

TEST_F(DrevnaPointerOnScreen, AWireDrawnWithFourClicksShowsItsFixedSegmentsBeforeTheDoubleClick) {
  if (!found_) return;
  FourClickWire(false);
}

// The rubber band goes where the pointer's last motion took it: every
// pointer motion on the screen is delivered at the pointer's place.
TEST_F(DrevnaPointerOnScreen, AWireDrawnWithFourClicksShowsItsRubberBandBeforeTheDoubleClick) {
  if (!found_) return;
  FourClickWire(true);
}

// The examples' layout design and its libraries in the work folder; the
// path of the design as the program is given it.
std::string PrepareLayout(kstv::testing::TestDir& dir) {
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n",
                                     {"designs/layout.sch", "libraries/layout.slb", "libraries/layout.plb"});
  return dir.win("work/designs/layout.sch");
}

// The "part" records of a design file, read here from its text: each line
// "part <id> <symbol> <x> <y> <orientation>" of the page blocks.
struct PartRecord {
  unsigned long id = 0;
  std::string symbol;
  long x = 0, y = 0;
};
std::vector<PartRecord> PartRecords(const std::string& path) {
  std::vector<PartRecord> parts;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("part ", 0) != 0) continue;
    std::istringstream fields(line.substr(5));
    PartRecord r;
    if (fields >> r.id >> r.symbol >> r.x >> r.y) parts.push_back(r);
  }
  return parts;
}

// Whether the view's client block of half size h around p holds only the
// page's background and grid dots in the headless capture: nothing of the
// design lies there.
bool EmptyAround(const Layout& l, const CSchPoint& p, int h) {
  const unsigned background = Colour(DE_BACKGROUND), grid = Colour(DE_GRID);
  for (int y = p.y - h; y <= p.y + h; ++y)
    for (int x = p.x - h; x <= p.x + h; ++x) {
      if (x < 0 || y < 0 || x >= l.width || y >= l.height) return false;
      const unsigned v = l.ViewAt(x, y);
      if (v != background && v != grid) return false;
    }
  return true;
}

// The part lands where its image is, which follows the pointer's motion.
TEST_F(DrevnaPointerOnScreen, APartPlacedAfterThePartBrowsersPlaceAndCloseLandsAtTheClick) {
  if (!found_) return;
  const std::string design = PrepareLayout(dir_);
  const std::string file = dir_.host("work/designs/layout.sch");
  const std::vector<PartRecord> before = PartRecords(file);
  ASSERT_FALSE(before.empty());
  Layout layout;
  CSchPoint target, targetPage;
  RECT dialog{}, button{};
  ASSERT_NO_FATAL_FAILURE(Headless({design}, [&](CDrevnaApp* app, const Layout& l) {
    layout = l;
    // An empty spot of the page, well inside the view: the click's pixel
    // and the page point it stands for, on the 10-unit grid.
    target = l.Device(450, 300);
    ASSERT_TRUE(EmptyAround(l, target, 40));
    const CSchPoint page = l.Page(target);
    targetPage = CSchPoint(OnGrid(page.x), OnGrid(page.y));
    // Where the browser's Place & Close button lies in its window.
    ASSERT_TRUE(td::PickMenuItem(app->mainFrame->m_hWnd, "&Draw/&Get New Part..."));
    td::RunUntilIdle();
    const std::vector<HWND> browsers = td::FindWindows(nullptr, "Part Browser Basic");
    ASSERT_EQ(browsers.size(), 1u);
    GetWindowRect(browsers[0], &dialog);
    GetWindowRect(GetDlgItem(browsers[0], 103), &button);
    SendMessage(browsers[0], WM_COMMAND, IDCANCEL, 0);
    td::RunUntilIdle();
  }));
  ASSERT_GT(button.right, button.left);
  ASSERT_NO_FATAL_FAILURE(OnScreen({design}, layout));

  // Draw > Get New Part..., RES typed as the part's name, Place & Close
  // clicked with the mouse.
  unsigned long browser = kstv::on_display::ChooseFromMenu(xdotool_, title_, "alt+d", "g", "Part Browser Basic");
  ASSERT_NE(browser, 0u) << "no Part Browser; " << Shot("no-browser");
  int left = 0, top = 0;
  browser = kstv::on_display::PlacedXWindow(xdotool_, "Part Browser Basic", &left, &top, 30000);
  ASSERT_NE(browser, 0u) << "the Part Browser was not placed on the screen; " << Shot("browser-not-placed");
  kstv::on_display::TypeText(xdotool_, browser, "RES");
  Output({xdotool_, "mousemove", "--sync", std::to_string(left + (button.left + button.right) / 2 - dialog.left),
          std::to_string(top + (button.top + button.bottom) / 2 - dialog.top), "click", "1"});
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool_, "Part Browser Basic") == 0; }, 30000))
      << "the browser did not close; " << Shot("browser-open");

  // The part's image follows the pointer to the spot; the click there puts
  // the part on the page.
  MoveTo(target);
  std::string problem;
  EXPECT_TRUE(td::WaitUntil([&] { return !ViewShows(layout, target.x - 40, target.y - 40, 81, 81, &problem); },
                            30000))
      << "no part's image at the pointer; " << Shot("no-image");
  Click(target);
  // File > Save from the keyboard, again until the file holds a new part.
  std::vector<PartRecord> after;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  auto saved = [&] { return (after = PartRecords(file)).size() > before.size(); };
  while (!saved() && std::chrono::steady_clock::now() < until) {
    Keys("alt+f");
    td::WaitUntil([] { return !td::FindWindows("#32768", nullptr).empty(); }, 10000);
    Output({xdotool_, "key", "s"});
    td::WaitUntil(saved, 10000);
  }
  ASSERT_EQ(after.size(), before.size() + 1) << "the design was not saved with the new part; " << Shot("not-saved");
  const PartRecord* placed = nullptr;
  for (const PartRecord& r : after) {
    bool old = false;
    for (const PartRecord& b : before) old = old || b.id == r.id;
    if (!old) placed = &r;
  }
  ASSERT_NE(placed, nullptr) << "no new part record in the saved design; " << Shot("no-new-part");
  EXPECT_EQ(placed->symbol, "RES") << Shot("another-part");
  EXPECT_EQ(placed->x, targetPage.x) << "the part did not land at the click; " << Shot("placed-x");
  EXPECT_EQ(placed->y, targetPage.y) << "the part did not land at the click; " << Shot("placed-y");
}

TEST_F(DrevnaPointerOnScreen, AClickedPartShowsHighlightedAndEscapeTakesThePastedImageAwayWhole) {
  if (!found_) return;
  const std::string design = PrepareLayout(dir_);
  Layout layout;
  RECT part{};
  CSchPoint centre;
  ASSERT_NO_FATAL_FAILURE(Headless({design}, [&](CDrevnaApp* app, const Layout& l) {
    layout = l;
    CPageEditContext* context = app->GetActiveSchematicView()->GetPageContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->currentPage, nullptr);
    CObjFilterIter parts(context->currentPage->GetPartList(), 1);
    CSchObject* first = parts.First();
    ASSERT_NE(first, nullptr);
    CSchRect bounds;
    first->GetBounds(&bounds);
    bounds.Normalize();
    const CSchPoint a = l.Device(bounds.left, bounds.top), b = l.Device(bounds.right, bounds.bottom);
    part = RECT{a.x, a.y, b.x + 1, b.y + 1};
    centre = l.Device((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
  }));
  ASSERT_NO_FATAL_FAILURE(OnScreen({design}, layout));

  // The click selects the part: it shows in the selection colour.
  Click(centre);
  const unsigned selection = Colour(DE_SELECTION);
  int highlighted = 0;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        std::string dump;
        if (!kstv::testing::DumpScreen(xwd_, x_, &dump)) return false;
        highlighted = 0;
        for (int y = part.top; y < part.bottom; ++y)
          for (int x = part.left; x < part.right; ++x) highlighted += ScreenAt(dump, CSchPoint(x, y)) == selection;
        return highlighted >= 10;
      },
      30000))
      << highlighted << " pixels of the part in the selection colour; " << Shot("not-highlighted");

  // Copied and pasted, the copy's image hangs on the pointer; Escape ends
  // the placing and the page shows as it was drawn, nothing of the image
  // left.
  Keys("ctrl+c");
  Keys("ctrl+v");
  std::string problem;
  EXPECT_TRUE(td::WaitUntil([&] { return !ViewShows(layout, 0, 0, layout.width, layout.height, &problem); }, 30000))
      << "no pasted image on the page; " << Shot("no-image");
  Keys("Escape");
  EXPECT_TRUE(td::WaitUntil([&] { return ViewShows(layout, 0, 0, layout.width, layout.height, &problem); }, 30000))
      << problem << " after Escape; " << Shot("after-escape");
}

}  // namespace drevna_pointer_screen_test
}  // namespace
