// The Part menu's commands on the example symbol library (R1 with two
// aliases, CAP, RSMD a kind of R1, FILTER), their dialogs driven as a user
// would: Get after No puts the library's saved symbol back, Copy takes the
// name before the first blank of a list line and derives from the same
// base, Remove of the current symbol leaves a fresh 40 by 20 one, the
// wizard gets a package with gate "1", and Copy from another library gives
// that library's files back to the application manager (the real hub)
// whatever the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/copy_part_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_commands_library_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;

class RecordingApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  void ShowMessageViewer() override { ++viewerShown; }
  int viewerShown = 0;
};

// What the wizard command handed its wizard.
struct WizardCall {
  CSymbol* symbol = nullptr;
  std::string gates;
  int calls = 0;
};
WizardCall g_wizard;

int RecordWizard(CSymEditCommands*, CSymEditContext*, CSymbol* symbol, CPackageDef* package) {
  ++g_wizard.calls;
  g_wizard.symbol = symbol;
  StringList gates;
  if (package) package->AddGateTypeNamesTo(&gates);
  for (const std::string& g : gates) g_wizard.gates += g + ";";
  delete package;
  return 12;
}

// The context the commands work on, with the example library open.
class Session {
 public:
  explicit Session(kstv::testing::TestDir& dir) {
    dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
    path = dir.win("work/symbols.slb");
    EXPECT_EQ(commands.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  }
  CSymEditCommands commands;
  CSymEditContext context{nullptr};
  std::string path;
};

class SymbolCommandsLibraryTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    previousDevice_ = SetCurrentOutputDevice(&device_);
    previousApp_ = SetSymbolEditorApp(&app_);
  }
  void TearDown() override {
    SetSymbolEditorApp(previousApp_);
    SetCurrentOutputDevice(previousDevice_);
    DialogTest::TearDown();
  }
  RecordingApp app_;
  CSymbolEditorApp* previousApp_ = nullptr;
  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
};

