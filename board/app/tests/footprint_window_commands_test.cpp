// The footprint window's commands in the program, through the main
// window's command route: Ctrl+G greyed in a new empty library, File New
// opening another footprint library, New Layout Window a board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "platform/framework/doctemplate.h"

namespace {

using namespace trazelon_program;
namespace td = kstv::testdriver;

constexpr UINT kFootprintEditor = 32773, kFileNew = 57600, kGetFootprint = 32788, kNewLayoutWindow = 32877;

class ItemState : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = true;
  }
  bool enabled = true;
};

int DocumentsOf(CDocTemplate* type) {
  int count = 0;
  for (POSITION p = type->GetFirstDocPosition(); p != nullptr; type->GetNextDoc(p)) ++count;
  return count;
}

class FootprintWindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    bool started = false;
    app_ = StartProgram({}, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(app_->MainFrame(), nullptr);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  void Send(UINT id) {
    app_->MainFrame()->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
  bool Enabled(UINT id) {
    ItemState state;
    state.m_nID = id;
    state.DoUpdate(app_->MainFrame(), TRUE);
    return state.enabled;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

TEST_F(FootprintWindowCommands, NewLibraryNewLayoutAndAGreyedGet) {
  CDocTemplate* libraries = app_->FootprintTemplate();
  CDocTemplate* boards = app_->BoardTemplate();
  ASSERT_NE(libraries, nullptr);
  ASSERT_NE(boards, nullptr);
  const int boardsBefore = DocumentsOf(boards);
  Send(kFootprintEditor);
  ASSERT_NE(GetActiveFootprintView(), nullptr);
  ASSERT_EQ(DocumentsOf(libraries), 1);
  // A new library holds no footprint: Get is greyed.
  EXPECT_FALSE(Enabled(kGetFootprint));
  // File New of the footprint window: another footprint library.
  Send(kFileNew);
  EXPECT_EQ(DocumentsOf(libraries), 2);
  EXPECT_EQ(DocumentsOf(boards), boardsBefore);
  ASSERT_NE(GetActiveFootprintView(), nullptr);
  // New Layout Window while the footprint editor is active: a new board.
  Send(kNewLayoutWindow);
  EXPECT_EQ(DocumentsOf(boards), boardsBefore + 1);
  EXPECT_EQ(DocumentsOf(libraries), 2);
}

}  // namespace
