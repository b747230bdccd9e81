// The block's Change Pin and Set Up Block dialogs and the implementation
// views, driven through the block with the editor installed behind the
// model's dialog seams.
#include <gtest/gtest.h>

#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/objects/tests/block_instance_fixture.h"

namespace {
namespace block_instance_test {

// The block's dialogs run for real, answered through the test driver; no
// answer or box is left over for the next case.
class BlockDialogTest : public BlockTest {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override { kstv::testdriver::ClearDialogScripts(); }
  static bool BoxShown(const std::string& fragment) {
    for (const std::string& box : kstv::testdriver::MessageBoxLog())
      if (box.find(fragment) != std::string::npos) return true;
    return false;
  }
};

// Change Pin on a block pin: the name of another pin of the block is
// refused with 2903 and the dialog comes back; the electrical type chosen
// there reaches the pin while its shape and its FLOAT (the block pin's "n")
// stay; the attributes edited over the dialog reach the pin on OK; Cancel
// puts the pin back as it was when the dialog opened, attributes and all.
TEST_F(BlockDialogTest, PinEditsKeepNamesUnique) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  using block_dialog_answers::QueueChangePinAnswer;
  CBlockInstance b;
  b.AddBlockPinAt(0, 20);
  b.AddBlockPinAt(0, 40);
  CSymbolPin* pin = b.GetSymbol()->GetPin(0);
  ASSERT_EQ(pin->GetErc(), 'i');
  const auto first = QueueChangePinAnswer("P2");
  const auto second = QueueChangePinAnswer("CLK", "output");
  int cancelled = -1;
  EXPECT_EQ(b.EditBlockPin(pin, &cancelled), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(*first, "P1");
  EXPECT_EQ(*second, "P2") << "the refused name is shown again";
  EXPECT_TRUE(BoxShown("Duplicate pin name P2"));
  EXPECT_STREQ(pin->GetName(), "CLK");
  EXPECT_EQ(pin->GetErc(), 'o');
  EXPECT_EQ(pin->GetShape(), 'l');
  EXPECT_EQ(pin->GetFloat(), 'n');
  EXPECT_STREQ(b.GetSymbol()->GetPin(1)->GetName(), "P2");

  // Edit Attributes, a NOTE saved in the attribute list over the dialog,
  // then OK in both: the pin holds it.
  kstv::testdriver::QueueDialogScript([](HWND h) { dialog_test_support::Click(h, 501); });
  kstv::testdriver::QueueDialogScript([](HWND h) {
    dialog_test_support::SaveAttr(h, "NOTE", "kept");
    dialog_test_support::Click(h, IDOK);
  });
  QueueChangePinAnswer("CLK");
  EXPECT_EQ(b.EditBlockPin(pin, &cancelled), 1);
  EXPECT_STREQ(GetAttrValueByName(pin->GetAttributes(), "NOTE", 0), "kept");

  // A new name and type and a changed NOTE, then Cancel: all as before.
  kstv::testdriver::QueueDialogScript([](HWND h) { dialog_test_support::Click(h, 501); });
  kstv::testdriver::QueueDialogScript([](HWND h) {
    dialog_test_support::SaveAttr(h, "NOTE", "lost");
    dialog_test_support::Click(h, IDOK);
  });
  QueueChangePinAnswer("XX", "bidir", false);
  EXPECT_EQ(b.EditBlockPin(pin, &cancelled), 0);
  EXPECT_EQ(cancelled, 0);
  EXPECT_STREQ(pin->GetName(), "CLK");
  EXPECT_EQ(pin->GetErc(), 'o');
  EXPECT_STREQ(GetAttrValueByName(pin->GetAttributes(), "NOTE", 0), "kept");

  // An empty name is refused by the dialog itself; Cancel then.
  kstv::testdriver::ClearMessageBoxLog();
  QueueChangePinAnswer("");
  QueueChangePinAnswer("YY", "", false);
  EXPECT_EQ(b.EditBlockPin(pin, &cancelled), 0);
  EXPECT_TRUE(BoxShown("Pin name is required"));
  EXPECT_STREQ(pin->GetName(), "CLK");
}

// Set Implementation: Set Up Block without the implementation group, on
// the DEFAULT implementation; OK makes the typed name (".sch" added) the
// DEFAULT and marks the page modified. An empty name is refused in the
// dialog; Cancel changes nothing.
TEST_F(BlockDialogTest, ImplementationCommandSetsTheDefaultImplementation) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  using namespace block_dialog_answers;
  CBlockInstance b;
  auto seen = QueueSetUpBlockAnswer("child");
  EXPECT_EQ(b.SetBlockImplementation(&page), 0);
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(seen->title, "Set Up Block");
  EXPECT_FALSE(seen->fpga);
  EXPECT_EQ(seen->fileName, "");
  EXPECT_EQ(seen->types, (std::vector<std::string>{"Schematic", "DSL", "XNF Netlist"}));
  EXPECT_STREQ(b.GetSymbol()->GetDefaultImplementation(), "child.sch");
  EXPECT_EQ(page.IsModified(), 1);

