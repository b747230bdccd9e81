// The import dialog (its caption and label as the caller gives them, the
// file and folder lists, the refusals) and the page and symbol choices of
// the drawing export: the selection each opens with, the "only" box
// against the list, Select All, and what OK hands back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/import_dialog.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {
namespace import_export_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;

struct Design {
  TestSchematic schematic;
  std::vector<std::unique_ptr<CSchPage>> pages;
  explicit Design(int count) {
    for (int i = 0; i < count; ++i) {
      pages.emplace_back(new CSchPage(&schematic));
      AddTestPage(&schematic, pages.back().get());
    }
  }
};

// Toggles a line of the multiple-selection list as a click does.
void ClickLine(HWND h, int row) {
  const LRESULT selected = SendDlgItemMessage(h, 401, LB_GETSEL, static_cast<WPARAM>(row), 0);
  SendDlgItemMessage(h, 401, LB_SETSEL, selected > 0 ? FALSE : TRUE, static_cast<LPARAM>(row));
  dialog_test_support::Notify(h, 401, LBN_SELCHANGE);
}

class ExportChoiceTest : public dialog_test_support::DialogTest {};

// The import dialog changes the current folder as it lists one; the test
// puts it back.
class ImportDialogTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    GetCurrentDirectory(sizeof saved, saved);
    dir.write("work/a.sym", "a");
    dir.write("work/b.sym", "b");
    dir.write("work/c.txt", "c");
    dir.write("work/sub/d.sym", "d");
  }
  void TearDown() override {
    SetCurrentDirectory(saved);
    DialogTest::TearDown();
  }
  char saved[MAX_PATH] = "";
};

