// The Options menu of the running program opens its real dialogs: Pan &
// Zoom corrects a zoom factor out of range, Auto-Repeat refuses offsets
// with three decimals, and Display Options turns one switch off. At exit
// the program writes only the settings that changed; Python's configparser
// reads the ini file back. Expected values: a factor of 1 is zoomdelta
// (1 - 1) x 100 = 0; switches are written as ON and OFF.
// Display Preferences makes the Wires layer red: at exit the program writes
// the layer into "TORNVIK LAYERS", kstv-schtool render then draws page 1 of
// the three-page example with it, and PIL compares the pictures drawn
// before and after: every pixel that changed was the wire layer's default
// green (0, 128, 0) and is now red (255, 0, 0), and the wire of page 1
// (100 units long) accounts for a run of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/tests/support/ini_reader.h"

namespace {
namespace drevna_options_test {

namespace td = kstv::testdriver;

constexpr int kDisplayOptions = 5377;
constexpr int kAutoRepeat = 5380;
constexpr int kPanAndZoom = 5388;
constexpr int kDisplayPreferences = 33060;

void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

class DrevnaOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  void Command(int id) {
    app_->mainFrame->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
    td::RunUntilIdle();
  }
  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaOptions, TheOptionsDialogsRunAndOnlyTheChangedSettingsAreWritten) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  dir_.write("windows/kstv.ini",
             "[Tornvik]\nzoomdelta=20\nrubberband=ON\nGRIDSIZE=10\nautoRptX=0\nautoRptY=10\nCoarsePanDelta=75\n");
  const auto before = ReadIniSection(dir_.host("windows/kstv.ini"), "Tornvik");
  bool started = false;
  app_ = drevna_program::StartProgram({}, &started);
  ASSERT_TRUE(started);

  std::string caption;
  td::QueueDialogScript([&](HWND h) {
    char text[64] = "";
    GetWindowText(h, text, sizeof text);
    caption = text;
    SetDlgItemText(h, 301, "0.5");
    Press(h, IDOK);
  });
  Command(kPanAndZoom);
  EXPECT_EQ(caption, "Pan & Zoom");
  EXPECT_TRUE(drevna_program::MessageBoxShown("Zoom factor = 0.5,\n should be 1 - 20,\n setting to 1."));

  td::ClearMessageBoxLog();
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "1.255");
    SetDlgItemText(h, 302, "1.255");
    Press(h, IDOK);
    Press(h, IDCANCEL);
  });
  Command(kAutoRepeat);
  int refusals = 0;
  for (const std::string& line : td::MessageBoxLog())
    if (line.find("resolution can only be specified to two decimal places:  1.255") != std::string::npos) ++refusals;
  EXPECT_EQ(refusals, 2);

  td::QueueDialogScript([](HWND h) {
    Press(h, 206);
    Press(h, IDOK);
  });
  Command(kDisplayOptions);

  drevna_program::StopProgram(app_);
  app_ = nullptr;
  const auto after = ReadIniSection(dir_.host("windows/kstv.ini"), "Tornvik");
  auto expected = before;
  expected["zoomdelta"] = "0";
  expected["rubberband"] = "OFF";
  for (const auto& [key, value] : expected) EXPECT_EQ(after.count(key) ? after.at(key) : "<none>", value) << key;
  // Nothing else of these dialogs' settings was written.
  for (const char* key : {"autoPan", "AutoPanSize", "AutoPanSensitivity", "viewfitpercent", "FinePanDelta",
                          "autoRpt", "GRIDON", "orthogonal", "TEXTGRIDSIZE", "SnapToPinGravity"})
    EXPECT_EQ(after.count(key), 0u) << key;
}

