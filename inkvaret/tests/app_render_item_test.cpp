// The measure a container would get of an embedded text document
// (nothing embeds documents on this system; the measure is built and
// checked as one). Expected extents are worked by hand from the rule:
// the text's formatted height (an empty text: 5760 x 241 twips) plus three
// pixels' worth of twips (3 x (1440 / dpi), integer division), converted to
// hundredths of a millimetre (x 2540 / 1440, to the nearest integer). The
// in-place toolbar is checked as made in a frame standing for the container's.
#include <gtest/gtest.h>

#include "inkvaret/app/in_place_frame.h"
#include "inkvaret/app/server_item.h"
#include "inkvaret/tests/editor_program.h"
#include "platform/gdi/gdi.h"

namespace {
namespace app_render_item_test {

class RenderItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_program::PrepareDesktop(dir_);
    bool started = false;
    app_ = editor_program::StartProgram({}, &started);
    ASSERT_TRUE(started);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    dpi_ = GetDeviceCaps(ic, LOGPIXELSX);
    DeleteDC(ic);
  }
  void TearDown() override {
    editor_program::StopProgram(app_);
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
  CInkvaretApp* app_ = nullptr;
  int dpi_ = 0;
};

TEST_F(RenderItemTest, EmptyDocumentsExtent) {
  ASSERT_EQ(dpi_, 96) << "the hand-worked numbers are for a 96-dpi screen";
  CInkvaretSrvrItem* item = editor_program::Document(app_)->GetEmbeddedItem();
  ASSERT_NE(item, nullptr);
  // The view wraps to its window: no horizontal scroll bar, so no extra twip.
  ASSERT_EQ(editor_program::View(app_)->GetStyle() & WS_HSCROLL, 0u);
  // 5760 twips = 4 inches = 101.6 mm: 10160. Height 241 + 3 x (1440 / 96) =
  // 241 + 45 = 286 twips = 286 x 2540 / 1440 = 504.47: 504.
  CSize size(0, 0);
  EXPECT_TRUE(item->RenderItem(nullptr, size, FALSE));
  EXPECT_EQ(size.cx, 10160);
  EXPECT_EQ(size.cy, 504);
  CSize extent(0, 0);
  EXPECT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, extent));
  EXPECT_EQ(extent, size);
  EXPECT_FALSE(item->OnGetExtent(DVASPECT_ICON, extent));  // other aspects: the class library's

  // With a horizontal scroll bar one twip more: 287 x 2540 / 1440 = 506.26: 506.
  editor_program::View(app_)->ModifyStyle(0, WS_HSCROLL);
  EXPECT_TRUE(item->RenderItem(nullptr, size, FALSE));
  EXPECT_EQ(size.cx, 10160);
  EXPECT_EQ(size.cy, 506);
}

// A text's extent has the view's width less 10 pixels, in twips at the
// screen's resolution (x 15 at 96 dpi), whatever the text holds.
TEST_F(RenderItemTest, TextsWidthFollowsTheView) {
  ASSERT_EQ(dpi_, 96);
  CInkvaretView* view = editor_program::View(app_);
  view->GetRichEditCtrl().ReplaceSel("first line\r\nsecond line");
  CRect client;
  view->GetClientRect(&client);
  ASSERT_GT(client.Width(), 10);
  const long twips = (client.Width() - 10) * 15;
  const long expected = (twips * 2540 + 720) / 1440;  // to the nearest hundredth of a millimetre
  CSize size(0, 0);
  EXPECT_TRUE(editor_program::Document(app_)->GetEmbeddedItem()->RenderItem(nullptr, size, FALSE));
  EXPECT_EQ(size.cx, expected);
  // The height: two lines at the pitch the view itself lays them out with
  // on the screen (its second line's top less its first's, in pixels),
  // 15 twips a pixel, plus the 45-twip margin below.
  CRichEditCtrl& edit = view->GetRichEditCtrl();
  POINTL first{}, second{};
  edit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  edit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), edit.LineIndex(1));
  const long pitch = second.y - first.y;
  ASSERT_GT(pitch, 0);
  const long heightTwips = 2 * pitch * 15 + 45;
  EXPECT_EQ(size.cy, (heightTwips * 2540 + 720) / 1440);
}

// The in-place toolbar is made in the container's frame (here the editor's
// own frame stands for it): the standard toolbar id, bitmap 4's buttons
// Cut, Copy, Paste, a gap and About, tips and fly-by help, a border below,
// docked at the top, free to dock at any side.
TEST_F(RenderItemTest, InPlaceToolbarIsMadeInTheContainersFrame) {
  auto* container = DYNAMIC_DOWNCAST(CFrameWnd, app_->m_pMainWnd);
  ASSERT_NE(container, nullptr);
  CInPlaceFrame frame;
  ASSERT_TRUE(frame.OnCreateControlBars(container, nullptr));
  CToolBar& bar = frame.m_wndToolBar;
  EXPECT_EQ(bar.GetParent(), container);
  EXPECT_EQ(static_cast<UINT>(bar.GetDlgCtrlID()), static_cast<UINT>(AFX_IDW_TOOLBAR));
  const UINT ids[] = {57635, 57634, 57637, ID_SEPARATOR, 57664};
  ASSERT_EQ(bar.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar.GetItemID(i), ids[i]) << i;
  const DWORD style = bar.GetBarStyle();
  EXPECT_NE(style & CBRS_TOOLTIPS, 0u);
  EXPECT_NE(style & CBRS_FLYBY, 0u);
  EXPECT_NE(style & CBRS_BORDER_BOTTOM, 0u);
  EXPECT_EQ(bar.GetDockSides(), static_cast<DWORD>(CBRS_ALIGN_ANY));
  EXPECT_TRUE(bar.IsDockedInRow());
  EXPECT_NE(style & CBRS_ALIGN_TOP, 0u);
}

}  // namespace app_render_item_test
}  // namespace
