// What the edit window of the program shows after the commands that change
// it, in the real application: Options > Page Size and Options > Editor
// Configuration (Monochrome Mode) repaint the whole view, and a window that
// opens a design again starts at the page's top-left corner. On a virtual X
// display with the real hub: View > Messages (F10) brings the message
// viewer forward (a listener registered on the hub under the viewer's name
// stands for the viewer, which gets the suite's on-top record), and Apply
// in Display Preferences repaints the wires in the colour chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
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
#include "schematic/design/schematic.h"
#include "schematic/objects/display_map.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/render/window_device.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_edit_window_views_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::ChooseFromMenu;
using kstv::on_display::FindXWindow;
using kstv::on_display::FocusXWindow;
using kstv::on_display::Output;
using kstv::on_display::XWindowCorner;

constexpr UINT kPageSizeCommand = 5378;
constexpr UINT kEditorConfigurationCommand = 5384;
constexpr UINT kDisplayPreferencesCommand = 33060;

// The whole client area of window waits to be painted.
bool WholeClientInvalid(HWND window) {
  RECT update{}, client{};
  GetClientRect(window, &client);
  return GetUpdateRect(window, &update, FALSE) && EqualRect(&update, &client);
}

// A dialog of the program covers only part of the view: a repaint of the
// whole view is not the one its closing asks for.
bool CoversOnlyPart(const RECT& dialog, HWND view) {
  RECT client{};
  GetClientRect(view, &client);
  MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return !(dialog.left <= client.left && dialog.top <= client.top && dialog.right >= client.right &&
           dialog.bottom >= client.bottom);
}

class DrevnaEditWindowViews : public drevna_program::ThreePagesProgram {
 protected:
  // A library path that Editor Configuration's OK accepts.
  std::string IniText() const override { return "[KESTRAVA]\nLIBPATH=" + dir_.win("libraries") + "\n[Tornvik]\n"; }
  HWND View() { return view_->GetSafeHwnd(); }
  // Runs the menu command with the dialog it opens answered by script
  // (given the dialog's window); the dialog's place in *dialog.
  void RunWithDialog(UINT command, const std::function<void(HWND)>& script, RECT* dialog) {
    td::QueueDialogScript([&](HWND h) {
      GetWindowRect(h, dialog);
      script(h);
    });
    app_->mainFrame->SendMessage(WM_COMMAND, command, 0);
  }
};

TEST_F(DrevnaEditWindowViews, PageSizeRepaintsTheWholeView) {
  td::RunUntilIdle();
  ValidateRect(View(), nullptr);
  RECT dialog{};
  RunWithDialog(
      kPageSizeCommand,
      [](HWND h) {
        SendMessage(GetDlgItem(h, 103), BM_CLICK, 0, 0);  // C - 22 by 17 inches
        SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
      },
      &dialog);
  EXPECT_EQ(Context()->currentPage->GetSizeLetter(), 'C');
  ASSERT_TRUE(CoversOnlyPart(dialog, View()));
  EXPECT_TRUE(WholeClientInvalid(View()));
}

TEST_F(DrevnaEditWindowViews, MonochromeModeRepaintsTheWholeView) {
  td::RunUntilIdle();
  ValidateRect(View(), nullptr);
  const int mono = g_forceMono.m_value;
  RECT dialog{};
  RunWithDialog(
      kEditorConfigurationCommand,
      [](HWND h) {
        SendMessage(GetDlgItem(h, 201), BM_CLICK, 0, 0);  // Monochrome Mode, turned over
        SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
      },
      &dialog);
  EXPECT_NE(g_forceMono.m_value, mono);
  ASSERT_TRUE(CoversOnlyPart(dialog, View()));
  EXPECT_TRUE(WholeClientInvalid(View()));

  // OK with nothing changed leaves the view as it is painted.
  td::RunUntilIdle();
  ValidateRect(View(), nullptr);
  RunWithDialog(
      kEditorConfigurationCommand, [](HWND h) { SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0); }, &dialog);
  EXPECT_FALSE(WholeClientInvalid(View()));
}

