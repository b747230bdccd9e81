// Board windows of the program started in the test's process, headless:
// the click that activates a window is eaten, so its tools see nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/commands/pcb_tool.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/pcb_item.h"
#include "board/model/board_file.h"
#include "board/model/net.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/pathname.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "platform/window/testdriver.h"

using namespace trazelon_program;

namespace {

// A left click at pixel (px, py) of view, as a user gives it: the pointer
// moves there, the button goes down and up, each handled in turn.
void ClickAt(PCBView* view, int px, int py) {
  kstv::testdriver::MouseMove(view->m_hWnd, px, py);
  kstv::testdriver::MouseDown(view->m_hWnd, kstv::testdriver::MouseButton::Left, px, py);
  kstv::testdriver::RunUntilIdle();
  kstv::testdriver::MouseUp(view->m_hWnd, kstv::testdriver::MouseButton::Left, px, py);
  kstv::testdriver::RunUntilIdle();
}

// The top tool's cursor once the pointer has moved to board point (x, y)
// of view (-1 without a tool).
int CursorAt(PCBView* view, double x, double y) {
  PCBWindowCanvas* canvas = view->GetCanvas();
  kstv::testdriver::MouseMove(view->m_hWnd, canvas->ToPixelX(x), canvas->ToPixelY(y));
  kstv::testdriver::RunUntilIdle();
  PCBTool* top = view->GetCore()->TopTool();
  return top != nullptr ? top->cursorIndex : -1;
}

class BoardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/first.tza", ExampleBoardText("two-layer.tza"));
      }
  void TearDown() override { ReleaseDesktop(app_); }
  // The program started on work/first.tza: its board's view, null when the
  // program or the window did not come.
  PCBView* StartOnFirstBoard() {
    bool started = false;
    app_ = StartProgram({dir_.host("work/first.tza")}, &started);
    return started ? GetActiveBoardView() : nullptr;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

TEST_F(BoardWindows, TheClickThatActivatesAWindowIsEaten) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  HWND top = app_->MainFrame()->m_hWnd;
  const LPARAM press = static_cast<LPARAM>((static_cast<DWORD>(WM_LBUTTONDOWN) << 16) | HTCLIENT);
  auto mouseActivate = [&] { return ::SendMessage(view->m_hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), press); };
  // Activated (as a click into it activates it): the click is eaten, the
  // next one is not.
  view->OnActivateView(TRUE, view, nullptr);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATEANDEAT);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
  // A move over the window after the activation lets the click through.
  view->OnActivateView(TRUE, view, nullptr);
  ::SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, (60 << 16) | 60);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
  // Deactivated, nothing is eaten.
  view->OnActivateView(FALSE, nullptr, view);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
}

}  // namespace

namespace {

// The view's pixels, 0xRRGGBB, as the program draws them headless.
struct ViewPixels {
  explicit ViewPixels(HWND view) : window(view) {
    UpdateWindow(view);
    dc = GetDC(view);
  }
  ~ViewPixels() { ReleaseDC(window, dc); }
  unsigned At(int x, int y) const {
    const COLORREF v = GetPixel(dc, x, y);
    return (static_cast<unsigned>(GetRValue(v)) << 16) | (static_cast<unsigned>(GetGValue(v)) << 8) | GetBValue(v);
  }
  HWND window;
  HDC dc;
};

unsigned Rgb(const PCBColour& c) {
  return (static_cast<unsigned>(c.red) << 16) | (static_cast<unsigned>(c.green) << 8) | static_cast<unsigned>(c.blue);
}

// A click on the trace between R1 and R2 (0.54, 0.5 to 1.46, 0.5, 0.012
// wide on the top layer, its net's only track) at (1.0, 0.5), pressed and
// released through the window's messages, selects the trace's net. A
// selected thin line is drawn over its own colour with a dotted pen of the
// select colour, the layer's colour between the dots: along the trace's
// middle row, all the top layer's red before, dots of the select colour
// (white by default) on that red after. Closing the window with the trace
// selected then ends the tools while the design is still there.
TEST_F(BoardWindows, AClickOnATraceSelectsIt) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const int px = canvas->ToPixelX(1.0), py = canvas->ToPixelY(0.5);
  const unsigned red = 0xFF0000u, select = Rgb(canvas->selectColour);
  ASSERT_EQ(select, 0xFFFFFFu);
  // Pixels of the trace's middle row within 8 of the point: how many have
  // the select colour, and how many have neither colour.
  auto row = [&](int* selected, int* other) {
    ViewPixels pixels(view->m_hWnd);
    *selected = *other = 0;
    for (int x = px - 8; x <= px + 8; ++x) {
      const unsigned rgb = pixels.At(x, py);
      if (rgb == select) {
        ++*selected;
      } else if (rgb != red) {
        ++*other;
      }
    }
  };
  int selected = 0, other = 0;
  row(&selected, &other);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(other, 0);

