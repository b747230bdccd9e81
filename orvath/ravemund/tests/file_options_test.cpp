// The file options page of New: a row's check shows all, some or none of
// its files selected; a row holding a required file cannot be cleared;
// Select All and Reset Selections; the file list of one row.
#include <algorithm>
#include <map>

#include "orvath/ravemund/tests/ravemund_fixture.h"
#include "platform/framework/common_controls.h"

namespace {
namespace file_options_test {

using ravemund_fixture::CheckpointDialogTest;
namespace td = kstv::testdriver;

class FileOptions : public CheckpointDialogTest {
 protected:
  void SetUp() override {
    CheckpointDialogTest::SetUp();
    // A schematic that amp.sch does not use: the schematics row holds
    // required and free files.
    dir.write("work/W/other.sch", "*version 9.1\n");
  }
  static CCheckListBox* Categories(HWND options) {
    return dynamic_cast<CCheckListBox*>(CWnd::FromHandle(GetDlgItem(options, 1008)));
  }
  // Row text -> check state.
  static std::map<std::string, int> States(HWND options) {
    std::map<std::string, int> states;
    CCheckListBox* list = Categories(options);
    for (int r = 0; list && r < list->GetCount(); ++r) {
      CString text;
      list->GetText(r, text);
      states[text.c_str()] = list->GetCheck(r);
    }
    return states;
  }
  static int RowOf(HWND options, const char* text) {
    CCheckListBox* list = Categories(options);
    return list ? list->FindStringExact(-1, text) : -1;
  }
  // A click in the check box of a row.
  static void ClickBox(HWND options, int row) {
    RECT r{};
    Categories(options)->GetItemRect(row, &r);
    td::Click(GetDlgItem(options, 1008), r.left + 6, (r.top + r.bottom) / 2);
    td::RunUntilIdle();
  }
  void RunNew(std::function<void(HWND)> script) {
    Show(Design(), [&](HWND dlg) {
      td::QueueDialogScript([&](HWND options) {
        script(options);
        td::QueueDialogScript([](HWND describe) { Press(describe, IDOK); });
        Press(options, IDOK);
      });
      Press(dlg, 1003);
    });
  }
};

TEST_F(FileOptions, ChecksShowAllSomeOrNoneAndRequiredFilesStay) {
  std::map<std::string, int> shown, afterClear;
  bool selectFilesAfter = false;
  RunNew([&](HWND options) {
    shown = States(options);
    ClickBox(options, RowOf(options, "Symbol Libraries"));  // holds the required mine.slb
    afterClear = States(options);
    selectFilesAfter = IsWindowEnabled(GetDlgItem(options, 1010)) != FALSE;
  });
  EXPECT_EQ(shown["Symbol Libraries"], 1);  // mine.slb, required
  EXPECT_EQ(shown["Tornvik"], 2);           // amp.sch and filt.sch, not other.sch
  EXPECT_EQ(shown.count("Miscellaneous Files") + shown.count("User Files"), 1u);
  for (const char* free : {"Miscellaneous Files", "User Files"})
    if (shown.count(free)) {
      EXPECT_EQ(shown[free], 0) << free;  // notes.txt
    }
  EXPECT_NE(afterClear["Symbol Libraries"], 0);
  EXPECT_FALSE(selectFilesAfter);  // refused: nothing changed
  EXPECT_TRUE(dir.exists("work/W/amp/chkpoint.001/mine.slb"));
  EXPECT_FALSE(dir.exists("work/W/amp/chkpoint.001/other.sch"));
}

TEST_F(FileOptions, ResetSelectionsLeavesExactlyTheRequiredFiles) {
  std::string first, second;
  std::map<std::string, int> all, reset;
  RunNew([&](HWND options) {
    Press(options, 1009);
    first = Text(options, 1009);
    all = States(options);
    Press(options, 1009);
    second = Text(options, 1009);
    reset = States(options);
  });
  EXPECT_EQ(first, "&Reset Selections");
  EXPECT_EQ(second, "Select &All");
  for (const auto& [row, state] : all) EXPECT_EQ(state, 1) << row;
  EXPECT_EQ(reset["Tornvik"], 2);
  EXPECT_EQ(reset["Symbol Libraries"], 1);
  // The checkpoint: the required files alone (as in the default New).
  dir.write("expected/amp.sch", "*version 9.1\n@LIBRARIES\n\"mine\"  [.slb]\n@VIEWS\nschematic=filt.sch\n");
  dir.write("expected/amp.net", dir.read("work/W/amp.net"));
  dir.write("expected/mine.slb", dir.read("work/W/mine.slb"));
  dir.write("expected/filt.sch", dir.read("work/W/filt.sch"));
  std::string out;
  EXPECT_EQ(DiffTrees(dir.host("expected"), dir.host("work/W/amp/chkpoint.001"), &out), 0) << out;
}

TEST_F(FileOptions, TheFileListTakesFreeFilesAndKeepsRequiredOnes) {
  std::vector<std::string> names;
  std::vector<bool> enabled;
  bool selectFiles = false;
  RunNew([&](HWND options) {
    // A click on the row's name selects it and, the row being set, lights Select Files.
    RECT r{};
    Categories(options)->GetItemRect(RowOf(options, "Tornvik"), &r);
    td::Click(GetDlgItem(options, 1008), r.left + 60, (r.top + r.bottom) / 2);
    td::RunUntilIdle();
    selectFiles = IsWindowEnabled(GetDlgItem(options, 1010)) != FALSE;
    td::QueueDialogScript([&](HWND files) {
      auto* list = dynamic_cast<CCheckListBox*>(CWnd::FromHandle(GetDlgItem(files, 1012)));
      for (int r = 0; list && r < list->GetCount(); ++r) {
        CString text;
        list->GetText(r, text);
        names.push_back(text.c_str());
        enabled.push_back(list->IsEnabled(r) != FALSE);
        if (text == "other.sch") list->SetCheck(r, 1);
      }
      Press(files, IDOK);
    });
    Press(options, 1010);
  });
  EXPECT_TRUE(selectFiles);
  // Sorted by name; the required files cannot be toggled. mine.slb is in
  // the row as a workspace dependency of amp.sch.
  EXPECT_EQ(names, (std::vector<std::string>{"amp.net", "amp.sch", "filt.sch", "mine.slb", "other.sch"}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_TRUE(dir.exists("work/W/amp/chkpoint.001/other.sch"));
}


// A schematic's netlist (amp.xnf: type XNF is a member of the schematic's
// Netlists subcategory) is no top-level file: it reaches the page only
// through the schematic's row, and from there into the checkpoint.
TEST_F(FileOptions, NetlistBesideTheSchematicCanGoIntoTheCheckpoint) {
  dir.write("work/W/amp.xnf", "netlist of amp\n");
  std::vector<std::string> names;
  RunNew([&](HWND options) {
    RECT r{};
    Categories(options)->GetItemRect(RowOf(options, "Tornvik"), &r);
    td::Click(GetDlgItem(options, 1008), r.left + 60, (r.top + r.bottom) / 2);
    td::RunUntilIdle();
    td::QueueDialogScript([&](HWND files) {
      auto* list = dynamic_cast<CCheckListBox*>(CWnd::FromHandle(GetDlgItem(files, 1012)));
      for (int r = 0; list && r < list->GetCount(); ++r) {
        CString text;
        list->GetText(r, text);
        names.push_back(text.c_str());
        if (text == "amp.xnf") list->SetCheck(r, 1);
      }
      Press(files, IDOK);
    });
    Press(options, 1010);
  });
  EXPECT_NE(std::find(names.begin(), names.end(), "amp.xnf"), names.end());
  EXPECT_TRUE(dir.exists("work/W/amp/chkpoint.001/amp.xnf"));
}

}  // namespace file_options_test
}  // namespace