TEST_F(DrevnaEditWindowViews, AWindowOpeningADesignAgainStartsAtThePageCorner) {
  dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
  dir_.write("work/local.slb", drevna_program::ExampleDesignText("local.slb"));
  dir_.write("work/local.plb", drevna_program::ExampleDesignText("local.plb"));
  CEditWindow* window = view_->GetEditWindow();
  auto* device = static_cast<CWindowDevice*>(window->GetOutputDevice());
  // The user zooms in and scrolls the page away from its corner.
  app_->mainFrame->SendMessage(WM_COMMAND, 33010, 0);  // Zoom In of the toolbar
  for (int i = 0; i < 3; ++i) {
    view_->SendMessage(WM_HSCROLL, SB_PAGEDOWN, 0);
    view_->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  }
  td::RunUntilIdle();
  const int zoom = device->GetZoom();
  ASSERT_GT(device->GetOrigin().x, 0);
  ASSERT_GT(device->GetOrigin().y, 0);
  ASSERT_EQ(Context()->zoom, zoom);

  ValidateRect(View(), nullptr);
  app_->OpenFileInSchematicWindow(dir_.win("work/demo.sch").c_str(), view_);
  view_->RefreshPageContext();
  ASSERT_NE(Context(), nullptr);
  ASSERT_NE(Context()->shownSchematic, nullptr);
  const std::string shownPath = static_cast<const char*>(Context()->shownSchematic->GetPathName().GetFullPath());
  EXPECT_NE(shownPath.find("demo.sch"), std::string::npos) << shownPath;
  // The window keeps its zoom (the new context takes the one before) and
  // shows the new design from the page's corner, nothing overscrolled.
  EXPECT_EQ(Context()->zoom, zoom);
  EXPECT_EQ(device->GetZoom(), zoom);
  EXPECT_EQ(device->GetOrigin().x, 0);
  EXPECT_EQ(device->GetOrigin().y, 0);
  EXPECT_EQ(device->GetOverscroll().x, 0);
  EXPECT_EQ(device->GetOverscroll().y, 0);
  EXPECT_TRUE(WholeClientInvalid(View()));
}

// ---- on the screen ----

// drevna started on demo.sch on display x: its process id (0 or less when
// it did not start).
pid_t SpawnOnDemo(kstv::testing::ChildProcesses& programs, const kstv::testing::VirtualDisplay& x) {
  return drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"});
}

// demo.sch with its libraries in the work folder, and a suite ini file on
// which the libraries load without a problem: the marker library on the
// library path, no part libraries.
void PrepareCleanDemo(kstv::testing::TestDir& dir) {
  for (const char* file : {"demo.sch", "local.slb", "local.plb"})
    dir.write(std::string("work/") + file, drevna_program::ExampleDesignText(file));
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/marker.slb", std::ios::binary);
  dir.write("libs/marker.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  dir.write("windows/kstv.ini",
            "[KESTRAVA]\nLIBPATH=" + dir.win("libs") + "\n[Tornvik]\nmarkerlib=marker.slb\n");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How often the viewer's log holds text.
int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

class DrevnaViewMessagesOnScreen : public hub_peer::HubPeerTest {};

// The program's message-viewer client finds the viewer by its name on the
// hub ("Noxlume") and clears it when the program starts; the design opened
// gets a client of its own when its file is bound, which announces it
// ("CMD~=MW_SET_DESIGN" with the design's path, an empty previous name and
// "AR~=FALSE"). F10 brings the viewer forward for the root design, so the
// record is "CMD~=MW_ON_TOP\nAPP~=<the program's instance>\nDES~=<the
// design's path>\n".
TEST_F(DrevnaViewMessagesOnScreen, F10BringsTheMessageViewerForward) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  PrepareCleanDemo(dir_);
  StartHub();
  const std::string log = dir_.host("work/viewer.log");
  ASSERT_NE(StartPeerAs("Noxlume", log), 0u);

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(SpawnOnDemo(programs, x), 0);
  const std::string frameTitle = "Kestrava Tornvik - [demo.sch]";
  unsigned long frame = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (frame = FindXWindow(xdotool, frameTitle)) != 0; }, 60000))
      << "the frame did not reach the screen";
  // Whether the viewer's log comes to hold text within 20 s; got is the
  // log as last read.
  std::string got;
  const auto logGets = [&](const std::string& text) {
    return td::WaitUntil(
        [&] {
          got = ReadAll(log);
          return got.find(text) != std::string::npos;
        },
        20000);
  };
  ASSERT_TRUE(logGets("CMD~=MW_CLEAR")) << "the viewer was not cleared when the program started; its log:\n" << got;
  const std::string design = "DES~=" + dir_.win("work/demo.sch") + "\n";
  ASSERT_TRUE(logGets("CMD~=MW_SET_DESIGN\n"))
      << "the design opened was not announced to the viewer; its log:\n" << got;
  const std::size_t announced = got.find("CMD~=MW_SET_DESIGN\n");
  EXPECT_NE(got.find(design, announced), std::string::npos) << got.substr(announced);
  EXPECT_NE(got.find("TXT~=\nAR~=FALSE\n", announced), std::string::npos) << got.substr(announced);
  // Nothing brought it forward while the program started.
  ASSERT_EQ(Count(got, "CMD~=MW_ON_TOP"), 0) << got;

  // F10 to the frame, again only while the viewer has not heard of it (a
  // key the loaded machine lost).
  bool forward = false;
  for (int tries = 0; tries < 3 && !forward; ++tries) {
    frame = FindXWindow(xdotool, frameTitle);
    if (frame != 0 && FocusXWindow(xdotool, frame)) Output({xdotool, "key", "--clearmodifiers", "F10"});
    forward = logGets("CMD~=MW_ON_TOP");
  }
  ASSERT_TRUE(forward) << "no on-top record after F10; the viewer's log:\n" << got;
  EXPECT_EQ(Count(got, "CMD~=MW_ON_TOP"), 1) << got;
  // The record names the program's instance as the hub knows it.
  const std::size_t top = got.find("CMD~=MW_ON_TOP\nAPP~=");
  ASSERT_NE(top, std::string::npos) << got;
  EXPECT_EQ(got.compare(top + 20, 7, "Tornvik"), 0) << got.substr(top);
  // It is the root design's viewer that comes forward.
  const std::size_t line = got.find("\nDES~=", top);
  ASSERT_NE(line, std::string::npos) << got.substr(top);
  EXPECT_EQ(got.compare(line + 1, design.size(), design), 0) << got.substr(top);
  programs.EndAll();
  unsetenv("DISPLAY");
}

