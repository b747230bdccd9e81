// The board program started in the test's process, headless: the board
// named on its command line, the opening rule, the menu items' states
// through the command route, the cursor set and the status bar command.
#include <gtest/gtest.h>

#include <string>

#include "board/app/child_frame.h"
#include "board/app/cursor_manager.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "common/managedfile.h"
#include "common/printer_info.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "board/view/view_timer.h"
#include "platform/testing/processes.h"
#include "platform/window/menu.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/mdi_frame.h"
#include "platform/gdi/gdi_print.h"

using namespace trazelon_program;

namespace {

// A menu item's state as the command route answers it.
class StateOf : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = true;
  }
  void SetCheck(int check) override { checked = check; }
  bool enabled = true;
  int checked = 0;
};

class TrazelonProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    board_ = dir_.win("work/two-layer.tza");
  }
  void TearDown() override { ReleaseDesktop(app_); }
  void Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = StartProgram(words, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(app_->MainFrame(), nullptr);
  }
  StateOf Ask(UINT id) {
    StateOf state;
    state.m_nID = id;
    state.DoUpdate(app_->MainFrame(), TRUE);
    return state;
  }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
};

}  // namespace

TEST_F(TrazelonProgram, OpensTheBoardNamedOnItsCommandLine) {
  Start({board_});
  PCBDoc* doc = GetActiveBoardDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetDesign(), nullptr);
  EXPECT_EQ(doc->GetDesign()->GetPath(), board_);
  EXPECT_NE(GetActiveBoardChild(), nullptr);
  EXPECT_NE(GetActiveBoardView(), nullptr);
  // Found by its path, letter case aside; the netlist of the same name
  // stands for it when the document of an open request is looked for.
  std::string upper = board_;
  upper.replace(upper.size() - 13, 13, "TWO-LAYER.TZA");
  EXPECT_EQ(FindBoardDoc(upper.c_str()), doc);
  const std::string netlist = board_.substr(0, board_.size() - 4) + ".nlf";
  EXPECT_EQ(FindOpenDocument(netlist.c_str()), doc);
  EXPECT_EQ(FindBoardDoc(dir_.win("work/other.tza").c_str()), nullptr);
  // Opened again, the open document comes forward; no second copy.
  EXPECT_EQ(app_->OpenDocumentFile(board_.c_str()), doc);
  EXPECT_EQ(OpenDocuments(app_), 1);
  EXPECT_EQ(FindOrOpenBoard(board_.c_str()), doc);
  EXPECT_EQ(OpenDocuments(app_), 1);
}

TEST_F(TrazelonProgram, WithoutAFileANewBoard) {
  Start({});
  PCBDoc* doc = GetActiveBoardDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(OpenDocuments(app_), 1);
  EXPECT_FALSE(MessageBoxShown("Unsupported"));
}

TEST_F(TrazelonProgram, AnUnsupportedFileIsRefusedAndANewBoardOpens) {
  dir_.write("work/page.sch", "not a board\n");
  const std::string page = dir_.win("work/page.sch");
  Start({page});
  EXPECT_TRUE(MessageBoxShown("Unsupported file type: " + page));
  EXPECT_EQ(OpenDocuments(app_), 1);
  ASSERT_NE(GetActiveBoardDoc(), nullptr);
  EXPECT_TRUE(GetActiveBoardDoc()->GetPathName().IsEmpty());
}

TEST_F(TrazelonProgram, FindOrOpenBoardOpensTheBoardFileOfANetlistName) {
  Start({});
  const std::string netlist = board_.substr(0, board_.size() - 4) + ".nlf";
  PCBDoc* opened = FindOrOpenBoard(netlist.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetDesign()->GetPath(), board_);
  EXPECT_EQ(OpenDocuments(app_), 2);
  EXPECT_EQ(FindOrOpenBoard(dir_.win("work/absent.tza").c_str()), nullptr);
}

TEST_F(TrazelonProgram, MenuItemStatesThroughTheCommandRoute) {
  Start({board_});
  struct Case {
    UINT id;
    bool enabled;
  };
  const Case cases[] = {
      {57603, true},   // Save
      {57604, true},   // Save As
      {57643, false},  // Undo: nothing done yet
      {57644, false},  // Redo
      {32878, false},  // Repeat: nothing recorded
      {32851, true},   // Fit
      {32854, true},   // Redraw
      {32873, true},   // Export Padstacks: the board has two (SMD, VIA40)
      {32938, false},  // Packaging: its library dialogs are not part of the program yet
      {57635, false},  // Cut: its command is not part of the editor yet
      {32786, true},   // Trace
      {57600, true},   // New (the application's)
      {32844, true},   // Help search (the application's)
      {59393, true},   // Status bar (the frame's)
      {59392, true},   // Toolbar (the frame's)
      {32811, true},   // Combo Bar (the frame's)
      {57664, true},   // About (the application's)
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.id).enabled, c.enabled) << c.id;
  EXPECT_EQ(Ask(59393).checked, 1);
}

