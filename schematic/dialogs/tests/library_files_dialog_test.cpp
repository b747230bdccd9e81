// The library and include files dialog on a suite ini file of the test's
// own: the entries shown, the design lists and global lines written on OK
// (read back with crudini, an independent ini reader), and Cancel leaving
// the file byte for byte (cmp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace library_files_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Text;

class LibraryFilesTest : public dialog_test_support::DialogTest {
 protected:
  void TearDown() override {
    g_searchLocalLibs.m_value = 1;
    g_searchLocalLibs.m_changed = 0;
    DialogTest::TearDown();
  }
  // crudini's reading of a key of the netlist section; "<none>" when it
  // has no such key.
  std::string Crudini(const std::string& key) {
    std::string out;
    const int rc = kstv::testing::RunCapture({crudini, "--get", dir.host("windows/kstv.ini"), "Tornvik NETLIST", key}, &out);
    if (rc != 0) return "<none>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  std::string crudini = kstv::testing::FindTool("crudini");
};

const char kThreeLines[] = "[Tornvik NETLIST]\nLINE1=.lib a.lib\nLINE2=.opt x\nLINE3=.lib \"\"\n";

TEST_F(LibraryFilesTest, GlobalEntriesAreShownStarredBesideTheDesignsOwn) {
  UseIni("[Tornvik NETLIST]\nLINE1=.lib a.lib\nLINE2=.opt x\nLINE3=.lib \"\"\nLINE4=.inc\nLINE5=.inc \"open.inc\n"
         "LINE6=.STMLIB s.stl\nLINE7=.inc i.inc\nLINE9=.lib after.lib\n");
  CLibIncludeDlg dlg("\"inc one.inc\" ", "\"a.lib\" \"b.lib\" ", nullptr);
  std::vector<std::string> libs, incs, stims;
  bool changeEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    libs = ListLines(h, 401);
    incs = ListLines(h, 402);
    stims = ListLines(h, 403);
    changeEnabled = IsEnabled(h, 508);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  // One word, an open quote: skipped. The reading stops at the missing LINE8.
  EXPECT_EQ(libs, (std::vector<std::string>{"a.lib", "b.lib", "a.lib*", "nom.lib*"}));
  EXPECT_EQ(incs, (std::vector<std::string>{"inc one.inc", "i.inc*"}));
  EXPECT_EQ(stims, (std::vector<std::string>{"s.stl*"}));
  EXPECT_FALSE(changeEnabled);
}

// The removed global entries go; the other lines close up without a gap,
// so every reader (which stops at the first missing key) still sees them.
TEST_F(LibraryFilesTest, DeletingBothGlobalEntriesKeepsTheOtherLineAsLineOne) {
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  UseIni(kThreeLines);
  CLibIncludeDlg dlg(nullptr, nullptr, nullptr);
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND h) {
    shown = ListLines(h, 401);
    for (int i = 0; i < 2; ++i) {
      ChooseLine(h, 401, 0);
      Click(h, 507);
    }
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"a.lib*", "nom.lib*"}));
  EXPECT_EQ(Crudini("LINE1"), ".opt x");
  EXPECT_EQ(Crudini("LINE2"), "<none>");
  EXPECT_EQ(Crudini("LINE3"), "<none>");
  EXPECT_EQ(dlg.GetLibraries(), "");
}

