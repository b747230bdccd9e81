// The drevna program on a virtual X display: its main frame and one child
// window for the design named on the command line; the titles read through
// the test driver, the screen dumped with xwd. The toolbars found by their
// titles and two of their button images looked for in the screen dump; the
// four schematic bars' buttons where the headless layout puts them, in the
// frame's docking order, and both combo boxes in their slots. Analysis >
// Setup chosen from the keyboard with xdotool: the hub's title read by
// xprop, its words by tesseract, its pixels those of the program's headless
// capture; Options > Editor Configuration and Options > Display
// Preferences chosen the same way, shown as they are drawn headless. A
// symbol library's window holding the symbol the editing road makes (body
// box and two pins), shown by a copy of this test program on the display,
// with the pixels it has headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/framework/control_bars.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_mode.h"

namespace {
namespace drevna_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::ChooseFromMenu;
using kstv::on_display::FindXWindow;
using kstv::on_display::FrameShowsViewAsCaptured;
using kstv::on_display::Output;
using kstv::on_display::ShowsAsCaptured;
using kstv::on_display::XWindowCorner;

// dir's desktop made current, with an empty program section in its suite
// ini file and demo.sch in its work folder.
void PrepareDemo(kstv::testing::TestDir& dir) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
}

TEST(DrevnaOnScreen, TheMainFrameShowsOneChildWindowPerDocument) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb");
  const std::string xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::TestDir dir;
  PrepareDemo(dir);
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why)) << why;
  kstv::testing::ChildProcesses programs;
  const pid_t pid = drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"});
  ASSERT_GT(pid, 0);

  // The first window opens maximised: the frame's title names it in
  // brackets; the child's is the document's own.
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Kestrava Tornvik - [demo.sch]").empty(); }, 60000));
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "demo.sch").empty(); }, 60000));
  EXPECT_EQ(td::FindWindows(nullptr, "demo.sch").size(), 1u);
  // The screen shows more than its background: caption, menu bar, status
  // bar and the child's frame give many colours.
  std::string dump;
  std::set<unsigned> colours;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        dump.clear();
        colours.clear();
        if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
        int width = 0, height = 0;
        if (!kstv::testing::XwdSize(dump, &width, &height)) return false;
        for (int py = 0; py < height; py += 4)
          for (int px = 0; px < width; px += 4) {
            unsigned rgb = 0;
            if (kstv::testing::XwdPixel(dump, px, py, &rgb)) colours.insert(rgb);
          }
        return colours.size() >= 4;
      },
      60000))
      << colours.size() << " colours on the screen";
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// One image of a toolbar's strip (the program's own bitmap resource),
// 0xRRGGBB row by row.
std::vector<unsigned> StripImage(UINT toolbar, int index, int size) {
  std::vector<unsigned> pixels;
  HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(toolbar));
  if (!strip) return pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const COLORREF v = GetPixel(dc, index * size + x, y);
      pixels.push_back((GetRValue(v) << 16) | (GetGValue(v) << 8) | GetBValue(v));
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(strip);
  return pixels;
}

// Whether the screen dump shows image (size x size) anywhere, pixel for
// pixel; at (where, when given) its top-left corner the first time.
bool ScreenShows(const std::string& dump, const std::vector<unsigned>& image, int size, POINT* where = nullptr) {
  int width = 0, height = 0;
  if (image.empty() || !kstv::testing::XwdSize(dump, &width, &height)) return false;
  // The first pixel that is not the button face anchors the search.
  size_t anchor = 0;
  while (anchor < image.size() && image[anchor] == image[0]) ++anchor;
  if (anchor == image.size()) return false;
  const int ax = static_cast<int>(anchor) % size, ay = static_cast<int>(anchor) / size;
  for (int y = ay; y + size - ay <= height; ++y)
    for (int x = ax; x + size - ax <= width; ++x) {
      unsigned rgb = 0;
      if (!kstv::testing::XwdPixel(dump, x, y, &rgb) || rgb != image[anchor]) continue;
      bool same = true;
      for (int i = 0; same && i < size * size; ++i)
        same = kstv::testing::XwdPixel(dump, x - ax + i % size, y - ay + i / size, &rgb) &&
               rgb == image[static_cast<size_t>(i)];
      if (same && where) *where = POINT{x - ax, y - ay};
      if (same) return true;
    }
  return false;
}

