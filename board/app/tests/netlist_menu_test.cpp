// File › Netlist › Load of the program started in the test's process,
// headless: the netlist is chosen in the file dialog, and when a board of
// its name lies beside it that board opens first and the netlist goes to
// it (a board with parts: the comparison's dialog comes up).
#include <gtest/gtest.h>

#include <string>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/board_file.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {

namespace td = kstv::testdriver;

std::string FullPath(const std::string& path) {
  return static_cast<const char*>(CPathName(path.c_str()).GetFullPath());
}

class NetlistMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

// The program runs on first.tza; Load chooses tiny.nlf, beside which
// tiny.tza (examples/boards/tiny.tza, R1..R3) lies: tiny.tza's window
// opens and is the active one, the netlist becomes its board's, and the
// comparison's dialog comes up (cancelled here), nothing read over it.
// Cancel in the file dialog changes nothing.
TEST_F(NetlistMenu, LoadOpensTheBoardOfTheNetlistsNameFirst) {
  dir_.write("work/first.tza", ExampleBoardText("two-layer.tza"));
  dir_.write("work/tiny.tza", ExampleBoardText("tiny.tza"));
  dir_.write("work/tiny.nlf", ExampleBoardText("tiny.nlf"));
  bool started = false;
  app_ = StartProgram({dir_.host("work/first.tza")}, &started);
  ASSERT_TRUE(started);
  HWND frame = app_->MainFrame()->m_hWnd;

  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  SendMessage(frame, WM_COMMAND, 32802, 0);
  td::RunUntilIdle();
  ASSERT_NE(GetActiveBoardView(), nullptr);
  EXPECT_EQ(FullPath(GetActiveBoardView()->GetCanvas()->design->GetPath()), FullPath(dir_.win("work/first.tza")));

  td::CommonDialogAnswer chosen;
  chosen.files = {dir_.win("work/tiny.nlf")};
  td::QueueCommonDialogAnswer(chosen);
  int compareDialogs = 0;
  td::QueueDialogScript([&](HWND dialog) {
    ++compareDialogs;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessage(frame, WM_COMMAND, 32802, 0);
  td::RunUntilIdle();
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCanvas()->design;
  EXPECT_EQ(FullPath(design->GetPath()), FullPath(dir_.win("work/tiny.tza")));
  EXPECT_EQ(FullPath(design->GetBoardFileState().netlistPath), FullPath(dir_.win("work/tiny.nlf")));
  EXPECT_EQ(compareDialogs, 1);
  EXPECT_NE(design->FindComponentByRefdes("R1"), nullptr);
  // The first board is still open under its own name.
  EXPECT_NE(FindBoardDoc(dir_.win("work/first.tza").c_str()), nullptr);
}

// A board emptied of its items takes the netlist: its window's document
// lets go of first.tza (so no Save writes the netlist's board there) and
// the design is named tiny.tza, holding tiny.nlf's R1..R3.
TEST_F(NetlistMenu, AnEmptiedBoardsDocumentForgetsItsFile) {
  dir_.write("work/first.tza", ExampleBoardText("two-layer.tza"));
  dir_.write("work/tiny.nlf", ExampleBoardText("tiny.nlf"));
  bool started = false;
  app_ = StartProgram({dir_.host("work/first.tza")}, &started);
  ASSERT_TRUE(started);
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCanvas()->design;
  design->DeleteAllItems();
  ASSERT_EQ(design->IsEmpty(), 1);
  ASSERT_FALSE(view->GetDocument()->GetPathName().IsEmpty());

  td::CommonDialogAnswer chosen;
  chosen.files = {dir_.win("work/tiny.nlf")};
  td::QueueCommonDialogAnswer(chosen);
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32802, 0);
  td::RunUntilIdle();
  ASSERT_EQ(GetActiveBoardView(), view);
  EXPECT_EQ(view->GetDocument()->GetPathName().str(), "");
  EXPECT_EQ(FullPath(design->GetPath()), FullPath(dir_.win("work/tiny.tza")));
  for (const char* refdes : {"R1", "R2", "R3"}) EXPECT_NE(design->FindComponentByRefdes(refdes), nullptr) << refdes;
  EXPECT_EQ(FindBoardDoc(dir_.win("work/first.tza").c_str()), nullptr);
}

}  // namespace
