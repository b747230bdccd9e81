// What the page window shows while a tool follows the pointer, in the real
// application run headless and given mouse messages at the client pixels
// its view's mapping gives for page points; the window's pixels read back
// with GetPixel. Drawing a wire: before the double click the segments
// fixed by the clicks show in the wire colour and the piece that follows
// the pointer shows as a rubber band, and the pointer's position pane
// follows. Placing a part from the part bar: its image follows the pointer
// and leaves nothing behind where it was, a repaint shows it there again;
// Escape and a right click take it away whole. A part clicked in the select tool is drawn in the selection
// colour.
//
// Expected colours come from the display map: the wire colour (WIRE), the
// selection colour (SELECTION), and the rubber band's not-xor pen in the
// RUBBERBAND colour, whose pixel is the complement of the exclusive-or of
// what lay under it with that colour (so on the white page, with the black
// default, black).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_pointer_feedback_test {

namespace td = kstv::testdriver;

constexpr UINT kDrawWire = 4612;

unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
unsigned Colour(int element) { return Rgb(GetDisplayMap().GetItem(element).m_attrs.m_lineColor); }

// The client pixels of a view, row by row (0xRRGGBB).
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned> rgb;
  unsigned At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

Pixels Capture(HWND view) {
  UpdateWindow(view);
  Pixels p;
  RECT client{};
  GetClientRect(view, &client);
  p.width = client.right;
  p.height = client.bottom;
  HDC dc = GetDC(view);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.rgb.push_back(Rgb(GetPixel(dc, x, y)));
  ReleaseDC(view, dc);
  return p;
}

class DrevnaPointerFeedback : public ::testing::Test {
 protected:
  void TearDown() override {
    if (app_) drevna_program::StopProgram(app_);
    DesktopReset();
  }
  // The program on a new page of size A, or on the design of the part bar
  // test (three_pages.sch with its library).
  void Start(bool design) {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\npageSize=65\n");
    std::vector<std::string> words;
    if (design) {
      dir_.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
      std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
      dir_.write("libraries/symbols.slb",
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
      words.push_back("three_pages.sch");
    }
    bool started = false;
    app_ = drevna_program::StartProgram(words, &started);
    ASSERT_TRUE(started);
    CDrevnaView* view = app_->GetActiveSchematicView();
    ASSERT_NE(view, nullptr);
    view_ = view->m_hWnd;
    window_ = view->GetEditWindow();
    context_ = view->GetPageContext();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(context_, nullptr);
    td::RunUntilIdle();
  }
  // The client pixel of a page point, and the page point of a pixel, as
  // the view maps them now.
  CSchPoint Device(int x, int y) const {
    CSchPoint p(x, y);
    window_->BeginDrawing();
    window_->GetOutputDevice()->LogicalToDevice(&p);
    window_->EndDrawing();
    return p;
  }
  CSchPoint Page(const CSchPoint& pixel) const {
    CSchPoint p = pixel;
    window_->BeginDrawing();
    window_->GetOutputDevice()->DeviceToLogical(&p);
    window_->EndDrawing();
    return p;
  }
  void Mouse(UINT message, const CSchPoint& at, WPARAM keys = 0) {
    SendMessage(view_, message, keys, MAKELPARAM(at.x, at.y));
    td::RunUntilIdle();
  }
  void Click(const CSchPoint& at) {
    Mouse(WM_MOUSEMOVE, at);
    Mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, at);
  }
  std::string PositionPane() { return static_cast<const char*>(app_->GetStatusBar()->GetPaneText(0)); }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  HWND view_ = nullptr;
  CEditWindow* window_ = nullptr;
  CPageEditContext* context_ = nullptr;
};

TEST_F(DrevnaPointerFeedback, AWireShowsItsFixedSegmentsAndItsRubberBandBeforeTheDoubleClick) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const Pixels before = Capture(view_);
  app_->mainFrame->SendMessage(WM_COMMAND, kDrawWire, 0);
  td::RunUntilIdle();
  ASSERT_EQ(context_->mode, 2);
  // Four clicks, the pointer moving to each: an L of three fixed segments,
  // then the pointer moves down from the last click.
  Click(Device(100, 100));
  Click(Device(200, 100));
  Click(Device(200, 200));
  Click(Device(300, 200));
  const CSchPoint pointer = Device(300, 250);
  Mouse(WM_MOUSEMOVE, pointer);
  ASSERT_EQ(context_->mode, 3) << "the wire is still being drawn";
  const Pixels shown = Capture(view_);

  const unsigned wire = Colour(DE_WIRE), band = Colour(DE_RUBBERBAND);
  std::string wrong;
  auto expect = [&](int x, int y, unsigned want, const char* what) {
    const CSchPoint p = Device(x, y);
    const unsigned got = shown.At(p.x, p.y);
    char text[128];
    std::snprintf(text, sizeof text, "%s at (%d,%d): %06x, want %06x; ", what, x, y, got, want);
    if (got != want) wrong += text;
  };
  for (int x : {115, 145, 185}) expect(x, 100, wire, "first fixed segment");
  for (int y : {115, 145, 185}) expect(200, y, wire, "second fixed segment");
  for (int x : {215, 245, 285}) expect(x, 200, wire, "third fixed segment");
  // The piece that follows: from the last click down to the pointer.
  for (int y : {215, 225, 235, 245}) {
    const CSchPoint p = Device(300, y);
    expect(300, y, ~(before.At(p.x, p.y) ^ band) & 0xffffff, "rubber band");
  }
  EXPECT_TRUE(wrong.empty()) << wrong;

  // The position pane shows where the pointer is, in hundredths of the
  // page unit's inch ("  %2ld.%2.2ld, %2ld.%2.2ld").
  const CSchPoint at = Page(pointer);
  char pane[64];
  std::snprintf(pane, sizeof pane, "  %2d.%2.2d, %2d.%2.2d", at.x / 100, at.x % 100, at.y / 100, at.y % 100);
  EXPECT_EQ(PositionPane(), pane);
}