TEST(DrevnaOnScreen, TheMainFrameShowsItsToolbarsWithTheirButtonImages) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb");
  const std::string xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::TestDir dir;
  PrepareDemo(dir);
  // The images looked for: Draw Wire of the part bar and Draw Box of the
  // graphics bar (both on while a design is shown), from the program's
  // own strips as this process loads them.
  const std::vector<unsigned> wire = StripImage(135, 0, 16), box = StripImage(136, 1, 16);
  ASSERT_EQ(wire.size(), 256u);
  ASSERT_EQ(box.size(), 256u);
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  const pid_t pid = drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Kestrava Tornvik - [demo.sch]").empty(); }, 60000));
  // The four bars by their titles.
  for (const char* title : {"Standard Tornvik", "Drawing", "Annotation Graphics", "Simulation"})
    EXPECT_TRUE(td::WaitUntil([&] { return !td::FindWindows(nullptr, title).empty(); }, 60000)) << title;
  // Their buttons on the screen, pixel for pixel (painting may lag on a
  // loaded machine).
  std::string dump;
  bool wireShown = false, boxShown = false;
  td::WaitUntil(
      [&] {
        dump.clear();
        if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
        wireShown = wireShown || ScreenShows(dump, wire, 16);
        boxShown = boxShown || ScreenShows(dump, box, 16);
        return wireShown && boxShown;
      },
      60000);
  EXPECT_TRUE(wireShown) << "no Draw Wire button on the screen";
  EXPECT_TRUE(boxShown) << "no Draw Box button on the screen";
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// A rectangle of the screen taken relative to a window's top-left corner.
RECT RelativeTo(const RECT& outer, const RECT& r) {
  return RECT{r.left - outer.left, r.top - outer.top, r.right - outer.left, r.bottom - outer.top};
}