  view->mouseActivated = 0;
  ClickAt(view, px, py);
  ASSERT_NE(canvas->selection, nullptr);
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  EXPECT_NE(canvas->selection->GetHead()->data, nullptr);
  EXPECT_EQ(static_cast<PCBItem*>(canvas->selection->GetHead()->data)->IsSelected(), 1);
  row(&selected, &other);
  // Dots and gaps: both colours, about half each.
  EXPECT_GE(selected, 4);
  EXPECT_LE(selected, 13);
  EXPECT_EQ(other, 0);

  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  frame->DestroyWindow();
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(GetActiveBoardView(), nullptr);
}

// An edit made in the window is unsaved work: closing the board asks
// whether to save it (Cancel keeps the window), and once the edit is
// undone there is nothing to ask about.
TEST_F(BoardWindows, AnEditIsAskedAboutBeforeTheBoardCloses) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  CDocument* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(view->ViewHasUnsavedEdits(), 0);
  const int px = canvas->ToPixelX(1.0), py = canvas->ToPixelY(0.5);
  view->mouseActivated = 0;
  ClickAt(view, px, py);
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  constexpr UINT kDelete = 32801, kUndo = 57643;
  view->SendMessage(WM_COMMAND, kDelete, 0);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(view->ViewHasUnsavedEdits(), 1);
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(doc->SaveModified());
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("|Save all changes to "), std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  view->SendMessage(WM_COMMAND, kUndo, 0);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(view->ViewHasUnsavedEdits(), 0);
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// After a click selects the trace, the pointer over it says a press would
// move the selection (13); over another net's unselected trace and away
// from every item it is the arrow (0).
TEST_F(BoardWindows, APointerOverTheSelectedTraceOffersAMove) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  auto cursorAt = [&](double x, double y) { return CursorAt(view, x, y); };
  // The net IN's trace runs from (0.54, 0.5) to (1.46, 0.5); the net GND's
  // from (0.3, 0.5) to (0.3, 1.54); no item comes nearer than 0.5 to the
  // board's middle (1, 1).
  view->mouseActivated = 0;
  const int px = canvas->ToPixelX(1.0), py = canvas->ToPixelY(0.5);
  ClickAt(view, px, py);
  ASSERT_NE(canvas->selection, nullptr);
  ASSERT_EQ(canvas->selection->GetCount(), 1);

  EXPECT_EQ(cursorAt(1.0, 0.5), 13);
  EXPECT_EQ(cursorAt(0.8, 0.5), 13);
  EXPECT_EQ(cursorAt(0.3, 1.0), 0);
  EXPECT_EQ(cursorAt(1.0, 1.0), 0);
  EXPECT_EQ(cursorAt(1.2, 0.5), 13);
}

