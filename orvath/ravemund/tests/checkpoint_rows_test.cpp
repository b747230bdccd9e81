// The rows of existing checkpoints: number order, directory names of
// three-digit numbers, the first line of a description, the creation time
// of the attribute file, the properties sheet; and the library's texts
// kept apart from the engine's.
#include "orvath/ravemund/operations_dialog.h"
#include "orvath/ravemund/ravemund_module.h"
#include "orvath/ravemund/tests/ravemund_fixture.h"
#include "platform/framework/ids.h"
#include "platform/framework/propsheet.h"
#include "platform/kernel/strings.h"

namespace {
namespace checkpoint_rows_test {

using ravemund_fixture::CheckpointDialogTest;
namespace td = kstv::testdriver;

// 2026-12-18 09:05 as a FILETIME (stored as the local time it is):
// 134420583000000000 hundred-nanosecond steps since 1601, low and high
// halves 3694609920 and 31297230 (Python: v = (datetime(2026,12,18,9,5) -
// datetime(1601,1,1)).total_seconds() * 10**7; divmod(v, 2**32)).
constexpr const char* kStamp = "Checkpoint-Attributes: CreationTime: 3694609920 31297230\n";

class CheckpointRows : public CheckpointDialogTest {
 protected:
  void AddCheckpoint(const char* number, const std::string& description) {
    dir.write(std::string("work/W/amp/chkpoint.") + number + "/amp.sch", "*version 9.1\n");
    dir.write(std::string("work/W/amp/chkpoint.") + number + "/amp.dsc", kStamp + description);
  }
};

TEST_F(CheckpointRows, NumbersShowInOrderWithTheirDirectoriesAndFirstLines) {
  const std::string hundred(100, 'd');
  AddCheckpoint("120", "one hundred twenty\r\nsecond line");
  AddCheckpoint("007", hundred);
  AddCheckpoint("045", "");
  std::vector<std::string> numbers, times, descriptions, locations;
  std::string status;
  Show(Design(), [&](HWND dlg) {
    for (int r = 0; r < Rows(dlg); ++r) {
      numbers.push_back(Cell(dlg, r, 0));
      times.push_back(Cell(dlg, r, 1));
      descriptions.push_back(Cell(dlg, r, 2));
      // The properties sheet of the row names its directory.
      td::QueueDialogScript([&](HWND sheet) {
        HWND page = nullptr;
        for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
          if (GetDlgItem(child, 1020)) page = child;
        locations.push_back(page ? Text(page, 1020) : "no page");
        Press(sheet, IDCANCEL);
      });
      ClickRow(dlg, r);
      Press(dlg, 1001);
    }
    status = Text(dlg, 1008);
  });
  EXPECT_EQ(numbers, (std::vector<std::string>{"  7", " 45", "120"}));
  const std::string root = dir.win("work/W/amp");
  EXPECT_EQ(locations, (std::vector<std::string>{root + "\\chkpoint.007", root + "\\chkpoint.045",
                                                 root + "\\chkpoint.120"}));
  EXPECT_EQ(descriptions, (std::vector<std::string>{std::string(77, 'd') + "...", "", "one hundred twenty"}));
  EXPECT_EQ(times[0], "12/18/2026,  9:05");
  EXPECT_EQ(status, "3 CheckPoints Found.");
}

TEST_F(CheckpointRows, AnEditedDescriptionIsStoredAndItsFirstLineShown) {
  AddCheckpoint("005", "old text");
  std::string row, location;
  Show(Design(), [&](HWND dlg) {
    td::QueueDialogScript([&](HWND sheet) {
      for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, 1014)) {
          location = Text(child, 1020);
          SetDlgItemText(child, 1014, "new first\r\nnew second");
        }
      Press(sheet, IDOK);
    });
    ClickRow(dlg, 0);
    Press(dlg, 1001);
    row = Cell(dlg, 0, 2);
  });
  EXPECT_EQ(location, dir.win("work/W/amp") + "\\chkpoint.005");
  EXPECT_EQ(row, "new first");
  EXPECT_NE(dir.read("work/W/amp/chkpoint.005/amp.dsc").find("new first\r\nnew second"), std::string::npos);
}

