// The Options menu of the running program opens its real dialogs: Pan &
// Zoom corrects a zoom factor out of range, Auto-Repeat refuses offsets
// with three decimals, and Display Options turns one switch off. At exit
// the program writes only the settings that changed; Python's configparser
// reads the ini file back. Expected values: a factor of 1 is zoomdelta
// (1 - 1) x 100 = 0; switches are written as ON and OFF.
#include <gtest/gtest.h>

#include <map>
#include <string>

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

void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

class DrevnaOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    if (app_) drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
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

}  // namespace drevna_options_test
}  // namespace