// The pixels that differ between two captures, outside box (client
// pixels; an empty box: all of them), and inside it.
struct Differences {
  int outside = 0, inside = 0;
};
Differences Compare(const Pixels& a, const Pixels& b, const RECT& box) {
  Differences d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      ++(in ? d.inside : d.outside);
    }
  return d;
}

// Where the floating objects' image lies now: their bounds at the drag
// offset on the grid, in client pixels, a few pixels larger for the pins'
// and lines' ends.
RECT FloatingImage(CPageEditContext* context) {
  CSelection& selection = context->selection;
  CSchRect r;
  selection.GetSelectionExtent(&r);
  CSchPoint offset = selection.offset;
  context->window->SnapToGrid(&offset, nullptr);
  RECT box{r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y};
  return box;
}

TEST_F(DrevnaPointerFeedback, APlacedPartsImageFollowsThePointerAndGoesWholeOnEscapeOrARightClick) {
  struct Case {
    const char* how;
    UINT message;  // WM_KEYDOWN: Escape; else the right button
  };
  for (const Case& c : {Case{"Escape", WM_KEYDOWN}, Case{"right click", WM_RBUTTONUP}}) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    const Pixels before = Capture(view_);
    // RSMD typed in the part bar: it hangs on the pointer.
    CPartNameCombo& combo = app_->mainFrame->m_partBar.combo;
    combo.SetWindowText("RSMD");
    HWND edit = GetWindow(combo.m_hWnd, GW_CHILD);
    MSG msg{edit ? edit : combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    app_->PreTranslateMessage(&msg);
    td::RunUntilIdle();
    ASSERT_EQ(context_->mode, 8);

    // Two moves far apart, well inside the view (whose edges pan it): only
    // the image at the second place shows.
    Mouse(WM_MOUSEMOVE, Device(120, 280));
    Mouse(WM_MOUSEMOVE, Device(380, 120));
    const RECT page = FloatingImage(context_);
    const CSchPoint a = Device(page.left, page.top), b = Device(page.right, page.bottom);
    const RECT image{a.x - 4, a.y - 4, b.x + 5, b.y + 5};
    const Differences moved = Compare(before, Capture(view_), image);
    EXPECT_EQ(moved.outside, 0) << "pixels changed away from the part's image";
    EXPECT_GT(moved.inside, 20) << "the part's image does not show at the pointer";
    // A repaint while placing (another window went away) shows the image
    // at the pointer again and nothing of the floating part elsewhere.
    InvalidateRect(view_, nullptr, TRUE);
    const Differences repainted = Compare(before, Capture(view_), image);
    EXPECT_EQ(repainted.outside, 0) << "the repainted view shows pixels away from the part's image";
    EXPECT_GT(repainted.inside, 20) << "the repainted view lost the part's image";

    if (c.message == WM_KEYDOWN) {
      SendMessage(view_, WM_KEYDOWN, VK_ESCAPE, 0);
      td::RunUntilIdle();
    } else {
      Mouse(WM_RBUTTONDOWN, Device(380, 120), MK_RBUTTON);
      Mouse(WM_RBUTTONUP, Device(380, 120));
    }
    EXPECT_EQ(context_->mode, 1);
    const Differences gone = Compare(before, Capture(view_), RECT{0, 0, 0, 0});
    EXPECT_EQ(gone.outside, 0) << "the image left pixels behind";
    drevna_program::StopProgram(app_);
    app_ = nullptr;
    DesktopReset();
  }
}

TEST_F(DrevnaPointerFeedback, APartClickedInTheSelectToolIsDrawnInTheSelectionColour) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  CSchPage* page = context_->currentPage;
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->GetPartList()->GetCount(), 0);
  CObjFilterIter parts(page->GetPartList(), 1);
  CSchObject* part = parts.First();
  ASSERT_NE(part, nullptr);
  CSchRect bounds;
  part->GetBounds(&bounds);
  bounds.Normalize();
  const CSchPoint a = Device(bounds.left, bounds.top), b = Device(bounds.right, bounds.bottom);
  const unsigned selection = Colour(DE_SELECTION);
  auto inSelectionColour = [&](const Pixels& p) {
    int n = 0;
    for (int y = a.y; y <= b.y && y < p.height; ++y)
      for (int x = a.x; x <= b.x && x < p.width; ++x) n += p.At(x, y) == selection;
    return n;
  };
  ASSERT_EQ(inSelectionColour(Capture(view_)), 0);
  Click(Device((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
  ASSERT_EQ(context_->selection.objects.GetCount(), 1);
  ASSERT_EQ(context_->selection.objects.GetHead()->data, part);
  EXPECT_GT(inSelectionColour(Capture(view_)), 10) << "the selected part is not drawn highlighted";
  // A repaint of the view (another window went away) draws it so again.
  InvalidateRect(view_, nullptr, TRUE);
  EXPECT_GT(inSelectionColour(Capture(view_)), 10) << "the repainted view lost the part's highlight";
}

}  // namespace drevna_pointer_feedback_test
}  // namespace
