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
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/symedit/symbol.h"
#include "schematic/symedit/symbol_edit_context.h"

namespace {
namespace drevna_symbol_properties_test {

namespace td = kstv::testdriver;

class DrevnaSymbolPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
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

}  // namespace drevna_symbol_properties_test
}  // namespace
