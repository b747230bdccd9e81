// The dialogs' preview canvas: its world window from the client area, its
// fixed colours, the paint settings it reads and a paint that draws the
// design's items into it.
#include "board/output/preview_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/model/board_settings.h"
#include "board/model/pcb_design.h"
#include "board/output/tests/support/output_doubles.h"
#include "platform/window/window.h"

namespace preview_canvas_test {
namespace {

// A borderless window whose client area is width by height pixels.
class PreviewWindow {
 public:
  // WS_POPUP adds no border or caption, so the client area is the full width by height.
  // Registering the class again for a second window fails harmlessly: the result is ignored and
  // the first registration serves.
  PreviewWindow(int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BoardPreviewHost";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "BoardPreviewHost", "preview", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                            nullptr);
  }
  ~PreviewWindow() {
    if (window != nullptr) DestroyWindow(window);
  }
  // A copy would destroy the same window twice.
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;
  HWND window = nullptr;
};

// The paint settings as they were, put back afterwards.
class PaintSettingsKept {
 public:
  // Each buffer has room for kMaxLength characters and the terminator, which the unbounded strcpy
  // relies on.
  PaintSettingsKept() {
    std::strcpy(m_passes, g_paintPassesSetting.m_value);
    std::strcpy(m_style, g_paintStyleSetting.m_value);
    m_last = g_paintCurrentLastSetting.m_value;
  }
  // A failed ASSERT returns from the test early, and the destructor still restores the settings
  // for the tests that follow.
  ~PaintSettingsKept() {
    std::strcpy(g_paintPassesSetting.m_value, m_passes);
    std::strcpy(g_paintStyleSetting.m_value, m_style);
    g_paintCurrentLastSetting.m_value = m_last;
  }

 private:
  char m_passes[CStringSetting::kMaxLength + 1];
  char m_style[CStringSetting::kMaxLength + 1];
  int m_last;
};

// The width is fixed at 3.2 and the height follows from the pixel counts, each taken as the client
// size plus one: 100 by 50 gives 101 and 51.
TEST(PreviewCanvas, AHundredByFiftyClientShowsThreePointTwoByThreePointTwoTimesFiftyOneOverAHundredAndOne) {
  PreviewWindow host(100, 50);
  ASSERT_NE(host.window, nullptr);
  PCBDesign design;
  PCBPreviewCanvas canvas(&design, host.window);
  EXPECT_EQ(canvas.xmin, 0.0);
  EXPECT_EQ(canvas.ymin, 0.0);
  EXPECT_DOUBLE_EQ(canvas.xmax, 3.2);
  // 3.2 * 51 / 101, about 1.616.
  EXPECT_DOUBLE_EQ(canvas.ymax, 3.2 * 51.0 / 101.0);
  EXPECT_NEAR(canvas.ymax, 1.616, 0.0005);
  EXPECT_EQ(canvas.clientRight - canvas.clientLeft, 100);
  EXPECT_EQ(canvas.clientBottom - canvas.clientTop, 50);
  EXPECT_EQ(canvas.outputDevice, 0);
  // Pointers are compared here and below: the canvas works on the design's own layer table and
  // item list, not on copies.
  EXPECT_EQ(canvas.layerTable, design.GetLayerTable());
  EXPECT_EQ(canvas.items, &design.GetItems());
  // The colour is held by reference, so the rows read the canvas's members directly.
  struct Colour {
    const PCBColour& colour;
    int red, green, blue;
  } colours[] = {{canvas.backgroundColour, 0, 0, 0},
                 {canvas.highlightColour, 192, 192, 192},
                 {canvas.selectColour, 255, 255, 255},
                 {canvas.gridColour, 255, 255, 255}};
  for (const Colour& c : colours) {
    EXPECT_EQ(c.colour.red, c.red);
    EXPECT_EQ(c.colour.green, c.green);
    EXPECT_EQ(c.colour.blue, c.blue);
  }
}

TEST(PreviewCanvas, ReadsThePaintSettingsAndPaintsTheItems) {
  PaintSettingsKept kept;
  struct Case {
    const char* passes;
    const char* style;
    int last;
    int wantPasses;
    int wantStyle;
  } cases[] = {{"onePass", "fill", 1, 1, 1}, {"Formal", "outline", 0, 2, 2}, {"ONEPASS", "FILL", 0, 1, 1}};
  // The upper-case row expects the same result as the first, so the settings are matched without
  // regard to case.
  for (const Case& c : cases) {
    // The settings must be written before the canvas is made, because the repaint style is checked
    // before Paint is called.
    std::strcpy(g_paintPassesSetting.m_value, c.passes);
    std::strcpy(g_paintStyleSetting.m_value, c.style);
    g_paintCurrentLastSetting.m_value = c.last;
    // The window is declared before the canvas and so outlives it.
    PreviewWindow host(100, 50);
    PCBDesign design;
    std::vector<std::string> drawn;
    // The item records which kind of canvas drew it; an outputDevice of 0 marks the preview.
    design.GetItems().AddTail(new ScriptItem([&](PCBCanvas* canvas) {
      drawn.push_back(canvas->outputDevice == 0 ? "preview" : "device");
      canvas->pen.width = 0.01;
      canvas->DrawLine(0, 0, 1, 1);
    }));
    PCBPreviewCanvas canvas(&design, host.window);
    EXPECT_EQ(canvas.repaintStyle.passes, c.wantPasses) << c.passes;
    EXPECT_EQ(canvas.repaintStyle.style, c.wantStyle) << c.style;
    EXPECT_EQ(canvas.repaintStyle.currentLayerLast, c.last);
    canvas.Paint();
    // Stops before front() would be called on an empty vector. The number of draws is left open;
    // only the first is examined.
    ASSERT_FALSE(drawn.empty()) << c.passes;
    EXPECT_EQ(drawn.front(), "preview");
  }
}

}  // namespace
}  // namespace preview_canvas_test
