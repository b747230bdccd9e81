// The gate example made a symbol and opened in the symbol editor, on a
// virtual X display: drevna runs on a copy of gate2.sch, File > Symbolize
// is chosen from the keyboard, its name dialog and library file dialog
// are answered by keys, and the library written is read back; File > Open
// brings up top.sch, which places the new GATE2, the part is clicked and
// the part bar's Edit Symbol button pressed, the library-change question
// answered with Return. The symbol editor's window then shows on the
// screen pixel for pixel as the same road draws it headless, and the
// symbol's box and pins lie at the pixels that the window's mapping,
// worked out below from its zoom and origin, gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/control_bars.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_symbolize_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::AwaitXWindow;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::FindXWindow;
using kstv::on_display::Output;
using kstv::on_display::PressKeys;
using kstv::on_display::ShowsAsCaptured;
using kstv::on_display::TypeText;

constexpr UINT kSymbolize = 4106;
constexpr UINT kFileOpen = 4098;
constexpr UINT kEditSymbol = 33008;
constexpr int kPartBar = 1;  // the main frame's toolbar position of the part bar
constexpr const char* kGateTitle = "Kestrava Tornvik - [gate2.sch]";
constexpr const char* kTopTitle = "Kestrava Tornvik - [top.sch]";
constexpr const char* kEditorTitle = "Kestrava Tornvik -- Symbol Editor - [gate2.slb]";
constexpr const char* kQuestionTitle = "Kestrava Tornvik";  // the library-change question
// The frame fills the 1024 x 768 screen, so that the part bar's buttons
// lie inside it.
constexpr const char* kWindowPosition =
    "[Window Position]\r\nWinPosLeft=0\r\nWinPosTop=0\r\nWinPosRight=1024\r\nWinPosBottom=768\r\n";

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

RECT RelativeTo(const RECT& frame, RECT r) {
  return RECT{r.left - frame.left, r.top - frame.top, r.right - frame.left, r.bottom - frame.top};
}

// A pixel of the symbol window that must show a colour: where, in the
// window's client area, and what it shows.
struct Pixel {
  POINT at;
  unsigned rgb;
  std::string what;
};

// What the road does headless, for the screen run to find again.
struct Road {
  std::vector<std::string> titles;  // the frame's after start, Open, Edit Symbol
  RECT frame{};
  RECT topView{};            // top.sch's view, relative to the frame
  Capture topBefore, topSelected;  // that view before and after the click on the part
  POINT partClick{};         // in the frame
  POINT editSymbolButton{};  // the button's centre, in the frame
  RECT symbolView{};         // the symbol editor's view, relative to the frame
  POINT symbolClient{};      // its client area's corner, relative to the frame
  Capture symbolShown;
  std::vector<Pixel> pixels;  // the symbol's box and pins
  int zoom = 0;
  CSchPoint margin, viewOrigin, viewExtent;
};

// The symbol window's client pixel of symbol point (x, y), from the
// device's view alone: the window draws symbol points shifted by its
// margin and maps them as ViewPixel works out. Zoom 867 (what the editor
// opened the gate with) gives extents 230 x 129 (200000 / 867 = 230.7,
// 112500 / 867 = 129.8); 1920 / 230 = 8.35 across is less than
// 1080 / 129 = 8.37 down, so down becomes 129 x 1920 / 230 = 1076.9 ->
// 1077; the box's corner (10, 0) with margin (20, 20) lies at
// (30 x 1920 / 230, 20 x 1077 / 129) = (250.4, 167.0) -> (250, 167).
POINT Mapped(const Road& r, int x, int y) {
  return drevna_on_display::ViewPixel(r.zoom, x + r.margin.x - r.viewOrigin.x, y + r.margin.y - r.viewOrigin.y);
}

// The box (10, 0)-(40, 30) in the symbol class's colour and the pins A
// (0, 10), B (0, 20) and Y (50, 10) in the pins' colour, each ten long to
// the box. Outlines follow the drawing layer's rule that a rectangle's
// right and bottom edges lie one pixel inside its mapped corner.
std::vector<Pixel> SymbolPixels(const Road& r) {
  const unsigned box = Rgb(GetDisplayMap().GetItem(DE_SYMBOLS).m_attrs.m_lineColor);
  const unsigned pin = Rgb(GetDisplayMap().GetItem(DE_PIN).m_attrs.m_lineColor);
  auto in = [](POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; };
  return {
      {Mapped(r, 10, 0), box, "box corner (10,0)"},
      {Mapped(r, 25, 0), box, "box top edge (25,0)"},
      {Mapped(r, 10, 15), box, "box left edge (10,15)"},
      {in(Mapped(r, 40, 15), -1, 0), box, "box right edge (40,15)"},
      {in(Mapped(r, 25, 30), 0, -1), box, "box bottom edge (25,30)"},
      {Mapped(r, 0, 10), pin, "pin A's end (0,10)"},
      {Mapped(r, 5, 10), pin, "pin A (5,10)"},
      {Mapped(r, 0, 20), pin, "pin B's end (0,20)"},
      {Mapped(r, 5, 20), pin, "pin B (5,20)"},
      {Mapped(r, 50, 10), pin, "pin Y's end (50,10)"},
      {Mapped(r, 45, 10), pin, "pin Y (45,10)"},
  };
}

