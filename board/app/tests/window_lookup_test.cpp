// The lookups of open boards: a minimised board brought back instead of
// opened twice, a netlist without its board file opened as a new board,
// footprint libraries found and opened apart from the boards, and nothing
// found without a program or a path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/app/child_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/commands/file_commands.h"
#include "board/document/pcb_doc.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/footprint_save.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/pathname.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/mdi_frame.h"

using namespace trazelon_program;

namespace {
namespace window_lookup_test {

std::string ExampleLibraryText(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int OpenBoards(PCBApp* app) {
  int count = 0;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;)
      if (dynamic_cast<PCBDoc*>(type->GetNextDoc(d))) ++count;
  }
  return count;
}

class BoardLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  void Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = StartProgram(words, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(app_->MainFrame(), nullptr);
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

TEST_F(BoardLookup, AMinimisedBoardIsRestoredAndActivatedNotOpenedAgain) {
  dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  const std::string board = dir_.win("work/two-layer.tza");
  Start({board});
  PCBDoc* first = GetActiveBoardDoc();
  PCBChild* child = GetActiveBoardChild();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(child, nullptr);
  // A second board in front, the first minimised, the program minimised.
  PCBMain* frame = app_->MainFrame();
  frame->SendMessage(WM_COMMAND, 57600, 0);
  kstv::testdriver::RunUntilIdle();
  ASSERT_NE(GetActiveBoardChild(), child);
  ASSERT_EQ(OpenBoards(app_), 2);
  child->ShowWindow(SW_MINIMIZE);
  frame->ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(child->m_hWnd));
  ASSERT_TRUE(IsIconic(frame->m_hWnd));

  EXPECT_EQ(FindOrOpenBoard(board.c_str()), first);
  EXPECT_FALSE(IsIconic(frame->m_hWnd));
  EXPECT_FALSE(IsIconic(child->m_hWnd));
  EXPECT_EQ(GetActiveBoardChild(), child);
  EXPECT_EQ(GetActiveBoardDoc(), first);
  EXPECT_EQ(OpenBoards(app_), 2) << "found, not opened again";
}

TEST_F(BoardLookup, ANetlistWithoutItsBoardFileOpensAsANewBoard) {
  dir_.write("work/tiny.nlf", ExampleBoardText("tiny.nlf"));
  const std::string netlist = dir_.win("work/tiny.nlf");
  Start({});
  ASSERT_EQ(OpenBoards(app_), 1);
  EXPECT_EQ(ActivateBoardView(netlist.c_str()), nullptr) << "not open yet";
  PCBDoc* opened = FindOrOpenBoard(netlist.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(OpenBoards(app_), 2);
  EXPECT_EQ(GetActiveBoardDoc(), opened);
  EXPECT_EQ(FindOrOpenBoard(nullptr), nullptr);
  EXPECT_EQ(OpenBoards(app_), 2);
}

// A footprint library is found, activated and opened apart from the
// boards: a board lookup never answers a library, nor the other way
// round; an open library is activated, never opened twice.
TEST_F(BoardLookup, FootprintLibrariesAreFoundActivatedAndOpenedApart) {
  dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  dir_.write("work/lib.flb", ExampleLibraryText("footprints_board.flb"));
  const std::string board = dir_.win("work/two-layer.tza");
  const std::string library = dir_.win("work/lib.flb");
  Start({board});
  EXPECT_EQ(FindFootprintDoc(library.c_str()), nullptr);
  EXPECT_EQ(GetActiveFootprintDoc(), nullptr);

  FPDoc* doc = OpenFootprintLibrary(library.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetActiveFootprintDoc(), doc);
  ASSERT_NE(GetActiveFootprintChild(), nullptr);
  FPView* view = GetActiveFootprintView();
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->GetCore()->GetDialogs(), nullptr);
  EXPECT_EQ(GetActiveBoardDoc(), nullptr);
  EXPECT_EQ(FindFootprintDoc(library.c_str()), doc);
  EXPECT_EQ(FindBoardDoc(library.c_str()), nullptr);
  EXPECT_EQ(FindFootprintDoc(board.c_str()), nullptr);
  EXPECT_EQ(FindOpenDocument(library.c_str()), doc);

  ASSERT_NE(ActivateBoardView(board.c_str()), nullptr);
  EXPECT_EQ(GetActiveFootprintView(), nullptr);
  EXPECT_EQ(ActivateFootprintView(library.c_str()), view);
  EXPECT_EQ(GetActiveFootprintView(), view);
  // The path without its extension names the same library.
  EXPECT_EQ(FindOrOpenFootprintLibrary(dir_.win("work/lib").c_str()), doc);
  EXPECT_EQ(OpenFootprintLibrary(library.c_str()), doc);
  EXPECT_EQ(OpenBoards(app_), 2);  // the board and the library's document

  EXPECT_EQ(OpenFootprintLibrary(dir_.win("work/missing.flb").c_str()), nullptr);
  EXPECT_EQ(FindOrOpenFootprintLibrary(dir_.win("work/missing").c_str()), nullptr);
  EXPECT_EQ(OpenBoards(app_), 2);
}

TEST(BoardLookupWithoutProgram, FindsNothing) {
  EXPECT_EQ(GetMainFrame(), nullptr);
  EXPECT_EQ(GetActiveBoardChild(), nullptr);
  EXPECT_EQ(GetActiveBoardDoc(), nullptr);
  EXPECT_EQ(GetActiveBoardView(), nullptr);
  EXPECT_EQ(FindBoardDoc("/tmp/x.tza"), nullptr);
  EXPECT_EQ(ActivateBoardView("/tmp/x.tza"), nullptr);
  EXPECT_EQ(FindOrOpenBoard("/tmp/x.tza"), nullptr);
  EXPECT_EQ(FindOpenDocument("/tmp/x.tza"), nullptr);
}

// A stored footprint tells every open board: the program lists the design
// of each open board document, and each gets its libraries-changed bit.
TEST_F(BoardLookup, EveryOpenBoardLearnsThatItsLibrariesChanged) {
  dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  Start({dir_.win("work/two-layer.tza")});
  app_->MainFrame()->SendMessage(WM_COMMAND, 57600, 0);
  kstv::testdriver::RunUntilIdle();
  ASSERT_EQ(OpenBoards(app_), 2);
  std::vector<PCBDesign*> designs;
  for (POSITION t = app_->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* type = app_->GetNextDocTemplate(t);
    for (POSITION d = type->GetFirstDocPosition(); d;)
      if (auto* board = dynamic_cast<PCBDoc*>(type->GetNextDoc(d))) designs.push_back(board->GetDesign());
  }
  for (PCBDesign* design : designs) design->SetFlags(design->GetFlags() & ~PCB_DESIGN_LIBRARIES_CHANGED);
  EXPECT_EQ(MarkLibrariesChanged(nullptr, "DIP4"), 2);
  for (PCBDesign* design : designs) EXPECT_EQ(design->GetFlags() & PCB_DESIGN_LIBRARIES_CHANGED, 1u);
}

// x.nlf open in one window and x.tza opened beside it: both designs bear
// the name x.tza, but only the second holds that file. The netlist's
// board's Save As tells its own document apart by its design, so choosing
// x.tza there is refused with 10750 and x.tza stays byte for byte what the
// test wrote; the board of x.tza may still take its own name.
TEST_F(BoardLookup, ANetlistsBoardCannotBeSavedAsTheBoardOpenBesideIt) {
  const std::string original = ExampleBoardText("tiny.tza");
  ASSERT_FALSE(original.empty());
  dir_.write("work/x.tza", original);
  dir_.write("work/x.nlf", ExampleBoardText("tiny.nlf"));
  const std::string board = dir_.win("work/x.tza");
  Start({dir_.win("work/x.nlf")});
  PCBDoc* second = GetActiveBoardDoc();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(CPathName(second->GetDesign()->GetPath().c_str()).GetFullPath(), CPathName(board.c_str()).GetFullPath());
  auto* first = dynamic_cast<PCBDoc*>(app_->OpenDocumentFile(board.c_str()));
  kstv::testdriver::RunUntilIdle();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, second);
  ASSERT_EQ(OpenBoards(app_), 2);
  POSITION v = second->GetFirstViewPosition();
  CView* view = v ? second->GetNextView(v) : nullptr;
  ASSERT_NE(view, nullptr);
  app_->MainFrame()->MDIActivate(view->GetParentFrame());
  ASSERT_EQ(GetActiveBoardDoc(), second);

