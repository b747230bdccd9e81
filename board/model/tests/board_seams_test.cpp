// The seams from the board model to the editor: without a board window
// they say so in the system's words; an installed window answers instead,
// and the one installed before comes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/model/main_layer_boxes.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_units.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_items.h"

namespace board_seams_test {
namespace {

const std::string kNoViewport = "Internal error - no viewport\n";

TEST(BoardSeams, WithoutABoardWindow) {
  PCBCanvas* canvas = GetBoardCanvas();
  ASSERT_NE(canvas, nullptr);
  TestItem item("x");
  // Showing an item in the window, and lengths in the window's unit, need
  // the window: the system's message for a missing one.
  testing::internal::CaptureStderr();
  EXPECT_EQ(canvas->DrawItem(&item), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoViewport);
  char buffer[100] = "junk";
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetBoardUnits()->FormatLength(0.01, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetBoardUnits()->ParseLength("10mil"), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoViewport + kNoViewport);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReportNoBoardWindow(), kBoardMsgNoViewport);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoViewport);
  // No main window: the boxes show nothing. That is no fault (a board is
  // read and its current layer set without one), so nothing is said.
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetMainLayerBoxes()->ShowCurrentLayer("TOP"), 0);
  EXPECT_EQ(GetMainLayerBoxes()->ShowCurrentPair("TOP / BOTTOM"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every drawing primitive needs the window as much as DrawItem does: each
// draws nothing, answers 0 and says once that there is no window.
TEST(BoardSeams, EachPrimitiveSaysThereIsNoWindow) {
  PCBCanvas* canvas = GetBoardCanvas();
  TestItem item("x");
  const PCBPadRecord pad;
  const PCBPoint centre{0, 0};
  struct Case {
    const char* primitive;
    std::function<int()> call;
  } cases[] = {
      {"DrawLine", [&] { return canvas->DrawLine(0, 0, 1, 1); }},
      {"DrawArc", [&] { return canvas->DrawArc(0, 0, 1, 0, 90); }},
      {"DrawCircle", [&] { return canvas->DrawCircle(0, 0, 1); }},
      {"DrawPad", [&] { return canvas->DrawPad(&pad, &centre); }},
      {"DrawThermal", [&] { return canvas->DrawThermal(&pad, &centre); }},
      {"DrawPlaceholder", [&] { return canvas->DrawPlaceholder(nullptr, &item); }},
      {"ShowsTextsAsPlaceholders", [&] { return canvas->ShowsTextsAsPlaceholders(nullptr); }},
      {"BeginLines", [&] { canvas->BeginLines(); return 0; }},
      {"CreatePen", [&] { canvas->CreatePen(); return 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.primitive);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoViewport);
  }
}

TEST(BoardSeams, AnInstalledWindowAnswersUntilItGoes) {
  PCBCanvas* noCanvas = GetBoardCanvas();
  PCBUnits* noUnits = GetBoardUnits();
  PCBMainLayerBoxes* noBoxes = GetMainLayerBoxes();
  {
    BoardSeams seams;
    EXPECT_EQ(GetBoardCanvas(), &seams.canvas);
    EXPECT_EQ(GetBoardUnits(), &seams.units);
    EXPECT_EQ(GetMainLayerBoxes(), &seams.boxes);
    TestItem item("x");
    EXPECT_EQ(GetBoardCanvas()->DrawItem(&item), 1);
    EXPECT_EQ(GetBoardCanvas()->DrawLine(0, 0, 1, 0.5), 1);
    char buffer[100];
    EXPECT_EQ(GetBoardUnits()->FormatLength(0.0125, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "12.5mil");
    EXPECT_DOUBLE_EQ(GetBoardUnits()->ParseLength("25"), 0.025);
    EXPECT_EQ(GetMainLayerBoxes()->ShowCurrentLayer("BOTTOM"), 1);
    EXPECT_EQ(seams.boxes.layer, "BOTTOM");
    EXPECT_EQ(seams.canvas.log, std::vector<std::string>({"item", "line 0 0 1 0.5"}));
    {
      // A second window in front of the first; the first comes back.
      RecordingCanvas other;
      PCBCanvas* before = SetBoardCanvas(&other);
      EXPECT_EQ(before, &seams.canvas);
      EXPECT_EQ(GetBoardCanvas(), &other);
      SetBoardCanvas(before);
    }
    EXPECT_EQ(GetBoardCanvas(), &seams.canvas);
  }
  EXPECT_EQ(GetBoardCanvas(), noCanvas);
  EXPECT_EQ(GetBoardUnits(), noUnits);
  EXPECT_EQ(GetMainLayerBoxes(), noBoxes);
  // The answer of nothing installed is null, and installing null goes back
  // to the no-window answers.
  EXPECT_EQ(SetBoardCanvas(nullptr), nullptr);
  EXPECT_EQ(GetBoardCanvas(), noCanvas);
}

}  // namespace
}  // namespace board_seams_test