// The symbol GATE2 as the library file at path holds it: its box, the
// name, place and number of each pin and its template, in one line.
std::string StoredGate(const std::string& path) {
  CSymbolLibrary library;
  if (const int rc = library.Read(CPathName(path.c_str()))) return "unreadable " + std::to_string(rc);
  CSymbol* symbol = nullptr;
  if (library.FindEntry("GATE2", &symbol) != 0 || !symbol) return "no GATE2";
  std::string out;
  if (auto* box = dynamic_cast<CBoxItem*>(symbol->FindBodyBox(1))) {
    const CSchRect b = box->GetNormalizedRect();
    out += "box " + std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) + "," +
           std::to_string(b.bottom);
  }
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    const CSymbolPin* pin = symbol->GetPin(i);
    const CSchPoint at = pin->GetLocalPosition();
    out += std::string(" ") + pin->GetName() + "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")#" +
           (pin->GetPinNumber() ? pin->GetPinNumber() : "");
  }
  CAttribute* t = symbol->FindAttributeOfKind(CAttribute::WK_TEMPLATE);
  out += std::string(" ") + (t && t->GetValue() ? t->GetValue() : "<no template>");
  return out;
}

constexpr const char* kGate = "box 10,0-40,30 A(0,10)#1 B(0,20)#2 Y(50,10)#3 X^@refdes %A %B %Y";

// dir's desktop, suite ini file and window position afresh, gate2.sch and
// top.sch in work/designs with the simulation library they name; no
// gate2.slb yet.
void Prepare(kstv::testing::TestDir& dir) {
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n",
                                     {"designs/gate2.sch", "designs/top.sch", "libraries/sim.slb"});
  dir.write("windows/drevna.ini", kWindowPosition);
}

// The client pixel of page point p in the schematic view.
CSchPoint DevicePoint(CDrevnaView* view, CSchPoint p) {
  CEditWindow* window = view->GetEditWindow();
  window->BeginDrawing();
  window->GetOutputDevice()->LogicalToDevice(&p);
  window->EndDrawing();
  return p;
}