bool Inside(const RECT& outer, const RECT& r) {
  return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// The four schematic bars as the frame lays them out: the standard bar at
// the top, the part bar after it in its row and the simulation bar after
// that, the graphics bar at the left side under the row. Each is known by
// one button of its own (its item, the image's index in its strip; buttons
// that are on while a design shows), the combo boxes by their slots.
struct BarButton {
  int position;  // the bar's
  int item;
  UINT strip;
  int image;
  const char* name;
};
constexpr BarButton kBarButtons[] = {{0, 0, 129, 0, "New Schematic"},
                                     {1, 0, 135, 0, "Draw Wire"},
                                     {2, 1, 136, 1, "Draw Box"},
                                     {3, 0, 137, 0, "Setup Analysis"}};

TEST(DrevnaOnScreen, TheFourSchematicBarsLieAsDockedWithBothCombosInTheirSlots) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDemo(dir);
  // A frame wide enough for the top row's three bars, in both runs.
  dir.write("windows/drevna.ini",
            "[Window Position]\r\nWinPosLeft=0\r\nWinPosTop=0\r\nWinPosRight=1280\r\nWinPosBottom=800\r\n");

  // Headless, through the test driver: where each button and each combo's
  // slot lies in the frame, and the combos' own rectangles.
  RECT buttons[std::size(kBarButtons)] = {}, slots[2] = {}, combos[2] = {};
  std::vector<unsigned> images[std::size(kBarButtons)];
  COLORREF window = 0;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"demo.sch"}, &started);
    ASSERT_TRUE(started && app->mainFrame);
    CMainFrame& f = *app->mainFrame;
    SendIdleUpdate(&f);
    RECT frame{};
    GetWindowRect(f.m_hWnd, &frame);
    auto itemRect = [&](CToolBar* bar, int item) {
      RECT r{};
      bar->GetItemRect(item, &r);
      MapWindowPoints(bar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
      return RelativeTo(frame, r);
    };
    for (std::size_t i = 0; i < std::size(kBarButtons); ++i) {
      const BarButton& b = kBarButtons[i];
      buttons[i] = itemRect(static_cast<CToolBar*>(f.Toolbar(b.position)), b.item);
      images[i] = StripImage(b.strip, b.image, 16);
      ASSERT_EQ(images[i].size(), 256u) << b.name;
    }
    CComboSlotBar* const comboBars[2] = {&f.m_partBar, &f.m_simBar};
    CWnd* const comboBoxes[2] = {&f.m_partBar.combo, &f.m_simBar.combo};
    const int comboSlots[2] = {5, 3};
    for (int i = 0; i < 2; ++i) {
      slots[i] = itemRect(comboBars[i], comboSlots[i]);
      RECT r{};
      GetWindowRect(comboBoxes[i]->m_hWnd, &r);
      combos[i] = RelativeTo(frame, r);
      // The box's closed part lies in its slot across (its list drops below).
      EXPECT_EQ(combos[i].left, slots[i].left);
      EXPECT_EQ(combos[i].right, slots[i].right);
      EXPECT_GE(combos[i].top, slots[i].top);
    }
    window = GetSysColor(COLOR_WINDOW);
    drevna_program::StopProgram(app);
    DesktopReset();
  }

  kstv::testing::VirtualDisplay x;
  std::string why;
  // The frame's place, 1280 pixels wide, fits the screen.
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"}), 0);
  const std::string title = "Kestrava Tornvik - [demo.sch]";
  int left = 0, top = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return XWindowCorner(xdotool, FindXWindow(xdotool, title), &left, &top); }, 60000))
      << "the frame's place on the screen is not known";

  // Each combo's closed box in its slot: its field is mostly the window
  // colour, which the bars' face never is. The pixels of box i in that
  // colour, and all it has, in one shot.
  const unsigned white = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
  auto comboField = [&](const std::string& shot, int i, int* total) {
    const RECT box = combos[i];
    const int rows = std::min<int>(box.bottom - box.top, slots[i].bottom - box.top);
    int fielded = 0;
    *total = 0;
    for (int py = box.top + 3; py < box.top + rows - 3; ++py)
      for (int px = box.left + 3; px < box.right - 3; ++px) {
        unsigned rgb = 0;
        ++*total;
        if (kstv::testing::XwdPixel(shot, left + px, top + py, &rgb) && rgb == white) ++fielded;
      }
    return fielded;
  };

  // Every button's image and both combos on one shot of the screen
  // (painting may lag on a loaded machine: the bars can show before the
  // combos in them are painted).
  std::string dump;
  POINT at[std::size(kBarButtons)] = {};
  bool found[std::size(kBarButtons)] = {};
  td::WaitUntil(
      [&] {
        dump.clear();
        if (!kstv::testing::DumpScreen(xwd, x, &dump)) return false;
        bool all = true;
        for (std::size_t i = 0; i < std::size(kBarButtons); ++i) {
          if (!found[i]) found[i] = ScreenShows(dump, images[i], 16, &at[i]);
          all = all && found[i];
        }
        for (int i = 0; all && i < 2; ++i) {
          int total = 0;
          all = comboField(dump, i, &total) * 2 > total;
        }
        return all;
      },
      60000);
  for (std::size_t i = 0; i < std::size(kBarButtons); ++i) {
    ASSERT_TRUE(found[i]) << "no " << kBarButtons[i].name << " button on the screen";
    // Where the headless layout puts that button.
    const RECT image{at[i].x - left, at[i].y - top, at[i].x - left + 16, at[i].y - top + 16};
    EXPECT_TRUE(Inside(buttons[i], image))
        << kBarButtons[i].name << " at " << image.left << "," << image.top << ", its button at " << buttons[i].left
        << "," << buttons[i].top << " - " << buttons[i].right << "," << buttons[i].bottom;
  }
  // Docked as the frame docks them: one row at the top from the left,
  // standard, part, simulation; the graphics bar a column at the left
  // below that row.
  const POINT standard = at[0], part = at[1], graphics = at[2], sim = at[3];
  EXPECT_EQ(part.y, standard.y);
  EXPECT_EQ(sim.y, standard.y);
  EXPECT_GT(part.x, standard.x);
  EXPECT_GT(sim.x, part.x);
  EXPECT_GE(graphics.y, standard.y + 16);
  EXPECT_LT(graphics.x, part.x);
  EXPECT_LE(graphics.x, standard.x + 16);

  for (int i = 0; i < 2; ++i) {
    int total = 0;
    const int fielded = comboField(dump, i, &total);
    EXPECT_GT(total, 0);
    EXPECT_GT(fielded * 2, total) << (i == 0 ? "the recent-part box" : "the marker colour box") << ": " << fielded
                                  << " of " << total << " pixels in the window colour";
  }
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

// The dialog a menu command opens (the hub of Analysis > Setup by default)
// in the application object run in this (headless) process on the same
// design, closed with closeButton.
Capture HeadlessHub(UINT command = 5636, int closeButton = IDOK) {
  Capture hub;
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"demo.sch"}, &started);
  if (started) {
    td::QueueDialogScript([&](HWND h) {
      hub = CaptureWindow(h);
      SendMessage(GetDlgItem(h, closeButton), BM_CLICK, 0, 0);
    });
    app->mainFrame->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  td::ClearDialogScripts();
  drevna_program::StopProgram(app);
  return hub;
}