// ---- Display Preferences > Apply ----

// The colour boxes' entries after "None": the sixteen standard colours in
// the dialog's order, as 0xRRGGBB.
constexpr unsigned kStandardColours[] = {0x000000, 0x800000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x008000,
                                         0x808000, 0x000080, 0x0000FF, 0x00FFFF, 0xFF00FF, 0x800080,
                                         0x008080, 0x808080, 0xC0C0C0, 0xFFFFFF};

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The page of the dialog's tab control that holds the print switch: the
// General page.
HWND GeneralPage(HWND dialog) {
  HWND tab = GetDlgItem(dialog, 1064);
  for (HWND child = GetWindow(tab, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, 1067)) return child;
  return nullptr;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// What the headless program shows: the view window before and after Apply
// with the wires one colour further down the list, and where the frame,
// the view, the dialog and its colour box lie; the layer list's row of the
// wires and whether the list has the keyboard focus when the dialog opens.
struct HeadlessApply {
  Capture before, after;
  RECT frame{}, view{}, dialog{}, colourBox{};
  int wiresRow = -1;
  bool listFocused = false;
  unsigned oldColour = 0, newColour = 0;
};

HeadlessApply ApplyHeadless(const std::string& design) {
  HeadlessApply h;
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({design}, &started);
  CDrevnaView* view = started ? app->GetActiveSchematicView() : nullptr;
  if (!view) {
    drevna_program::StopProgram(app);
    return h;
  }
  td::RunUntilIdle();
  HWND shown = view->GetSafeHwnd();
  GetWindowRect(app->mainFrame->GetSafeHwnd(), &h.frame);
  GetWindowRect(shown, &h.view);
  h.before = CaptureWindow(shown);
  h.oldColour = Rgb(GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineColor);
  const unsigned* old = std::find(std::begin(kStandardColours), std::end(kStandardColours), h.oldColour);
  if (old + 1 >= std::end(kStandardColours)) {
    drevna_program::StopProgram(app);
    return h;
  }
  h.newColour = *(old + 1);
  td::QueueDialogScript([&](HWND dialog) {
    GetWindowRect(dialog, &h.dialog);
    HWND list = GetDlgItem(dialog, 1020);
    h.listFocused = GetFocus() == list;
    h.wiresRow = static_cast<int>(
        SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Wires")));
    SendMessage(list, LB_SETSEL, FALSE, -1);
    SendMessage(list, LB_SETSEL, TRUE, h.wiresRow);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1020, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    HWND page = GeneralPage(dialog);
    HWND box = page ? GetDlgItem(page, 1010) : nullptr;
    if (box) {
      GetWindowRect(box, &h.colourBox);
      const LRESULT row = SendMessage(box, CB_GETCURSEL, 0, 0);
      SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(row + 1), 0);
      SendMessage(page, WM_COMMAND, MAKEWPARAM(1010, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
      SendMessage(GetDlgItem(dialog, 12321), BM_CLICK, 0, 0);  // Apply
      h.after = CaptureWindow(shown);
    }
    SendMessage(GetDlgItem(dialog, 1001), BM_CLICK, 0, 0);  // Cancel
  });
  app->mainFrame->SendMessage(WM_COMMAND, kDisplayPreferencesCommand, 0);
  td::RunUntilIdle();
  td::ClearDialogScripts();
  drevna_program::StopProgram(app);
  GetDisplayMap().Load(nullptr);
  return h;
}

// The view's pixels outside the dialog (view and dialog as placed in one
// frame of reference): how many differ between a and b, and how many of
// those are not the change from `from` to `to`.
struct Changes {
  int changed = 0, otherwise = 0;
};
template <class PixelA, class PixelB>
Changes Compare(int width, int height, const RECT& dialogInView, PixelA a, PixelB b, unsigned from, unsigned to) {
  Changes c;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (Inside(dialogInView, x, y)) continue;
      const unsigned pa = a(x, y), pb = b(x, y);
      if (pa == pb) continue;
      ++c.changed;
      if (pa != from || pb != to) ++c.otherwise;
    }
  return c;
}

RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Display Preferences chosen from the keyboard (Alt+O, I), the wires'
// layer chosen in its list with the keys (Home, then Down to its row), the
// colour box clicked open and closed (F4), the next colour chosen (Down)
// and Apply pressed (Alt+A): the view around the dialog, which stays open,
// shows the wires in the new colour. Reasoned: only pixels of the wires'
// old colour change, each to the new one; and they are the ones the
// program changes headless.
TEST(DrevnaDisplayPreferencesOnScreen, ApplyRepaintsTheWiresInTheColourChosen) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n",
                                     {"designs/rcfilter.sch", "libraries/sim.slb", "libraries/marker.slb"});
  // A frame much wider and higher than the dialog, in both runs.
  dir.write("windows/drevna.ini",
            "[Window Position]\r\nWinPosLeft=0\r\nWinPosTop=0\r\nWinPosRight=1280\r\nWinPosBottom=800\r\n");
  const std::string design = dir.win("work/designs/rcfilter.sch");

  // The headless run keeps its applied colour in the suite ini file at its
  // end: the run on the screen starts from the file as it was.
  const std::string ini = dir.read("windows/kstv.ini");
  const HeadlessApply h = [&] {
    const kstv::on_display::HeadlessScreenAsDisplay sameScreen;
    return ApplyHeadless(design);
  }();
  dir.write("windows/kstv.ini", ini);
  ASSERT_GT(h.before.width, 100) << "no view headless";
  ASSERT_NE(h.newColour, 0u) << "the wires' colour is not one of the list's (or its last)";
  ASSERT_GE(h.wiresRow, 0) << "no \"Wires\" in the layer list";
  ASSERT_TRUE(h.listFocused) << "the layer list does not have the focus when the dialog opens";
  ASSERT_EQ(h.after.pixels.size(), h.before.pixels.size()) << "nothing captured after Apply";
  const RECT dialogInView = Offset(h.dialog, -h.view.left, -h.view.top);
  auto pixel = [](const Capture& c) {
    return [&c](int x, int y) { return c.pixels[static_cast<std::size_t>(y) * c.width + x]; };
  };
  const Changes headless =
      Compare(h.before.width, h.before.height, dialogInView, pixel(h.before), pixel(h.after), h.oldColour, h.newColour);
  ASSERT_GT(headless.changed, 0) << "headless, no wire pixel outside the dialog changes: nothing to see";
  ASSERT_EQ(headless.otherwise, 0) << "headless, pixels other than the wires' changed";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {design}), 0);
  const std::string frameTitle = "Kestrava Tornvik - [rcfilter.sch]";
  int frameLeft = 0, frameTop = 0;
  ASSERT_TRUE(td::WaitUntil(
      [&] { return XWindowCorner(xdotool, FindXWindow(xdotool, frameTitle), &frameLeft, &frameTop); }, 60000))
      << "the frame's place on the screen is not known";
  // The view where the headless frame has it.
  const int viewLeft = frameLeft + h.view.left - h.frame.left, viewTop = frameTop + h.view.top - h.frame.top;

  const unsigned long dialog = ChooseFromMenu(xdotool, frameTitle, "alt+o", "i", "Display Preferences");
  ASSERT_NE(dialog, 0u) << "no window \"Display Preferences\" after Alt+O, I";
  int dialogLeft = 0, dialogTop = 0;
  ASSERT_TRUE(XWindowCorner(xdotool, dialog, &dialogLeft, &dialogTop));
  const RECT dialogOnScreen{dialogLeft, dialogTop, dialogLeft + (h.dialog.right - h.dialog.left),
                            dialogTop + (h.dialog.bottom - h.dialog.top)};
  const RECT screenDialogInView = Offset(dialogOnScreen, -viewLeft, -viewTop);

  // The screen's view around the dialog against a headless capture.
  std::string shot;
  auto screenPixel = [&](const std::string* dump) {
    return [dump, viewLeft, viewTop](int px, int py) {
      unsigned rgb = 0xFFFFFFFFu;
      kstv::testing::XwdPixel(*dump, viewLeft + px, viewTop + py, &rgb);
      return rgb;
    };
  };
  auto showsAround = [&](const Capture& want, Changes* differ) {
    return td::WaitUntil(
        [&] {
          shot.clear();
          if (!kstv::testing::DumpScreen(xwd, x, &shot)) return false;
          *differ = Compare(want.width, want.height, screenDialogInView, screenPixel(&shot), pixel(want), 0, 0);
          return differ->changed == 0;
        },
        30000);
  };
  Changes differ;
  ASSERT_TRUE(showsAround(h.before, &differ))
      << differ.changed << " pixels of the view around the dialog differ from the headless view";
  const std::string before = shot;

  // The keys reach the dialog's layer list once the dialog has the focus.
  ASSERT_TRUE(FocusXWindow(xdotool, dialog));
  std::vector<std::string> keys{xdotool, "key", "--clearmodifiers", "Home"};
  for (int i = 0; i < h.wiresRow; ++i) keys.push_back("Down");
  Output(keys);
  const int boxX = dialogLeft + (h.colourBox.left + h.colourBox.right) / 2 - h.dialog.left;
  const int boxY = dialogTop + (h.colourBox.top + h.colourBox.bottom) / 2 - h.dialog.top;
  // The colour box clicked open: its list shows below it, over the page's
  // face; F4 closes it, and the dialog gets the keyboard again (the list's
  // window took the screen's focus with it).
  const int probeX = boxX, probeY = dialogTop + h.colourBox.bottom - h.dialog.top + 12;
  auto probe = [&] {
    std::string dump;
    unsigned rgb = 0xFFFFFFFFu;
    if (kstv::testing::DumpScreen(xwd, x, &dump)) kstv::testing::XwdPixel(dump, probeX, probeY, &rgb);
    return rgb;
  };
  const unsigned face = probe();
  Output({xdotool, "mousemove", std::to_string(boxX), std::to_string(boxY), "click", "1"});
  ASSERT_TRUE(td::WaitUntil([&] { return probe() != face; }, 20000)) << "the colour box's list did not open";
  Output({xdotool, "key", "--clearmodifiers", "F4"});
  ASSERT_TRUE(td::WaitUntil([&] { return probe() == face; }, 20000)) << "the colour box's list did not close";
  ASSERT_TRUE(FocusXWindow(xdotool, dialog));
  Output({xdotool, "key", "--clearmodifiers", "Down"});
  // Nothing reaches the view before Apply.
  shot.clear();
  ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &shot));
  const Changes early = Compare(h.before.width, h.before.height, screenDialogInView, screenPixel(&before),
                                screenPixel(&shot), h.oldColour, h.newColour);
  EXPECT_EQ(early.changed, 0) << "the view changed before Apply";
  Output({xdotool, "key", "--clearmodifiers", "alt+a"});

  const bool repainted = showsAround(h.after, &differ);
  EXPECT_TRUE(repainted) << differ.changed
                         << " pixels of the view around the dialog differ from the headless view after Apply";
  const std::string after = shot;
  const Changes onScreen = Compare(h.before.width, h.before.height, screenDialogInView, screenPixel(&before),
                                   screenPixel(&after), h.oldColour, h.newColour);
  EXPECT_GT(onScreen.changed, 0) << "no wire pixel around the dialog took the new colour";
  EXPECT_EQ(onScreen.otherwise, 0) << "pixels other than the wires' changed on the screen";
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_edit_window_views_test
}  // namespace
