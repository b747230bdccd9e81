// New and Delete through the Checkpoint Operations dialog, headless: the
// title, the checkpoint's directory and files, the row (number, local
// creation time, description), the status line; Delete of the only row.
#include <ctime>

#include "orvath/ravemund/tests/ravemund_fixture.h"

namespace {
namespace new_delete_test {

using ravemund_fixture::CheckpointDialogTest;
using ravemund_fixture::Host;
namespace td = kstv::testdriver;

// The list's creation-time text of a moment, as Python's time.localtime
// gives its fields in the time zone of TZ.
std::string PythonLocalTime(std::time_t when) {
  std::string out;
  const std::string code =
      "import time\nt = time.localtime(" + std::to_string(static_cast<long long>(when)) +
      ")\nprint('%2d/%2d/%4d, %2d:%02d' % (t.tm_mon, t.tm_mday, t.tm_year, t.tm_hour, t.tm_min), end='')";
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", code}, &out), 0);
  return out;
}

TEST_F(CheckpointDialogTest, NewMakesTheFirstCheckpointAndDeleteRemovesIt) {
  setenv("TZ", "Asia/Kolkata", 1);  // 5:30 from UTC: a UTC time would show
  tzset();
  const std::string design = Design();
  std::string title, status, row[3], afterDelete;
  bool journalBefore = true, journalAfter = false, deleteEnabled = false;
  int rowsAfter = -1;
  const std::time_t before = std::time(nullptr);
  Show(design, [&](HWND dlg) {
    title = Text(dlg, 1006);
    journalBefore = Enabled(dlg, 1009);
    NewWithDefaults(dlg);
    for (int c = 0; c < 3; ++c) row[c] = Cell(dlg, 0, c);
    status = Text(dlg, 1008);
    ClickRow(dlg, 0);
    deleteEnabled = Enabled(dlg, 1005);
    td::QueueMessageBoxAnswer(IDYES);
    Press(dlg, 1005);
    rowsAfter = Rows(dlg);
    afterDelete = Text(dlg, 1008);
    journalAfter = Enabled(dlg, 1009);
  });
  const std::time_t after = std::time(nullptr);

  EXPECT_EQ(title, "Available CheckPoints for " + design + " : ");
  EXPECT_FALSE(journalBefore);  // no checkpoints yet
  EXPECT_EQ(row[0], "  1");
  // The creation time in local time; the minute may have turned meanwhile.
  const std::string first = PythonLocalTime(before), last = PythonLocalTime(after);
  EXPECT_TRUE(row[1] == first || row[1] == last) << row[1] << " not " << first << " or " << last;
  EXPECT_EQ(row[2], "CheckPoint 1 for " + design);
  EXPECT_EQ(status, "1 CheckPoints Found.");
  EXPECT_TRUE(deleteEnabled);
  EXPECT_EQ(rowsAfter, 0);
  EXPECT_EQ(afterDelete, "0 CheckPoints Found.");
  EXPECT_TRUE(journalAfter);
  EXPECT_FALSE(dir.exists("work/W/amp/chkpoint.001"));
  unsetenv("TZ");
  tzset();
}

// The files the checkpoint holds: the schematic with what it needs in the
// workspace (its library and its sub-schematic) and its own subcategories
// (the netlist); the note is not required and stays out with the options
// page left as it was. The copy names the sub-schematic by its file name.
TEST_F(CheckpointDialogTest, NewCopiesTheRequiredFiles) {
  Show(Design(), [&](HWND dlg) { NewWithDefaults(dlg); });
  dir.write("expected/amp.sch", "*version 9.1\n@LIBRARIES\n\"mine\"  [.slb]\n@VIEWS\nschematic=filt.sch\n");
  dir.write("expected/amp.net", dir.read("work/W/amp.net"));
  dir.write("expected/mine.slb", dir.read("work/W/mine.slb"));
  dir.write("expected/filt.sch", dir.read("work/W/filt.sch"));
  std::string out;
  EXPECT_EQ(DiffTrees(dir.host("expected"), dir.host("work/W/amp/chkpoint.001"), &out), 0) << out;
  // The description given in the dialog is the checkpoint's.
  EXPECT_NE(dir.read("work/W/amp/chkpoint.001/amp.dsc").find("CheckPoint 1 for " + Design()), std::string::npos);
}

TEST_F(CheckpointDialogTest, CancelInTheOptionsPageCreatesNothing) {
  std::string status;
  Show(Design(), [&](HWND dlg) {
    td::QueueDialogScript([](HWND options) { Press(options, IDCANCEL); });
    Press(dlg, 1003);
    status = Text(dlg, 1008);
  });
  EXPECT_EQ(status, "0 CheckPoints Found.");
  EXPECT_FALSE(dir.exists("work/W/amp/chkpoint.001"));
}

TEST_F(CheckpointDialogTest, AnEmptyOrNullPathShowsNothing) {
  td::QueueDialogScript([](HWND) { ADD_FAILURE() << "a dialog was shown"; });
  CheckPointDialog none;
  none.DoModal();
  none.DoModal("");
  EXPECT_EQ(none.GetAction(), 0);  // the action starts at 0
  CheckPointDialog dialog(Design().c_str(), &Host::Callback);
  dialog.DoModal("");
  td::ClearDialogScripts();
  EXPECT_TRUE(Host::Get().calls.empty());
}

}  // namespace new_delete_test
}  // namespace