TEST_F(CheckpointRows, OkWithoutAnEditWritesNothing) {
  AddCheckpoint("002", "kept");
  const std::string before = dir.read("work/W/amp/chkpoint.002/amp.dsc");
  dir.write("work/W/amp/chkpoint.002/amp.dsc", before);
  Show(Design(), [&](HWND dlg) {
    td::QueueDialogScript([](HWND sheet) { Press(sheet, IDOK); });
    ClickRow(dlg, 0);
    Press(dlg, 1001);
  });
  EXPECT_EQ(dir.read("work/W/amp/chkpoint.002/amp.dsc"), before);
}

// The properties sheet: its title, OK, Cancel and Help, and no Apply button.
TEST_F(CheckpointRows, ThePropertiesSheetHasNoApplyButton) {
  AddCheckpoint("003", "three");
  std::string title;
  bool ok = false, cancel = false, help = false, apply = true;
  Show(Design(), [&](HWND dlg) {
    td::QueueDialogScript([&](HWND sheet) {
      char text[128] = "";
      GetWindowText(sheet, text, sizeof text);
      title = text;
      ok = GetDlgItem(sheet, IDOK) != nullptr;
      cancel = GetDlgItem(sheet, IDCANCEL) != nullptr;
      help = GetDlgItem(sheet, static_cast<int>(ID_HELP)) != nullptr;
      apply = GetDlgItem(sheet, ID_APPLY_NOW) != nullptr;
      Press(sheet, IDCANCEL);
    });
    ClickRow(dlg, 0);
    Press(dlg, 1001);
  });
  EXPECT_EQ(title, "CheckPoint Properties");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(help);
  EXPECT_FALSE(apply);
}

// Row texts by hand: directory names, the first-line rule, the time format.
TEST(CheckpointRowTexts, NamesLinesAndTimes) {
  EXPECT_EQ(CheckPointDirectoryName(7), "chkpoint.007");
  EXPECT_EQ(CheckPointDirectoryName(45), "chkpoint.045");
  EXPECT_EQ(CheckPointDirectoryName(120), "chkpoint.120");
  EXPECT_EQ(FirstDescriptionLine(nullptr), "");
  EXPECT_EQ(FirstDescriptionLine("a\r\nb"), "a");
  EXPECT_EQ(FirstDescriptionLine(std::string(79, 'x').c_str()), std::string(79, 'x'));
  EXPECT_EQ(FirstDescriptionLine(std::string(80, 'x').c_str()), std::string(77, 'x') + "...");
  // 1997-03-07 14:05 and 14:15: 125040903000000000 and 125040909000000000
  // hundred-nanosecond steps since 1601 (Python: (datetime(1997,3,7,14,5) -
  // datetime(1601,1,1)).total_seconds() * 10**7).
  const unsigned long long five = 125022171000000000ull, fifteen = 125022177000000000ull;
  FILETIME t{static_cast<DWORD>(five & 0xFFFFFFFF), static_cast<DWORD>(five >> 32)};
  EXPECT_EQ(FormatCreationTime(&t), " 3/ 7/1997, 14:05");
  t = FILETIME{static_cast<DWORD>(fifteen & 0xFFFFFFFF), static_cast<DWORD>(fifteen >> 32)};
  EXPECT_EQ(FormatCreationTime(&t), " 3/ 7/1997, 14:15");
}

// The library's texts are its own: id 1 of its table beside the engine's id 1.
TEST(CheckpointTexts, TheLibraryTableStandsBesideTheEngines) {
  char own[64], engine[64];
  LoadString(ravemund::Instance(), 1, own, sizeof own);
  LoadString(nullptr, 1, engine, sizeof engine);
  EXPECT_STREQ(own, "CheckPoints");
  EXPECT_STREQ(engine, "Invalid");
  EXPECT_STREQ(ravemund::Text(21).c_str(), "KSTV.INI");
}

// The properties page shows the number as the list does ("%3d": two
// blanks before the 5).
TEST_F(CheckpointRows, ThePropertiesNumberIsTheListedText) {
  AddCheckpoint("005", "five");
  std::string number;
  Show(Design(), [&](HWND dlg) {
    td::QueueDialogScript([&](HWND sheet) {
      for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, 1018)) number = Text(child, 1018);
      Press(sheet, IDCANCEL);
    });
    ClickRow(dlg, 0);
    Press(dlg, 1001);
  });
  EXPECT_EQ(number, "  5");
}

}  // namespace checkpoint_rows_test
}  // namespace