  CTestPage other;
  seen = QueueSetUpBlockAnswer("");
  QueueSetUpBlockCancel();
  EXPECT_EQ(b.SetBlockImplementation(&other), 0);
  EXPECT_EQ(seen->fileName, "child.sch") << "the dialog opens on the DEFAULT implementation";
  EXPECT_TRUE(BoxShown("Please specify a valid file name"));
  EXPECT_STREQ(b.GetSymbol()->GetDefaultImplementation(), "child.sch");
  EXPECT_EQ(other.IsModified(), 0);
}

// Descending into a block without a lower level asks for one; the ports of
// the chosen schematic (or netlist file) become the pins of a block that
// has none.
class ImplementationTest : public BlockDialogTest {
 protected:
  void SetUp() override {
    BlockDialogTest::SetUp();
    hier_test::Reset();
    top = t.win("work/top.sch");
    child = t.win("work/child.sch");
    netlist = t.win("work/chip.xnf");
    t.write("work/child.sch", "child");
    t.write("work/chip.xnf", "chip");  // no pins
    hier_test::FileDef def("Child");
    def.ports = {{"B", 'i'}, {"Y", 'o'}, {"A", 'i'}};
    hier_test::Define(child, def);
    hier_test::Define(top, hier_test::FileDef("Top", {}, {{"FAMILY", "XC4000"}, {"IMPL", "XILINX"}}));
    page.AttachToSchematic(hier_test::OpenTop(top), nullptr);
    families = ProgramFpgaSettings().families;
  }
  void TearDown() override {
    ProgramFpgaSettings().families = families;
    CSchematic* s = page.GetSchematic();
    if (s) GetSchematicList()->Release(&s, 1);
    page.AttachToSchematic(nullptr, nullptr);
    hier_test::Reset();
    BlockDialogTest::TearDown();
  }
  // The FPGA tool settings configure these device families.
  static void Configure(const std::vector<std::string>& names) {
    ProgramFpgaSettings().families.clear();
    for (const std::string& name : names) ProgramFpgaSettings().families.emplace_back(name, "");
  }
  // Runs the descent with Set Up Block answered name (Cancel when name is
  // empty); seen gets what the dialog showed.
  int Descend(CBlockInstance& b, const std::string& name, CString* text, char* view,
              block_dialog_answers::SetUpBlockSeen* seen = nullptr) {
    const auto shown = name.empty() ? block_dialog_answers::QueueSetUpBlockCancel()
                                    : block_dialog_answers::QueueSetUpBlockAnswer(name);
    const int answer = b.EditImplementation(text, &page, nullptr, view);
    if (seen) *seen = *shown;
    return answer;
  }
  TestDir t;
  std::string top, child, netlist;
  std::vector<std::pair<std::string, std::string>> families;
};

TEST_F(ImplementationTest, ASchematicGivesItsPortsAsPins) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CBlockInstance b;
  CString text;
  char view[100] = "";
  // No device family configured: Set Up Block without the implementation
  // group, on an empty name.
  block_dialog_answers::SetUpBlockSeen seen;
  EXPECT_EQ(Descend(b, "", &text, view, &seen), 3240) << "cancelled: the block still has no views";
  EXPECT_TRUE(seen.shown);
  EXPECT_FALSE(seen.fpga);
  EXPECT_EQ(seen.fileName, "");
  EXPECT_EQ(b.GetSymbol()->GetDefaultImplementation(), nullptr);
  EXPECT_EQ(page.IsModified(), 0);

  EXPECT_EQ(Descend(b, child, &text, view), 0);
  EXPECT_STREQ(view, "DEFAULT");
  EXPECT_STREQ(static_cast<const char*>(text), child.c_str());
  EXPECT_STREQ(b.GetSymbol()->GetDefaultImplementation(), child.c_str());
  const std::vector<PinView> pins = Pins(b);
  ASSERT_EQ(pins.size(), 3u);
  EXPECT_EQ(pins[0].name, "A");
  EXPECT_EQ(pins[1].name, "B");
  EXPECT_EQ(pins[2].name, "Y");
  EXPECT_EQ(pins[2].type, 'o');
  EXPECT_EQ(page.IsModified(), 1);
  EXPECT_EQ(hier_test::Uses(child), 0) << "the child is released again";

