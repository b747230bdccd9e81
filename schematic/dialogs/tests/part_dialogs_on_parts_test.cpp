// The part editing cases that drive the editor's real dialogs through the
// model, with the editor installed behind the model's dialog seams.
#include <gtest/gtest.h>

#include "schematic/dialogs/part_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/sheets/tests/part_editing_fixture.h"

namespace {
namespace part_editing_test {

// The same fixture under a suite of its own (a fixture class is one
// per suite, and this one is this file's copy).
class PartEditingDialogs : public PartEditing {};

// The reference designator dialog: the values that changed go in as
// user-assigned values; a reference with a blank is refused.
TEST_F(PartEditingDialogs, ReferenceDesignatorDialogSetsPackageReferenceAndGate) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  UsePackages();
  auto part = NewPart();
  part->AssignPackage(libraries.get());
  ASSERT_NE(part->GetPackage(), nullptr);
  // The dialog offers the package's gates and types in its combo boxes.
  using dialog_test_support::ComboLines;
  using dialog_test_support::Text;
  std::vector<std::string> offeredGates, offeredTypes;
  std::string shownGate, shownType;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    offeredGates = ComboLines(h, 401);
    offeredTypes = ComboLines(h, 402);
    shownGate = Text(h, 401);
    shownType = Text(h, 402);
    SetDlgItemText(h, 301, "U7");
    SetDlgItemText(h, 401, "B");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  int cancelled = -1;
  page->SetFlags(0);
  EXPECT_EQ(part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(offeredGates, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(offeredTypes, (std::vector<std::string>{"DIP8"}));
  EXPECT_EQ(shownGate, "A");
  EXPECT_EQ(shownType, "DIP8");
  EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U7B");
  EXPECT_EQ(refdes, FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0));
  EXPECT_EQ(refdes->GetAttrFlags() & (CAttribute::kUserValue | CAttribute::kAnnotated), CAttribute::kUserValue);
  EXPECT_STREQ(part->GetPinNumber(0), "5");
  EXPECT_EQ(page->IsModified(), 1);

  // The dialog itself refuses a designator with a blank or a tab; closed
  // with Cancel, nothing changes.
  for (const char* typed : {"U 8", "U\t8"}) {
    kstv::testdriver::QueueDialogScript([typed](HWND h) {
      SetDlgItemText(h, 301, typed);
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
      SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(part->EditAttribute(&refdes, &cancelled, &design, page.get(), 0), 0);
    EXPECT_EQ(cancelled, 1);
  }
  EXPECT_EQ(Warnings("Reference designators can not have spaces in them"), 2);
  EXPECT_STREQ(Value(*part, CAttribute::WK_PKGREF), "U7");
  // REFDES is never deleted.
  EXPECT_EQ(part->DeleteAttribute(refdes, page.get(), 0), refdes);
  EXPECT_EQ(FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0), refdes);
}

// An attribute other than REFDES goes through the single-attribute dialog;
// a package change is no cancelled edit, and an optimizer parameter part
// has its parameter file written again.
TEST_F(PartEditingDialogs, OtherAttributesThroughTheSingleAttributeDialog) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto part = NewPart();
  part->ApplyAttributeList(nullptr, Own(CAttribute::WK_PKGREF, "U5", CAttribute::kChangeable), page.get(), &design);
  CAttribute* pkgref = FindAttrById(part->GetAttributes(), CAttribute::WK_PKGREF, 0);
  dialog_test_support::QueueAttributeValue("U6");
  int cancelled = -1;
  CAttribute* edited = pkgref;
  EXPECT_EQ(part->EditAttribute(&edited, &cancelled, &design, page.get(), 0), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_NE(edited, nullptr);
  EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U6");

  std::unique_ptr<CSymbol> optSymbol(MakeTestSymbol("OPTPARAM", 'r', {}));
  auto opt = NewPart(optSymbol.get(), 31);
  opt->ApplyAttributeList(nullptr, new CAttribute("name1", "R1"), page.get(), &design);
  design.SetFlags(0);
  CAttribute* name = FindAttrByName(opt->GetAttributes(), "name1", 0);
  dialog_test_support::QueueAttributeValue("R2");
  EXPECT_EQ(opt->EditAttribute(&name, &cancelled, &design, page.get(), 0), 1);
  EXPECT_TRUE(design.GetFlags() & DESIGN_FILE_WRITE_PARAMS);
}

// The edit command: the optimizer parameter part runs its dialog, others
// the attribute dialog; the symbol dialogs open read-only.
TEST_F(PartEditingDialogs, EditCommandAndReadOnlySymbolDialogs) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  std::unique_ptr<CSymbol> optSymbol(MakeTestSymbol("OPTPARAM", 'r', {{"name1", ""}, {"initval1", ""}}));
  auto opt = NewPart(optSymbol.get(), 30);
  // The real dialog: OK without a change, then OK after adding a parameter.
  int runs = 0;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++runs;
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  page->SetFlags(0);
  EXPECT_EQ(opt->EditProperties(&design, page.get(), nullptr, nullptr), 0);
  EXPECT_EQ(page->IsModified(), 0) << "OK without a change";
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++runs;
    SetDlgItemText(h, 301, "GAIN");
    SetDlgItemText(h, 302, "5");
    SendMessage(GetDlgItem(h, 501), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(opt->EditProperties(&design, page.get(), nullptr, nullptr), 1);
  EXPECT_EQ(page->IsModified(), 1);
  EXPECT_STREQ(GetAttrValueByName(opt->GetAttributes(), "name1", 0), "GAIN");

  auto part = NewPart();
  int dialogs = 0;
  std::string lines;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++dialogs;
    for (const std::string& line : dialog_test_support::ListLines(h, 401)) lines += line + ";";
    dialog_test_support::Click(h, IDCANCEL);
  });
  EXPECT_EQ(part->EditProperties(&design, page.get(), nullptr, nullptr), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(runs, 2);
  EXPECT_NE(lines.find("VALUE=1k;"), std::string::npos) << lines;

  // A part's views are only shown.
  std::string title;
  bool noted = false;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    noted = GetDlgItem(h, 603) != nullptr;
    dialog_test_support::Click(h, IDOK);
  });
  part->EditSymbolViews(page.get());
  EXPECT_EQ(title, "Show Views");
  EXPECT_TRUE(noted);
  // The pin ERC list is shown read-only.
  bool okEnabled = true;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    okEnabled = dialog_test_support::IsEnabled(h, IDOK);
    dialog_test_support::Click(h, IDCANCEL);
  });
  part->EditSymbolDialog();
  EXPECT_EQ(title, "Edit Pin ERC");
  EXPECT_FALSE(okEnabled);
}

}  // namespace part_editing_test
}  // namespace