// Auto-Repeat refuses an offset that is no plain decimal number with the
// dialogs' "Improper number" and the text typed, and stays open; offsets
// that are numbers are then stored in hundredths of an inch (the unit of a
// program without a page): 0.5 is 50, 1.25 is 125.
TEST_F(DrevnaOptions, AutoRepeatRefusesOffsetsThatAreNoNumbers) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  dir_.write("windows/kstv.ini", "[Tornvik]\nautoRptX=0\nautoRptY=10\n");
  bool started = false;
  app_ = drevna_program::StartProgram({}, &started);
  ASSERT_TRUE(started);
  td::ClearMessageBoxLog();
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "12abc");
    SetDlgItemText(h, 302, "1e99");
    Press(h, IDOK);
    SetDlgItemText(h, 301, "0.5");
    SetDlgItemText(h, 302, "");
    Press(h, IDOK);
    SetDlgItemText(h, 302, "1.25");
    Press(h, IDOK);
  });
  Command(kAutoRepeat);
  std::vector<std::string> refusals;
  for (const std::string& line : td::MessageBoxLog())
    if (line.find("Improper number") != std::string::npos) refusals.push_back(line);
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_NE(refusals[0].find("Improper number12abc"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[1].find("Improper number1e99"), std::string::npos) << refusals[1];
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  const auto after = ReadIniSection(dir_.host("windows/kstv.ini"), "Tornvik");
  EXPECT_EQ(after.count("autoRptX") ? after.at("autoRptX") : "<none>", "50");
  EXPECT_EQ(after.count("autoRptY") ? after.at("autoRptY") : "<none>", "125");
}

// The Display Preferences dialog's layer list, tab control and OK button,
// its General page's Print switch and colour box.
constexpr int kLayers = 1020, kTab = 1064, kPrint = 1067, kColor = 1010, kOk = 1065;
constexpr int kRedRow = 3;  // "None", black, maroon, red

// kstv-schtool render of page 1 of the test's three-page example at 100 %.
int Render(kstv::testing::TestDir& dir, const std::string& png) {
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "render", dir.host("work/three_pages.sch"), "1", "100",
       dir.host(png)},
      &out, true);
  EXPECT_EQ(rc, 0) << out;
  return rc;
}

// The page of the dialog's tab control that holds the Print switch.
HWND GeneralPage(HWND dlg) {
  for (HWND child = GetWindow(GetDlgItem(dlg, kTab), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, kPrint)) return child;
  return nullptr;
}

TEST_F(DrevnaOptions, ARedWireLayerOfDisplayPreferencesShowsAtTheWiresPixels) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  setenv("KSTV_DISPLAY", "headless", 1);
  dir_.write("windows/kstv.ini", "[Tornvik]\n");
  drevna_program::WriteThreePagesExample(dir_);
  ASSERT_EQ(Render(dir_, "work/before.png"), 0);

  bool started = false;
  app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
  ASSERT_TRUE(started);
  bool scripted = false;
  td::QueueDialogScript([&](HWND h) {
    HWND list = GetDlgItem(h, kLayers);
    const LRESULT row =
        SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Wires"));
    SendMessage(list, LB_SETSEL, TRUE, row);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(kLayers, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    HWND page = GeneralPage(h);
    HWND box = GetDlgItem(page, kColor);
    SendMessage(box, CB_SETCURSEL, kRedRow, 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kColor, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    SendMessage(GetDlgItem(h, kOk), BM_CLICK, 0, 0);
    scripted = row >= 0 && page != nullptr;
  });
  Command(kDisplayPreferences);
  ASSERT_TRUE(scripted) << "the dialog with the Wires layer and its General page";
  drevna_program::StopProgram(app_);
  app_ = nullptr;

  ASSERT_EQ(Render(dir_, "work/after.png"), 0);
  dir_.write("work/compare.py",
             "import sys\n"
             "from PIL import Image\n"
             "a = Image.open(sys.argv[1]).convert('RGB')\n"
             "b = Image.open(sys.argv[2]).convert('RGB')\n"
             "assert a.size == b.size, (a.size, b.size)\n"
             "changed = [(p, q) for p, q in zip(a.getdata(), b.getdata()) if p != q]\n"
             "other = [c for c in changed if c != ((0, 128, 0), (255, 0, 0))]\n"
             "print(len(changed), len(other))\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir_.host("work/compare.py"),
                                       dir_.host("work/before.png"), dir_.host("work/after.png")},
                                      &out, true),
            0)
      << out;
  int changed = 0, other = -1;
  ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &changed, &other), 2) << out;
  EXPECT_GE(changed, 50) << "the wire's pixels";
  EXPECT_EQ(other, 0) << "only green wire pixels turned red";
}

}  // namespace drevna_options_test
}  // namespace