  // The block's view operation goes to the child, opened below the
  // schematic of the block's page; the child's page holds no block, so
  // nothing below answers.
  char buffer[64];
  EXPECT_EQ(b.ProcessChildView("DEFAULT", buffer, sizeof buffer), 1) << "off the page: no schematic to open it below";
  ASSERT_EQ(b.ReattachToPage(&page, 0), 0);
  hier_test::OpenLog().clear();
  EXPECT_EQ(b.ProcessChildView("DEFAULT", buffer, sizeof buffer), 0);
  EXPECT_EQ(hier_test::OpenLog(), std::vector<std::string>{"child.sch"});
  EXPECT_EQ(hier_test::Uses(child), 0) << "the child is released again";
  EXPECT_EQ(b.ProcessChildView(nullptr, buffer, sizeof buffer), -1);
  // While the child is open for editing on its own, the block's opening
  // is refused with the definition, which is let go again.
  CSchematic* definition = hier_test::OpenTop(child);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(b.ProcessChildView("DEFAULT", buffer, sizeof buffer), 2910);
  EXPECT_EQ(hier_test::Uses(child), 1);
  GetSchematicList()->Release(&definition, 1);
  b.GetSymbol()->SetDefaultImplementation("*none");
  EXPECT_EQ(b.ProcessChildView("DEFAULT", buffer, sizeof buffer), 0);
}

// The view operation goes down through every level: the block opens
// mid.sch, whose block names a file the design does not hold, so the
// open error of that level comes back up through both blocks.
TEST_F(ImplementationTest, TheViewOperationReachesTheLevelsBelowTheChild) {
  const std::string mid = t.win("work/mid.sch");
  hier_test::Define(mid, hier_test::FileDef("Mid", {{"DEEP", t.win("work/gone.sch")}}));
  CBlockInstance b;
  b.GetSymbol()->SetDefaultImplementation(mid.c_str());
  ASSERT_EQ(b.ReattachToPage(&page, 0), 0);
  hier_test::OpenLog().clear();
  char buffer[64];
  EXPECT_EQ(b.ProcessChildView("DEFAULT", buffer, sizeof buffer), hier_test::kMissingFile);
  EXPECT_EQ(hier_test::OpenLog(), std::vector<std::string>{"mid.sch"});
  EXPECT_EQ(hier_test::Uses(mid), 0);

  // Once the file is there, nothing fails below.
  hier_test::Define(t.win("work/gone.sch"), hier_test::FileDef("Gone"));
  hier_test::OpenLog().clear();
  EXPECT_EQ(b.ProcessChildView("DEFAULT", buffer, sizeof buffer), 0);
  EXPECT_EQ(hier_test::OpenLog(), (std::vector<std::string>{"mid.sch", "gone.sch"}));
}

TEST_F(ImplementationTest, ABlockWithPinsKeepsThem) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CBlockInstance b;
  b.AddBlockPinAt(0, 20);
  EXPECT_EQ(Descend(b, child, nullptr, nullptr), 0);
  ASSERT_EQ(b.GetSymbol()->GetPinCount(), 1);
  EXPECT_STREQ(b.GetSymbol()->GetPin(0)->GetName(), "P1");
}