// Over the first end (0.54, 0.5) of a net's one selected segment, where a
// press would drag that end alone, the pointer is the diagonal move (16); elsewhere on the
// trace, its other end included, the plain move (13). The view is
// shifted so that a pixel gives the end's point exactly.
TEST_F(BoardWindows, APointerOnTheSelectedSegmentsFirstEndOffersToMoveThatEnd) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  view->mouseActivated = 0;
  ClickAt(view, canvas->ToPixelX(1.0), canvas->ToPixelY(0.5));
  ASSERT_NE(canvas->selection, nullptr);
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  // The view moved by less than a pixel, so that a pixel lies on the end.
  const double dx = 0.54 - canvas->ToBoardX(canvas->ToPixelX(0.54));
  const double dy = 0.5 - canvas->ToBoardY(canvas->ToPixelY(0.5));
  canvas->xmin += dx, canvas->xmax += dx, canvas->ymin += dy, canvas->ymax += dy;
  auto cursorAt = [&](double x, double y) { return CursorAt(view, x, y); };
  // The click selects the trace with its connection line; only the trace
  // stays, so the net has one selected segment.
  auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(canvas->selection->GetHead()->data));
  ASSERT_NE(net, nullptr);
  net->Connections()->SetMembersSelected(0);
  EXPECT_EQ(cursorAt(0.54, 0.5), 16);
  ASSERT_NEAR(canvas->cursor.x, 0.54, 1e-9);
  ASSERT_NEAR(canvas->cursor.y, 0.5, 1e-9);
  EXPECT_EQ(cursorAt(1.0, 0.5), 13);
  EXPECT_EQ(cursorAt(1.46, 0.5), 13);
}

// A netlist given to the program (its extension in capitals too) opens as
// a new board named after it: the example's three parts R1, R2, R3 and its
// nets IN, MID, OUT (read off examples/boards/tiny.nlf), the netlist kept
// as the board's, the document without a file. A netlist with a pin line
// lacking its "." is a syntax error: 27510 is said and the board stays
// empty, named after the netlist all the same. A board that loaded is in
// no file yet, so it counts as unsaved.
TEST_F(BoardWindows, ANetlistOpensAsANewBoardNamedAfterIt) {
  struct Case {
    const char* file;
    bool broken;
  } cases[] = {{"work/tiny.nlf", false}, {"work/TINY2.NLF", false}, {"work/broken.nlf", true}};
  for (const Case& c : cases) {
    std::string text = ExampleBoardText("tiny.nlf");
    if (c.broken) {
      const std::size_t at = text.find("+ R1.1");
      ASSERT_NE(at, std::string::npos);
      text.replace(at, 6, "+ R1");
    }
    dir_.write(c.file, text);
    PrepareDesktop(dir_);
    bool started = false;
    app_ = StartProgram({dir_.host(c.file)}, &started);
    ASSERT_TRUE(started) << c.file;
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr) << c.file;
    PCBDesign* design = view->GetCanvas()->design;
    ASSERT_NE(design, nullptr);
    std::string board = dir_.host(c.file);
    board.replace(board.size() - 4, 4, ".tza");
    EXPECT_EQ(CPathName(design->GetPath().c_str()).GetFullPath(), CPathName(board.c_str()).GetFullPath()) << c.file;
    EXPECT_EQ(view->GetDocument()->GetPathName().str(), "") << c.file;
    // The window's title is the board's file name.
    EXPECT_EQ(view->GetDocument()->GetTitle().str(), board.substr(board.find_last_of('/') + 1)) << c.file;
    EXPECT_EQ(CPathName(design->GetBoardFileState().netlistPath.c_str()).GetFullPath(),
              CPathName(dir_.host(c.file).c_str()).GetFullPath())
        << c.file;
    bool saidSyntax = false;
    for (const std::string& box : kstv::testdriver::MessageBoxLog())
      saidSyntax = saidSyntax || box.find("Netlist loading aborted because of syntax error(s)") != std::string::npos;
    EXPECT_EQ(saidSyntax, c.broken) << c.file;
    for (const char* refdes : {"R1", "R2", "R3"})
      EXPECT_EQ(design->FindComponentByRefdes(refdes) != nullptr, !c.broken) << c.file << " " << refdes;
    for (const char* net : {"IN", "MID", "OUT"})
      EXPECT_EQ(design->FindNetByName(net) != nullptr, !c.broken) << c.file << " " << net;
    EXPECT_EQ(design->IsEmpty(), c.broken ? 1 : 0) << c.file;
    // A loaded board is in no file yet, so closing would ask to save it.
    EXPECT_EQ(design->NeedsSave(view), c.broken ? 0 : 1) << c.file;
    ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

// The pointer over a window that is not the active one measures by that
// window's own board: its pick tolerance, as a click there would.
TEST_F(BoardWindows, APointerOverAnInactiveWindowMeasuresByItsOwnBoardsTolerance) {
  std::string fine = ExampleBoardText("two-layer.tza");
  const std::string options = "options rdx-ae--l mil 2 90 0.015";
  const std::size_t at = fine.find(options);
  ASSERT_NE(at, std::string::npos);
  fine.replace(at, options.size(), "options rdx-ae--l mil 2 90 0.001");
  dir_.write("work/fine.tza", fine);
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  view->mouseActivated = 0;
  // The click at (1, 0.5) selects the net IN (its trace 0.54..1.46 on y 0.5).
  const int px = canvas->ToPixelX(1.0), py = canvas->ToPixelY(0.5);
  ClickAt(view, px, py);
  ASSERT_NE(canvas->selection, nullptr);
  ASSERT_EQ(canvas->selection->GetCount(), 1);

  // A second board, 0.001 in its options line, opens and is active.
  ASSERT_NE(app_->OpenDocumentFile(dir_.win("work/fine.tza").c_str()), nullptr);
  kstv::testdriver::RunUntilIdle();
  ASSERT_NE(GetActiveBoardView(), view);
  ASSERT_DOUBLE_EQ(PCBEnvironment::Current()->GetPinSnapThreshold(), 0.001);
  ASSERT_DOUBLE_EQ(canvas->design->GetEnvironment().GetPinSnapThreshold(), 0.015);

  // 0.01 off the trace's middle line (0.004 off its edge, give or take the
  // pixel the point falls on): within the first board's 0.015, beyond the
  // active board's 0.001.
  kstv::testdriver::MouseMove(view->m_hWnd, canvas->ToPixelX(1.0), canvas->ToPixelY(0.51));
  kstv::testdriver::RunUntilIdle();
  PCBTool* top = view->GetCore()->TopTool();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->cursorIndex, 13);
}

}  // namespace

