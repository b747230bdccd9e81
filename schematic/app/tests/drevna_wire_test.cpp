// Wires drawn in the drevna program: the application object run in the
// test's process takes Ctrl+W through its accelerators and mouse messages
// at the client pixels its view's mapping gives for the page points.
//
// The gesture: Ctrl+W, clicks at (100,100) and (200,100), a double
// click at (200,100); Ctrl+W, clicks at (150,50) and (150,100), where the
// second wire ends by itself on the first; Esc. Expected: the first wire
// split at the T and one junction with its dot at (150,100).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_wire_test {

namespace td = kstv::testdriver;

// The live segments of the page's wires, ends in ascending order, sorted.
std::vector<std::string> Segments(CSchPage* page) {
  std::vector<std::string> out;
  CObjFilterIter it(page->GetWireList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* net = dynamic_cast<CNetObject*>(o);
    for (CPtrDListNode* n = net ? net->GetSegments()->GetHead() : nullptr; n; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (s->GetFlags() & SCHOBJ_RETIRED) continue;
      CSchPoint a = s->GetStart(), b = s->GetEnd();
      if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
      out.push_back("(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
                    std::to_string(b.y) + ")");
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Junctions(CSchPage* page) {
  std::vector<std::string> out;
  CObjFilterIter it(page->GetJunctionList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* j = static_cast<CJunction*>(o);
    out.push_back(std::to_string(j->GetPosition()->x) + "," + std::to_string(j->GetPosition()->y) +
                  (j->IsDotHidden() ? " hidden" : " dot"));
  }
  return out;
}

constexpr UINT kEntirePage = 5126;

const std::vector<std::string> kTee = {"(100,100)-(150,100)", "(150,100)-(200,100)", "(150,50)-(150,100)"};

// The view's client pixels of page points.
struct Mapping {
  CSchPoint Device(int x, int y) const {
    CSchPoint p(x, y);
    if (!window) return p;
    // The device maps page units only inside a drawing pass.
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&p);
    window->EndDrawing();
    return p;
  }
  CEditWindow* window = nullptr;
};

Mapping MappingOf(CDrevnaApp* app) {
  Mapping m;
  CDrevnaView* view = app->GetActiveSchematicView();
  if (!view || !view->GetEditWindow()) return m;
  m.window = view->GetEditWindow();
  return m;
}

class DrevnaWires : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\npageSize=65\n");  // size A ('A')
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // A key with Ctrl held, through the program's accelerators.
  void CtrlKey(HWND view, UINT vk) {
    for (MSG msg : {MSG{view, WM_KEYDOWN, VK_CONTROL, 0, 0, {0, 0}}, MSG{view, WM_KEYDOWN, vk, 0, 0, {0, 0}},
                    MSG{view, WM_KEYUP, vk, 0, 0, {0, 0}}, MSG{view, WM_KEYUP, VK_CONTROL, 0, 0, {0, 0}}}) {
      if (!app_->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    td::RunUntilIdle();
  }
  void Mouse(HWND view, UINT message, const CSchPoint& at, WPARAM keys = 0) {
    SendMessage(view, message, keys, MAKELPARAM(at.x, at.y));
  }
  void Click(HWND view, const CSchPoint& at) {
    Mouse(view, WM_MOUSEMOVE, at);
    Mouse(view, WM_LBUTTONDOWN, at, MK_LBUTTON);
    Mouse(view, WM_LBUTTONUP, at);
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaWires, CtrlWAndClicksDrawAWireAndASecondThatEndsOnIt) {
  bool started = false;
  app_ = drevna_program::StartProgram({}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  CSchPage* page = context->currentPage;
  ASSERT_NE(page, nullptr);
  int letter = 0;
  page->GetSizeExtent(nullptr, nullptr, &letter, nullptr);
  EXPECT_EQ(letter, 'A');
  const Mapping m = MappingOf(app_);
  ASSERT_NE(m.window, nullptr);
  HWND hwnd = view->m_hWnd;
  // A new page window does not set its device's units and base extent yet
  // (its window extents stay those of the device context's first mapping,
  // which turn y upwards); View > Entire Page maps the page onto the view
  // afresh.
  app_->mainFrame->SendMessage(WM_COMMAND, kEntirePage, 0);
  td::RunUntilIdle();
  const CSchPoint a = m.Device(100, 100), b = m.Device(200, 100);
  ASSERT_GT(a.y, 0);
  ASSERT_EQ(a.y, b.y);
  ASSERT_LT(a.x, b.x);
  CtrlKey(hwnd, 'W');
  EXPECT_EQ(context->mode, 2);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_PENCIL);
  EXPECT_EQ(std::string(static_cast<const char*>(app_->GetStatusBar()->GetPaneText(1))),
            "Select point to start segment or <ESC> to abort");
  Click(hwnd, m.Device(100, 100));
  Click(hwnd, m.Device(200, 100));
  Mouse(hwnd, WM_LBUTTONDOWN, m.Device(200, 100), MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, m.Device(200, 100));
  Mouse(hwnd, WM_LBUTTONDBLCLK, m.Device(200, 100), MK_LBUTTON);
  Mouse(hwnd, WM_LBUTTONUP, m.Device(200, 100));
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Segments(page), std::vector<std::string>{"(100,100)-(200,100)"});
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  char caption[256] = {};
  GetWindowText(view->GetParentFrame()->m_hWnd, caption, sizeof caption);
  EXPECT_EQ(caption[0], '*') << caption;

  CtrlKey(hwnd, 'W');
  Click(hwnd, m.Device(150, 50));
  Click(hwnd, m.Device(150, 100));
  EXPECT_EQ(context->mode, 2);
  EXPECT_EQ(std::string(static_cast<const char*>(app_->GetStatusBar()->GetPaneText(1))),
            "Select point to start segment or <ESC> to abort");
  SendMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Segments(page), kTee);
  EXPECT_EQ(Junctions(page), std::vector<std::string>{"150,100 dot"});
}

}  // namespace drevna_wire_test
}  // namespace