TEST_F(ImportDialogTest, APatternOnlyListsAChosenFileNeedsAPartName) {
  CImportDlg dlg(nullptr, ".sym", "Pkg Name:", "Import Package Definition");
  std::string caption, label, fieldAfterPattern, file, part, afterFolder;
  std::vector<std::string> files, subFiles;
  std::vector<std::string> boxes;
  td::QueueDialogScript([&](HWND h) {
    char title[64] = "";
    GetWindowText(h, title, sizeof title);
    caption = title;
    label = dialog_test_support::Text(h, 602);
    SetDlgItemText(h, 301, (dir.win("work") + "\\*.sym").c_str());
    Click(h, IDOK);  // only lists
    files = ListLines(h, 401);
    fieldAfterPattern = dialog_test_support::Text(h, 301);
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
    boxes.push_back(LastBox());
    dialog_test_support::ChooseLine(h, 401, 1);
    file = dialog_test_support::Text(h, 301);
    part = dialog_test_support::Text(h, 302);
    SetDlgItemText(h, 302, "");
    Click(h, IDOK);
    boxes.push_back(LastBox());
    SetDlgItemText(h, 302, "BETA");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(caption, "Import Package Definition");
  EXPECT_EQ(label, "Pkg Name:");
  EXPECT_EQ(files, (std::vector<std::string>{"a.sym", "b.sym"}));
  EXPECT_EQ(fieldAfterPattern, "*.sym");
  EXPECT_EQ(file, "b.sym");
  EXPECT_EQ(part, "b");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("Please specify a valid file name"), std::string::npos);
  EXPECT_NE(boxes[1].find("Please specify a name"), std::string::npos);
  EXPECT_EQ(dlg.GetPathName(), std::string(CPathName(dir.win("work/b.sym").c_str()).GetFullPath()));
  EXPECT_EQ(dlg.GetPartName(), "BETA");
}

TEST_F(ImportDialogTest, AFolderChosenListsItsFiles) {
  CImportDlg dlg(nullptr, ".sym", nullptr);
  std::vector<std::string> files;
  std::string caption, label;
  td::QueueDialogScript([&](HWND h) {
    char title[64] = "";
    GetWindowText(h, title, sizeof title);
    caption = title;
    label = dialog_test_support::Text(h, 602);
    SetDlgItemText(h, 301, (dir.win("work") + "\\*.sym").c_str());
    Click(h, IDOK);
    const std::vector<std::string> folders = ListLines(h, 402);
    for (std::size_t i = 0; i < folders.size(); ++i)
      if (folders[i] == "[sub]") dialog_test_support::ChooseLine(h, 402, static_cast<int>(i));
    files = ListLines(h, 401);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(caption, "Import");
  EXPECT_EQ(label, "Part Name:");
  EXPECT_EQ(files, (std::vector<std::string>{"d.sym"}));
}

TEST_F(ExportChoiceTest, PagesOpenOnTheFirstPageWithoutAnAreaAndClearingTheBoxKeepsOkOff) {
  Design d(3);
  CSchExportDlg noArea(&d.schematic, 2, 0);
  int lines = 0;
  bool onlyEnabled = true, okAfterDeselect = true;
  td::QueueDialogScript([&](HWND h) {
    lines = static_cast<int>(ListLines(h, 401).size());
    onlyEnabled = IsEnabled(h, 201);
    ClickLine(h, 2);
    ClickLine(h, 0);
    ClickLine(h, 2);
    okAfterDeselect = IsEnabled(h, IDOK);
    ClickLine(h, 1);
    Click(h, IDOK);
  });
  ASSERT_EQ(noArea.Run(nullptr), IDOK);
  EXPECT_EQ(lines, 3);
  EXPECT_FALSE(onlyEnabled);
  EXPECT_FALSE(okAfterDeselect);
  std::vector<std::int32_t> flags;
  noArea.GetSelection(&flags);
  EXPECT_EQ(flags, (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(noArea.GetOnly(), 0);

  // With an area the box starts checked; cleared with no page chosen, OK is
  // off; a page chosen clears the box again after it was set.
  CSchExportDlg area(&d.schematic, 1, 1);
  bool checkedAtStart = false, listEnabled = true, okCleared = true, okWithPage = false, boxAfterPage = true;
  td::QueueDialogScript([&](HWND h) {
    checkedAtStart = IsChecked(h, 201);
    listEnabled = IsEnabled(h, 401);
    Click(h, 201);
    okCleared = IsEnabled(h, IDOK);
    Click(h, 201);
    Click(h, 501);
    okWithPage = IsEnabled(h, IDOK);
    boxAfterPage = IsChecked(h, 201);
    Click(h, 201);
    Click(h, IDOK);
  });
  ASSERT_EQ(area.Run(nullptr), IDOK);
  EXPECT_TRUE(checkedAtStart);
  EXPECT_FALSE(listEnabled);
  EXPECT_FALSE(okCleared);
  EXPECT_TRUE(okWithPage);
  EXPECT_FALSE(boxAfterPage);
  area.GetSelection(&flags);
  EXPECT_EQ(flags, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(area.GetOnly(), 1);
}

TEST_F(ExportChoiceTest, SymbolsHandBackTheContentOptions) {
  dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
  CSymExportContents contents;
  contents.image = contents.data = contents.attributes = contents.pinData = 0;
  CSymExportDlg dlg(&library, &contents);
  std::vector<std::string> shown;
  bool allChecked = false;
  td::QueueDialogScript([&](HWND h) {
    shown = ListLines(h, 401);
    allChecked = IsChecked(h, 202) && IsChecked(h, 203) && IsChecked(h, 204) && IsChecked(h, 205);
    Click(h, 501);
    Click(h, 203);
    Click(h, 205);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"R1", "CAP", "RSMD", "FILTER"}));
  EXPECT_TRUE(allChecked);
  std::vector<std::int32_t> flags;
  dlg.GetSelection(&flags);
  EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(dlg.GetOnly(), 0);
  EXPECT_EQ(contents.image, 1);
  EXPECT_EQ(contents.data, 0);
  EXPECT_EQ(contents.attributes, 1);
  EXPECT_EQ(contents.pinData, 0);

  // Cancel leaves the record alone.
  CSymExportContents untouched;
  untouched.image = 0;
  CSymExportDlg cancelled(&library, &untouched);
  td::QueueDialogScript([&](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(cancelled.Run(nullptr), IDCANCEL);
  EXPECT_EQ(untouched.image, 0);
}

class ExportEntriesTest : public ImportDialogTest {};

TEST_F(ExportEntriesTest, ALineProposesItsFileAndEachExportWritesTheEntry) {
  dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
  // An entry whose name holds a "/" (the kind-of entry RSMD renamed; the
  // block entry FILTER is not listed, as in every part choice).
  library.GetIndex()->FindEntry("RSMD")->SetName("A/B", library.GetNames());
  // Files named without a folder go to the current one, shown in 603.
  ASSERT_TRUE(SetCurrentDirectory(dir.win("work").c_str()));
  CExportPartsDlg dlg(&library);
  std::vector<std::string> shown;
  std::string folder, proposed, aliasName, aliasFile, progress, nameAfter, fileAfter;
  std::vector<std::string> boxes;
  td::QueueDialogScript([&](HWND h) {
    shown = ListLines(h, 401);
    folder = dialog_test_support::Text(h, 603);
    dialog_test_support::ChooseLine(h, 401, 5);
    proposed = dialog_test_support::Text(h, 301) + "|" + dialog_test_support::Text(h, 302);
    // Refusals: no name, a name the library lacks, no file.
    for (const char* name : {"", "NOPE", "CAP"}) {
      SetDlgItemText(h, 301, name);
      if (std::string(name) == "CAP") SetDlgItemText(h, 302, "");
      Click(h, IDOK);
      boxes.push_back(LastBox());
    }
    // An alias line: the entry it names is written.
    dialog_test_support::ChooseLine(h, 401, 1);
    aliasName = dialog_test_support::Text(h, 301);
    aliasFile = dialog_test_support::Text(h, 302);
    SetDlgItemText(h, 302, (dir.win("work") + "\\res.sym").c_str());
    Click(h, IDOK);
    progress = dialog_test_support::Text(h, 601);
    nameAfter = dialog_test_support::Text(h, 301);
    fileAfter = dialog_test_support::Text(h, 302);
    // A double click exports as OK does.
    dialog_test_support::ChooseLine(h, 401, 3);
    dialog_test_support::ChooseLine(h, 401, 3, LBN_DBLCLK);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"R1", "RES", "RESISTOR", "CAP", "C", "A/B  (AKO R1)"}));
  EXPECT_EQ(folder, std::string(CPathName(dir.win("work").c_str()).GetFullPath()));
  EXPECT_EQ(proposed, "A/B|A_B.sym");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("Symbol name not specified"), std::string::npos);
  EXPECT_NE(boxes[1].find("Part not found"), std::string::npos);
  EXPECT_NE(boxes[2].find("Symbol name not specified"), std::string::npos);
  EXPECT_EQ(aliasName, "RES");
  EXPECT_EQ(aliasFile, "RES.sym");
  EXPECT_EQ(progress, "...done");
  EXPECT_EQ(nameAfter, "");
  EXPECT_EQ(fileAfter, "");
  // The alias names R1: its text is written under the entry's name with
  // its aliases.
  ASSERT_TRUE(dir.exists("work/res.sym"));
  const std::string written = dir.read("work/res.sym");
  EXPECT_NE(written.find("R1,RES,RESISTOR"), std::string::npos) << written;
  // The double click wrote CAP.sym into the current folder.
  EXPECT_TRUE(dir.exists("work/CAP.sym"));
}

// A line in parentheses repeats an earlier name of the library (RSMD
// renamed CAP): chosen, it exports the entry of that name, the first CAP,
// whose header names its alias C.
TEST_F(ExportEntriesTest, ARepeatedNameLineExportsTheEntryOfThatName) {
  dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
  library.GetIndex()->FindEntry("RSMD")->SetName("CAP", library.GetNames());
  CExportPartsDlg dlg(&library);
  std::vector<std::string> shown;
  std::string chosen, progress;
  td::QueueDialogScript([&](HWND h) {
    shown = ListLines(h, 401);
    dialog_test_support::ChooseLine(h, 401, 5);
    chosen = dialog_test_support::Text(h, 301) + "|" + dialog_test_support::Text(h, 302);
    SetDlgItemText(h, 302, (dir.win("work") + "\\cap.sym").c_str());
    Click(h, IDOK);
    progress = dialog_test_support::Text(h, 601);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"R1", "RES", "RESISTOR", "CAP", "C", "(CAP)"}));
  EXPECT_EQ(chosen, "(CAP)|(CAP).sym");
  EXPECT_EQ(progress, "...done");
  ASSERT_TRUE(dir.exists("work/cap.sym"));
  EXPECT_NE(dir.read("work/cap.sym").find("CAP,C"), std::string::npos) << dir.read("work/cap.sym");
}

TEST_F(ExportEntriesTest, ThePackageTwinTakesItsTitleAndLabel) {
  CPackageLibrary packages;
  CExportPackagesDlg dlg(&packages, 23862);
  std::string title, label;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    label = dialog_test_support::Text(h, 602);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(title, "Export Package Definition");
  EXPECT_EQ(label, "Pkg Name:");
}

// The page choice's own caption and control texts, as the dialog defines
// them (the command that opens it only names the dialog).
TEST_F(ExportChoiceTest, ThePageChoiceShowsItsCaptionAndControlTexts) {
  Design d(1);
  CSchExportDlg dlg(&d.schematic, 0, 0);
  std::string caption, only, all;
  td::QueueDialogScript([&](HWND h) {
    caption = dialog_test_support::Title(h);
    only = dialog_test_support::Text(h, 201);
    all = dialog_test_support::Text(h, 501);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(caption, "Schematics Export");
  EXPECT_EQ(only, "Selected Area Only");
  EXPECT_EQ(all, "Select &All");
}

}  // namespace import_export_dialogs_test
}  // namespace
