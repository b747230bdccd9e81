// The symbol editor's placing and selection commands through the program's
// symbol view: the rows' enable rules (a derived symbol greys the drawing
// tools and the editing of the selection; the Aligns want two items) and
// a pin placed with the mouse, then one more by Repeat at the auto-repeat
// offset. Expected points are the page points the window's own device maps
// the client points to, less the margin, plus the offset (0, 10).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_command_rows.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace drevna_symbol_editing_test {

namespace td = kstv::testdriver;

class DrevnaSymbolEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    td::ClearMessageBoxLog();
    kept_ = {g_symStayOnGrid.m_value, g_symAutoRpt.m_value, g_symAutoRptX.m_value, g_symAutoRptY.m_value};
    g_symStayOnGrid.m_value = 0;
    g_symAutoRpt.m_value = 1;
    g_symAutoRptX.m_value = 0;
    g_symAutoRptY.m_value = 10;
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    g_symStayOnGrid.m_value = kept_[0];
    g_symAutoRpt.m_value = kept_[1];
    g_symAutoRptX.m_value = kept_[2];
    g_symAutoRptY.m_value = kept_[3];
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  CSymView* StartWithSymbolWindow() {
    bool started = false;
    app_ = drevna_program::StartProgram({"demo.sch"}, &started);
    if (!started || !app_->mainFrame) return nullptr;
    return drevna_program::OpenNewSymbolWindow(app_);
  }
  void Command(UINT id) {
    app_->mainFrame->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
  static CSchPoint PagePoint(CSymView* view, int x, int y) {
    CEditWindow* window = view->GetEditWindow();
    CSchPoint p(x, y);
    window->BeginDrawing();
    window->GetOutputDevice()->DeviceToLogical(&p);
    window->EndDrawing();
    return p;
  }
  static LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  std::vector<int> kept_;
};

TEST_F(DrevnaSymbolEditing, APinByTheMouseThenOneMoreByRepeat) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->symbol, nullptr);
  Command(32912);
  EXPECT_EQ(context->mode, 4);
  view->SendMessage(WM_MOUSEMOVE, 0, At(150, 120));
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150, 120));
  view->SendMessage(WM_LBUTTONUP, 0, At(150, 120));
  td::RunUntilIdle();
  ASSERT_EQ(context->symbol->GetPinCount(), 1);
  CSymbolPin* first = context->symbol->GetPin(0);
  EXPECT_STREQ(first->GetName(), "pin1");
  EXPECT_STREQ(first->GetPinNumber(), "1");
  EXPECT_EQ(first->GetErc(), 'x');
  const CSchPoint p = PagePoint(view, 150, 120);
  const CSchPoint at(p.x - context->margin.x, p.y - context->margin.y);
  EXPECT_EQ(first->GetLocalPosition(), at);
  // Escape ends the placement; the pin command is the one Repeat runs.
  Command(32768);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->lastCommand, 32912);
  Command(32916);
  ASSERT_EQ(context->symbol->GetPinCount(), 2);
  CSymbolPin* second = context->symbol->GetPin(1);
  EXPECT_STREQ(second->GetName(), "pin2");
  EXPECT_STREQ(second->GetPinNumber(), "2");
  EXPECT_EQ(second->GetLocalPosition(), CSchPoint(at.x, at.y + 10));
  EXPECT_EQ(second->GetErc(), 'x');
  EXPECT_EQ(context->mode, 1);
}

TEST_F(DrevnaSymbolEditing, ADerivedSymbolGreysTheDrawingToolsAndTheEditingOfTheSelection) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  CSymbol* symbol = context->symbol;
  ASSERT_NE(symbol, nullptr);
  auto enabled = [&](UINT id) {
    const SymCommandRow* row = FindSymCommand(id);
    return row && row->enabled(*view, context);
  };
  auto* a = new CBoxItem(0, 0, 10, 10, DE_SYMBOLS);
  auto* b = new CBoxItem(20, 0, 30, 10, DE_SYMBOLS);
  symbol->AddGraphic(a);
  symbol->AddGraphic(b);
  context->selection.SelectGraphic(a, nullptr, nullptr);
  Command(57634);  // Copy: the paste buffer is filled
  const UINT greyed[] = {32908, 32909, 32910, 32911, 32912, 32913, 33062, 57635, 57634,
                         57637, 4358,  32904, 32905, 33069, 33070};
  for (UINT id : greyed) EXPECT_TRUE(enabled(id)) << id;
  // One item: both Aligns greyed; two: both on.
  EXPECT_FALSE(enabled(32906));
  EXPECT_FALSE(enabled(32907));
  context->selection.SelectGraphic(b, nullptr, nullptr);
  EXPECT_TRUE(enabled(32906));
  EXPECT_TRUE(enabled(32907));
  // Derived from a base: the same commands greyed; export, print, the
  // bounding box and origin tools and Redraw stay.
  CSymbol base("BASE");
  context->selection.ClearSelection(0);
  ASSERT_EQ(symbol->SetAkoBase("BASE", nullptr, &base), 0);
  base.AddGraphic(new CBoxItem(0, 0, 5, 5, DE_SYMBOLS));
  context->selection.SelectGraphic(symbol->GetGraphic(0), nullptr, nullptr);
  for (UINT id : greyed) EXPECT_FALSE(enabled(id)) << id;
  for (UINT id : {33051u, 32918u, 32914u, 32915u, 32945u}) EXPECT_TRUE(enabled(id)) << id;
  context->selection.ClearSelection(0);
  symbol->ReleaseAkoBase(true);
  CSymEditCommands::PasteBuffer().DeleteItems(nullptr);
}

// Graphics > Insert Picture: the picture the file dialog chose (here a
// one-pixel 24-bit bitmap written field by field from the bitmap file
// layout) floats in mode 20, and the command is Repeat's.
TEST_F(DrevnaSymbolEditing, InsertPictureFloatsTheChosenBitmap) {
  struct PictureUi : CSymCommandUi {
    std::string path;
    int ChoosePicture(std::string* chosen) override {
      *chosen = path;
      return 1;
    }
  };
  std::string bmp;
  auto put = [&bmp](unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp += "BM";
  put(14 + 40 + 4, 4);  // file size
  put(0, 4);            // reserved
  put(14 + 40, 4);      // pixel offset
  put(40, 4);           // info header size
  put(1, 4);            // width
  put(1, 4);            // height
  put(1, 2);            // planes
  put(24, 2);           // bits per pixel
  put(0, 4);            // no compression
  put(4, 4);            // image size: one row padded to four bytes
  put(2835, 4);         // 72 dpi
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  put(0x0000FF, 3);     // one red pixel (blue, green, red)
  put(0, 1);            // padding
  dir_.write("work/dot.bmp", bmp);
  PictureUi ui;
  ui.path = dir_.win("work/dot.bmp");
  CSymCommandUi* previous = SetSymCommandUi(&ui);
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  Command(33062);
  EXPECT_EQ(context->mode, 20);
  EXPECT_EQ(context->selection.GetGraphics().GetCount(), 1) << "the picture floats as the selection";
  EXPECT_EQ(context->lastCommand, 33062);
  Command(32768);
  SetSymCommandUi(previous);
}

}  // namespace drevna_symbol_editing_test
}  // namespace
