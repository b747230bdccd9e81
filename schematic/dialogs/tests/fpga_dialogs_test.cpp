// The block implementation, FPGA settings and logic-synthesis set-up
// dialogs, driven through their templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace fpga_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using FpgaDialogTest = dialog_test_support::DialogTest;

// Returns the text of the selected row, or an empty string when nothing is selected, as
// CB_GETCURSEL is negative then. CB_GETLBTEXT is given no buffer size, so the rows used in these
// tests must be shorter than 256 characters.
std::string ComboText(HWND h, int id) {
  char buf[256] = "";
  const LRESULT sel = SendDlgItemMessage(h, id, CB_GETCURSEL, 0, 0);
  if (sel >= 0) SendDlgItemMessage(h, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf));
  return buf;
}


// CB_SETCURSEL moves the selection without telling the dialog. The CBN_SELCHANGE sent after it is
// what lets the dialog react, for example by checking the FPGA box for an XNF netlist.
void ChooseCombo(HWND h, int id, int index) {
  SendDlgItemMessage(h, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Notify(h, id, CBN_SELCHANGE);
}

// ---- Set Up Block ----

// The name typed, the type chosen: the name taken, or the message that
// kept the dialog open.
TEST_F(FpgaDialogTest, SetUpBlockGivesTheNameItsTypesExtension) {
  struct Case {
    const char* typed;
    int type;  // 0 Schematic, 1 DSL, 2 XNF Netlist
    const char* taken;
    const char* refusal;  // null: taken
  };
  // For a schematic, a missing or different extension is completed: "x.txt" becomes "x.txt.sch"
  // and "x." loses its dot to become "x.sch". An extension that matches in another case is left as
  // typed. A DSL name is completed only if it has no extension, so "x.txt" is refused there.
  const Case cases[] = {
      {"name", 0, "name.sch", nullptr},
      {"x.txt", 0, "x.txt.sch", nullptr},
      {"x.", 0, "x.sch", nullptr},
      {"sub.SCH", 0, "sub.SCH", nullptr},
      {"logic", 1, "logic.dsl", nullptr},
      {"x.txt", 1, nullptr, "File name must have .DSL extension."},
      {"top.dsl", 1, nullptr, "DSL files cannot have the same name as the schematic in which they are used."},
      {"chip.xnf", 2, "chip.xnf", nullptr},
      {"", 0, nullptr, "Please specify a valid file name"},
  };
  for (const Case& c : cases) {
    CSetUpBlockRecord record;
    // The stem is in capitals so that the refusal of "top.dsl" also shows that the names are
    // compared without regard to case.
    record.schematicPath = "C:\\designs\\TOP.sch";
    CSetUpBlockDlg dlg(record, nullptr, "Set Up Block: B1");
    td::ClearMessageBoxLog();
    std::string typeShown, title;
    bool focusOnName = false;
    td::QueueDialogScript([&](HWND h) {
      typeShown = ComboText(h, 401);
      title = dialog_test_support::Title(h);
      SetDlgItemText(h, 301, c.typed);
      ChooseCombo(h, 401, c.type);
      Click(h, IDOK);
      // The log was cleared for this case, so an entry means that OK was refused. The dialog is
      // then still open and has to be cancelled, or Run would not return.
      if (!td::MessageBoxLog().empty()) {
        focusOnName = GetFocus() == GetDlgItem(h, 301);
        Click(h, IDCANCEL);
      }
    });
    const int result = dlg.Run(nullptr);
    EXPECT_EQ(typeShown, "Schematic");
    EXPECT_EQ(title, "Set Up Block: B1");
    if (c.refusal) {
      EXPECT_EQ(result, IDCANCEL) << c.typed;
      ASSERT_EQ(td::MessageBoxLog().size(), 1u) << c.typed;
      EXPECT_NE(td::MessageBoxLog()[0].find(c.refusal), std::string::npos) << td::MessageBoxLog()[0];
      EXPECT_TRUE(focusOnName) << c.typed;
    } else {
      EXPECT_EQ(result, IDOK) << c.typed;
      EXPECT_EQ(dlg.GetRecord().fileName, c.taken);
      // This dialog was given no family list, and the target stays empty even for the XNF type,
      // unlike in the netlist test below, which passes one.
      EXPECT_EQ(dlg.GetRecord().target, "");
    }
  }
}

TEST_F(FpgaDialogTest, ABlockAlreadyInAnFpgaOpensWithTargetBoxAndFamilyFixed) {
  const std::vector<std::string> families{"XC4000", "XC3000"};
  CSetUpBlockRecord record;
  record.fileName = "chip.sch";
  record.target = "XILINX";
  // The second of the two families, so showing it proves that the selection comes from the record
  // and is not just the first row.
  record.family = "XC3000";
  CSetUpBlockDlg dlg(record, &families, nullptr);
  // The flags start opposite to the expected states, so they fail if the script does not run.
  bool boxChecked = false, boxEnabled = true, targetEnabled = true, familyEnabled = true;
  std::string family;
  td::QueueDialogScript([&](HWND h) {
    boxChecked = IsChecked(h, 201);
    boxEnabled = IsEnabled(h, 201);
    targetEnabled = IsEnabled(h, 402);
    familyEnabled = IsEnabled(h, 403);
    family = ComboText(h, 403);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(boxChecked);
  EXPECT_FALSE(boxEnabled);
  EXPECT_FALSE(targetEnabled);
  EXPECT_FALSE(familyEnabled);
  EXPECT_EQ(family, "XC3000");
  // Disabled controls must still hand their values back: OK may not lose the target or family
  // merely because the user could not change them.
  EXPECT_EQ(dlg.GetRecord().target, "XILINX");
  EXPECT_EQ(dlg.GetRecord().family, "XC3000");
  EXPECT_EQ(dlg.GetRecord().fileName, "chip.sch");
}

TEST_F(FpgaDialogTest, XnfNetlistTargetsTheFpgaAndALongPathAsks) {
  const std::vector<std::string> families{"XC4000"};
  CSetUpBlockRecord record;
  CSetUpBlockDlg dlg(record, &families, nullptr);
  bool targetEnabledOpened = true, boxAfterXnf = false;
  bool stayed = false;
  td::QueueDialogScript([&](HWND h) {
    targetEnabledOpened = IsEnabled(h, 402);
    // Choosing the netlist type checks the FPGA box by itself. That is why the result has a target
    // and a family though the record started without either.
    ChooseCombo(h, 401, 2);
    boxAfterXnf = IsChecked(h, 201);
    // The name part has 13 characters, which is too long for the short form and makes OK ask
    // first.
    SetDlgItemText(h, 301, "C:\\designs\\averylongname.xnf");
    // The answer must be queued before the click, because the question comes up while OK is being
    // handled. No keeps the dialog open with the name in place; Yes, queued for the second click,
    // accepts it.
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, IDOK);
    stayed = td::MessageBoxLog().size() == 1;
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(targetEnabledOpened);
  EXPECT_TRUE(boxAfterXnf);
  EXPECT_TRUE(stayed);
  EXPECT_NE(td::MessageBoxLog()[0].find("You are using a long filename."), std::string::npos);
  EXPECT_EQ(dlg.GetRecord().target, "XILINX");
  EXPECT_EQ(dlg.GetRecord().family, "XC4000");
}

// One bad part anywhere in the path is enough. "ninechars" and "projects1" have nine characters,
// "xnff" is an extension of four, and "my dir" contains a space. Underscore, hyphen and digits are
// accepted.
TEST(VendorPaths, LongOrOddPartsAreNotShort) {
  EXPECT_TRUE(CSetUpBlockDlg::IsShortVendorPath("C:\\designs\\chip.xnf"));
  EXPECT_TRUE(CSetUpBlockDlg::IsShortVendorPath("C:\\a_b\\c-d\\x1.sch"));
  EXPECT_FALSE(CSetUpBlockDlg::IsShortVendorPath("C:\\designs\\ninechars.xnf"));
  EXPECT_FALSE(CSetUpBlockDlg::IsShortVendorPath("C:\\projects1\\chip.xnf"));
  EXPECT_FALSE(CSetUpBlockDlg::IsShortVendorPath("C:\\d\\chip.xnff"));
  EXPECT_FALSE(CSetUpBlockDlg::IsShortVendorPath("C:\\my dir\\chip.xnf"));
}

// ---- FPGA Settings ----

TEST_F(FpgaDialogTest, FpgaSettingsOfferAFamilyNoLongerConfigured) {
  CXilinxSetupData data;
  data.target = "XILINX";
  // This family is not among those passed to the dialog. It must be put at the head of the list
  // and selected; otherwise a plain OK would change the stored family.
  data.family = "XC9500";
  // Kind 2 shows as button 103, and in the next test button 104 gives kind 3. The file field 301
  // is enabled for 104 but not here.
  data.kind = 2;
  CFpgaSettingsDlg dlg(data, {"XC4000", "XC3000"}, "a name of more than twenty-five characters");
  std::vector<std::string> families;
  std::string family, forName;
  bool timing = false, fileEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    families = ComboLines(h, 402);
    family = ComboText(h, 402);
    forName = Text(h, 302);
    timing = IsChecked(h, 103);
    fileEnabled = IsEnabled(h, 301);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(families, (std::vector<std::string>{"XC9500", "XC4000", "XC3000"}));
  EXPECT_EQ(family, "XC9500");
  EXPECT_EQ(forName, std::string("a name of more than twenty-five characters").substr(0, 25));
  EXPECT_TRUE(timing);
  EXPECT_FALSE(fileEnabled);
  EXPECT_EQ(dlg.GetData().family, "XC9500");
  EXPECT_EQ(dlg.GetData().target, "XILINX");
  EXPECT_EQ(dlg.GetData().kind, 2);
}

TEST_F(FpgaDialogTest, AUserXnfFileIsRequiredAndClearingTheBoxEmptiesTheTarget) {
  CXilinxSetupData data;
  data.kind = 1;
  CFpgaSettingsDlg dlg(data, {"XC4000"}, "top");
  bool targetEnabledOpened = true, fileEnabledAfter = false;
  bool stayed = false;
  td::QueueDialogScript([&](HWND h) {
    targetEnabledOpened = IsEnabled(h, 401);
    // The data has no target, so the target list starts disabled; this click turns the FPGA box
    // on.
    Click(h, 201);
    Click(h, 104);
    fileEnabledAfter = IsEnabled(h, 301);
    // Button 104 needs a file name, and the field is still empty. The refusal leaves the dialog
    // open, so the same script can fill in the name and confirm again.
    Click(h, IDOK);
    stayed = td::MessageBoxLog().size() == 1;
    SetDlgItemText(h, 301, "user.xtf");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(targetEnabledOpened);
  EXPECT_TRUE(fileEnabledAfter);
  EXPECT_TRUE(stayed);
  EXPECT_NE(td::MessageBoxLog()[0].find("Please specify a valid file name"), std::string::npos);
  EXPECT_EQ(dlg.GetData().kind, 3);
  EXPECT_EQ(dlg.GetData().xnfFile, "user.xtf");
  EXPECT_EQ(dlg.GetData().target, "XILINX");
  EXPECT_EQ(dlg.GetData().family, "XC4000");

  // Opened on the result of the first dialog, so box 201 starts checked and the same click now
  // clears it. That empties target and family but keeps the file name.
  CFpgaSettingsDlg cleared(dlg.GetData(), {"XC4000"}, "top");
  td::QueueDialogScript([&](HWND h) {
    Click(h, 201);
    Click(h, IDOK);
  });
  ASSERT_EQ(cleared.Run(nullptr), IDOK);
  EXPECT_EQ(cleared.GetData().target, "");
  EXPECT_EQ(cleared.GetData().family, "");
  EXPECT_EQ(cleared.GetData().xnfFile, "user.xtf");
}

// ---- logic-synthesis set-up ----

TEST_F(FpgaDialogTest, KavroSetupKeepsAValueWhoseGroupHasNoRadio) {
  CImplSetup impl;
  impl.timingMode = 7;  // out of range: no radio
  impl.adLevel = 2;
  // Longer than the field takes. The dialog shows the first 99 characters, and OK writes that
  // shortened text back even though the user typed nothing.
  impl.texts[CImplSetup::kGroundNode] = std::string(120, 'G');
  CKavroSetupDlg dlg(impl);
  std::vector<int> checked;
  std::string ground;
  td::QueueDialogScript([&](HWND h) {
    // Goes through the buttons of both groups. Only 108, for adLevel 2, may be checked, since 7
    // has no button in the timing group.
    for (int id = 101; id <= 110; ++id)
      if (IsChecked(h, id)) checked.push_back(id);
    ground = Text(h, 302);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(checked, (std::vector<int>{108}));
  EXPECT_EQ(ground, std::string(99, 'G'));
  // With no button checked in its group, OK must leave the old value alone and not store a
  // default.
  EXPECT_EQ(dlg.GetValues().timingMode, 7);
  EXPECT_EQ(dlg.GetValues().adLevel, 2);
  EXPECT_EQ(dlg.GetValues().texts[CImplSetup::kGroundNode], std::string(99, 'G'));
}

// A template the resources do not hold: the dialog answers 0, which every
// caller takes as Cancel.
TEST_F(FpgaDialogTest, AMissingTemplateAnswersZero) {
  CImplSetup impl;
  CKavroSetupDlg dlg(impl);
  dlg.SetTemplate("NOSUCHTEMPLATE");
  // No script is queued, as no dialog opens that could run it.
  EXPECT_EQ(dlg.Run(nullptr), 0);
}

// ---- Find Xilinx Net, Select Xilinx Sub Design ----

// An empty (or blank) net name is refused with 13088 and the dialog stays
// open; a name is taken with its white space tidied, with the design
// chosen in the list.
TEST_F(FpgaDialogTest, FindXilinxNetRefusesAnEmptyNameAndTidiesWhiteSpace) {
  const std::vector<std::string> designs{"C:\\work\\f1.sch", "C:\\work\\f2.sch"};
  CFindXilinxNetDlg dlg(designs);
  std::vector<std::string> offered;
  std::string first;
  bool stillOpen = false, focusOnName = false;
  td::QueueDialogScript([&](HWND h) {
    offered = ComboLines(h, 401);
    first = ComboText(h, 401);
    SetDlgItemText(h, 301, " \t ");
    Click(h, IDOK);
    stillOpen = IsWindow(h) != FALSE;
    focusOnName = GetFocus() == GetDlgItem(h, 301);
    // White space at both ends is removed and the run of space, tab and two spaces inside becomes
    // one space, which gives "CLK IN".
    SetDlgItemText(h, 301, "  CLK \t  IN\t");
    ChooseCombo(h, 401, 1);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(offered, designs);
  EXPECT_EQ(first, designs[0]);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(focusOnName);
  // Two OK clicks but one message: the blank name was refused and the second name went through
  // without another box.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("You must enter a Xilinx net name"), std::string::npos);
  EXPECT_EQ(dlg.GetNetName(), "CLK IN");
  EXPECT_EQ(dlg.GetDesign(), designs[1]);
}

// The subdesign chosen is taken on OK; Cancel takes none.
TEST_F(FpgaDialogTest, SelectXilinxDesignTakesTheChosenSchematic) {
  const std::vector<std::string> designs{"C:\\a.sch", "C:\\b.sch"};
  CSelectXilinxDesignDlg dlg(designs);
  std::string first;
  td::QueueDialogScript([&](HWND h) {
    first = ComboText(h, 401);
    ChooseCombo(h, 401, 1);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(first, "C:\\a.sch");
  EXPECT_EQ(dlg.GetDesign(), "C:\\b.sch");
  CSelectXilinxDesignDlg cancelled(designs);
  td::QueueDialogScript([&](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(cancelled.Run(nullptr), IDCANCEL);
  // The list opens with the first schematic selected, yet Cancel must give an empty result. The
  // choice may therefore be stored on OK, not when the dialog opens.
  EXPECT_EQ(cancelled.GetDesign(), "");
}

}  // namespace fpga_dialogs_test
}  // namespace
