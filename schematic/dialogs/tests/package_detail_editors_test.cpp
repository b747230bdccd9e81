// The package detail editors driven through their templates: the gate type
// and package type lists (duplicates, blanks, the last gate type, the
// pending edit of OK), the rows of the pin assignment editor (a pin filling
// its gate's empty row, a number changed, the only row of a gate emptied,
// the checks of Save and OK, the pinout rebuilt from the rows) and the pin
// swap groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/package_detail_editors.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace package_detail_editors_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using Lines = std::vector<std::string>;
using PackageDetailEditors = dialog_test_support::DialogTest;

bool Logged(const std::string& text) {
  for (const std::string& box : td::MessageBoxLog())
    if (box.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(PackageDetailEditors, GateTypesAddChangeAndDelete) {
  std::vector<CGateType*> objects = {reinterpret_cast<CGateType*>(0x10)};
  StringList names = {"G"}, lists = {"A,B"};
  Lines opened, afterAdd, afterChange, afterDelete;
  bool deleteAtOne = true, changeOnEmpty = true;
  td::QueueDialogScript([&](HWND h) {
    opened = ListLines(h, 401);
    changeOnEmpty = IsEnabled(h, 502);
    ChooseLine(h, 401, 0);
    deleteAtOne = IsEnabled(h, 503);
    EXPECT_EQ(Text(h, 301), "G");
    EXPECT_EQ(Text(h, 302), "A,B");
    // A name already listed, in another case.
    ChooseLine(h, 401, 1);
    SetDlgItemText(h, 301, "g");
    Click(h, 501);
    SetDlgItemText(h, 301, "H");
    SetDlgItemText(h, 302, "C");
    Click(h, 501);
    afterAdd = ListLines(h, 401);
    // A change of letter case alone is not taken; the gates are.
    ChooseLine(h, 401, 0);
    SetDlgItemText(h, 301, "g");
    SetDlgItemText(h, 302, "A,B,C,D");
    Click(h, 502);
    afterChange = ListLines(h, 401);
    td::QueueMessageBoxAnswer(IDNO);
    ChooseLine(h, 401, 1);
    Click(h, 503);
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, 503);
    afterDelete = ListLines(h, 401);
    EXPECT_FALSE(IsEnabled(h, 503));  // one gate type left
    Click(h, IDOK);
  });
  CGateTypesDlg dlg(&objects, &names, &lists);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(opened, (Lines{"G = A,B", ""}));
  EXPECT_FALSE(changeOnEmpty);
  EXPECT_FALSE(deleteAtOne);
  EXPECT_TRUE(Logged("This entry is already in the list"));
  EXPECT_EQ(afterAdd, (Lines{"G = A,B", "H = C", ""}));
  EXPECT_EQ(afterChange, (Lines{"G = A,B,C,D", "H = C", ""}));
  EXPECT_TRUE(Logged("Edit Gate Types|All pin assignments for this gate type will be deleted.  Continue?"));
  EXPECT_EQ(afterDelete, (Lines{"G = A,B,C,D", ""}));
  EXPECT_EQ(names, (StringList{"G"}));
  EXPECT_EQ(lists, (StringList{"A,B,C,D"}));
  EXPECT_EQ(objects.size(), 1u);

  // A list that was empty on entry closes with the gate type "1".
  std::vector<CGateType*> none;
  StringList noNames, noLists;
  td::QueueDialogScript([&](HWND h) { Click(h, IDOK); });
  CGateTypesDlg empty(&none, &noNames, &noLists);
  ASSERT_EQ(empty.Run(nullptr), IDOK);
  EXPECT_EQ(noNames, (StringList{"1"}));
  EXPECT_EQ(noLists, (StringList{""}));
  EXPECT_EQ(none, (std::vector<CGateType*>{nullptr}));
}

TEST_F(PackageDetailEditors, PackageTypesAreAddedWithoutBlanks) {
  CPackageClasses& classes = GetPackageClasses();
  const auto saved = classes.typeClasses;
  classes.typeClasses = {{"DIP14", "DIP"}, {"SO14", "SMT"}};
  StringList names = {"DIP8"};
  std::vector<CPkgType*> objects = {reinterpret_cast<CPkgType*>(0x10)};
  Lines combo, lines, afterDelete;
  std::string chosen;
  bool changeAtStart = true;
  td::QueueDialogScript([&](HWND h) {
    combo = ComboLines(h, 402);
    changeAtStart = IsEnabled(h, 502);
    SendDlgItemMessage(h, 402, CB_SETCURSEL, 1, 0);
    dialog_test_support::Notify(h, 402, CBN_SELCHANGE);
    chosen = Text(h, 301);
    SetDlgItemText(h, 301, " DIP 14 ");
    Click(h, 501);
    SetDlgItemText(h, 301, "dip14");
    Click(h, 501);
    SetDlgItemText(h, 301, "  ");
    Click(h, 501);
    lines = ListLines(h, 401);
    td::QueueMessageBoxAnswer(IDYES);
    ChooseLine(h, 401, 0);
    Click(h, 503);
    afterDelete = ListLines(h, 401);
    // A typed name not yet listed: OK offers to add it.
    ChooseLine(h, 401, 1);
    SetDlgItemText(h, 301, "SO14");
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  CPackageTypesDlg dlg(1, &names, &objects);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  classes.typeClasses = saved;
  EXPECT_EQ(combo, (Lines{"DIP14", "SO14"}));
  EXPECT_FALSE(changeAtStart);
  EXPECT_EQ(chosen, "SO14");
  EXPECT_EQ(lines, (Lines{"  DIP8", "  DIP14", ""}));
  EXPECT_TRUE(Logged("This entry is already in the list"));
  EXPECT_TRUE(Logged("Missing package type"));
  EXPECT_TRUE(Logged("Edit Package Types|Pin assignments for this package type will be deleted.  Continue?"));
  EXPECT_EQ(afterDelete, (Lines{"  DIP14", ""}));
  EXPECT_TRUE(Logged("Save|Add new package type?"));
  EXPECT_EQ(names, (StringList{"DIP14", "SO14"}));
  EXPECT_EQ(objects, (std::vector<CPkgType*>{nullptr, nullptr}));
}

// Saves one assignment as the user types it.
void SavePin(HWND h, const char* gate, const char* pin, const char* number) {
  SetDlgItemText(h, 302, gate);
  SetDlgItemText(h, 303, pin);
  SetDlgItemText(h, 304, number);
  Click(h, 501);
}

TEST_F(PackageDetailEditors, PinRowsOfTwoGates) {
  CGateType type("G", 0);
  type.SetGates("A,B");
  CPinAssignRecord record;
  record.pkgTypeName = "DIP8";
  Lines opened, filled, changed, deleted;
  std::string name;
  td::QueueDialogScript([&](HWND h) {
    opened = ListLines(h, 401);
    name = Text(h, 301);
    SavePin(h, "A", "IN", "1");
    SavePin(h, "b", "IN", "2");  // gate B's empty row takes the pin
    filled = ListLines(h, 401);
    SavePin(h, "B", "in", "7");  // the same pin again: its number
    changed = ListLines(h, 401);
    // Refused: an unknown gate, a comma, no pin name.
    SavePin(h, "C", "OUT", "3");
    SavePin(h, "A", "OUT", "3,4");
    SavePin(h, "A", "", "3");
    SavePin(h, "A", "OUT", "3");
    ChooseLine(h, 401, 2);  // gate B's only row
    Click(h, 502);
    deleted = ListLines(h, 401);
    Click(h, IDOK);
  });
  CPinAssignDlg dlg(&record, &type, "P Pin Assignments");
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(name, "DIP8");
  EXPECT_EQ(opened, (Lines{"GATE A\t   ", "GATE B\t   "}));
  EXPECT_EQ(filled, (Lines{"GATE A\tIN = 1", "GATE B\tIN = 2"}));
  EXPECT_EQ(changed, (Lines{"GATE A\tIN = 1", "GATE B\tIN = 7"}));
  EXPECT_TRUE(Logged("Valid gates are: A,B"));
  EXPECT_TRUE(Logged("Commas are not allowed in pin numbers"));
  EXPECT_TRUE(Logged("Pin name is required"));
  EXPECT_EQ(deleted, (Lines{"GATE A\tIN = 1", " \tOUT = 3", "GATE B\t   "}));
  ASSERT_EQ(record.pins.size(), 2u);
  EXPECT_EQ(record.pins[0]->name, "IN");
  EXPECT_EQ(record.pins[0]->numbers, (StringList{"1"}));
  EXPECT_EQ(record.pins[1]->name, "OUT");
  EXPECT_EQ(record.pins[1]->numbers, (StringList{"3"}));
}

TEST_F(PackageDetailEditors, PinRowsOnOkAndTheSymbolHints) {
  CGateType type("G", 0);
  type.SetGates("A,B");
  CPinAssignRecord record;
  record.pkgTypeName = "DIP8";
  record.pins.push_back(std::make_unique<CPackagePin>("IN"));
  record.pins.back()->numbers = {"1", "1"};
  record.hasSymbolPins = true;
  record.symbolPins = {"IN", "OUT"};
  Lines opened;
  int answered = 0;
  td::QueueDialogScript([&](HWND h) {
    opened = ListLines(h, 401);
    // A pin the symbol does not have: Cancel saves nothing.
    td::QueueMessageBoxAnswer(IDCANCEL);
    SavePin(h, "A", "VCC", "8");
    EXPECT_EQ(ListLines(h, 401).size(), 2u);
    // OK with a pending edit: No goes on; two rows numbered 1 warn once
    // and Cancel keeps the dialog; an empty name is refused.
    SetDlgItemText(h, 303, "OUT");
    td::QueueMessageBoxAnswer(IDNO);
    td::QueueMessageBoxAnswer(IDCANCEL);
    Click(h, IDOK);
    answered = static_cast<int>(td::MessageBoxLog().size());
    SetDlgItemText(h, 303, "");
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
    SetDlgItemText(h, 301, "SO8");
    td::QueueMessageBoxAnswer(IDOK);
    Click(h, IDOK);
  });
  CPinAssignDlg dlg(&record, &type, "P Pin Assignments - Gate Type G");
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(opened, (Lines{"GATE A\tIN = 1", "GATE B\tIN = 1"}));
  // In order: the hint question, the pending edit, the duplicate and its
  // question (Cancel), then after the refused empty name the duplicate and
  // the question again (OK).
  const Lines expected = {"P Pin Assignments - Gate Type G|Pin name does not appear on symbol.  Save anyway?",
                          "Save|Save current pin assignment?", "Warning:  duplicate pinumber 1",
                          "P Pin Assignments - Gate Type G|Save pin assignment?", "Missing package type",
                          "Warning:  duplicate pinumber 1", "P Pin Assignments - Gate Type G|Save pin assignment?"};
  ASSERT_EQ(td::MessageBoxLog().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NE(td::MessageBoxLog()[i].find(expected[i]), std::string::npos) << td::MessageBoxLog()[i];
  EXPECT_EQ(answered, 4);
  EXPECT_EQ(record.pkgTypeName, "SO8");
  ASSERT_EQ(record.pins.size(), 1u);
  EXPECT_EQ(record.pins[0]->numbers, (StringList{"1", "1"}));
}

TEST_F(PackageDetailEditors, SharedPinRowsAndAGateOfNoName) {
  CPinAssignRecord shared;
  shared.pins.push_back(std::make_unique<CPackagePin>("VCC"));
  shared.pins.back()->numbers = {"14"};
  Lines sharedLines;
  td::QueueDialogScript([&](HWND h) {
    sharedLines = ListLines(h, 401);
    EXPECT_EQ(GetDlgItem(h, 302), nullptr);
    SetDlgItemText(h, 303, "GND");
    SetDlgItemText(h, 304, "7");
    Click(h, 501);
    sharedLines = ListLines(h, 401);
    Click(h, IDOK);
  });
  CPinAssignDlg sharedDlg(&shared, nullptr, "P Shared Pin Assignments");
  ASSERT_EQ(sharedDlg.Run(nullptr), IDOK);
  // The new pin goes in at the selected row.
  EXPECT_EQ(sharedLines, (Lines{"GND\t=7", "VCC\t=14"}));
  ASSERT_EQ(shared.pins.size(), 2u);
  EXPECT_EQ(shared.pins[0]->name, "GND");
  EXPECT_EQ(shared.pins[0]->numbers, (StringList{"7"}));

  // One unnamed gate: no gate column; a pinout without pins has no row.
  CGateType single("1", 1);
  CPinAssignRecord record;
  record.pkgTypeName = "DIP14";
  Lines lines;
  td::QueueDialogScript([&](HWND h) {
    EXPECT_TRUE(ListLines(h, 401).empty());
    SavePin(h, "", "IN", "3");
    lines = ListLines(h, 401);
    Click(h, IDOK);
  });
  CPinAssignDlg dlg(&record, &single, "P Pin Assignments");
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(lines, (Lines{"\tIN = 3"}));
}

TEST_F(PackageDetailEditors, PinSwapsAssignClearAndOk) {
  int code = -1;
  auto package = package_test_support::ReadPackageText(
      dir, "*package P\n@types 2\ng G A,B\nw I1,I2\n@pinout\nt DIP8\ng G\np I1 1,5\np I2 2,6\np I3 3,7\np O 4,8\n",
      &code, "P");
  ASSERT_EQ(code, 0);
  char message[100];
  ASSERT_EQ(package->MapPins(message, sizeof message), 0);
  Lines pins, swaps, afterClear, afterAssign;
  std::string gates, name;
  td::QueueDialogScript([&](HWND h) {
    pins = ListLines(h, 401);
    swaps = ListLines(h, 402);
    gates = Text(h, 602);
    name = Text(h, 601);
    EXPECT_TRUE(IsEnabled(h, 502));
    Click(h, 502);
    afterClear = ListLines(h, 401);
    EXPECT_TRUE(ListLines(h, 402).empty());
    EXPECT_FALSE(IsEnabled(h, 502));
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 2);
    Click(h, 501);  // one pin: refused
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 0);
    Click(h, 501);
    afterAssign = ListLines(h, 401);
    // Two more selected at OK: Yes assigns them first.
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 0);
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 1);
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  CPinSwapDlg dlg(package.get(), "G");
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(pins, (Lines{"I3", "O"}));
  EXPECT_EQ(swaps, (Lines{"I1,I2"}));
  EXPECT_EQ(gates, "A,B");
  EXPECT_EQ(name, "P");
  EXPECT_EQ(afterClear, (Lines{"I1", "I2", "I3", "O"}));
  EXPECT_TRUE(Logged("At least two pin names must be selected for a pin swap"));
  EXPECT_EQ(afterAssign, (Lines{"I2", "O"}));
  EXPECT_TRUE(Logged("Tornvik|Add pin swap for currently selected pins?"));
  StringList groups;
  package->GetSwapGroups("G", &groups);
  EXPECT_EQ(groups, (StringList{"I1,I3", "I2,O"}));
}

TEST_F(PackageDetailEditors, PackageClassesAndTheirTypes) {
  UseIni("[Tornvik]\n");
  CPackageClasses& classes = GetPackageClasses();
  const auto savedClasses = classes.classes;
  const auto savedTypes = classes.typeClasses;
  classes.classes = {"DIP", "SMT"};
  classes.typeClasses = {{"DIP14", "DIP"}, {"SO14", "smt"}, {"X", "NONE"}};
  Lines combo, dipTypes, afterAdd, smtTypes, afterEdit, listed;
  std::string title, label;
  td::QueueDialogScript([&](HWND h) {
    combo = ComboLines(h, 401);
    dipTypes = ListLines(h, 402);
    EXPECT_FALSE(IsEnabled(h, 503));
    SetDlgItemText(h, 301, "dip14");
    Click(h, 502);
    SetDlgItemText(h, 301, "DIP8");
    Click(h, 502);
    afterAdd = ListLines(h, 402);
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 1, 0);
    dialog_test_support::Notify(h, 401, CBN_SELCHANGE);
    smtTypes = ListLines(h, 402);
    Click(h, 501);
    afterEdit = ComboLines(h, 401);
    // A pending type at OK: Yes adds it and the dialog stays.
    SetDlgItemText(h, 301, "QFP");
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
    listed = ListLines(h, 402);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    label = Text(h, 601);
    ChooseLine(h, 401, 1);  // SMT holds a type: Cancel keeps it
    td::QueueMessageBoxAnswer(IDCANCEL);
    Click(h, 503);
    ChooseLine(h, 401, 2);
    SetDlgItemText(h, 301, "BGA");
    Click(h, 501);
    ChooseLine(h, 401, 0);
    SetDlgItemText(h, 301, "THT");
    Click(h, 502);
    Click(h, IDOK);
  });
  IPackageTypesDialog* previous = SetPackageTypesDialog(GetPackageTypesDialog());
  EXPECT_EQ(classes.Edit(), IDOK);
  SetPackageTypesDialog(previous);
  const auto classesAfter = classes.classes;
  std::vector<std::string> pairs;
  for (const CPackageTypeClass& pair : classes.typeClasses) pairs.push_back(pair.type + "=" + pair.className);
  classes.classes = savedClasses;
  classes.typeClasses = savedTypes;
  classes.Save();
  EXPECT_EQ(combo, (Lines{"DIP", "SMT"}));
  EXPECT_EQ(dipTypes, (Lines{"DIP14", ""}));
  EXPECT_TRUE(Logged("Package type is already in the list"));
  EXPECT_EQ(afterAdd, (Lines{"DIP14", "DIP8", ""}));
  EXPECT_EQ(smtTypes, (Lines{"SO14", ""}));
  EXPECT_EQ(title, "Configure Package Classes");
  EXPECT_EQ(label, "Package Class");
  EXPECT_TRUE(Logged("Configure Package Classes|Package types defined for this class will be deleted."));
  EXPECT_EQ(afterEdit, (Lines{"THT", "SMT", "BGA"}));
  EXPECT_TRUE(Logged("Save|Add new package type?"));
  EXPECT_EQ(listed, (Lines{"SO14", "QFP", ""}));
  EXPECT_EQ(classesAfter, (StringList{"THT", "SMT", "BGA"}));
  // A pair of a class that was not configured stays as it was.
  EXPECT_EQ(pairs, (Lines{"X=NONE", "DIP14=THT", "DIP8=THT", "SO14=SMT", "QFP=SMT"}));
}

}  // namespace package_detail_editors_test
}  // namespace