TEST_F(TrazelonProgram, TheStatusBarCommandHidesAndShowsTheBar) {
  Start({board_});
  PCBMain* frame = app_->MainFrame();
  ASSERT_TRUE(frame->StatusBar().IsWindowVisible());
  frame->SendMessage(WM_COMMAND, 59393, 0);
  EXPECT_FALSE(frame->StatusBar().IsWindowVisible());
  EXPECT_EQ(Ask(59393).checked, 0);
  frame->SendMessage(WM_COMMAND, 59393, 0);
  EXPECT_TRUE(frame->StatusBar().IsWindowVisible());
}

TEST_F(TrazelonProgram, TheFrameRunsTheTimerAndAnswersAStartingCopy) {
  Start({});
  PCBMain* frame = app_->MainFrame();
  EXPECT_NE(frame->TimerHandle(), 0u);
  EXPECT_FALSE(MessageBoxShown("could not start a timer"));
  // The probe of a starting copy gets the message's own number back.
  const UINT message = TrazelonMessage();
  EXPECT_EQ(static_cast<UINT>(frame->SendMessage(message, 0, 0)), message);
  // The frame's title is the program's.
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(std::string(title.c_str()).rfind("Kestrava Trazelon", 0), 0u);
}

TEST_F(TrazelonProgram, TheCursorSetAnswersThePreviousIndex) {
  Start({});
  CursorManager* cursors = app_->Cursors();
  ASSERT_NE(cursors, nullptr);
  EXPECT_EQ(cursors->GetCursorIndex(), 0);
  EXPECT_EQ(cursors->SetCursor(3), 0);
  EXPECT_EQ(cursors->SetCursor(22), 3);
  EXPECT_EQ(cursors->GetCursorIndex(), 22);
  // The program's own shapes are loaded: the crosshair and the last one.
  EXPECT_NE(CursorShapeTable::Shape(3), nullptr);
  EXPECT_NE(CursorShapeTable::Shape(22), nullptr);
}