namespace {

// The library examples/libraries/footprints_board.flb in a list a board
// can look its footprints up in.
struct ExampleFootprints {
  // The library copied into the test's folder and read; with a design, it
  // is that design's footprint libraries, and R0805 is to be replaced by
  // DIP4, until this goes out of scope.
  explicit ExampleFootprints(kstv::testing::TestDir& dir, PCBDesign* design = nullptr) : design(design) {
    std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
    dir.write("work/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
    auto* library = new FPLibrary;
    read = library->Read(CPathName(dir.win("work/board.flb").c_str()));
    list.libraries.AddTail(library);
    list.ownsLibraries = 1;
    list.loaded = 1;
    if (design != nullptr) {
      before = design->GetComponentSources().footprintLibraries;
      design->GetComponentSources().footprintLibraries = &list;
      design->GetAssignments() = {{"R0805", "DIP4"}};
    }
  }
  ~ExampleFootprints() {
    if (design != nullptr) design->GetComponentSources().footprintLibraries = before;
  }
  CFootprintLibraryList list;
  int read = -1;
  PCBDesign* design;
  CFootprintLibraryList* before = nullptr;
};

// Activating the board window after the libraries changed asks, in the
// program's own "New Footprint Available" dialog, whether the footprint
// chosen for R1 .. R3's R0805 (DIP4, which the library holds) should go
// on the board: "&No" leaves R0805; at the next change "OK To All" puts
// DIP4 on all three, and the box says no footprint problem is left.
TEST_F(BoardWindows, ActivationOffersAFootprintThatReachedTheLibraries) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCanvas()->design;
  ExampleFootprints footprints(dir_, design);
  ASSERT_EQ(footprints.read, 0);
  view->GetCore()->EndTool();

