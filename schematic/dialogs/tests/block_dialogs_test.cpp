// The dialogs a hierarchical block runs, as the block calls them: the
// implementation record shown in Set Up Block and the answer taken back
// (the template chosen by the view list and the configured families), and
// Change Pin on a block pin without the symbol editor's shape and hidden
// net fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "platform/window/testdriver.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/dialogs/block_dialogs.h"
#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace block_dialogs_test {

namespace td = kstv::testdriver;
using block_dialog_answers::QueueSetUpBlockAnswer;
using block_dialog_answers::QueueSetUpBlockCancel;

class BlockDialogsTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    kept_ = ProgramFpgaSettings().families;
    views_.AddTail(const_cast<char*>("XILINX"));
  }
  void TearDown() override {
    ProgramFpgaSettings().families = kept_;
    views_.RemoveAll();
    DialogTest::TearDown();
  }
  static void Configure(const std::vector<std::string>& names) {
    ProgramFpgaSettings().families.clear();
    for (const std::string& name : names) ProgramFpgaSettings().families.emplace_back(name, "");
  }
  static CImplementationRecord Record() {
    CImplementationRecord r;
    r.fullPath = "C:\\designs\\top.sch";
    r.givenPath = "top.sch";
    r.family = "XC4000";
    r.view = "XILINX";
    return r;
  }
  CPtrDList views_;

 private:
  std::vector<std::pair<std::string, std::string>> kept_;
};

// With a view list and configured families: the implementation group,
// the record's view as the fixed target and its family chosen. The design
// path is the schematic the dialog compares a logic description's name
// with (refused), then a schematic name is taken with ".sch" added (its
// long path asked about for the target's tools), the
// target and family come back as view and family, the paths unchanged.
TEST_F(BlockDialogsTest, TheRecordIsShownAndTheAnswerTakenBack) {
  Configure({"XC3000", "XC4000"});
  CImplementationRecord record = Record();
  const auto seen = QueueSetUpBlockAnswer("top.dsl");
  // The target's tools take only short paths: asked, taken anyway.
  td::QueueDialogScript([](HWND h) {
    td::QueueMessageBoxAnswer(IDYES);
    SetDlgItemText(h, 301, "C:\\designs\\blocklevels\\blk");
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 0, 0);  // "Schematic"
    dialog_test_support::Notify(h, 401, CBN_SELCHANGE);
    dialog_test_support::Click(h, IDOK);
  });
  ASSERT_EQ(RunImplementationDialog(&record, &views_), IDOK);
  EXPECT_TRUE(seen->fpga);
  EXPECT_EQ(seen->title, "Set Up Block");
  EXPECT_EQ(seen->target, "XILINX");
  EXPECT_EQ(seen->family, "XC4000");
  EXPECT_TRUE(seen->boxChecked);
  EXPECT_FALSE(seen->boxEnabled);
  ASSERT_GE(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("DSL files cannot have the same name as the schematic in which they are used."),
            std::string::npos)
      << td::MessageBoxLog()[0];
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[1].find("You are using a long filename."), std::string::npos);
  EXPECT_EQ(record.name, "C:\\designs\\blocklevels\\blk.sch");
  EXPECT_EQ(record.view, "XILINX");
  EXPECT_EQ(record.family, "XC4000");
  EXPECT_EQ(record.fullPath, "C:\\designs\\top.sch");
  EXPECT_EQ(record.givenPath, "top.sch");
}

// Without a view list (the Set Implementation command), or with one but no
// family configured: the plain template, which has no target or family,
// so both come back empty. Cancel leaves the record as it was.
TEST_F(BlockDialogsTest, ThePlainTemplateAnswersNoTargetAndCancelKeepsTheRecord) {
  struct Case {
    std::vector<std::string> families;
    bool withViews;
  };
  for (const Case& c : {Case{{"XC4000"}, false}, Case{{}, true}}) {
    SCOPED_TRACE(c.withViews ? "views, no family" : "family, no views");
    Configure(c.families);
    CImplementationRecord record = Record();
    record.name = "old.sch";
    const auto seen = QueueSetUpBlockCancel();
    EXPECT_EQ(RunImplementationDialog(&record, c.withViews ? &views_ : nullptr), IDCANCEL);
    EXPECT_TRUE(seen->shown);
    EXPECT_FALSE(seen->fpga);
    EXPECT_EQ(seen->fileName, "old.sch");
    EXPECT_EQ(record.name, "old.sch");
    EXPECT_EQ(record.view, "XILINX");
    EXPECT_EQ(record.family, "XC4000");

    QueueSetUpBlockAnswer("sub.sch");
    EXPECT_EQ(RunImplementationDialog(&record, c.withViews ? &views_ : nullptr), IDOK);
    EXPECT_EQ(record.name, "sub.sch");
    EXPECT_EQ(record.view, "");
    EXPECT_EQ(record.family, "");
  }
}

// Change Pin on a block pin: the shape, the hidden box and the net are the
// symbol editor's and stay disabled; OK answers 1 with the pin renamed and
// its shape kept, Cancel 2.
TEST_F(BlockDialogsTest, ChangePinOnABlockPinLeavesItsShapeAlone) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("blocksym1", 'p', {}));
  CSymbolPin* pin = AddTestPin(symbol.get(), "P1", 0, 20);
  pin->SetShape('l');
  bool shapeOff = false, hiddenOff = false, netOff = false, ercOn = false;
  td::QueueDialogScript([&](HWND h) {
    shapeOff = !dialog_test_support::IsEnabled(h, 401);
    hiddenOff = !dialog_test_support::IsEnabled(h, 202);
    netOff = !dialog_test_support::IsEnabled(h, 303);
    ercOn = dialog_test_support::IsEnabled(h, 405);
    SetDlgItemText(h, 301, "CLK");
    dialog_test_support::Click(h, IDOK);
  });
  EXPECT_EQ(RunBlockPinDialog(pin, symbol.get()), IDOK);
  EXPECT_TRUE(shapeOff);
  EXPECT_TRUE(hiddenOff);
  EXPECT_TRUE(netOff);
  EXPECT_TRUE(ercOn);
  EXPECT_STREQ(pin->GetName(), "CLK");
  EXPECT_EQ(pin->GetShape(), 'l');

  block_dialog_answers::QueueChangePinAnswer("XX", "", false);
  EXPECT_EQ(RunBlockPinDialog(pin, symbol.get()), IDCANCEL);
  EXPECT_STREQ(pin->GetName(), "CLK");
}

}  // namespace block_dialogs_test
}  // namespace
