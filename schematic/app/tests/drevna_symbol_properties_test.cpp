// The symbol window's property, package and import commands through the
// program's menu commands: Import of a ".sym" file makes the file's symbol
// the window's current one (and Repeat's command), Definition renames it,
// and the package commands find their rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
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
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/text_item.h"
#include "schematic/symedit/symbol_edit_context.h"

namespace {
namespace drevna_symbol_properties_test {

namespace td = kstv::testdriver;

class DrevnaSymbolPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  CSymView* StartWithSymbolWindow() {
    bool started = false;
    app_ = drevna_program::StartProgram({"demo.sch"}, &started);
    if (!started || !app_->mainFrame) return nullptr;
    return drevna_program::OpenNewSymbolWindow(app_);
  }
  std::string Title(CSymView* view) {
    CString title;
    view->GetParentFrame()->GetWindowText(title);
    return static_cast<const char*>(title);
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaSymbolPropertiesTest, ImportThenDefinitionThroughTheMenuCommands) {
  for (UINT id : {32897u, 32898u, 33048u, 32924u, 32925u, 32926u, 32927u, 32928u, 32929u, 32930u, 32931u, 32932u,
                  32933u, 32934u, 32935u, 32936u, 32937u, 32938u})
    EXPECT_NE(FindSymCommand(id), nullptr) << id;
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  {
    CSymbol source("ANY");
    source.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
    source.AddPin(new CSymbolPin("A", 'n', "1"));
    CManagedFile out(CPathName(dir_.win("work/res.sym").c_str()), "w+");
    ASSERT_EQ(source.WriteText(&out, "ANY"), 0);
    out.Close();
  }
  const std::string path = dir_.win("work/res.sym");
  td::QueueDialogScript([path](HWND h) {
    SetWindowText(GetDlgItem(h, 301), path.c_str());
    SetWindowText(GetDlgItem(h, 302), "RES");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, 32930, 0);
  td::RunUntilIdle();
  ASSERT_NE(context->symbol, nullptr);
  EXPECT_STREQ(context->symbol->GetName(), "RES");
  EXPECT_EQ(context->symbol->GetPinCount(), 1);
  EXPECT_EQ(context->lastCommand, 32930) << "Import is repeatable";
  EXPECT_EQ(Title(view), "*<new>: RES");
  CSymbol* entry = nullptr;
  EXPECT_EQ(context->symbolLibrary->FindEntry("RES", &entry), 0);

  // Definition (Ctrl+D's command) renames the current symbol.
  td::QueueDialogScript([](HWND h) {
    SetWindowText(GetDlgItem(h, 302), "RES2");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, 32926, 0);
  td::RunUntilIdle();
  EXPECT_STREQ(context->symbol->GetName(), "RES2");
  EXPECT_EQ(Title(view), "*<new>: RES2");
}

// A double click on the selection runs its property command once the
// mouse event is done: Graphics Properties for a box, Change for a pin.
// Each dialog is seen (its title recorded) and cancelled.
TEST_F(DrevnaSymbolPropertiesTest, ADoubleClickOnTheSelectionRunsItsPropertyCommand) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  auto at = [](int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); };
  auto click = [&](int x, int y) {
    view->SendMessage(WM_MOUSEMOVE, 0, at(x, y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, at(x, y));
    td::RunUntilIdle();
  };
  auto doubleClick = [&](int x, int y) -> std::string {
    std::string seen;
    td::QueueDialogScript([&seen](HWND h) {
      char title[128] = "";
      GetWindowText(h, title, sizeof title);
      seen = title;
      SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    view->SendMessage(WM_MOUSEMOVE, 0, at(x, y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, at(x, y));
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, at(x, y));
    td::RunUntilIdle();
    td::ClearDialogScripts();
    return seen;
  };
  // A box drawn with the box tool: it is selected when it is done.
  app_->mainFrame->SendMessage(WM_COMMAND, 32909, 0);
  td::RunUntilIdle();
  click(200, 150);
  click(320, 230);
  ASSERT_EQ(context->mode, 1);
  ASSERT_EQ(context->selection.GetGraphics().GetCount(), 1);
  EXPECT_EQ(doubleClick(200, 190), "Graphics Properties");
  EXPECT_EQ(context->lastCommand, 33048);

  // A pin placed, the placement ended, the pin picked, then double clicked.
  app_->mainFrame->SendMessage(WM_COMMAND, 32912, 0);
  td::RunUntilIdle();
  click(100, 100);
  app_->mainFrame->SendMessage(WM_COMMAND, 32768, 0);
  td::RunUntilIdle();
  ASSERT_EQ(context->symbol->GetPinCount(), 1);
  context->selection.ClearSelection(1);
  EXPECT_FALSE(doubleClick(100, 100).empty()) << "the pin's Change dialog";
  EXPECT_EQ(context->lastCommand, 32897);
}

// The Graphics Properties item's update names what the selection's
// properties are: graphics for a box, texts for a text.
TEST_F(DrevnaSymbolPropertiesTest, TheGraphicsPropertiesItemNamesTheSelectionsKind) {
  struct ItemState : CCmdUI {
    BOOL on = FALSE;
    std::string text;
    void Enable(BOOL enable) override { on = enable; }
    void SetText(const char* t) override { text = t; }
  };
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  auto* box = new CBoxItem(0, 0, 40, 20, DE_SYMBOLS);
  auto* text = new CTextItem("note");
  context->symbol->AddGraphic(box);
  context->symbol->AddGraphic(text);
  struct Case {
    CGraphicItem* selected;
    const char* itemText;
  };
  for (const Case& k : {Case{box, "Graphics Propert&ies..."}, Case{text, "Text Propert&ies..."}}) {
    context->selection.ClearSelection(1);
    context->selection.SelectGraphic(k.selected, context->window, nullptr);
    ItemState ui;
    ui.m_nID = 33048;
    EXPECT_TRUE(view->OnCmdMsg(33048, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.on) << k.itemText;
    EXPECT_EQ(ui.text, k.itemText);
  }
}

}  // namespace drevna_symbol_properties_test
}  // namespace
