// The copy part and symbol graphics choosers over the example symbol
// library (R1 with the aliases RES and RESISTOR, CAP with C, RSMD a kind
// of R1, FILTER): the lines shown, what a line puts into the name fields,
// and the refusals, each with the text of its message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/copy_part_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace copy_part_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using dialog_test_support::Title;

// The row numbers given to ChooseLine below index this list: 1 is the alias RES, 3 the symbol CAP,
// 4 the alias C, 5 the derived RSMD and 6 FILTER.
const std::vector<std::string> kLines{"R1", "(RES)", "(RESISTOR)", "CAP", "(C)", "RSMD  (AKO R1)", "FILTER"};

class CopyPartTest : public dialog_test_support::DialogTest {
 protected:
  // The base SetUp comes first because it resets the desktop, the scripts and the message box log.
  // Both libraries are written from the same fixture, so every name in source also exists in
  // target, which the duplicate warning relies on.
  void SetUp() override {
    DialogTest::SetUp();
    dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
    dir.write("work/target.slb", package_test_support::Fixture("symbols.slb"));
    ASSERT_EQ(source.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
    ASSERT_EQ(target.Read(CPathName(dir.win("work/target.slb").c_str())), 0);
  }
  // The text of the last message box, without its caption.
  static std::string LastText() {
    // With no box shown LastBox gives "", find gives npos, and npos + 1 wraps to 0, so the result
    // is "" and substr does not throw.
    const std::string box = LastBox();
    return box.substr(box.find('|') + 1);
  }
  // The dialogs take target as their first argument and source as their second. Tests that pass
  // null for source still get lines to choose from, those of target.
  CSymbolLibrary source;
  CSymbolLibrary target;
};

TEST_F(CopyPartTest, ANameTheTargetHasIsWarnedAboutOnceThenCopied) {
  CCopyPartDlg dlg(&target, &source, 0, 0, 0, 0);
  std::vector<std::string> shown;
  std::string group, newName, existing, firstWarning;
  int boxesAfterSecondOk = 0;
  // The script only records; the checks follow after Run, when the dialog has ended.
  td::QueueDialogScript([&](HWND h) {
    shown = ListLines(h, 401);
    group = Text(h, 604);
    ChooseLine(h, 401, 5);
    newName = Text(h, 301);
    existing = Text(h, 302);
    Click(h, IDOK);
    firstWarning = LastText();
    // Counted between the two OKs, so the difference covers the second press alone. The first
    // press warns and leaves the dialog open, the second closes it with IDOK.
    const std::size_t boxes = td::MessageBoxLog().size();
    Click(h, IDOK);
    boxesAfterSecondOk = static_cast<int>(td::MessageBoxLog().size() - boxes);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(shown, kLines);
  EXPECT_EQ(group, "Library: " + std::string(CPathName(dir.win("work/symbols.slb").c_str()).GetFullPath()));
  // A kind-of line gives its own name alone.
  EXPECT_EQ(newName, "RSMD");
  EXPECT_EQ(existing, "RSMD");
  EXPECT_EQ(firstWarning,
            "This symbol name or alias appears previously in the current library.  Change new name or press OK in "
            "dialog to continue.");
  EXPECT_EQ(boxesAfterSecondOk, 0);
  EXPECT_EQ(dlg.GetExistingName(), "RSMD");
  EXPECT_EQ(dlg.GetNewName(), "RSMD");
}

TEST_F(CopyPartTest, RefusalsKeepTheDialogOpen) {
  struct Case {
    int line;              // the line chosen first, -1 none
    const char* existing;  // then typed into 302 (null: as chosen)
    const char* newName;   // and into 301 (null: as chosen)
    const char* message;
  } cases[] = {
      {1, nullptr, nullptr, "This symbol name or alias appears previously in this library"},
      {-1, "NOPE", "NEW", "Part not found"},
      {-1, "", "NEW", "Part not found"},
      {3, nullptr, "TWO WORDS", "Spaces are not allowed in symbol or package names"},
      {3, nullptr, "", "No name specified"},
  };
  // Each case gets a new dialog and an empty log. Two neighbouring cases expect the same "Part not
  // found", so a leftover box could otherwise pass for the new one.
  for (const Case& c : cases) {
    CCopyPartDlg dlg(&target, &source, 0, 0, 0, 0);
    td::ClearMessageBoxLog();
    td::QueueDialogScript([&](HWND h) {
      // The line is chosen before anything is typed, because choosing it writes both name fields
      // and would overwrite the typed text.
      if (c.line >= 0) ChooseLine(h, 401, c.line);
      if (c.existing) SetDlgItemText(h, 302, c.existing);
      if (c.newName) SetDlgItemText(h, 301, c.newName);
      Click(h, IDOK);
      // A refused OK leaves the dialog open, so Cancel has to end it. Had OK been accepted, Run
      // would return IDOK and the check below would fail.
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(LastText(), c.message) << c.line << " " << (c.newName ? c.newName : "");
  }
}

TEST_F(CopyPartTest, ThePackageFormTakesItsLabelsAndANewTargetShowsNew) {
  CSymbolLibrary fresh;
  // With a null source the group line and the list describe the target, here a library never read
  // from a file: its path shows as "<new>" and it has no lines.
  CCopyPartDlg dlg(&fresh, nullptr, 23863, 23865, 23866, 23865);
  std::string title, labels, group;
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    labels = Text(h, 601) + "|" + Text(h, 602) + "|" + Text(h, 603);
    group = Text(h, 604);
    shown = ListLines(h, 401);
    // This button ends the dialog with its own id as the result, so the caller can tell it from OK
    // and Cancel.
    Click(h, kSelectLibraryId);
  });
  EXPECT_EQ(dlg.Run(nullptr), kSelectLibraryId);
  EXPECT_EQ(title, "Copy Package Definition");
  EXPECT_EQ(labels, "New Pkg Name:|Existing Pkg Name:|New Pkg Name:");
  EXPECT_EQ(group, "Library: <new>");
  EXPECT_TRUE(shown.empty());
}

TEST_F(CopyPartTest, TypingSelectsTheFirstLineBeginningWithIt) {
  CCopyPartDlg dlg(&target, nullptr, 0, 0, 0, 0);
  // Starts at -1, which is also what LB_GETCURSEL answers when nothing is selected, so a missing
  // match cannot pass for row 5.
  int selected = -1;
  td::QueueDialogScript([&](HWND h) {
    // The match ignores case: "rs" finds "RSMD  (AKO R1)" in row 5. "R1" differs at its second
    // character, and "(RES)" begins with a parenthesis.
    SetDlgItemText(h, 301, "rs");
    selected = static_cast<int>(SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0));
    Click(h, IDCANCEL);
  });
  dlg.Run(nullptr);
  EXPECT_EQ(selected, 5);
}

TEST_F(CopyPartTest, GraphicsNeedAWholeLineAndADoubleClickAccepts) {
  // Typed by hand, the kind-of part's plain name matches no line.
  CGetGraphicsDlg typed(&target, &source);
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "RSMD");
    Click(h, IDOK);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(typed.Run(nullptr), IDCANCEL);
  EXPECT_EQ(LastText(), "Part not found");

  CGetGraphicsDlg chosen(&target, &source);
  std::string field;
  td::QueueDialogScript([&](HWND h) {
    // Unlike the copy part dialog, this one puts the whole line into the field, and OK then cuts
    // it down to the part name "RSMD".
    ChooseLine(h, 401, 5);
    field = Text(h, 301);
    Click(h, IDOK);
  });
  ASSERT_EQ(chosen.Run(nullptr), IDOK);
  EXPECT_EQ(field, "RSMD  (AKO R1)");
  EXPECT_EQ(chosen.GetChosenName(), "RSMD");

  CGetGraphicsDlg alias(&target, nullptr);
  td::QueueDialogScript([&](HWND h) {
    // The double click counts as OK but row 4 is the alias "(C)", which is refused; the dialog is
    // still open and needs the Cancel.
    ChooseLine(h, 401, 4, LBN_DBLCLK);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(alias.Run(nullptr), IDCANCEL);
  EXPECT_EQ(LastText(), "This symbol name or alias appears previously in this library");

  CGetGraphicsDlg twice(&target, nullptr);
  // No further click is queued: for a real symbol the double click alone must end the dialog with
  // IDOK.
  td::QueueDialogScript([&](HWND h) { ChooseLine(h, 401, 6, LBN_DBLCLK); });
  EXPECT_EQ(twice.Run(nullptr), IDOK);
  EXPECT_EQ(twice.GetChosenName(), "FILTER");
}

}  // namespace copy_part_dialogs_test
}  // namespace