TEST_F(SymbolCommandsLibraryTest, GetAfterNoRestoresTheSavedSymbolAndCancelKeepsIt) {
  Session s(dir);
  CSymEditContext& c = s.context;
  EXPECT_EQ(s.commands.GetSymbol(&c, "R1"), 0);
  ASSERT_NE(c.symbol, nullptr);
  EXPECT_STREQ(c.symbol->GetName(), "R1");
  EXPECT_FALSE(c.ownsSymbol) << "the library's loaded symbol";
  const int graphics = c.symbol->GetGraphicCount();
  // A change that is not kept: a box, the last placed graphic.
  auto* added = new CBoxItem(0, 0, 5, 5, DE_SYMBOLS);
  c.symbol->AddGraphic(added);
  c.drawing[CSymEditContext::kLastGraphic] = added;
  c.symbol->SetModified();
  std::vector<std::string> listed;
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueDialogScript([&](HWND h) {
    listed = dialog_test_support::ListLines(h, 401);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(s.commands.GetSymbol(&c, nullptr), 0);
  ASSERT_FALSE(listed.empty()) << "the Get dialog ran";
  ASSERT_NE(c.symbol, nullptr);
  EXPECT_STREQ(c.symbol->GetName(), "R1");
  EXPECT_EQ(c.symbol->GetGraphicCount(), graphics) << "the library's copy, not the changed one";
  EXPECT_NE(c.symbol->GetState(), CSymbol::kChanged);
  EXPECT_EQ(c.drawing[CSymEditContext::kLastGraphic], nullptr) << "it went with the changed symbol";
  CSymbol* inLibrary = nullptr;
  ASSERT_EQ(c.symbolLibrary->FindEntry("R1", &inLibrary), 0);
  EXPECT_EQ(inLibrary, c.symbol);
  // The kind of R1 follows the re-read base.
  CSymbol* derived = nullptr;
  ASSERT_EQ(c.symbolLibrary->FindEntry("RSMD", &derived), 0);
  EXPECT_EQ(derived->GetAkoBase(), inLibrary);

  // A name the library does not have: a fresh symbol, the viewer shown.
  EXPECT_EQ(s.commands.GetSymbol(&c, "NOSUCH"), 0);
  ASSERT_NE(c.symbol, nullptr);
  EXPECT_STREQ(c.symbol->GetName(), "");
  EXPECT_TRUE(c.ownsSymbol);
  EXPECT_EQ(app_.viewerShown, 1);
  EXPECT_STREQ(c.nextPinName, "pin0");
}

TEST_F(SymbolCommandsLibraryTest, CopyTakesTheNameBeforeTheFirstBlankAndDerivesFromTheSameBase) {
  Session s(dir);
  CSymEditContext& c = s.context;
  std::string existing;
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, 5);  // "RSMD  (AKO R1)"
    existing = dialog_test_support::Text(h, 302);
    SetDlgItemText(h, 301, "RNEW");
    Click(h, IDOK);
  });
  EXPECT_EQ(s.commands.CopySymbol(&c), 0);
  EXPECT_EQ(existing, "RSMD");
  ASSERT_NE(c.symbol, nullptr);
  EXPECT_STREQ(c.symbol->GetName(), "RNEW");
  EXPECT_TRUE(c.ownsSymbol);
  EXPECT_EQ(c.symbol->GetState(), CSymbol::kChanged);
  CSymbol* base = nullptr;
  ASSERT_EQ(c.symbolLibrary->FindEntry("R1", &base), 0);
  EXPECT_EQ(c.symbol->GetAkoBase(), base);
  EXPECT_STREQ(c.symbol->GetAkoName(), "R1");
  EXPECT_EQ(c.symbolLibrary->GetIndex()->FindEntry("RNEW"), nullptr) << "stored only by a save";

  // Cancel: a fresh symbol, the library unchanged.
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueDialogScript([](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(s.commands.CopySymbol(&c), 0);
  ASSERT_NE(c.symbol, nullptr);
  EXPECT_STREQ(c.symbol->GetName(), "");
  EXPECT_EQ(c.symbol->GetWidth(), 40);
}

// "Select Lib" asks as the library open asks: a bare name is a library of
// the current directory (the open library's) with the ".slb" extension.
TEST_F(SymbolCommandsLibraryTest, SelectLibTakesABareNameAsALibraryOfTheCurrentDirectory) {
  Session s(dir);
  dir.write("work/other.slb", "*version 8.0 0\n@index\n");
  std::vector<std::string> own, other;
  td::QueueDialogScript([&](HWND h) {
    own = dialog_test_support::ListLines(h, 401);
    Click(h, kSelectLibraryId);
  });
  td::CommonDialogAnswer answer;
  answer.files = {"other"};
  td::QueueCommonDialogAnswer(answer);
  td::QueueDialogScript([&](HWND h) {
    other = dialog_test_support::ListLines(h, 401);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(s.commands.CopySymbol(&s.context), 0);
  EXPECT_FALSE(own.empty());
  EXPECT_TRUE(other.empty()) << "the list is still the open library's: " << other.front();
}

TEST_F(SymbolCommandsLibraryTest, RemovingTheCurrentSymbolLeavesAFreshOne) {
  Session s(dir);
  CSymEditContext& c = s.context;
  ASSERT_EQ(s.commands.GetSymbol(&c, "CAP"), 0);
  CSymbol* removed = c.symbol;
  std::snprintf(c.nextPinName, sizeof c.nextPinName, "pin7");
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "CAP");
    Click(h, IDOK);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(s.commands.RemoveSymbols(&c), 0);
  EXPECT_EQ(c.symbolLibrary->GetIndex()->FindEntry("CAP"), nullptr);
  ASSERT_NE(c.symbol, nullptr);
  EXPECT_STREQ(c.symbol->GetName(), "");
  EXPECT_EQ(c.symbol->GetWidth(), 40);
  EXPECT_EQ(c.symbol->GetHeight(), 20);
  EXPECT_STREQ(c.nextPinName, "pin0");
  EXPECT_EQ(c.symbolLibrary->state, 2);
  EXPECT_EQ(c.mode, CSymEditContext::kModeSelect);
  // A new CAP stored afterwards is the one the library gives out, never
  // the removed one (which the library still frees).
  CSymbol fresh("CAP");
  fresh.SetSize(70, 30);
  ASSERT_EQ(CSymEditCommands::StoreSymbolInLibrary(c.symbolLibrary, &fresh), 0);
  CSymbol* again = nullptr;
  ASSERT_EQ(c.symbolLibrary->FindEntry("CAP", &again), 0);
  EXPECT_NE(again, removed);
  EXPECT_EQ(again->GetWidth(), 70);

  // Removing another symbol keeps the current one.
  ASSERT_EQ(s.commands.GetSymbol(&c, "FILTER"), 0);
  CSymbol* filter = c.symbol;
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "RSMD");
    Click(h, IDOK);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(s.commands.RemoveSymbols(&c), 0);
  EXPECT_EQ(c.symbol, filter);
}

TEST_F(SymbolCommandsLibraryTest, TheWizardGetsANewSymbolAndAPackageWithGateOne) {
  Session s(dir);
  CSymEditContext& c = s.context;
  const CSymEditCommands::WizardRunner previous = CSymEditCommands::SetWizardRunner(RecordWizard);
  g_wizard = WizardCall{};
  EXPECT_EQ(s.commands.RunSymbolWizard(&c), 0);
  CSymEditCommands::SetWizardRunner(previous);
  EXPECT_EQ(g_wizard.calls, 1);
  EXPECT_EQ(g_wizard.symbol, c.symbol);
  EXPECT_FALSE(c.ownsSymbol) << "the wizard owns its symbol";
  EXPECT_EQ(g_wizard.gates, "1;");
  // The double kept the symbol: it goes with the context as the wizard's
  // Cancel would have replaced it.
  delete c.symbol;
  c.symbol = nullptr;
}

// Copy from another library: its two files are held while the dialog
// shows it and given back however the dialog ends.
class SymbolCopyHubTest : public hub_peer::HubPeerTest {};

TEST_F(SymbolCopyHubTest, TheOtherLibrarysFilesAreReleasedWhateverTheAnswer) {
  kstv::testing::Watchdog dog(120);
  StartHubAndRegister();
  CRecordingDevice device;
  COutputDevice* previousDevice = SetCurrentOutputDevice(&device);
  td::ClearDialogScripts();
  dir_.write("work/own.slb", "*version 8.0 0\n@index\n");
  dir_.write("work/other.slb", package_test_support::Fixture("symbols.slb"));
  dir_.write("work/other.plb", package_test_support::Fixture("packages.plb"));
  const std::string own = dir_.win("work/own.slb");
  const std::string other = dir_.win("work/other.slb");
  const std::string otherPackages = dir_.win("work/other.plb");
  CSymEditCommands commands;
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands.OpenSymbolLibraryForEdit(&context, nullptr, own.c_str()), 0);
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    bool heldWhileShown = false;
    std::vector<std::string> shown;
    td::QueueDialogScript([](HWND h) { Click(h, kSelectLibraryId); });
    td::CommonDialogAnswer answer;
    answer.files = {other};
    td::QueueCommonDialogAnswer(answer);
    td::QueueDialogScript([&](HWND h) {
      heldWhileShown = hub_peer::IsHeld(other) && hub_peer::IsHeld(otherPackages);
      shown = dialog_test_support::ListLines(h, 401);
      if (ok) {
        ChooseLine(h, 401, 0);
        SetDlgItemText(h, 301, "MYRES");
        Click(h, IDOK);
      } else {
        Click(h, IDCANCEL);
      }
    });
    EXPECT_EQ(commands.CopySymbol(&context), 0);
    EXPECT_TRUE(heldWhileShown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "R1") << "the other library's symbols";
    EXPECT_FALSE(hub_peer::IsHeld(other));
    EXPECT_FALSE(hub_peer::IsHeld(otherPackages));
    EXPECT_TRUE(hub_peer::IsHeld(own)) << "the context's own library stays held";
    ASSERT_NE(context.symbol, nullptr);
    EXPECT_STREQ(context.symbol->GetName(), ok ? "MYRES" : "");
    if (ok) {
      EXPECT_EQ(context.symbol->GetPinCount(), 2) << "a full copy of R1";
    }
  }
  td::ClearDialogScripts();
  SetCurrentOutputDevice(previousDevice);
}

}  // namespace symbol_commands_library_test
}  // namespace
