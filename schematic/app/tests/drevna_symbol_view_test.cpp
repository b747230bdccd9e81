// The symbol library window of the schematic editor program: its view's
// edit window runs the symbol edit mode, so mouse messages on the window
// draw into the new library's symbol, and the view's command bracket ends
// a tool in progress. Expected coordinates are the page points the
// window's own device maps the client points to, less the symbol's margin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/appenv.h"
#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/output_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {
namespace drevna_symbol_view_test {

namespace td = kstv::testdriver;

class DrevnaSymbolViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    g_symStayOnGrid.m_value = savedStayOnGrid_;
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The program with a new symbol library window active; its view.
  CSymView* StartWithSymbolWindow() {
    bool started = false;
    app_ = drevna_program::StartProgram({"demo.sch"}, &started);
    if (!started || !app_->mainFrame) return nullptr;
    savedStayOnGrid_ = g_symStayOnGrid.m_value;
    g_symStayOnGrid.m_value = 0;
    return drevna_program::OpenNewSymbolWindow(app_);
  }
  // The page point of a client point of the view's window.
  static CSchPoint PagePoint(CSymView* view, int x, int y) {
    CEditWindow* window = view->GetEditWindow();
    CSchPoint p(x, y);
    window->BeginDrawing();
    window->GetOutputDevice()->DeviceToLogical(&p);
    window->EndDrawing();
    return p;
  }
  static LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }
  static void Click(CSymView* view, int x, int y) {
    view->SendMessage(WM_MOUSEMOVE, 0, At(x, y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, At(x, y));
  }

  // A key with modifiers (accelerator flags), queued as the keyboard queues
  // it and taken by the program's own loop (its accelerators first).
  void Key(HWND window, UINT vk, BYTE modifiers) {
    td::SendKeyChord(window, vk, 0, modifiers);
    MSG peek;
    for (int i = 0; i < 100000 && PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE) && app_->PumpMessage(); ++i) {
    }
  }
  // A copy of the source tree's example symbol library as work/name.
  std::string ExampleLibrary(const std::string& name) {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
    dir_.write("work/" + name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return dir_.win("work/" + name);
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  int savedStayOnGrid_ = 1;
};

// F1 and Shift+F1 are the symbol editor's help keys (its key table opens
// the help file's search); F6 and Shift+F6 reach the editing window, which
// sets and clears its stay-on-grid switch.
TEST_F(DrevnaSymbolViewTest, FOneAsksForHelpAndFSixSwitchesStayOnGrid) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(app_->GetHelpObject(), nullptr);
  const std::string search = "Help: " + std::string(app_->GetHelpObject()->GetPath()) + " keyword \"\"\n";
  for (BYTE modifiers : {BYTE{0}, BYTE{FSHIFT}}) {
    ::testing::internal::CaptureStderr();
    Key(view->m_hWnd, VK_F1, modifiers);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), search) << "modifiers " << int{modifiers};
  }
  const int changed = g_symStayOnGrid.m_changed;
  Key(view->m_hWnd, VK_F6, 0);
  EXPECT_EQ(g_symStayOnGrid.m_value, 1);
  // The editing window reads Shift as the keyboard holds it now: Shift is
  // let go only after F6 was taken.
  kstv::window::PostKeyInput(view->m_hWnd, WM_KEYDOWN, VK_SHIFT, 0, 0);
  Key(view->m_hWnd, VK_F6, 0);
  kstv::window::PostKeyInput(view->m_hWnd, WM_KEYUP, VK_SHIFT, 0, LPARAM{3} << 30);
  td::RunUntilIdle();
  EXPECT_EQ(g_symStayOnGrid.m_value, 0);
  EXPECT_EQ(g_symStayOnGrid.m_changed, changed) << "flipped twice";
}