// The road headless, through the test driver, with the same answers the
// screen run gives by keys and clicks.
void RunHeadless(kstv::testing::TestDir& dir, Road* road) {
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/gate2.sch")}, &started);
  ASSERT_TRUE(started);
  road->titles.push_back(drevna_program::FrameTitle(app));
  GetWindowRect(app->mainFrame->m_hWnd, &road->frame);
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "GATE2");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  td::CommonDialogAnswer library;
  library.files = {dir.win("work/designs/gate2.slb")};
  td::QueueCommonDialogAnswer(library);
  app->mainFrame->SendMessage(WM_COMMAND, kSymbolize, 0);
  td::RunUntilIdle();
  EXPECT_EQ(StoredGate(dir.win("work/designs/gate2.slb")), kGate);

  td::CommonDialogAnswer top;
  top.files = {dir.win("work/designs/top.sch")};
  td::QueueCommonDialogAnswer(top);
  app->mainFrame->SendMessage(WM_COMMAND, kFileOpen, 0);
  td::RunUntilIdle();
  road->titles.push_back(drevna_program::FrameTitle(app));
  CDrevnaView* view = app->GetActiveSchematicView();
  if (!view) {
    drevna_program::StopProgram(app);
    FAIL() << "no schematic view after File > Open";
  }
  RECT r{};
  GetWindowRect(view->m_hWnd, &r);
  road->topView = RelativeTo(road->frame, r);
  road->topBefore = CaptureWindow(view->m_hWnd);
  // GATE2 lies at (200, 100) with its origin (0, 10): its box covers
  // (210, 90)-(240, 120); the click lands inside it.
  const CSchPoint part = DevicePoint(view, CSchPoint(225, 105));
  POINT client{0, 0};
  ClientToScreen(view->m_hWnd, &client);
  road->partClick = POINT{client.x - road->frame.left + part.x, client.y - road->frame.top + part.y};
  SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(part.x, part.y));
  SendMessage(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(part.x, part.y));
  SendMessage(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(part.x, part.y));
  td::RunUntilIdle();
  EXPECT_EQ(view->GetPageContext()->selection.objects.GetCount(), 1);
  road->topSelected = CaptureWindow(view->m_hWnd);
  auto* bar = static_cast<CToolBar*>(app->mainFrame->Toolbar(kPartBar));
  RECT button{};
  bar->GetItemRect(bar->CommandToIndex(kEditSymbol), &button);
  MapWindowPoints(bar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&button), 2);
  button = RelativeTo(road->frame, button);
  road->editSymbolButton = POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2};

  // The button's command; the question answered OK, as Return does.
  td::QueueDialogScript([](HWND h) { SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0); });
  app->mainFrame->SendMessage(WM_COMMAND, kEditSymbol, 0);
  td::RunUntilIdle();
  road->titles.push_back(drevna_program::FrameTitle(app));
  CMDIChildWnd* child = app->mainFrame->MDIGetActive();
  auto* symbolView = child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  if (symbolView && symbolView->GetContext() && symbolView->GetContext()->symbol) {
    EXPECT_STREQ(symbolView->GetContext()->symbol->GetName(), "GATE2");
    GetWindowRect(symbolView->m_hWnd, &r);
    road->symbolView = RelativeTo(road->frame, r);
    POINT corner{0, 0};
    ClientToScreen(symbolView->m_hWnd, &corner);
    road->symbolClient = POINT{corner.x - road->frame.left, corner.y - road->frame.top};
    road->symbolShown = CaptureWindow(symbolView->m_hWnd);
    CEditWindow* window = symbolView->GetEditWindow();
    road->zoom = window->GetOutputDevice()->GetZoom();
    road->margin = symbolView->GetSymbolEditWindow()->GetOrigin();
    window->GetOutputDevice()->GetView(&road->viewOrigin, &road->viewExtent);
    road->pixels = SymbolPixels(*road);
    // The device maps every pixel the arithmetic gives, and the headless
    // window shows each in its colour.
    UpdateWindow(symbolView->m_hWnd);
    HDC dc = GetDC(symbolView->m_hWnd);
    for (const CSchPoint s : {CSchPoint(10, 0), CSchPoint(40, 30), CSchPoint(0, 10), CSchPoint(0, 20),
                              CSchPoint(50, 10)}) {
      CSchPoint device(s.x + road->margin.x, s.y + road->margin.y);
      window->BeginDrawing();
      window->GetOutputDevice()->LogicalToDevice(&device);
      window->EndDrawing();
      const POINT worked = Mapped(*road, s.x, s.y);
      EXPECT_EQ(device.x, worked.x) << s.x << "," << s.y;
      EXPECT_EQ(device.y, worked.y) << s.x << "," << s.y;
    }
    for (const Pixel& p : road->pixels) EXPECT_EQ(Rgb(GetPixel(dc, p.at.x, p.at.y)), p.rgb) << p.what << " headless";
    ReleaseDC(symbolView->m_hWnd, dc);
  }
  drevna_program::StopProgram(app);
}

// Answers a file dialog titled title with the path typed into its name box
// and Return; true once the dialog has gone.
bool AnswerFileDialog(const std::string& xdotool, const std::string& title, const std::string& path) {
  const unsigned long dialog = AwaitXWindow(xdotool, title);
  if (dialog == 0) return false;
  TypeText(xdotool, dialog, path);
  PressKeys(xdotool, dialog, {"Return"});
  return td::WaitUntil([&] { return FindXWindow(xdotool, title) == 0; }, 30000);
}