namespace {

// The main windows of the program on the test's desktop, of any process.
std::vector<HWND> ProgramWindows() {
  std::vector<HWND> found;
  for (HWND h : kstv::testdriver::FindWindows(nullptr, nullptr)) {
    char title[256] = "";
    GetWindowText(h, title, sizeof title);
    if (std::string(title).rfind("Kestrava Trazelon", 0) == 0) found.push_back(h);
  }
  return found;
}

// The windows on the test's desktop whose title holds text.
int WindowsNaming(const std::string& text) {
  int count = 0;
  for (HWND h : kstv::testdriver::FindWindows(nullptr, nullptr)) {
    char title[512] = "";
    GetWindowText(h, title, sizeof title);
    if (std::string(title).find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace

// The program itself (build/bin/trazelon) opens the board named on its
// command line; a second copy started while it runs ends at once and
// brings no window of its own.
TEST_F(TrazelonProgram, TheProgramOpensItsBoardAndASecondCopyEndsAtOnce) {
  namespace td = kstv::testdriver;
  kstv::testing::ChildProcesses children;
  ASSERT_TRUE(ProgramWindows().empty());
  const std::string program = kstv::testing::BinaryDir() + "/bin/trazelon";
  ASSERT_GT(children.Spawn({program, "-i", dir_.win("windows/kstv.ini"), board_}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return !ProgramWindows().empty(); }, 60000)) << "no frame within 60 s";
  // The first program's board window: a window whose title names the board.
  ASSERT_TRUE(td::WaitUntil([] { return WindowsNaming("two-layer.tza") == 1; }, 60000))
      << "the board window did not open";
  const std::vector<HWND> before = td::FindWindows(nullptr, nullptr);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({program, board_}, &out, true, 60000), 0) << out;
  EXPECT_EQ(td::FindWindows(nullptr, nullptr), before);
  EXPECT_EQ(ProgramWindows().size(), 1u);
  EXPECT_EQ(WindowsNaming("two-layer.tza"), 1);
  children.EndAll();
}

TEST_F(TrazelonProgram, TracePlacementModesCheckTheirItems) {
  Start({board_});
  PCBMain* frame = app_->MainFrame();
  const UINT modes[] = {32918, 32919, 32920};  // orthogonal, ortho/45, any angle
  for (UINT chosen : modes) {
    frame->SendMessage(WM_COMMAND, chosen, 0);
    for (UINT id : modes) {
      const StateOf state = Ask(id);
      EXPECT_TRUE(state.enabled) << id;
      EXPECT_EQ(state.checked, id == chosen ? 1 : 0) << "chose " << chosen << ", item " << id;
    }
  }
}

TEST_F(TrazelonProgram, TheMenuLoopFlagHoldsWhileAMenuIsOpen) {
  Start({});
  PCBMain* frame = app_->MainFrame();
  EXPECT_EQ(frame->IsInMenuLoop(), 0);
  frame->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
  EXPECT_EQ(frame->IsInMenuLoop(), 1);
  EXPECT_EQ(IsBoardMenuLoopActive(), 1);
  frame->SendMessage(WM_EXITMENULOOP, FALSE, 0);
  EXPECT_EQ(frame->IsInMenuLoop(), 0);
  EXPECT_EQ(IsBoardMenuLoopActive(), 0);
}

namespace {

// The application made with the placement values in its profile (the
// profile's own writer), then started.
PCBApp* StartPlaced(const std::vector<std::pair<const char*, int>>& values, bool* started) {
  auto* app = new PCBApp;
  app->SetCommandLine({"trazelon"});
  for (const auto& [key, value] : values) app->WriteProfileInt("BORDER", key, value);
  *started = app->InitInstance() != FALSE;
  kstv::testdriver::RunUntilIdle();
  return app;
}

RECT FrameRect(PCBApp* app) {
  RECT r{};
  GetWindowRect(app->MainFrame()->m_hWnd, &r);
  return r;
}

}  // namespace

// The frame's placement goes into the profile under the heading "[BORDER]"
// when it closes and places the frame at the next start, only when all
// four sides are there.
TEST_F(TrazelonProgram, ThePlacementIsKeptFromOneRunToTheNext) {
  bool started = false;
  app_ = StartPlaced({{"left", 40}, {"top", 30}, {"right", 540}, {"bottom", 430}, {"showCmd", 1}}, &started);
  ASSERT_TRUE(started);
  RECT r = FrameRect(app_);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 540);
  EXPECT_EQ(r.bottom, 430);
  // Moved, then closed: the new rectangle and the normal show command.
  MoveWindow(app_->MainFrame()->m_hWnd, 60, 50, 300, 200, TRUE);
  app_->MainFrame()->SendMessage(WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->MainFrame(), nullptr);
  const std::pair<const char*, int> saved[] = {{"left", 60}, {"top", 50}, {"right", 360}, {"bottom", 250}, {"showCmd", 1}};
  for (const auto& [key, value] : saved) EXPECT_EQ(static_cast<int>(app_->GetProfileInt("BORDER", key, -1)), value) << key;
}

TEST_F(TrazelonProgram, ThreeSidesOfAPlacementDoNotMoveTheFrame) {
  bool started = false;
  app_ = StartPlaced({{"left", 40}, {"top", 30}, {"right", 540}}, &started);
  ASSERT_TRUE(started);
  const RECT r = FrameRect(app_);
  EXPECT_FALSE(r.left == 40 && r.top == 30 && r.right == 540) << r.left << "," << r.top << "," << r.right;
}

TEST_F(TrazelonProgram, ReportsFindTheProgramsPrinter) {
  Start({board_});
  // What a report's Print Results prints on: the program's printer.
  CPrinterInfo printer;
  ASSERT_EQ(printer.ReadDefaultPrinter(), 1);
  EXPECT_STREQ(printer.GetDeviceName(), KSTV_PRINTER_NAME);
}

// At exit the services go in their order: the shared libraries with the
// board settings, and last the table of managed files, which the open
// board had made.
TEST_F(TrazelonProgram, AtExitTheManagedFilesAreReleasedLast) {
  Start({board_});
  ASSERT_NE(CManagedFileTable::Peek(), nullptr);
  StopProgram(app_);
  app_ = nullptr;
  EXPECT_EQ(CManagedFileTable::Peek(), nullptr);
}