  PCBBoardDocuments* documents = GetBoardDocuments();
  ASSERT_NE(documents, nullptr);
  EXPECT_EQ(documents->FindBoardDocument(board.c_str(), second->GetDesign()), first);
  EXPECT_EQ(documents->FindBoardDocument(board.c_str(), first->GetDesign()), nullptr);

  kstv::testdriver::CommonDialogAnswer taken;
  taken.files = {board};
  kstv::testdriver::QueueCommonDialogAnswer(taken);
  kstv::testdriver::CommonDialogAnswer mine;
  mine.files = {dir_.win("work/mine.tza")};
  kstv::testdriver::QueueCommonDialogAnswer(mine);
  app_->MainFrame()->SendMessage(WM_COMMAND, 57604, 0);  // Save As
  PumpWithShortcuts(app_);
  EXPECT_TRUE(MessageBoxShown("The filename you chose is already in use by another design"));
  EXPECT_EQ(dir_.read("work/x.tza"), original);
  EXPECT_EQ(CPathName(second->GetDesign()->GetPath().c_str()).GetFullPath(),
            CPathName(dir_.win("work/mine.tza").c_str()).GetFullPath());
  EXPECT_EQ(dir_.read("work/mine.tza").rfind("*Trazelon ASCII File", 0), 0u);
}

}  // namespace window_lookup_test
}  // namespace