// The program started on the demo design on a 1024x768 virtual display x,
// once its frame (titled frameTitle) has reached the screen.
void ShowDemoOnScreen(const std::string& xvfb, const std::string& xdotool, const std::string& frameTitle,
                      kstv::testing::VirtualDisplay& x, kstv::testing::ChildProcesses& programs) {
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"}), 0);
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, frameTitle) != 0; }, 60000))
      << "the frame did not reach the screen";
}

TEST(DrevnaOnScreen, SetupChosenFromTheKeyboardShowsTheHubAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const std::string xprop = kstv::testing::FindTool("xprop"), tesseract = kstv::testing::FindTool("tesseract");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  KSTV_REQUIRE_TOOL(!tesseract.empty(), "tesseract (tesseract-ocr)");
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  kstv::testing::TestDir dir;
  PrepareDemo(dir);
  const Capture want = HeadlessHub();
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  kstv::testing::ChildProcesses programs;
  const std::string frameTitle = "Kestrava Tornvik - [demo.sch]";
  ASSERT_NO_FATAL_FAILURE(ShowDemoOnScreen(xvfb, xdotool, frameTitle, x, programs));

  // Alt+A opens the Analysis menu, T chooses "Se&tup..." (keys are sent
  // again only while no hub shows: sent to an open hub, Alt+A would press
  // its AC Sweep).
  const unsigned long hub = ChooseFromMenu(xdotool, frameTitle, "alt+a", "t", "Analysis Setup");
  ASSERT_NE(hub, 0u) << "no window \"Analysis Setup\" after Alt+A, T";
  EXPECT_EQ(Output({xprop, "-display", x.name(), "-id", std::to_string(hub), "WM_NAME"}),
            "WM_NAME(STRING) = \"Analysis Setup\"\n");

  // The hub's place on the screen, then its pixels against the headless
  // capture until they agree (painting may lag on a loaded machine).
  std::string dump, problem;
  int left = 0, top = 0;
  const bool same = ShowsAsCaptured(xdotool, xwd, x, hub, want, &dump, &left, &top, &problem);
  EXPECT_TRUE(same) << problem;

  // tesseract reads the hub's words in the screenshot.
  dir.write("work/shot.xwd", dump);
  const std::string words =
      Output({"/usr/bin/python3", kstv::testing::SourceDir() + "/schematic/app/tests/read_setup_screen.py", dir.host("work/shot.xwd"),
              std::to_string(left), std::to_string(top), std::to_string(left + want.width),
              std::to_string(top + want.height), dir.host("work"), "Transient", "Close"},
             true);
  std::set<std::string> read;
  std::istringstream in(words);
  for (std::string word; in >> word;) read.insert(word);
  EXPECT_EQ(read.count("Transient"), 1u) << words;
  EXPECT_EQ(read.count("Close"), 1u) << words;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

// The dialog of an Options menu command chosen with Alt+O and itemKey: on
// the screen pixel for pixel as the program draws it headless (closed
// there with closeButton).
void ExpectOptionsDialogShowsAsHeadless(UINT command, int closeButton, const char* itemKey,
                                        const std::string& title) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDemo(dir);
  const Capture want = HeadlessHub(command, closeButton);
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  kstv::testing::ChildProcesses programs;
  const std::string frameTitle = "Kestrava Tornvik - [demo.sch]";
  ASSERT_NO_FATAL_FAILURE(ShowDemoOnScreen(xvfb, xdotool, frameTitle, x, programs));
  const unsigned long shown = ChooseFromMenu(xdotool, frameTitle, "alt+o", itemKey, title);
  ASSERT_NE(shown, 0u) << "no window \"" << title << "\" after Alt+O, " << itemKey;
  std::string dump, problem;
  int left = 0, top = 0;
  const bool same = ShowsAsCaptured(xdotool, xwd, x, shown, want, &dump, &left, &top, &problem);
  EXPECT_TRUE(same) << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

// Options > Editor Configuration chosen with Alt+O, E.
TEST(DrevnaOnScreen, EditorConfigurationChosenFromTheKeyboardShowsAsItIsDrawnHeadless) {
  ExpectOptionsDialogShowsAsHeadless(5384, IDCANCEL, "e", "Editor Configuration");
}

// Options > Display Preferences chosen with Alt+O, I: the tab control with
// its General page and the owner-drawn colour box.
TEST(DrevnaOnScreen, DisplayPreferencesChosenFromTheKeyboardShowsAsItIsDrawnHeadless) {
  ExpectOptionsDialogShowsAsHeadless(33060, 1001, "i", "Display Preferences");
}

// The symbol the symbol editing road makes (a 40 x 20 body box, pin1 on
// its left edge and pin2 on its right one, 10 down) put into the symbol
// window's new symbol, and the window painted again.
void GiveTheSymbolWindowTheRoadsSymbol(CSymView* view) {
  CSymEditContext* context = view->GetContext();
  CSymbol* symbol = context->symbol;
  symbol->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  struct PinPlace {
    const char* name;
    const char* number;
    int x, y;
    char direction;
  };
  for (const PinPlace& p : {PinPlace{"pin1", "1", 0, 10, 'h'}, PinPlace{"pin2", "2", 40, 10, 'u'}}) {
    auto* pin = new CSymbolPin(p.name, 'n', p.number);
    pin->SetErc('x');
    pin->SetDirection(p.direction);
    pin->MoveTo(CSchPoint(p.x, p.y));
    symbol->AddPin(pin);
  }
  if (view->GetMode()) view->GetMode()->UpdateCaption();
  view->Invalidate();
  td::RunUntilIdle();
}

// The symbol window of the program started on lib1.slb, once it has its
// symbol; null when there is none.
CSymView* SymbolWindowOf(CDrevnaApp* app) {
  CMDIChildWnd* child = app && app->mainFrame ? app->mainFrame->MDIGetActive() : nullptr;
  auto* view = child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  return view && view->GetContext() && view->GetContext()->symbol ? view : nullptr;
}

// The program started in this process on lib1.slb on the display the
// environment names, its symbol window given the road's symbol, kept on
// the screen until the test that started this copy of the test program
// ends it (at most two minutes). Run by that test only.
TEST(DrevnaOnScreen, DISABLED_TheRoadsSymbolWindowOnTheDisplay) {
  if (!std::getenv("KSTV_ROAD_SYMBOL_ON_SCREEN")) GTEST_SKIP() << "started by ASymbolWindowShowsAsItIsDrawnHeadless";
  kstv::display::StartDisplay();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"lib1.slb"}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  CSymView* view = SymbolWindowOf(app);
  ASSERT_NE(view, nullptr);
  GiveTheSymbolWindowTheRoadsSymbol(view);
  td::WaitUntil([] { return false; }, 120000);
  drevna_program::StopProgram(app);
}

