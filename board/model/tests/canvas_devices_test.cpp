// The board canvas as the outputs use it: on an output device the
// primitives it does not write draw nothing and say nothing; in measure
// mode every primitive only widens the measured box; CreatePen realises
// the requested pen and brush; texts draw as strokes unless a canvas takes
// them whole. The boxes are worked out by hand from the shapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/model/pcb_canvas.h"
#include "board/model/tests/support/test_items.h"

namespace canvas_devices_test {
namespace {

TEST(CanvasDevice, AnOutputDeviceLeavesWhatItDoesNotWriteUnsaid) {
  PCBCanvas device;
  device.outputDevice = 1;
  TestItem item("x");
  const PCBPadRecord pad;
  const PCBPoint centre{0, 0};
  const std::function<int()> calls[] = {
      [&] { return device.DrawLine(0, 0, 1, 1); },
      [&] { return device.DrawArc(0, 0, 1, 0, 90); },
      [&] { return device.DrawCircle(0, 0, 1); },
      [&] { return device.DrawPad(&pad, &centre); },
      [&] { return device.DrawThermal(&pad, &centre); },
      [&] { return device.DrawHole(0.03, &centre, nullptr, nullptr); },
      [&] { return device.DrawPlaceholder(nullptr, &item); },
      [&] { return device.ShowsTextsAsPlaceholders(nullptr); },
      [&] { return device.TextAsEntities(); },
      [&] { return device.DrawText(&item, nullptr); },
      [&] { device.BeginLines(); return 0; },
      [&] { device.CreatePen(); return 0; },
  };
  testing::internal::CaptureStderr();
  for (const auto& call : calls) EXPECT_EQ(call(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(device.HasMeasured(), 0);
}

TEST(CanvasDevice, CreatePenRealisesTheRequestedPenAndBrush) {
  PCBCanvas device;
  device.outputDevice = 1;
  device.pen.width = 0.012;
  device.pen.red = 200;
  device.brush.green = 90;
  EXPECT_EQ(device.realisedPen.width, 0.0);
  device.CreatePen();
  EXPECT_EQ(device.realisedPen.width, 0.012);
  EXPECT_EQ(device.realisedPen.red, 200);
  EXPECT_EQ(device.realisedBrush.green, 90);
}

struct Box {
  double left;
  double bottom;
  double right;
  double top;
};

TEST(CanvasDevice, MeasureModeWidensTheBoxAndDrawsNothing) {
  const double r = 0.70710678118654752;  // cos 45
  PCBPadRecord rect;
  rect.shape = 4;
  rect.width = 0.1;
  rect.height = 0.05;
  PCBPadRecord turned = rect;
  turned.angle = 90;
  PCBPadRecord oval = rect;
  oval.shape = 2;
  oval.angle = 90;
  PCBPadRecord spokes = rect;
  spokes.shape = 1;
  spokes.width = spokes.height = 0.06;
  spokes.gap = 0.01;
  spokes.spokeWidth = 0.01;
  spokes.spokeMask = 0x1;
  const PCBPoint at{1, 2};
  struct Case {
    const char* what;
    double penWidth;
    std::function<int(PCBCanvas&)> draw;
    Box box;
  } cases[] = {
      // A line widened by half its pen each way.
      {"line", 0.02, [](PCBCanvas& c) { return c.DrawLine(0, 0, 1, 0); }, {-0.01, -0.01, 1.01, 0.01}},
      // A quarter arc from 0 to 90: its ends (1, 0) and (0, 1) and no axis
      // point beyond them.
      {"quarter", 0, [](PCBCanvas& c) { return c.DrawArc(0, 0, 1, 0, 90); }, {0, 0, 1, 1}},
      // 45 to 135 passes the top (0, 1); its ends are (+-cos 45, sin 45).
      {"over the top", 0, [](PCBCanvas& c) { return c.DrawArc(0, 0, 1, 45, 135); }, {-r, r, r, 1}},
      // 270 to 90 counter-clockwise passes 0 (the right).
      {"through zero", 0, [](PCBCanvas& c) { return c.DrawArc(0, 0, 1, 270, 90); }, {0, -1, 1, 1}},
      {"circle", 0, [](PCBCanvas& c) { return c.DrawCircle(1, 1, 0.5); }, {0.5, 0.5, 1.5, 1.5}},
      {"rectangle", 0, [&](PCBCanvas& c) { return c.DrawPad(&rect, &at); }, {0.95, 1.975, 1.05, 2.025}},
      // Turned by 90 the rectangle stands upright.
      {"turned", 0, [&](PCBCanvas& c) { return c.DrawPad(&turned, &at); }, {0.975, 1.95, 1.025, 2.05}},
      {"oval", 0, [&](PCBCanvas& c) { return c.DrawPad(&oval, &at); }, {0.975, 1.95, 1.025, 2.05}},
      // Spokes reach the clearance beyond the 0.03 radius.
      {"spokes", 0, [&](PCBCanvas& c) { return c.DrawPad(&spokes, &at); }, {0.96, 1.96, 1.04, 2.04}},
      {"hole", 0, [&](PCBCanvas& c) { return c.DrawHole(0.04, &at, nullptr, nullptr); }, {0.98, 1.98, 1.02, 2.02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Not even the no-window canvas says anything while it measures.
    PCBCanvas canvas;
    canvas.measureMode = 1;
    canvas.pen.width = c.penWidth;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.draw(canvas), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(canvas.HasMeasured(), 1);
    EXPECT_NEAR(canvas.measured.left, c.box.left, 1e-12);
    EXPECT_NEAR(canvas.measured.bottom, c.box.bottom, 1e-12);
    EXPECT_NEAR(canvas.measured.right, c.box.right, 1e-12);
    EXPECT_NEAR(canvas.measured.top, c.box.top, 1e-12);
  }
  // Two primitives widen one box; a reset forgets it.
  PCBCanvas canvas;
  canvas.measureMode = 1;
  canvas.DrawCircle(0, 0, 0.1);
  canvas.DrawCircle(2, 3, 0.1);
  EXPECT_NEAR(canvas.measured.left, -0.1, 1e-12);
  EXPECT_NEAR(canvas.measured.top, 3.1, 1e-12);
  canvas.ResetMeasured();
  EXPECT_EQ(canvas.HasMeasured(), 0);
}

}  // namespace
}  // namespace canvas_devices_test