// The symbol wizard's Finish moves the window's context to another library
// file (read anew) or to a new library, and the context deletes the one it
// edited: the document edits what the context edits, never the freed one.
TEST_F(DrevnaSymbolViewTest, TheDocumentFollowsTheLibraryItsWindowsContextReplaces) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  auto* doc = static_cast<CSymDoc*>(view->GetDocument());
  CSymEditContext* context = view->GetContext();
  const std::string first = ExampleLibrary("lib1.slb"), second = ExampleLibrary("lib2.slb");
  ASSERT_EQ(view->OpenLibrary(first.c_str()), 0);
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(first.c_str()), 1);
  // The steps the wizard's Finish runs on the window's context.
  CSymEditCommands commands;
  ASSERT_EQ(commands.OpenSymbolLibraryForEdit(context, nullptr, second.c_str()), 0);
  EXPECT_EQ(doc->GetSymbolLibrary(), context->symbolLibrary);
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(second.c_str()), 1);
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(first.c_str()), 0);
  ASSERT_EQ(commands.NewLibrary(context, 0), 0);
  EXPECT_EQ(doc->GetSymbolLibrary(), context->symbolLibrary);
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(second.c_str()), 0);
  // A file that cannot be read: the context has closed its library and
  // holds none, and so does the document.
  ASSERT_EQ(view->OpenLibrary(first.c_str()), 0);
  dir_.write("work/bad.slb", "no library\n");
  EXPECT_NE(commands.OpenSymbolLibraryForEdit(context, nullptr, dir_.win("work/bad.slb").c_str()), 0);
  EXPECT_EQ(context->symbolLibrary, nullptr);
  EXPECT_EQ(doc->GetSymbolLibrary(), nullptr);
  EXPECT_EQ(app_->IsCurrentSymbolLibrary(first.c_str()), 0);
}

TEST_F(DrevnaSymbolViewTest, MouseMessagesDrawABoxIntoTheNewLibrarysSymbol) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->symbol, nullptr);
  ASSERT_NE(context->symbolLibrary, nullptr);
  EXPECT_EQ(static_cast<CSymDoc*>(view->GetDocument())->GetSymbolLibrary(), context->symbolLibrary);
  EXPECT_EQ(context->symbol->GetGraphicCount(), 0);
  // The box tool as its command starts it: two clicks give the box.
  context->mode = 9;
  Click(view, 120, 120);
  EXPECT_EQ(context->mode, 10);
  Click(view, 300, 200);
  EXPECT_EQ(context->mode, 1);

  ASSERT_EQ(context->symbol->GetGraphicCount(), 1);
  auto* box = dynamic_cast<CBoxItem*>(context->symbol->GetGraphic(0));
  ASSERT_NE(box, nullptr);
  const CSchPoint a = PagePoint(view, 120, 120), b = PagePoint(view, 300, 200);
  ASSERT_GT(a.y, context->margin.y);  // inside the editing area
  const CSchPoint m = context->margin;
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(a.x - m.x, a.y - m.y, b.x - m.x, b.y - m.y));
  EXPECT_EQ(context->symbol->GetState(), CSymbol::kChanged);
  // The title carries the changed mark.
  CString title;
  view->GetParentFrame()->GetWindowText(title);
  EXPECT_EQ(std::string(static_cast<const char*>(title)), "*<new>: <new>");

  // Escape (a command of the view) cancels a box being drawn.
  context->mode = 9;
  Click(view, 150, 150);
  ASSERT_EQ(context->mode, 10);
  app_->mainFrame->SendMessage(WM_COMMAND, 32768, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->drawing[CSymEditContext::kBox], nullptr);
  EXPECT_EQ(context->symbol->GetGraphicCount(), 1);

  // Repeat runs the context's last command again, from the menu and from
  // a right double click; without one it is disabled and does nothing.
  app_->mainFrame->SendMessage(WM_COMMAND, 32916, 0);
  context->lastCommand = 32768;
  context->mode = 9;
  Click(view, 150, 150);
  ASSERT_EQ(context->mode, 10);
  app_->mainFrame->SendMessage(WM_COMMAND, 32916, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  context->mode = 9;
  Click(view, 150, 150);
  ASSERT_EQ(context->mode, 10);
  view->SendMessage(WM_RBUTTONDBLCLK, 0, At(150, 150));
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->symbol->GetGraphicCount(), 1);
}