TEST_F(LibraryFilesTest, OkWritesGlobalEntriesIntoLibrarySlotsAndDesignEntriesQuoted) {
  KSTV_REQUIRE_TOOL(!crudini.empty(), "crudini");
  UseIni(kThreeLines);
  CLibIncludeDlg dlg(nullptr, "\"d.lib\" ", nullptr);
  std::string selected;
  bool changeEnabled = false;
  td::QueueDialogScript([&](HWND h) {
    // 401: d.lib, a.lib*, nom.lib*
    ChooseLine(h, 401, 1);
    selected = Text(h, 301);
    changeEnabled = IsEnabled(h, 508);
    SetDlgItemText(h, 301, "changed.lib");
    Click(h, 508);  // a global entry stays global
    SetDlgItemText(h, 301, "mine.inc");
    Click(h, 505);  // a design include, at the top of the empty list
    SetDlgItemText(h, 301, "all.stl");
    Click(h, 503);  // a global stimulus library
    SetDlgItemText(h, 301, "");
    Click(h, 504);  // nothing typed: nothing added
    Click(h, 201);  // globally unique names
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(selected, "a.lib");
  EXPECT_TRUE(changeEnabled);
  // changed.lib takes LINE1, nom.lib the next library line (LINE3), the
  // stimulus library the free LINE4; .opt keeps LINE2.
  EXPECT_EQ(Crudini("LINE1"), ".lib \"changed.lib\"");
  EXPECT_EQ(Crudini("LINE2"), ".opt x");
  EXPECT_EQ(Crudini("LINE3"), ".lib \"nom.lib\"");
  EXPECT_EQ(Crudini("LINE4"), ".stmlib \"all.stl\"");
  EXPECT_EQ(Crudini("LINE5"), "<none>");
  EXPECT_EQ(dlg.GetLibraries(), "\"d.lib\" ");
  EXPECT_EQ(dlg.GetIncludes(), "\"mine.inc\" ");
  EXPECT_EQ(dlg.GetStimuli(), "");
  EXPECT_EQ(g_searchLocalLibs.m_value, 0);
  EXPECT_EQ(g_searchLocalLibs.m_changed, 1);
  CLibrarySetup record;
  dlg.CopyOut(&record);
  EXPECT_EQ(record.lists[CLibrarySetup::kLibraries], "\"d.lib\" ");
  EXPECT_EQ(record.lists[CLibrarySetup::kIncludes], "\"mine.inc\" ");
}

TEST_F(LibraryFilesTest, AChangedDesignEntryStaysADesignEntry) {
  UseIni("");
  CLibIncludeDlg dlg(nullptr, nullptr, "\"old.stl\" \"next.stl\" ");
  std::vector<std::string> after;
  bool changeEnabledAfter = true;
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 403, 0);
    SetDlgItemText(h, 301, "new.stl");
    Click(h, 508);
    after = ListLines(h, 403);
    changeEnabledAfter = IsEnabled(h, 508);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(after, (std::vector<std::string>{"new.stl", "next.stl"}));
  EXPECT_FALSE(changeEnabledAfter);
  EXPECT_EQ(dlg.GetStimuli(), "\"new.stl\" \"next.stl\" ");
}

TEST_F(LibraryFilesTest, CancelLeavesTheIniFileAsItWas) {
  const std::string cmp = kstv::testing::FindTool("cmp");
  KSTV_REQUIRE_TOOL(!cmp.empty(), "cmp (diffutils)");
  UseIni(kThreeLines);
  dir.write("work/before.ini", dir.read("windows/kstv.ini"));
  CLibIncludeDlg dlg(nullptr, nullptr, nullptr);
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, 0);
    Click(h, 507);
    Click(h, 201);
    Click(h, IDCANCEL);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDCANCEL);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({cmp, dir.host("work/before.ini"), dir.host("windows/kstv.ini")}, &out, true), 0)
      << out;
  EXPECT_EQ(g_searchLocalLibs.m_value, 1);
  EXPECT_EQ(g_searchLocalLibs.m_changed, 0);
}

// Browse runs the file selection dialog and puts the chosen path into the
// field; while a nested dialog runs it only warns.
TEST_F(LibraryFilesTest, BrowseFillsTheFieldUnlessBusy) {
  UseIni("");
  dir.write("work/models.lib", "* models\n");
  CLibIncludeDlg dlg(nullptr, nullptr, nullptr);
  td::CommonDialogAnswer answer;
  answer.files = {dir.win("work/models.lib")};
  td::QueueCommonDialogAnswer(answer);
  std::string chosen;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 509);
    chosen = Text(h, 301);
    dlg.m_suppressed = 1;
    Click(h, 509);
    dlg.m_suppressed = 0;
    Click(h, IDCANCEL);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(chosen, dir.win("work/models.lib"));
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Nested dialog must be closed before you can do this."), std::string::npos);
}

}  // namespace library_files_dialog_test
}  // namespace