// With device families configured the dialog shows the implementation
// group, the target and family of the page's schematic fixed in it; a
// netlist file (its path too long for the vendor's tools: asked, Yes)
// becomes the block's XILINX view.
TEST_F(ImplementationTest, NetlistFilesBecomeVendorViews) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  Configure({"XC3000", "XC4000"});
  t.write("work/chip.xnf", "LCANET, 4\nEXT, CLK, I, , LOC=P13\nEXT, Q, O\nEND\n");
  CBlockInstance b;
  char view[100] = "";
  block_dialog_answers::SetUpBlockSeen seen;
  kstv::testdriver::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Descend(b, netlist, nullptr, view, &seen), 0);
  EXPECT_TRUE(seen.fpga);
  EXPECT_EQ(seen.targets, (std::vector<std::string>{"XILINX"}));
  EXPECT_EQ(seen.target, "XILINX");
  EXPECT_EQ(seen.families, (std::vector<std::string>{"XC3000", "XC4000"}));
  EXPECT_EQ(seen.family, "XC4000") << "the schematic's family, not the first";
  EXPECT_TRUE(seen.boxChecked);
  EXPECT_FALSE(seen.boxEnabled);
  EXPECT_FALSE(seen.familyEnabled);
  EXPECT_TRUE(BoxShown("You are using a long filename."));
  EXPECT_STREQ(view, "XILINX");
  EXPECT_STREQ(b.GetSymbol()->GetImplementation("XILINX"), "chip.xnf") << "beside the schematic: the name alone";
  EXPECT_EQ(b.GetSymbol()->GetPinCount(), 2);
  CAttribute* impl = FindAttrById(b.GetAttributes(), CAttribute::WK_IMPL, 0);
  ASSERT_NE(impl, nullptr);
  EXPECT_STREQ(impl->GetValue(), "XILINX");
  EXPECT_EQ(impl->GetShownElement(), 0);
  EXPECT_NE(impl->GetAttrFlags() & CAttribute::kInstance, 0u);
  EXPECT_EQ(FindAttrById(b.GetAttributes(), CAttribute::WK_FAMILY, 0), nullptr) << "the file exists";

  // A netlist file that is not there: the dialog's view and family are
  // kept.
  CBlockInstance c;
  const std::string missing = t.win("other/none.xnf");
  kstv::testdriver::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Descend(c, missing, nullptr, view), 0);
  EXPECT_STREQ(view, "XILINX");
  EXPECT_STREQ(c.GetSymbol()->GetImplementation("XILINX"), missing.c_str()) << "elsewhere: the full path";
  EXPECT_EQ(c.GetSymbol()->GetPinCount(), 0);
  CAttribute* family = FindAttrById(c.GetAttributes(), CAttribute::WK_FAMILY, 0);
  ASSERT_NE(family, nullptr);
  EXPECT_STREQ(family->GetValue(), "XC4000");

  // No to the long name: the dialog stays open; Cancel then leaves the
  // block without a lower level.
  CBlockInstance d;
  kstv::testdriver::QueueMessageBoxAnswer(IDNO);
  block_dialog_answers::QueueSetUpBlockAnswer(missing);
  EXPECT_EQ(Descend(d, "", nullptr, view), 3240);
  EXPECT_EQ(d.GetSymbol()->GetImplementation("XILINX"), nullptr);
  EXPECT_EQ(FindAttrById(d.GetAttributes(), CAttribute::WK_IMPL, 0), nullptr);
}

// No device family configured: Set Up Block has no implementation group,
// so it answers no target and no family. A netlist file whose ports give
// no view (missing, or the block has pins already) is still filed as the
// XILINX view, the view a netlist file's ports name; the FAMILY the block
// carries stays, since the dialog offered none to replace it with.
TEST_F(ImplementationTest, ANetlistChosenWithoutTheImplementationGroupIsTheXilinxView) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  struct Case {
    const char* what;
    bool withPin;
    std::string file;
    const char* kept;  // the implementation text: the name alone beside top.sch
  };
  const std::string missing = t.win("other/none.xnf");
  for (const Case& c : {Case{"missing file", false, missing, missing.c_str()},
                        Case{"block with pins", true, netlist, "chip.xnf"}}) {
    SCOPED_TRACE(c.what);
    Configure({});
    CBlockInstance b;
    if (c.withPin) b.AddBlockPinAt(0, 20);
    b.GetAttributes()->AddTail(new CAttribute(CAttribute::WK_FAMILY, "XC3000", 13));
    char view[100] = "";
    block_dialog_answers::SetUpBlockSeen seen;
    EXPECT_EQ(Descend(b, c.file, nullptr, view, &seen), 0);
    EXPECT_FALSE(seen.fpga);
    EXPECT_STREQ(view, "XILINX");
    EXPECT_STREQ(b.GetSymbol()->GetImplementation("XILINX"), c.kept);
    EXPECT_EQ(b.GetSymbol()->GetImplementation(""), nullptr);
    EXPECT_EQ(b.GetSymbol()->GetDefaultImplementation(), nullptr);
    CAttribute* impl = FindAttrById(b.GetAttributes(), CAttribute::WK_IMPL, 0);
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(impl->GetValue(), "XILINX");
    CAttribute* family = FindAttrById(b.GetAttributes(), CAttribute::WK_FAMILY, 0);
    ASSERT_NE(family, nullptr);
    EXPECT_STREQ(family->GetValue(), "XC3000");
  }
}

}  // namespace block_instance_test
}  // namespace