TEST_F(DrevnaSymbolViewTest, AnOpenedLibraryIsTheViewsAndCloseAsksOnlyWhenSomethingChanged) {
  ASSERT_NE(StartWithSymbolWindow(), nullptr);
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir_.write("work/lib1.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const std::string path = dir_.win("work/lib1.slb");
  ASSERT_NE(app_->OpenDocumentFile(path.c_str()), nullptr);
  td::RunUntilIdle();
  CMDIChildWnd* child = app_->mainFrame->MDIGetActive();
  auto* view = child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context->symbolLibrary, nullptr);
  EXPECT_EQ(static_cast<CSymDoc*>(view->GetDocument())->GetSymbolLibrary(), context->symbolLibrary);
  EXPECT_EQ(PathCompare(context->symbolLibrary->GetPath(), path.c_str()), 0);
  CSymbol* found = nullptr;
  EXPECT_EQ(context->symbolLibrary->FindEntry("R1", &found), 0);
  // A changed symbol: Close asks first; Cancel keeps the window.
  ASSERT_NE(context->symbol, nullptr);
  context->symbol->SetModified();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  app_->mainFrame->SendMessage(WM_COMMAND, 32877, 0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Save changes to part"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_TRUE(app_->mainFrame->IsSymbolViewActive());
  // Unchanged: Close closes without a question.
  context->symbol->SetState(CSymbol::kRead);
  td::ClearMessageBoxLog();
  app_->mainFrame->SendMessage(WM_COMMAND, 32877, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_FALSE(app_->mainFrame->IsSymbolViewActive());
}

// The device's view: origin, extent and zoom.
struct View {
  CSchPoint origin, extent;
  int zoom = 0;
  bool operator==(const View&) const = default;
};

View ViewOf(CSymView* view) {
  CEditWindow* window = view->GetEditWindow();
  window->BeginDrawing();
  View v;
  window->GetOutputDevice()->GetView(&v.origin, &v.extent);
  v.zoom = window->GetOutputDevice()->GetZoom();
  window->EndDrawing();
  return v;
}

// The view after the device zooms to rect from the current one.
View ZoomedTo(CSymView* view, const CSchRect& rect) {
  CEditWindow* window = view->GetEditWindow();
  window->BeginDrawing();
  window->GetOutputDevice()->ZoomToRect(&rect);
  window->EndDrawing();
  return ViewOf(view);
}

// The new window shows its small symbol at the largest zoom: the toolbar's
// zoom out (which is not repeatable) makes room to zoom in.
void ZoomOutTwice(CFrameWnd* frame) {
  frame->SendMessage(WM_COMMAND, 33042, 0);
  frame->SendMessage(WM_COMMAND, 33042, 0);
}

bool Enabled(CFrameWnd* frame, UINT id) {
  bool enabled = true;
  struct Probe : CCmdUI {
    bool* out;
    void Enable(BOOL on) override { *out = on != FALSE; }
  } probe;
  probe.m_nID = id;
  probe.out = &enabled;
  probe.DoUpdate(frame, FALSE);
  return enabled;
}

TEST_F(DrevnaSymbolViewTest, ViewInWaitsForAPointAndRepeatZoomsAboutTheSameCentre) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  CMainFrame* frame = app_->mainFrame;
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  // Right after opening there is no view to go back to.
  EXPECT_TRUE(context->GetViewHistory().empty());
  EXPECT_FALSE(Enabled(frame, 5125));
  ZoomOutTwice(frame);
  context->ClearViewHistory();
  const View start = ViewOf(view);

  // From the menu in selection mode: the point is asked for.
  frame->SendMessage(WM_COMMAND, 5122, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 25);
  EXPECT_EQ(bar->prompt, "Select point to zoom in on");
  EXPECT_EQ(ViewOf(view), start);
  const CSchPoint picked = PagePoint(view, 200, 150);
  Click(view, 200, 150);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->zoomCentre, picked);
  const View zoomed = ViewOf(view);
  EXPECT_GT(zoomed.zoom, start.zoom);
  EXPECT_EQ(context->lastCommand, 5122);
  EXPECT_TRUE(Enabled(frame, 5125));

  // Repeat in selection mode zooms at once, about the same centre.
  frame->SendMessage(WM_COMMAND, 32916, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->zoomCentre, picked);
  EXPECT_GT(ViewOf(view).zoom, zoomed.zoom);
  EXPECT_EQ(context->GetViewHistory().size(), 2u);
  EXPECT_EQ(context->zoomFactor, ViewOf(view).zoom);

  // Previous goes back one step (the history's zoom step back rounds to
  // whole percent steps, so only close to the zoom it left).
  frame->SendMessage(WM_COMMAND, 5125, 0);
  td::RunUntilIdle();
  EXPECT_NEAR(ViewOf(view).zoom, zoomed.zoom, zoomed.zoom / 100);
  EXPECT_EQ(context->zoomFactor, ViewOf(view).zoom);

  // Out from the menu asks too; the cancel event ends the pick.
  frame->SendMessage(WM_COMMAND, 5123, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 26);
  EXPECT_EQ(bar->prompt, "Select point to zoom out about");
  frame->SendMessage(WM_COMMAND, 32768, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);

  // Area without a selection frame and Pan to New Center wait too.
  frame->SendMessage(WM_COMMAND, 5124, 0);
  EXPECT_EQ(context->mode, 27);
  EXPECT_EQ(bar->prompt, "Drag the mouse to select the area to zoom");
  frame->SendMessage(WM_COMMAND, 5129, 0);
  EXPECT_EQ(context->mode, 29);
  EXPECT_EQ(bar->prompt, "Select a point to pan in to");
  EXPECT_EQ(context->lastCommand, 5124);  // Pan is not repeatable
}

