// The exclusive-or picture of a drag on a headless window of 120 x 80
// pixels, white above y 40 and red below, through a device that maps two
// page units to one pixel. Expected pixels: white lines on the black
// bitmap turn white to black and red (255, 0, 0) to cyan (0, 255, 255);
// black leaves the window as it is.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/render/window_device.h"
#include "schematic/view/rubber_band_drag.h"
#include "schematic/view/rubber_band_drawing.h"
#include "schematic/view/rubber_band_trackers.h"

namespace {
namespace rubber_band_drawing_test {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);

class HalfDevice : public CRecordingDevice {
 public:
  void LogicalToDevice(CSchPoint* p) override {
    p->x /= 2;
    p->y /= 2;
  }
};

class RubberBandDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = MakeHeadlessHostWindow(dir_.host("desktop"), "RubberBandTestWindow", WS_POPUP, kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    HDC dc = GetDC(window_);
    RECT top{0, 0, kWidth, 40}, bottom{0, 40, kWidth, kHeight};
    HBRUSH white = CreateSolidBrush(kWhite), red = CreateSolidBrush(kRed);
    FillRect(dc, &top, white);
    FillRect(dc, &bottom, red);
    DeleteObject(white);
    DeleteObject(red);
    ReleaseDC(window_, dc);
  }
  void TearDown() override {
    for (CTracker* t : owned_) delete t;
    DestroyWindow(window_);
    DesktopReset();
  }
  std::vector<COLORREF> Pixels() {
    HDC dc = GetDC(window_);
    std::vector<COLORREF> px(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) px[static_cast<std::size_t>(y) * kWidth + x] = GetPixel(dc, x, y);
    ReleaseDC(window_, dc);
    return px;
  }
  static COLORREF At(const std::vector<COLORREF>& px, int x, int y) {
    return px[static_cast<std::size_t>(y) * kWidth + x];
  }
  template <typename T>
  T* Keep(T* t) {
    owned_.push_back(t);
    return t;
  }
  // A wire (or bus) tracker that stretches at its second end.
  CWireTracker* Stretching(CWireTracker* t) {
    t->FreeBits(CWireTracker::X2_FIXED);
    return Keep(t);
  }

  kstv::testing::TestDir dir_;
  HWND window_ = nullptr;
  std::vector<CTracker*> owned_;
  HalfDevice device_;
};

TEST_F(RubberBandDrawing, OneExclusiveOrTransferDrawsAndTheSameTransferErases) {
  const std::vector<COLORREF> before = Pixels();
  CRubberBandDrawing drawing;
  drawing.Prepare(window_);
  ASSERT_NE(drawing.GetBitmap(), nullptr);
  std::vector<CTracker*> trackers = {
      // (10, 10)-(50, 10) in pixels, a one-pixel pen.
      Stretching(new CWireTracker(CSchPoint(20, 20), CSchPoint(100, 20), nullptr, nullptr, nullptr)),
      // A bus 6 units wide: a 3-pixel pen from (10, 30) to (10, 60).
      Stretching(new CBusTracker(CSchPoint(20, 60), CSchPoint(20, 120), nullptr, nullptr, nullptr, 6)),
      // Bodies and fixed wires are not drawn.
      Keep(new CBodyTracker(CSchRect(200, 140, 230, 150), nullptr)),
      Keep(new CWireTracker(CSchPoint(220, 20), CSchPoint(230, 20), nullptr, nullptr, nullptr)),
  };
  std::vector<CTracker*> markers = {Keep(new CTracker(CSchPoint(160, 100), CSchPoint(160, 100), nullptr))};
  drawing.Draw(&device_, trackers, markers);
  // Ends (10, 10), (50, 10), (10, 30), (10, 60) and the marker (80, 50) +-
  // 3 give (10, 10)-(83, 60); half the widest pen (1) on every side and one
  // more pixel on the right and the bottom.
  const RECT dirty = drawing.GetDirty();
  EXPECT_EQ(dirty.left, 9);
  EXPECT_EQ(dirty.top, 9);
  EXPECT_EQ(dirty.right, 85);
  EXPECT_EQ(dirty.bottom, 62);
  const std::vector<COLORREF> shown = Pixels();
  EXPECT_EQ(At(shown, 30, 10), kBlack);  // the wire over white
  EXPECT_EQ(At(shown, 9, 45), kCyan);    // the bus over red, three pixels wide
  EXPECT_EQ(At(shown, 11, 45), kCyan);
  EXPECT_EQ(At(shown, 13, 45), kRed);
  EXPECT_EQ(At(shown, 80, 50), kCyan);   // the marker's centre and corners
  EXPECT_EQ(At(shown, 77, 47), kCyan);
  EXPECT_EQ(At(shown, 83, 53), kCyan);
  EXPECT_EQ(At(shown, 80, 47), kRed);
  EXPECT_EQ(At(shown, 60, 20), kWhite);  // inside the area, no line
  EXPECT_EQ(At(shown, 105, 70), kRed);   // outside the area
  EXPECT_EQ(At(shown, 112, 10), kWhite); // the fixed wire at (110, 10)
  drawing.Erase();
  EXPECT_EQ(Pixels(), before);
}

