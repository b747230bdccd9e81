// The symbol view's command rules and Repeat in the running program, and
// the program's answers to the symbol editor: the shared enable rules on a
// symbol derived from a kind-of base and on one or two selected items, Zoom
// In repeated by Space after Fit (Fit is not repeatable), a library
// joining the configured list reloading the program's part libraries, and
// Push of a symbol without a schematic opening a new one with a port per
// pin on level "?", and Display Preferences writing the hidden-pin layer's
// switches into the symbol editor's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_command_rows.h"
#include "schematic/app/symbol_command_rules.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol_library.h"
#include "schematic/view/hier_node.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_symbol_commands_test {

namespace td = kstv::testdriver;

class DrevnaSymbolCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[KESTRAVA]\r\nLIBPATH=" + dir_.win("libs") +
                                             "\r\n[Tornvik]\r\nmarkerlib=marker.slb\r\n[PART LIBS]\r\nLIB1=parts.slb\r\n");
    const std::string port = "*symbol P\nd port\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 20 10 0 0 12\n";
    dir_.write("libs/parts.slb", LibraryText({{"P", port}, {"IF_IN", PortSymbol("IF_IN", 'i')}}));
    dir_.write("libs/marker.slb", LibraryText({{"M", port}}));
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  // The program with a new symbol library window active; its view.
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
  static int ZoomOf(CSymView* view) {
    CEditWindow* window = view->GetEditWindow();
    window->BeginDrawing();
    const int zoom = window->GetOutputDevice()->GetZoom();
    window->EndDrawing();
    return zoom;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaSymbolCommandsTest, EnableRulesOfDerivedSymbolsAndSelections) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* c = view->GetContext();
  ASSERT_NE(c, nullptr);
  using namespace symbol_rules;
  CSymbol* own = c->symbol;
  auto* box = new CBoxItem(0, 0, 40, 20, DE_SYMBOLS);
  auto* second = new CBoxItem(5, 5, 10, 10, DE_SYMBOLS);
  own->AddGraphic(box);
  own->AddGraphic(second);
  c->selection.SelectGraphic(box, view->GetSymbolEditWindow(), nullptr);
  EXPECT_TRUE(SymbolEditable(*view, c));
  EXPECT_TRUE(NotDerived(*view, c));
  EXPECT_TRUE(SelectionEditable(*view, c));
  // One selected item greys both Aligns; two enable them.
  EXPECT_FALSE(SeveralSelected(*view, c));
  c->selection.SelectGraphic(second, view->GetSymbolEditWindow(), nullptr);
  EXPECT_TRUE(SeveralSelected(*view, c));

  // A symbol of a kind-of base: drawing and the selection's editing grey,
  // what needs only a symbol stays.
  CSymbol base("B");
  CSymbol derived("D");
  ASSERT_EQ(derived.SetAkoBase("B", nullptr, &base), 0);
  c->symbol = &derived;
  EXPECT_FALSE(SymbolEditable(*view, c));
  EXPECT_FALSE(NotDerived(*view, c));
  EXPECT_FALSE(SelectionEditable(*view, c));
  EXPECT_TRUE(HasSymbol(*view, c));
  EXPECT_TRUE(HasContext(*view, c));
  // The rows of this family read the same rules: Model needs a symbol,
  // Check Schematic an implementation.
  EXPECT_TRUE(FindSymCommand(32899)->enabled(*view, c));
  EXPECT_FALSE(FindSymCommand(32917)->enabled(*view, c));
  derived.SetDefaultImplementation("d.sch");
  EXPECT_TRUE(FindSymCommand(32917)->enabled(*view, c));
  EXPECT_TRUE(FindSymCommand(32922)->enabled(*view, c)) << "Get";
  c->symbol = own;
  c->selection.ClearSelection(0);
  // Without a context only the always-enabled ones are.
  EXPECT_FALSE(FindSymCommand(32922)->enabled(*view, nullptr));
  EXPECT_TRUE(FindSymCommand(33060)->enabled(*view, nullptr)) << "Display Preferences";
  EXPECT_TRUE(FindSymCommand(32951)->enabled(*view, nullptr)) << "New Schematic Window";
}

