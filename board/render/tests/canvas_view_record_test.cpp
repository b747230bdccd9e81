// The board window's side of the view record: the record's area shown in
// the window's own shape, its colours and repaint style taken, and the
// window's view given back; the display colour defaults of the settings
// file. Expected windows by hand: half the width either side of the centre,
// the half height that times the client's height over its width.
#include <gtest/gtest.h>

#include <string>

#include "board/model/view_record.h"
#include "board/render/canvas_settings.h"
#include "board/render/tests/support/canvas_fixture.h"
#include "board/render/window_canvas.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"

namespace canvas_view_record_test {

using canvas_test::CanvasBoard;

TEST(CanvasViewRecord, AViewKeepsItsCentreAndWidthInAWindowOfAnotherShape) {
  struct Case {
    int fromWidth, fromHeight, toWidth, toHeight;
  };
  for (const Case& c : {Case{201, 101, 101, 201}, Case{100, 100, 300, 150}, Case{51, 400, 51, 400}}) {
    SCOPED_TRACE(testing::Message() << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight);
    CanvasBoard from(c.fromWidth, c.fromHeight);
    PCBPoint centre;
    centre.x = 1.0;
    centre.y = 2.0;
    from.canvas->SetViewCentre(1.5, centre);
    from.canvas->backgroundColour = {0, 0, 64};
    from.canvas->repaintStyle = PCBRepaintStyle{PCB_PASSES_FORMAL, PCB_STYLE_OUTLINE, 0};
    PCBViewSettings settings;
    ASSERT_EQ(from.canvas->StoreViewSettings(&settings), 1);
    EXPECT_NEAR(settings.centreX, 1.0, 1e-12);
    EXPECT_NEAR(settings.centreY, 2.0, 1e-12);
    EXPECT_NEAR(settings.width, 3.0, 1e-12);
    for (int given : settings.coloursGiven) EXPECT_EQ(given, 1);

    CanvasBoard to(c.toWidth, c.toHeight);
    to.canvas->ApplyViewSettings(settings);
    const double halfHeight = 1.5 * c.toHeight / c.toWidth;
    EXPECT_NEAR(to.canvas->xmin, -0.5, 1e-12);
    EXPECT_NEAR(to.canvas->xmax, 2.5, 1e-12);
    EXPECT_NEAR(to.canvas->ymin, 2.0 - halfHeight, 1e-12);
    EXPECT_NEAR(to.canvas->ymax, 2.0 + halfHeight, 1e-12);
    EXPECT_EQ(to.canvas->backgroundColour.Ref(), RGB(0, 0, 64));
    EXPECT_EQ(to.canvas->repaintStyle.passes, PCB_PASSES_FORMAL);
    EXPECT_EQ(to.canvas->repaintStyle.style, PCB_STYLE_OUTLINE);
    EXPECT_EQ(to.canvas->repaintStyle.currentLayerLast, 0);
  }
}

// Colours the record does not give stay as the window had them; so does
// the window's area when the record's view line gave none.
TEST(CanvasViewRecord, ColoursTheRecordLacksStay) {
  CanvasBoard board(101, 101);
  board.canvas->highlightColour = {1, 2, 3};
  const double xmin = board.canvas->xmin;
  const double xmax = board.canvas->xmax;
  ASSERT_LT(xmin, xmax);
  PCBViewSettings settings;
  settings.width = 2.0;
  settings.colours[PCB_VIEW_BACKGROUND] = {0, 0, 64};
  settings.coloursGiven[PCB_VIEW_BACKGROUND] = 1;
  settings.colours[PCB_VIEW_HIGHLIGHT] = {9, 9, 9};
  board.canvas->ApplyViewSettings(settings);
  EXPECT_EQ(board.canvas->backgroundColour.Ref(), RGB(0, 0, 64));
  EXPECT_EQ(board.canvas->highlightColour.Ref(), RGB(1, 2, 3));
  EXPECT_EQ(board.canvas->xmin, xmin);
  EXPECT_EQ(board.canvas->xmax, xmax);
}

TEST(CanvasViewRecord, DisplayColourKeysGiveThreeNumbersOrNothing) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini",
            "[TRAZELON DISPLAY COLORS]\nbackgrRGB=0 0 300\nhiliteRGB=1 2\nselectRGB=7 8 9\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));
  struct Case {
    const char* key;
    int answer;
    PCBColour colour;
  };
  for (const Case& c : {Case{"backgrRGB", 0, {0, 0, 255}}, Case{"hiliteRGB", -1, {40, 50, 60}},
                        Case{"selectRGB", 0, {7, 8, 9}}, Case{"snapgrRGB", -1, {40, 50, 60}}}) {
    SCOPED_TRACE(c.key);
    PCBColour colour{40, 50, 60};
    EXPECT_EQ(ReadDisplayColour(c.key, &colour), c.answer);
    EXPECT_EQ(colour.Ref(), c.colour.Ref());
  }
  EXPECT_EQ(ReadDisplayColour(nullptr, nullptr), -1);
}

}  // namespace canvas_view_record_test
