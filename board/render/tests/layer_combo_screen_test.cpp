// A test dialog whose owner-drawn combo boxes list the default layers with
// their swatches: drawn headless, the swatch of every layer colour is in
// the capture and the current layer's row is inverted but its swatch; on a
// virtual X display (Xvfb) the screen shows the headless capture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/layer_combo.h"
#include "board/render/swatch_list_entry.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace layer_combo_screen_test {

constexpr int kListId = 100;
constexpr int kFieldId = 101;
// WM_MEASUREITEM hands this out as the row height, and the test's lower bound on the dialog height
// (19 * 15 = 285 pixels) is worked out from it.
constexpr int kEntryHeight = 15;

// Reaches the dialog procedure as a global because the dialog is created without a user parameter.
// It must be set before CreateDialogIndirect, which sends WM_INITDIALOG before it returns, and
// stay set while the dialog can still ask for drawing.
const PCBLayerTable* g_table = nullptr;

INT_PTR LayerDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FillLayerCombo(g_table, GetDlgItem(dialog, kListId));
      FillLayerCombo(g_table, GetDlgItem(dialog, kFieldId));
      // FALSE tells the dialog manager not to set a default focus; the test places the focus
      // itself.
      return FALSE;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kEntryHeight;
      return TRUE;
    case WM_DRAWITEM: {
      auto* record = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      char text[100] = "";
      // An itemID of -1 means there is no entry to draw, so there is no text to fetch and the
      // buffer stays empty.
      if (record->itemID != static_cast<UINT>(-1))
        SendMessage(record->hwndItem, CB_GETLBTEXT, record->itemID, reinterpret_cast<LPARAM>(text));
      std::uint32_t colour = 0;
      int known = g_table->GetColourByName(text, &colour);
      COLORREF swatch = colour;
      // A name the table does not know passes a null colour, which leaves the swatch place empty
      // instead of painting the initial 0 as black.
      DrawSwatchListEntry(record, text, SWATCH_COLOUR, known ? &swatch : nullptr);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// CBS_HASSTRINGS lets CB_GETLBTEXT return the entry's text although the boxes are owner-drawn.
// CBS_SIMPLE keeps the second box's list open, so its rows are painted without dropping it down.
const DialogItemTemplate kItems[] = {
    {"ComboBox", kFieldId, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 4, 4,
     90, 80},
    {"ComboBox", kListId, "", WS_CHILD | WS_VISIBLE | CBS_SIMPLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 4, 22, 90,
     160},
};
const DialogTemplate kDialog = {{0, "BOARD_LAYER_COMBO_TEST"}, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 100, 186,
                                "", "MS Sans Serif", 8, kItems, 2};

struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  bool Holds(std::uint32_t rgb) const {
    for (std::uint32_t p : pixels)
      if (p == rgb) return true;
    return false;
  }
};

// GetWindowDC has its origin at the window's corner, border included, so the loops match the size
// from GetWindowRect.
Capture CaptureWindow(HWND window) {
  Capture capture;
  RECT r{};
  GetWindowRect(window, &r);
  capture.width = r.right - r.left;
  capture.height = r.bottom - r.top;
  HDC dc = GetWindowDC(window);
  for (int y = 0; y < capture.height; ++y)
    for (int x = 0; x < capture.width; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // COLORREF keeps red in the low byte; the capture wants it on top, so 0x0000C0 becomes
      // 0xC00000.
      capture.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  ReleaseDC(window, dc);
  return capture;
}

class LayerComboOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    g_table = &table_;
  }
  // The dialog goes while g_table is still set and before the display stops. dialog_ is non-null
  // here only when the test left early, since its last steps destroy the window and clear the
  // handle.
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    kstv::display::StopDisplay();
    g_table = nullptr;
    DesktopReset();
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("DISPLAY");
  }
  // The X server outlives the screen's windows: TearDown closes them first.
  kstv::testing::VirtualDisplay x;
  kstv::testing::TestDir dir_;
  PCBLayerTable table_{0, 1};
  HWND dialog_ = nullptr;
};

TEST_F(LayerComboOnScreen, TheHeadlessCaptureIsOnTheScreen) {
  dialog_ = CreateDialogIndirect(nullptr, &kDialog, nullptr, LayerDialogProc);
  ASSERT_NE(dialog_, nullptr);
  // The same focus in both runs: on the dialog itself.
  SetFocus(dialog_);
  // SWP_NOSIZE ignores the two zeros; the position 40, 30 is what the search of the screen must
  // find at the end.
  SetWindowPos(dialog_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  kstv::testdriver::RunUntilIdle();
  UpdateWindow(dialog_);
  kstv::testdriver::RunUntilIdle();
  ASSERT_EQ(SendMessage(GetDlgItem(dialog_, kListId), CB_GETCOUNT, 0, 0), 19);
  ASSERT_EQ(SendMessage(GetDlgItem(dialog_, kListId), CB_GETCURSEL, 0, 0), 8);  // Component
  Capture headless = CaptureWindow(dialog_);
  ASSERT_GT(headless.width, 100);
  ASSERT_GT(headless.height, 19 * kEntryHeight);
  // Every layer colour of the default table shows as a swatch (the table's
  // colours written out by hand).
  const std::uint32_t colours[] = {0xC0DCC0, 0xC00000, 0xA00000, 0x808080, 0xFF00FF, 0xFF0000,
                                   0x0000FF, 0x00A0A0, 0x0000A0, 0xA0A0A0, 0x00FFFF, 0xFFFF00};
  for (std::uint32_t c : colours) EXPECT_TRUE(headless.Holds(c)) << std::hex << c;

  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  std::string why;
  // Depth 24 keeps eight bits per channel, so screen pixels can equal the capture exactly.
  ASSERT_TRUE(x.Start(xvfb, &why, "800x600x24")) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("KSTV_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(kstv::display::StartDisplay(), kstv::display::Backend::Sdl);
  SetFocus(dialog_);
  InvalidateRect(dialog_, nullptr, TRUE);

  bool same = false;
  int differing = 0, left = 0, top = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // What is presented may reach the X screen late, so the loop presents and dumps again until a
  // match or 30 seconds; a failed dump counts as no match.
  while (!same && std::chrono::steady_clock::now() < until) {
    kstv::testdriver::RunUntilIdle();
    kstv::display::PresentNow();
    std::string dump;
    if (kstv::testing::DumpScreen(xwd, x, &dump))
      same = kstv::testing::FindInDump(dump, headless.pixels.data(), headless.width, headless.height, 0, 0, 200,
                                       &left, &top, &differing);
    if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(same) << "the screen does not show the headless capture (" << differing << " pixels differ at best); "
                    << kstv::testing::ScreenshotForFailure(xwd, x, "layer-combo");
  EXPECT_EQ(left, 40);
  EXPECT_EQ(top, 30);
  // The window is destroyed before its display stops, and the cleared handle keeps TearDown from
  // destroying it twice.
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  kstv::display::StopDisplay();
}

}  // namespace layer_combo_screen_test