TEST_F(DrevnaSymbolCommandsTest, SpaceAfterFitRepeatsTheCommandBeforeIt) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* c = view->GetContext();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(FindSymCommand(32916)->enabled(*view, c)) << "no last command yet";
  // Zoom In waits for its point; it is the last repeatable command.
  Command(5122);
  EXPECT_EQ(c->mode, 25);
  EXPECT_EQ(c->lastCommand, 5122);
  // Fit is not repeatable: the last command stays.
  Command(32939);
  EXPECT_EQ(c->mode, CSymEditContext::kModeSelect);
  EXPECT_EQ(c->lastCommand, 5122);
  const int fitted = ZoomOf(view);
  // Space (Repeat): Zoom In again, repeated, which zooms at once; Repeat
  // itself never becomes the last command.
  Command(32916);
  EXPECT_EQ(c->mode, CSymEditContext::kModeSelect) << "a repeated zoom does not wait";
  EXPECT_NE(ZoomOf(view), fitted);
  EXPECT_EQ(c->lastCommand, 5122);
  Command(32916);
  EXPECT_EQ(c->lastCommand, 5122);
  EXPECT_NE(ZoomOf(view), fitted);
}

// Part > Symbol Wizard in the program opens the wizard on its entry page
// (the two roads: from a model library, from scratch).
TEST_F(DrevnaSymbolCommandsTest, TheSymbolWizardOpensOnItsEntryPage) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  std::string title;
  bool roads = false;
  td::QueueDialogScript([&](HWND h) {
    char text[128] = "";
    GetWindowText(h, text, sizeof text);
    title = text;
    roads = GetDlgItem(h, 201) != nullptr && GetDlgItem(h, 202) != nullptr;
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  Command(33035);
  EXPECT_EQ(title, "Symbol Wizard");
  EXPECT_TRUE(roads);
}

TEST_F(DrevnaSymbolCommandsTest, AConfiguredLibraryReloadsTheProgramsPartLibraries) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  // The program answers the symbol editor: its active window is the view's.
  ASSERT_NE(GetSymbolEditorApp(), nullptr);
  EXPECT_EQ(GetSymbolEditorApp()->GetActiveEditWindow(), view->GetSymbolEditWindow());
  EXPECT_EQ(GetSymbolEditorApp()->GetAutoPan(), app_->GetAutoPan());
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  const std::string parts = dir_.win("libs/parts.slb");
  ASSERT_TRUE(registry->ContainsPath(parts.c_str())) << "the configured library was loaded at start-up";
  // A library in the program's list that the ini file does not configure:
  // a rebuild from the configuration drops it.
  dir_.write("libs/stale.slb", LibraryText({{"S", "*symbol S\nd stale\n@type p 8.0\n@graphics 20 10 0 0 10\n"}}));
  const std::string stale = dir_.win("libs/stale.slb");
  CLibraryFile* extra = nullptr;
  ASSERT_EQ(registry->OpenLibrary(stale.c_str(), &extra), 0);
  registry->libraries.AddTail(extra);
  ASSERT_TRUE(registry->ContainsPath(stale.c_str()));
  GetPartBrowser()->refresh = 0;

  dir_.write("libs/mine.slb", LibraryText({{"Q", "*symbol Q\nd mine\n@type p 8.0\n@graphics 20 10 0 0 10\n"}}));
  const std::string mine = dir_.win("libs/mine.slb");
  AddConfiguredLibrary(mine.c_str(), "");
  td::RunUntilIdle();
  // The list in the ini file, then the program's libraries read again from
  // it.
  char value[256] = "";
  CSettingRegistry::Get().GetSuiteIniString("PART LIBS", "LIB1", value, sizeof value, 0);
  EXPECT_NE(std::string(value).find("mine"), std::string::npos) << value;
  EXPECT_TRUE(registry->ContainsPath(mine.c_str()));
  EXPECT_TRUE(registry->ContainsPath(parts.c_str()));
  EXPECT_FALSE(registry->ContainsPath(stale.c_str())) << "the part libraries were loaded again from the ini file";
  EXPECT_EQ(GetPartBrowser()->refresh, 1) << "the views were told";
}