  for (int button : {2, 501}) {
    design->SetFlags(design->GetFlags() | PCB_DESIGN_LIBRARIES_CHANGED);
    std::string caption, text;
    kstv::testdriver::QueueDialogScript([&](HWND window) {
      char buffer[256] = "";
      GetWindowText(window, buffer, sizeof buffer);
      caption = buffer;
      GetDlgItemText(window, 1201, buffer, sizeof buffer);
      text = buffer;
      ::SendMessage(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    kstv::testdriver::ClearMessageBoxLog();
    view->OnActivateView(TRUE, view, nullptr);
    EXPECT_EQ(caption, "New Footprint Available");
    EXPECT_EQ(text, "New footprint DIP4 is available, do you want to update it in layout?");
    auto* r1 = dynamic_cast<PCBComponent*>(design->FindComponentByRefdes("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_STREQ(r1->GetFootprint()->GetFootprintName(), button == 2 ? "R0805" : "DIP4");
  }
  bool resolved = false;
  for (const std::string& box : kstv::testdriver::MessageBoxLog())
    resolved = resolved || box.find("All footprint problems have been resolved.") != std::string::npos;
  EXPECT_TRUE(resolved);
  EXPECT_TRUE(design->GetAssignments().empty());
}

// Closing asks only about work the file does not hold: not after the
// board was read, nor after the new-footprint check the user answered
// "&No", nor once an edit was saved with File Save.
TEST_F(BoardWindows, NoSaveQuestionAfterTheReadADeclinedFootprintOfferOrASave) {
  PCBView* view = StartOnFirstBoard();
  ASSERT_NE(view, nullptr);
  CDocument* doc = view->GetDocument();
  PCBDesign* design = view->GetCanvas()->design;
  // The question, were it asked, is cancelled: the answer then says so.
  auto closesWithoutAQuestion = [&] {
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
    const bool closes = doc->SaveModified() != FALSE;
    const bool asked = !kstv::testdriver::MessageBoxLog().empty();
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::ClearMessageBoxAnswers();
    return closes && !asked;
  };
  EXPECT_TRUE(closesWithoutAQuestion()) << "after the read";

  {
    ExampleFootprints footprints(dir_, design);
    ASSERT_EQ(footprints.read, 0);
    design->SetFlags(design->GetFlags() | PCB_DESIGN_LIBRARIES_CHANGED);
    view->GetCore()->EndTool();
    bool offered = false;
    kstv::testdriver::QueueDialogScript([&](HWND window) {
      offered = true;
      ::SendMessage(window, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), 0);
    });
    view->OnActivateView(TRUE, view, nullptr);
    ASSERT_TRUE(offered);
  }
  EXPECT_TRUE(closesWithoutAQuestion()) << "after the declined offer";

  // The trace under (1.0, 0.5) selected by a click, then deleted.
  view->GetCore()->EndTool();
  PCBWindowCanvas* canvas = view->GetCanvas();
  const int px = canvas->ToPixelX(1.0), py = canvas->ToPixelY(0.5);
  view->mouseActivated = 0;
  ClickAt(view, px, py);
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  constexpr UINT kDelete = 32801, kSave = 57603;
  view->SendMessage(WM_COMMAND, kDelete, 0);
  kstv::testdriver::RunUntilIdle();
  ASSERT_FALSE(closesWithoutAQuestion()) << "an unsaved edit is asked about";
  view->SendMessage(WM_COMMAND, kSave, 0);
  kstv::testdriver::RunUntilIdle();
  EXPECT_TRUE(closesWithoutAQuestion()) << "after the save";
}

// Opening a board that is open already reads nothing: the window comes
// forward and, the libraries unchanged, DIP4 (which the library holds,
// chosen for R0805) is not offered again.
TEST_F(BoardWindows, OpeningAnOpenBoardAgainOffersNothingNew) {
  bool started = false;
  const std::string path = dir_.host("work/first.tza");
  app_ = StartProgram({path}, &started);
  ASSERT_TRUE(started);
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCanvas()->design;
  ExampleFootprints footprints(dir_, design);
  ASSERT_EQ(footprints.read, 0);
  design->SetFlags(design->GetFlags() & ~PCB_DESIGN_LIBRARIES_CHANGED);
  view->GetCore()->EndTool();
  std::string asked;
  kstv::testdriver::QueueDialogScript([&](HWND window) {
    char buffer[256] = "";
    GetWindowText(window, buffer, sizeof buffer);
    asked = buffer;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(app_->OpenDocumentFile(path.c_str()), view->GetDocument());
  kstv::testdriver::RunUntilIdle();
  kstv::testdriver::ClearDialogScripts();
  EXPECT_EQ(asked, "");
  auto* r1 = dynamic_cast<PCBComponent*>(design->FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  EXPECT_STREQ(r1->GetFootprint()->GetFootprintName(), "R0805");
}

}  // namespace

namespace {

// A board whose R1 .. R3 stand on an AXIAL the netlist read had to make up
// ("s"), opened while the program's footprint library holds an AXIAL: as
// soon as the window can ask, the made-up one is offered ("Once
// synthesized footprint AXIAL ..."), and OK puts the library's on the
// three components.
TEST_F(BoardWindows, OpeningABoardOffersTheLibraryVersionOfAMadeUpFootprint) {
  std::string board = ExampleBoardText("two-layer.tza");
  for (std::size_t at; (at = board.find("R0805")) != std::string::npos;) board.replace(at, 5, "AXIAL");
  for (std::size_t at; (at = board.find("Component NONE")) != std::string::npos;) board.replace(at, 14, "Component s");
  dir_.write("work/made.tza", board);
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  dir_.write("libs/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
  PrepareDesktop(dir_, "[KESTRAVA]\nLIBPATH=" + dir_.win("libs") + "\n[TRAZELON FOOTPRINTS]\nLIB1=board.flb\n");
  std::string caption, text;
  kstv::testdriver::QueueDialogScript([&](HWND window) {
    char buffer[256] = "";
    GetWindowText(window, buffer, sizeof buffer);
    caption = buffer;
    GetDlgItemText(window, 1201, buffer, sizeof buffer);
    text = buffer;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  bool started = false;
  app_ = StartProgram({dir_.host("work/made.tza")}, &started);
  ASSERT_TRUE(started);
  EXPECT_EQ(caption, "New Footprint Available");
  EXPECT_EQ(text,
            "Once synthesized footprint AXIAL is now available in footprint libraries.\n"
            "Do you want to update it in the layout?");
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCanvas()->design;
  for (const char* refdes : {"R1", "R2", "R3"}) {
    auto* part = dynamic_cast<PCBComponent*>(design->FindComponentByRefdes(refdes));
    ASSERT_NE(part, nullptr) << refdes;
    EXPECT_EQ(part->GetFootprint()->synthesized, 0) << refdes;
    EXPECT_EQ(part->GetFlags() & PCB_COMP_SYNTHESIZED, 0u) << refdes;
  }
}

}  // namespace

namespace {

// Update Footprints in the program: its list dialog under "Update
// Footprints" with the board's one footprint, nothing selected at first;
// Cancel asks nothing more.
TEST_F(BoardWindows, UpdateFootprintsListsTheBoardsFootprintsInTheProgramsDialog) {
  bool started = false;
  app_ = StartProgram({dir_.host("work/first.tza")}, &started);
  ASSERT_TRUE(started);
  std::string caption;
  std::vector<std::string> lines;
  int selected = -1;
  kstv::testdriver::QueueDialogScript([&](HWND window) {
    char buffer[256] = "";
    GetWindowText(window, buffer, sizeof buffer);
    caption = buffer;
    const int count = static_cast<int>(SendDlgItemMessage(window, 401, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      SendDlgItemMessage(window, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      lines.push_back(buffer);
    }
    selected = static_cast<int>(SendDlgItemMessage(window, 401, LB_GETSELCOUNT, 0, 0));
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  kstv::testdriver::ClearMessageBoxLog();
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32940, 0);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(caption, "Update Footprints");
  EXPECT_EQ(lines, std::vector<std::string>{"R0805"});
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

}  // namespace