TEST(DrevnaOnScreen, SymbolizedGateOpensInTheSymbolEditorAsDrawnHeadlessWithBoxAndPinsWhereMapped) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  Prepare(dir);
  Road road;
  ASSERT_NO_FATAL_FAILURE(RunHeadless(dir, &road));
  ASSERT_EQ(road.titles, (std::vector<std::string>{kGateTitle, kTopTitle, kEditorTitle}));
  ASSERT_GT(road.symbolShown.width, 100);
  ASSERT_GT(road.symbolShown.height, 100);
  ASSERT_NE(road.topBefore.pixels, road.topSelected.pixels) << "the click did not select the part";
  // The extents the arithmetic starts from are the device's.
  EXPECT_EQ(road.viewExtent, CSchPoint(static_cast<int>(200000 / road.zoom), static_cast<int>(112500 / road.zoom)));
  DesktopReset();

  // The screen run starts from the same files: no library yet, the ini
  // files as they were.
  std::filesystem::remove(dir.host("work/designs/gate2.slb"));
  std::filesystem::remove_all(dir.host("work/designs/BACKUP"));
  // The program starts the message viewer, which comes to the top with
  // each warning that no library path is set: on a screen wider than the
  // program's window it stands beside it, so that only the program's own
  // pixels are compared.
  dir.write("windows/kstv.ini", "[Tornvik]\n[Noxlume]\nleft=1040\ntop=0\nwidth=450\nheight=350\n");
  dir.write("windows/drevna.ini", kWindowPosition);
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1600x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {dir.win("work/designs/gate2.sch")}), 0);
  ASSERT_NE(AwaitXWindow(xdotool, kGateTitle), 0u) << "no frame \"" << kGateTitle << "\" on the screen";

  // Alt+F, Y: "S&ymbolize..."; the name typed, then the library's path.
  const unsigned long name = kstv::on_display::ChooseFromMenu(xdotool, kGateTitle, "alt+f", "y", "Save As");
  ASSERT_NE(name, 0u) << "no name dialog after Alt+F, Y";
  TypeText(xdotool, name, "GATE2");
  PressKeys(xdotool, name, {"Return"});
  ASSERT_TRUE(AnswerFileDialog(xdotool, "Choose Library for Schematic Symbol", dir.win("work/designs/gate2.slb")))
      << "the library dialog was not answered";
  std::string stored;
  EXPECT_TRUE(td::WaitUntil([&] { return (stored = StoredGate(dir.win("work/designs/gate2.slb"))) == kGate; }, 30000))
      << stored;

  // Alt+F, O: "&Open..." on top.sch.
  ASSERT_NE(kstv::on_display::ChooseFromMenu(xdotool, kGateTitle, "alt+f", "o", "Open"), 0u)
      << "no Open dialog after Alt+F, O";
  ASSERT_TRUE(AnswerFileDialog(xdotool, "Open", dir.win("work/designs/top.sch"))) << "the Open dialog was not answered";
  const unsigned long frame = AwaitXWindow(xdotool, kTopTitle);
  ASSERT_NE(frame, 0u) << "no frame \"" << kTopTitle << "\" on the screen";
  std::string dump, problem;
  int left = 0, top = 0;
  ASSERT_TRUE(ShowsAsCaptured(xdotool, xwd, x, frame, road.topBefore, &dump, &left, &top, &problem,
                              road.topView.left, road.topView.top))
      << "top.sch: " << problem;

  // A click on GATE2 (again while the view does not show it selected:
  // a click before the window takes the pointer is lost).
  bool selected = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!selected && std::chrono::steady_clock::now() < until) {
    Output({xdotool, "mousemove", "--sync", std::to_string(left + road.partClick.x),
            std::to_string(top + road.partClick.y)});
    Output({xdotool, "click", "1"});
    selected = ShowsAsCaptured(xdotool, xwd, x, frame, road.topSelected, &dump, &left, &top, &problem,
                               road.topView.left, road.topView.top, 10000);
  }
  ASSERT_TRUE(selected) << "GATE2 not selected: " << problem;

  // The part bar's Edit Symbol (again while no question shows), then
  // Return in the question.
  unsigned long question = 0;
  const auto pressing = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (question == 0 && std::chrono::steady_clock::now() < pressing) {
    Output({xdotool, "mousemove", "--sync", std::to_string(left + road.editSymbolButton.x),
            std::to_string(top + road.editSymbolButton.y)});
    Output({xdotool, "click", "1"});
    td::WaitUntil([&] { return (question = FindXWindow(xdotool, kQuestionTitle)) != 0; }, 10000);
  }
  ASSERT_NE(question, 0u) << "no library-change question after Edit Symbol";
  PressKeys(xdotool, question, {"Return"});
  const unsigned long editor = AwaitXWindow(xdotool, kEditorTitle);
  ASSERT_NE(editor, 0u) << "no frame \"" << kEditorTitle << "\" on the screen";

  // The symbol editor's window pixel for pixel as headless.
  EXPECT_TRUE(ShowsAsCaptured(xdotool, xwd, x, editor, road.symbolShown, &dump, &left, &top, &problem,
                              road.symbolView.left, road.symbolView.top))
      << "the symbol editor: " << problem;
  // The box and the pins where the mapping puts them.
  std::string misplaced;
  for (const Pixel& p : road.pixels) {
    unsigned rgb = 0;
    if (!kstv::testing::XwdPixel(dump, left + road.symbolClient.x + p.at.x, top + road.symbolClient.y + p.at.y,
                                 &rgb) ||
        rgb != p.rgb) {
      char text[64];
      std::snprintf(text, sizeof text, " %06x (want %06x); ", rgb, p.rgb);
      misplaced += p.what + text;
    }
  }
  EXPECT_EQ(misplaced, "");
  drevna_program::EndViewerOfDesktop();
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_symbolize_screen_test
}  // namespace
