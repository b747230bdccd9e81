// The jump to a point of a board, in the program started headless: the
// words of the text, the board activated or opened, the view centred and
// the nearest item selected; the jump-back action of a located message
// carried out.
#include "board/app/board_goto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_item.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"

using namespace trazelon_program;

namespace {

class BoardGoTo : public ::testing::Test {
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
  }
  PCBWindowCanvas* Canvas() {
    PCBView* view = GetActiveBoardView();
    return view && view->GetCore() ? view->GetCore()->GetCanvas() : nullptr;
  }
  void Centre(double* x, double* y) {
    ASSERT_NE(Canvas(), nullptr);
    Canvas()->GetCentre(x, y);
  }
  int SelectedCount() { return Canvas() && Canvas()->selection ? Canvas()->selection->GetCount() : -1; }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
};

}  // namespace

TEST_F(BoardGoTo, TooFewWordsDoNothing) {
  Start({board_});
  double cx = 0, cy = 0;
  Centre(&cx, &cy);
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {}, {board_}, {board_, "X=1.5"}}) {
    EXPECT_EQ(GoToBoardPoint(words), 10164);
    double x = 0, y = 0;
    Centre(&x, &y);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);
    EXPECT_EQ(SelectedCount(), 0);
  }
}

TEST_F(BoardGoTo, CentresOnThePointAndSelectsTheNearestItem) {
  Start({board_});
  // (1, 0.55) lies 0.05 above the middle of net IN's segment from
  // (0.54, 0.5) to (1.46, 0.5); every other item is farther: the pins of R1
  // and R2 0.46 away, net OUT's first segment starts at x 1.54, GND runs
  // along x 0.3 and y 1.54.
  ASSERT_EQ(GoToBoardPoint({board_, "X=1.000000", "Y=0.550000"}), 0);
  double x = 0, y = 0;
  Centre(&x, &y);
  EXPECT_NEAR(x, 1.0, 1e-9);
  EXPECT_NEAR(y, 0.55, 1e-9);
  ASSERT_EQ(SelectedCount(), 1);
  auto* picked = static_cast<PCBItem*>(Canvas()->selection->GetHead()->data);
  ASSERT_NE(picked->GetNet(), nullptr);
  EXPECT_STREQ(picked->GetNet()->GetNameText(), "IN");
  EXPECT_TRUE(picked->IsSelected());

  // A word that does not read as a finite coordinate gives 0.
  const std::vector<std::vector<std::string>> unread{
      {board_, "X=left", "1.5"}, {board_, "X=nan", "Y=inf"}, {board_, "X=-inf", "Y=-nan"}};
  for (const std::vector<std::string>& words : unread) {
    ASSERT_EQ(GoToBoardPoint({board_, "X=1", "Y=1"}), 0);
    ASSERT_EQ(GoToBoardPoint(words), 0) << words[1];
    Centre(&x, &y);
    EXPECT_NEAR(x, 0.0, 1e-9) << words[1];
    EXPECT_NEAR(y, 0.0, 1e-9) << words[2];
  }
}

TEST_F(BoardGoTo, OpensABoardThatIsNotOpenAndRefusesOneThatIsAbsent) {
  Start({});
  ASSERT_EQ(GoToBoardPoint({board_, "X=1.5", "Y=1.5"}), 0);
  PCBDoc* doc = GetActiveBoardDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDesign()->GetPath(), board_);
  double x = 0, y = 0;
  Centre(&x, &y);
  EXPECT_NEAR(x, 1.5, 1e-9);
  EXPECT_NEAR(y, 1.5, 1e-9);
  EXPECT_EQ(SelectedCount(), 1);

  EXPECT_EQ(GoToBoardPoint({dir_.win("work/absent.tza"), "X=1", "Y=1"}), 10164);
  EXPECT_EQ(GetActiveBoardDoc(), doc);
}

TEST_F(BoardGoTo, TheJumpBackActionOfALocatedMessageLandsOnItsPoint) {
  Start({board_});
  PCBDiagReporter reporter;
  char action[1024];
  reporter.BuildAction(board_.c_str(), nullptr, -1, 1.0, 0.55, 0, 0, action, sizeof action);
  // The action's words after "GOTO", the quoted path as one word.
  const std::string text = action;
  const std::string head = "GOTO \"" + board_ + "\" ";
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  const std::string rest = text.substr(head.size());
  const size_t blank = rest.find(' ');
  std::vector<std::string> words{board_, rest.substr(0, blank)};
  words.push_back(rest.substr(blank + 1, rest.find(' ', blank + 1) - blank - 1));
  EXPECT_EQ(words[1], "X=1.000000");
  EXPECT_EQ(words[2], "Y=0.550000");
  ASSERT_EQ(GoToBoardPoint(words), 0);
  double x = 0, y = 0;
  Centre(&x, &y);
  EXPECT_NEAR(x, 1.0, 1e-9);
  EXPECT_NEAR(y, 0.55, 1e-9);
  EXPECT_EQ(SelectedCount(), 1);
}
