// The symbol library window of the schematic editor program: its view's
// edit window runs the symbol edit mode, so mouse messages on the window
// draw into the new library's symbol, and the view's command bracket ends
// a tool in progress. Expected coordinates are the page points the
// window's own device maps the client points to, less the symbol's margin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/render/output_device.h"
#include "schematic/symedit/symbol.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {
namespace drevna_symbol_view_test {

namespace td = kstv::testdriver;

class DrevnaSymbolViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    g_symStayOnGrid.m_value = savedStayOnGrid_;
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The program with a new symbol library window active; its view.
  CSymView* StartWithSymbolWindow() {
    bool started = false;
    app_ = drevna_program::StartProgram({"demo.sch"}, &started);
    if (!started || !app_->mainFrame) return nullptr;
    savedStayOnGrid_ = g_symStayOnGrid.m_value;
    g_symStayOnGrid.m_value = 0;
    app_->mainFrame->SendMessage(WM_COMMAND, 32873, 0);
    td::RunUntilIdle();
    CMDIChildWnd* child = app_->mainFrame->MDIGetActive();
    return child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  }
  // The page point of a client point of the view's window.
  static CSchPoint PagePoint(CSymView* view, int x, int y) {
    CEditWindow* window = view->GetEditWindow();
    CSchPoint p(x, y);
    window->BeginDrawing();
    window->GetOutputDevice()->DeviceToLogical(&p);
    window->EndDrawing();
    return p;
  }
  static LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }
  static void Click(CSymView* view, int x, int y) {
    view->SendMessage(WM_MOUSEMOVE, 0, At(x, y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, At(x, y));
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  int savedStayOnGrid_ = 1;
};

TEST_F(DrevnaSymbolViewTest, MouseMessagesDrawABoxIntoTheNewLibrarysSymbol) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->symbol, nullptr);
  ASSERT_NE(context->symbolLibrary, nullptr);
  EXPECT_EQ(static_cast<CSymDoc*>(view->GetDocument())->GetSymbolLibrary(), context->symbolLibrary);
  EXPECT_EQ(context->symbol->GetGraphicCount(), 0);
  // The box tool as its command starts it: two clicks give the box.
  context->mode = 9;
  Click(view, 120, 120);
  EXPECT_EQ(context->mode, 10);
  Click(view, 300, 200);
  EXPECT_EQ(context->mode, 1);

  ASSERT_EQ(context->symbol->GetGraphicCount(), 1);
  auto* box = dynamic_cast<CBoxItem*>(context->symbol->GetGraphic(0));
  ASSERT_NE(box, nullptr);
  const CSchPoint a = PagePoint(view, 120, 120), b = PagePoint(view, 300, 200);
  ASSERT_GT(a.y, context->margin.y);  // inside the editing area
  const CSchPoint m = context->margin;
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(a.x - m.x, a.y - m.y, b.x - m.x, b.y - m.y));
  EXPECT_EQ(context->symbol->GetState(), CSymbol::kChanged);
  // The title carries the changed mark.
  CString title;
  view->GetParentFrame()->GetWindowText(title);
  EXPECT_EQ(std::string(static_cast<const char*>(title)), "*<new>: <new>");

  // Escape (a command of the view) cancels a box being drawn.
  context->mode = 9;
  Click(view, 150, 150);
  ASSERT_EQ(context->mode, 10);
  app_->mainFrame->SendMessage(WM_COMMAND, 32768, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->drawing[CSymEditContext::kBox], nullptr);
  EXPECT_EQ(context->symbol->GetGraphicCount(), 1);

  // Repeat runs the context's last command again, from the menu and from
  // a right double click; without one it is disabled and does nothing.
  app_->mainFrame->SendMessage(WM_COMMAND, 32916, 0);
  context->lastCommand = 32768;
  context->mode = 9;
  Click(view, 150, 150);
  ASSERT_EQ(context->mode, 10);
  app_->mainFrame->SendMessage(WM_COMMAND, 32916, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  context->mode = 9;
  Click(view, 150, 150);
  ASSERT_EQ(context->mode, 10);
  view->SendMessage(WM_RBUTTONDBLCLK, 0, At(150, 150));
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->symbol->GetGraphicCount(), 1);
}

TEST_F(DrevnaSymbolViewTest, AnOpenedLibraryIsTheViewsAndCloseAsksOnlyWhenSomethingChanged) {
  ASSERT_NE(StartWithSymbolWindow(), nullptr);
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir_.write("work/lib1.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const std::string path = dir_.win("work/lib1.slb");
  ASSERT_NE(app_->OpenDocumentFile(path.c_str()), nullptr);
  td::RunUntilIdle();
  CMDIChildWnd* child = app_->mainFrame->MDIGetActive();
  auto* view = child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context->symbolLibrary, nullptr);
  EXPECT_EQ(static_cast<CSymDoc*>(view->GetDocument())->GetSymbolLibrary(), context->symbolLibrary);
  EXPECT_EQ(PathCompare(context->symbolLibrary->GetPath(), path.c_str()), 0);
  CSymbol* found = nullptr;
  EXPECT_EQ(context->symbolLibrary->FindEntry("R1", &found), 0);
  // A changed symbol: Close asks first; Cancel keeps the window.
  ASSERT_NE(context->symbol, nullptr);
  context->symbol->SetModified();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  app_->mainFrame->SendMessage(WM_COMMAND, 32877, 0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Save changes to part"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_TRUE(app_->mainFrame->IsSymbolViewActive());
  // Unchanged: Close closes without a question.
  context->symbol->SetState(CSymbol::kRead);
  td::ClearMessageBoxLog();
  app_->mainFrame->SendMessage(WM_COMMAND, 32877, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_FALSE(app_->mainFrame->IsSymbolViewActive());
}

}  // namespace drevna_symbol_view_test
}  // namespace
