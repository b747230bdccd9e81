// The links of a hierarchical symbol to its schematics on real design
// files: pins A (visible) and VCC (hidden) against the interface port A
// and the global port VCC are "Schematic OK"; an extra interface port B is
// listed in the check dialog; a schematic that cannot be found is named in
// 3009 and the next one is still checked; Push of a symbol without an
// implementation asks for one and stores it as "DEFAULT", and the pushed
// schematic's level is the symbol's REFDES, else "?".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_schematic_links_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ListLines;

// The application as Push sees it: what it was asked to open.
class PushApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  CSchPage* OpenPushedSchematic(const char* path, const char* level) override {
    opened.push_back(std::string(path) + "|" + level);
    return nullptr;
  }
  std::vector<std::string> opened;
};

std::string GlobalPortSymbol() {
  return "*symbol GLOBAL\nd global port\n@type g 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 20 10 0 0 12\n";
}

class SymbolSchematicLinksTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    previousDevice_ = SetCurrentOutputDevice(&device_);
    previousApp_ = SetSymbolEditorApp(&app_);
    dir.write("work/ports.slb", LibraryText({{"IF_IN", PortSymbol("IF_IN", 'i')}, {"GLOBAL", GlobalPortSymbol()}}));
    GetCurrentDirectory(sizeof previousDir_, previousDir_);
    SetCurrentDirectory(dir.win("work").c_str());
    // The symbol: pin A and the hidden pin VCC.
    symbol_.AddPin(new CSymbolPin("A", 'n', "1"));
    auto* vcc = new CSymbolPin("VCC", 'n', "2");
    vcc->SetHidden(1);
    symbol_.AddPin(vcc);
    context_.symbol = &symbol_;
    context_.ownsSymbol = false;
  }
  void TearDown() override {
    context_.symbol = nullptr;
    SetCurrentDirectory(previousDir_);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    SetSymbolEditorApp(previousApp_);
    SetCurrentOutputDevice(previousDevice_);
    DialogTest::TearDown();
  }
  void WriteSchematic(const std::string& name, const std::string& ports) {
    dir.write("work/" + name, DesignFileText({PortPage(1, ports)}, 100, {"\"ports\" [.slb]"}));
  }

  PushApp app_;
  CSymbolEditorApp* previousApp_ = nullptr;
  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  char previousDir_[MAX_PATH] = "";
  CSymbol symbol_{"HB"};
  CSymEditContext context_{nullptr};
  CSymEditCommands commands_;
};

TEST_F(SymbolSchematicLinksTest, PinsAgainstInterfaceAndGlobalPorts) {
  WriteSchematic("ok.sch", PortRecord(1, "IF_IN", 100, 10, "A") + PortRecord(2, "GLOBAL", 100, 40, "VCC"));
  WriteSchematic("extra.sch", PortRecord(1, "IF_IN", 100, 10, "A") + PortRecord(2, "GLOBAL", 100, 40, "VCC") +
                                  PortRecord(3, "IF_IN", 100, 70, "B"));
  // No implementation: nothing to check, nothing shown.
  EXPECT_EQ(commands_.CheckSchematic(&context_), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());

  symbol_.SetDefaultImplementation("ok.sch");
  EXPECT_EQ(commands_.CheckSchematic(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "ok.sch|Schematic OK - Schematic ports correspond to symbol pins");

  // Three schematics: one missing (3009, the others still checked), one
  // with the extra port B in the check dialog's interface-port list.
  symbol_.SetImplementation("missing", "missing.sch");
  symbol_.SetImplementation("extra", "extra.sch");
  std::vector<std::vector<std::string>> lists;
  td::QueueDialogScript([&](HWND h) {
    for (int id : {401, 402, 403, 404}) lists.push_back(ListLines(h, id));
    Click(h, IDOK);
  });
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands_.CheckSchematic(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(td::MessageBoxLog()[0], "ok.sch|Schematic OK - Schematic ports correspond to symbol pins");
  EXPECT_NE(td::MessageBoxLog()[1].find("Cannot find schematic: missing.sch"), std::string::npos)
      << td::MessageBoxLog()[1];
  ASSERT_EQ(lists.size(), 4u) << "the check dialog ran";
  EXPECT_TRUE(lists[0].empty());
  EXPECT_TRUE(lists[1].empty());
  EXPECT_EQ(lists[2], std::vector<std::string>{"B"});
  EXPECT_TRUE(lists[3].empty());
}

TEST_F(SymbolSchematicLinksTest, PushWithoutImplementationStoresTheAnswerAsDefault) {
  CSymbolLibrary library;
  context_.symbolLibrary = &library;
  std::string title;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    SetDlgItemText(h, 301, "block.sch");
    Click(h, IDOK);
  });
  EXPECT_EQ(commands_.PushIntoSchematic(&context_), 0);
  EXPECT_EQ(title, "Push Into Schematic");
  ASSERT_NE(symbol_.GetDefaultImplementation(), nullptr);
  EXPECT_STREQ(symbol_.GetDefaultImplementation(), "block.sch");
  EXPECT_EQ(library.state, 2);
  // A new schematic (none exists) on level "?": no REFDES.
  ASSERT_EQ(app_.opened.size(), 1u);
  EXPECT_EQ(app_.opened[0], dir.win("work/block.sch") + "|?");

  // Cancel in the dialog: nothing changes, nothing opens.
  CSymbol plain("P");
  context_.symbol = &plain;
  td::QueueDialogScript([](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(commands_.PushIntoSchematic(&context_), 0);
  EXPECT_EQ(plain.GetDefaultImplementation(), nullptr);
  EXPECT_EQ(app_.opened.size(), 1u);

  // With a REFDES the level is named after it.
  context_.symbol = &symbol_;
  symbol_.ReplaceAttribute(new CAttribute("REFDES", "HB1"), 0);
  EXPECT_EQ(commands_.PushIntoSchematic(&context_), 0);
  ASSERT_EQ(app_.opened.size(), 2u);
  EXPECT_EQ(app_.opened[1], dir.win("work/block.sch") + "|HB1");
  context_.symbolLibrary = nullptr;
}

}  // namespace symbol_schematic_links_test
}  // namespace