// A symbol library named on the command line opens in a symbol window
// with a new symbol; given the symbol the editing road makes, its editing
// window (the dotted box of the symbol's extent, the origin mark, the body
// box and both pins) shows on the screen pixel for pixel as the program
// draws it headless, at the same place in the frame. The program on the
// screen is this test program's own copy running the case above.
TEST(DrevnaOnScreen, ASymbolWindowShowsAsItIsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDemo(dir);
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir.write("work/lib1.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

  // Headless: the symbol window's view before and after the road's symbol,
  // its place in the frame, its pixels, and the frame's title.
  Capture before, want;
  RECT frameRect{}, viewRect{};
  std::string frameTitle;
  int pins = 0;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"lib1.slb"}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    if (CSymView* view = SymbolWindowOf(app)) {
      HWND shown = view->GetSafeHwnd();
      before = CaptureWindow(shown);
      GiveTheSymbolWindowTheRoadsSymbol(view);
      pins = view->GetContext()->symbol->GetPinCount();
      want = CaptureWindow(shown);
      GetWindowRect(app->mainFrame->GetSafeHwnd(), &frameRect);
      GetWindowRect(shown, &viewRect);
      frameTitle = drevna_program::FrameTitle(app);
    }
    drevna_program::StopProgram(app);
  }
  ASSERT_EQ(pins, 2) << "no symbol in the symbol window";
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  // Inside the scroll bars: the background, the grid dots and the box
  // with its origin mark in the symbol class colour; the body and the pins
  // drawn over the new symbol's window.
  std::set<unsigned> colours;
  for (int py = 0; py + 20 < want.height; ++py)
    for (int px = 0; px + 20 < want.width; ++px) colours.insert(want.pixels[static_cast<std::size_t>(py) * want.width + px]);
  EXPECT_GE(colours.size(), 3u);
  ASSERT_EQ(before.pixels.size(), want.pixels.size());
  EXPECT_NE(before.pixels, want.pixels) << "the road's symbol is not drawn";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  const pid_t pid = kstv::on_display::SpawnTestCaseOnDisplay(
      programs, x, "DrevnaOnScreen.DISABLED_TheRoadsSymbolWindowOnTheDisplay", "KSTV_ROAD_SYMBOL_ON_SCREEN");
  ASSERT_GT(pid, 0);
  std::string problem;
  EXPECT_TRUE(FrameShowsViewAsCaptured(xdotool, xwd, x, frameTitle, want, frameRect, viewRect, &problem)) << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_screen_test
}  // namespace