TEST_F(RubberBandDrawing, NothingToDrawTouchesNothingAndLinesAreClippedToTheWindow) {
  const std::vector<COLORREF> before = Pixels();
  CRubberBandDrawing drawing;
  drawing.Prepare(window_);
  std::vector<CTracker*> parts = {Keep(new CBodyTracker(CSchRect(20, 20, 60, 40), nullptr)),
                                  Keep(new CPinTracker(CSchPoint(60, 30), nullptr, 0, 1))};
  drawing.Draw(&device_, parts, {});
  EXPECT_TRUE(drawing.IsDirtyEmpty());
  drawing.Erase();
  EXPECT_EQ(Pixels(), before);
  // (100, 10) to (200, 10) in pixels: the area stops at the client's right.
  std::vector<CTracker*> wide = {
      Stretching(new CWireTracker(CSchPoint(200, 20), CSchPoint(400, 20), nullptr, nullptr, nullptr))};
  drawing.Draw(&device_, wide, {});
  EXPECT_EQ(drawing.GetDirty().right, kWidth);
  EXPECT_EQ(At(Pixels(), 110, 10), kBlack);
  drawing.Erase();
  EXPECT_EQ(Pixels(), before);
}

// A drag set made while the view's window device is current draws on that
// window: each step takes the last picture away before showing the next.
TEST_F(RubberBandDrawing, EachStepOfADragSetErasesThenDraws) {
  const std::vector<COLORREF> before = Pixels();
  CWindowDevice view(window_);
  {
    CCurrentDeviceScope current(&view);
    CRubberBandDrag drag(1, 1, 10);
    CTracker* pin = new CPinTracker(CSchPoint(40, 40), nullptr, 0, 1);
    pin->SetStateBits(CTracker::MOVING);
    drag.AddTracker(pin);
    // A wire hanging from the pin: it moves whole.
    drag.AddTracker(new CWireTracker(CSchPoint(40, 40), CSchPoint(100, 40), nullptr, nullptr, nullptr));
    drag.Begin(CSchPoint(0, 0), nullptr);
    drag.MoveTo(&device_, CSchPoint(0, 20));  // (20, 30)-(50, 30) in pixels
    EXPECT_EQ(At(Pixels(), 30, 30), kBlack);
    drag.MoveTo(&device_, CSchPoint(0, 40));  // (20, 40)-(50, 40), over red
    const std::vector<COLORREF> shown = Pixels();
    EXPECT_EQ(At(shown, 30, 30), kWhite);
    EXPECT_EQ(At(shown, 30, 40), kCyan);
    drag.Erase(&device_);
  }
  EXPECT_EQ(Pixels(), before);
}

}  // namespace rubber_band_drawing_test
}  // namespace