// The zoom and pan picks put their prompt into the main status bar also
// while the PROMPT setting is off, and the click or the cancel that ends
// the pick takes it away again.
TEST_F(DrevnaSymbolViewTest, ZoomAndPanPicksPromptInTheStatusBarWithPromptOff) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  CMainFrame* frame = app_->mainFrame;
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  ZoomOutTwice(frame);
  const int savedPrompt = g_prompt.m_value;
  g_prompt.m_value = 0;
  struct Pick {
    UINT command;
    int mode;
    const char* prompt;
    bool click;  // ended by a click, else by the cancel command
  };
  const Pick picks[] = {{5122, 25, "Select point to zoom in on", true},
                        {5123, 26, "Select point to zoom out about", false},
                        {5124, 27, "Drag the mouse to select the area to zoom", false},
                        {5129, 29, "Select a point to pan in to", true}};
  for (const Pick& pick : picks) {
    bar->SetPrompt(nullptr);
    frame->SendMessage(WM_COMMAND, pick.command, 0);
    td::RunUntilIdle();
    EXPECT_EQ(context->mode, pick.mode) << pick.command;
    EXPECT_EQ(bar->prompt, pick.prompt) << pick.command;
    if (pick.click) {
      Click(view, 200, 150);
    } else {
      frame->SendMessage(WM_COMMAND, 32768, 0);
    }
    td::RunUntilIdle();
    EXPECT_EQ(context->mode, 1) << pick.command;
    EXPECT_EQ(bar->prompt, "") << pick.command;
  }
  g_prompt.m_value = savedPrompt;
}

TEST_F(DrevnaSymbolViewTest, ToolbarZoomKeepsTheCentreAndRunsInsideATool) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  CMainFrame* frame = app_->mainFrame;
  ZoomOutTwice(frame);
  context->zoomCentre = CSchPoint(40, 30);
  const int before = ViewOf(view).zoom;
  frame->SendMessage(WM_COMMAND, 33041, 0);
  const int once = ViewOf(view).zoom;
  EXPECT_GT(once, before);
  EXPECT_EQ(context->zoomCentre, CSchPoint(40, 30));
  frame->SendMessage(WM_COMMAND, 33041, 0);
  EXPECT_GT(ViewOf(view).zoom, once);
  EXPECT_EQ(context->zoomCentre, CSchPoint(40, 30));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->lastCommand, 0);  // not repeatable
  // While a box is drawn the toolbar zoom out leaves the tool as it is.
  context->mode = 9;
  Click(view, 120, 120);
  ASSERT_EQ(context->mode, 10);
  const int inTool = ViewOf(view).zoom;
  frame->SendMessage(WM_COMMAND, 33042, 0);
  EXPECT_LT(ViewOf(view).zoom, inTool);
  EXPECT_EQ(context->mode, 10);
  EXPECT_NE(context->drawing[CSymEditContext::kBox], nullptr);
}