// File>Save As of a new library: the files are written under the chosen
// name, the library is offered for configuration, and the window's
// document takes the new name.
TEST_F(DrevnaSymbolCommandsTest, SaveAsGivesTheWindowsDocumentTheNewName) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetDocument(), nullptr);
  const std::string path = dir_.win("work/saved.slb");
  td::CommonDialogAnswer answer;
  answer.files = {path};
  td::QueueCommonDialogAnswer(answer);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  Command(32880);
  EXPECT_TRUE(dir_.exists("work/saved.slb"));
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Configure|Add to list of Tornvik' configured libraries?"});
  EXPECT_TRUE(PathCompare(view->GetDocument()->GetPathName(), path.c_str()) == 0)
      << view->GetDocument()->GetPathName();
}

TEST_F(DrevnaSymbolCommandsTest, PushOpensANewSchematicWithAPortPerPin) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  CSymEditContext* c = view->GetContext();
  ASSERT_NE(c, nullptr);
  for (const char* name : {"IN1", "IN2"}) {
    auto* pin = new CSymbolPin(name, 'n', nullptr);
    pin->SetErc('i');
    c->symbol->AddPin(pin);
  }
  SetCurrentDirectory(dir_.win("work").c_str());
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "newblock.sch");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  Command(32901);
  ASSERT_NE(c->symbol->GetDefaultImplementation(), nullptr);
  EXPECT_STREQ(c->symbol->GetDefaultImplementation(), "newblock.sch");
  // The new window: a schematic of that name, one port per pin, its level
  // named "?" (the symbol has no REFDES).
  CMDIChildWnd* child = app_->mainFrame->MDIGetActive();
  auto* schematic = child ? dynamic_cast<CDrevnaView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(schematic, nullptr) << "no schematic window came up";
  CEditWindow* window = schematic->GetEditWindow();
  CPageEditContext* page = window ? window->GetPageContext() : nullptr;
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->currentPage, nullptr);
  EXPECT_EQ(page->currentPage->GetPortList()->GetCount(), 2);
  ASSERT_NE(window->GetHierNode(), nullptr);
  EXPECT_STREQ(static_cast<const char*>(window->GetHierNode()->path.GetTopName()), "?");
}

TEST_F(DrevnaSymbolCommandsTest, DisplayPreferencesStoresTheHiddenPinSwitches) {
  CSymView* view = StartWithSymbolWindow();
  ASSERT_NE(view, nullptr);
  const int display = g_symedHiddenPinDisplay.m_value, print = g_symedHiddenPinPrint.m_value;
  const int displayChanged = g_symedHiddenPinDisplay.m_changed, printChanged = g_symedHiddenPinPrint.m_changed;
  CDisplayElement& pins = GetDisplayMap().GetItem(DE_HIDDENPINS);
  const CDisplayElement kept = pins;
  // The layer shown but not printed; the dialog closed as it is.
  pins.m_display = 1;
  pins.m_print = 0;
  g_symedHiddenPinDisplay.m_value = 1;
  g_symedHiddenPinDisplay.m_changed = 0;
  g_symedHiddenPinPrint.m_value = 1;
  g_symedHiddenPinPrint.m_changed = 0;
  bool shown = false;
  td::QueueDialogScript([&](HWND h) {
    shown = true;
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  Command(33060);
  EXPECT_TRUE(shown) << "the display-layers dialog ran";
  EXPECT_EQ(g_symedHiddenPinDisplay.m_value, 1);
  EXPECT_EQ(g_symedHiddenPinDisplay.m_changed, 0) << "unchanged: not marked";
  EXPECT_EQ(g_symedHiddenPinPrint.m_value, 0);
  EXPECT_NE(g_symedHiddenPinPrint.m_changed, 0);
  GetDisplayMap().GetItem(DE_HIDDENPINS) = kept;
  g_symedHiddenPinDisplay.m_value = display;
  g_symedHiddenPinDisplay.m_changed = displayChanged;
  g_symedHiddenPinPrint.m_value = print;
  g_symedHiddenPinPrint.m_changed = printChanged;
}

}  // namespace drevna_symbol_commands_test
}  // namespace