// The fit rectangles of the new 40 x 20 symbol with margin (20, 20), worked
// by hand from f = 1 - sqrt(p / 100): each axis's high end is
// trunc(d / (1 - f) + low - trunc(f * d / 2)), plus the margin.
//   p 100: (40, 20)              -> (0, 0, 60, 40)
//   p 95:  f 0.02532: (41, 20)   -> (0, 0, 61, 40)
//   p 50:  f 0.29289: x 56.57-5 = 51, y 28.28-2 = 26 -> (0, 0, 71, 46)
// Entire Symbol: (0, 0, 40 + 20 + 10, 20 + 20 + 20) = (0, 0, 70, 60).
TEST_F(DrevnaSymbolViewTest, FitAndEntireSymbolZoomToTheHandWorkedRectangles) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_EQ(context->symbol->GetWidth(), 40);
  ASSERT_EQ(context->symbol->GetHeight(), 20);
  ASSERT_EQ(context->margin, CSchPoint(20, 20));
  CMainFrame* frame = app_->mainFrame;
  const int savedPercent = g_viewFitPercent.m_value;
  const struct {
    UINT command;
    int percent;
    CSchRect expected;
    CSchRect other;  // a rectangle the command must not have zoomed to
  } cases[] = {
      {32939, 100, CSchRect(0, 0, 60, 40), CSchRect(0, 0, 71, 46)},
      {32939, 20, CSchRect(0, 0, 71, 46), CSchRect(0, 0, 60, 40)},
      {32939, 95, CSchRect(0, 0, 61, 40), CSchRect(0, 0, 71, 46)},
      {32944, 95, CSchRect(0, 0, 70, 60), CSchRect(0, 0, 60, 40)},
  };
  for (const auto& c : cases) {
    g_viewFitPercent.m_value = c.percent;
    // Start each case from a zoomed-out view.
    frame->SendMessage(WM_COMMAND, 33042, 0);
    const size_t depth = context->GetViewHistory().size();
    frame->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(context->GetViewHistory().size(), depth + 1) << c.percent;
    const View fitted = ViewOf(view);
    EXPECT_EQ(ZoomedTo(view, c.expected), fitted) << c.command << " " << c.percent;
    EXPECT_NE(ZoomedTo(view, c.other), fitted) << c.command << " " << c.percent;
  }
  g_viewFitPercent.m_value = savedPercent;
  // Fit is not repeatable, Entire Symbol is.
  EXPECT_EQ(context->lastCommand, 32944);
}

// The Options menu of a symbol window runs the program's Auto-Repeat dialog
// on the symbol editor's settings: the offset typed (in inches, hundredths
// shown) and the switch are stored; the main-window's dialog seam is the
// program's own.
TEST_F(DrevnaSymbolViewTest, TheAutoRepeatCommandStoresTheSymbolEditorsOffsets) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  const int saved[] = {g_symAutoRpt.m_value, g_symAutoRptX.m_value, g_symAutoRptY.m_value};
  g_symAutoRpt.m_value = 0;
  g_symAutoRptX.m_value = 0;
  g_symAutoRptY.m_value = 10;
  std::string shownY;
  td::QueueDialogScript([&](HWND h) {
    char text[32] = "";
    GetDlgItemText(h, 302, text, sizeof text);
    shownY = text;
    SendMessage(GetDlgItem(h, 201), BM_CLICK, 0, 0);
    SetDlgItemText(h, 301, "0.20");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, 32948, 0);
  EXPECT_EQ(shownY, "00.10");
  EXPECT_EQ(g_symAutoRpt.m_value, 1);
  EXPECT_EQ(g_symAutoRptX.m_value, 20);
  EXPECT_EQ(g_symAutoRptY.m_value, 10);
  EXPECT_EQ(g_symAutoRptY.m_changed, 0);
  g_symAutoRpt.m_value = saved[0];
  g_symAutoRptX.m_value = saved[1];
  g_symAutoRptY.m_value = saved[2];
  g_symAutoRpt.m_changed = g_symAutoRptX.m_changed = 0;
}

}  // namespace drevna_symbol_view_test
}  // namespace
