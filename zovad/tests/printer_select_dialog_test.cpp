// The printer select dialog driven headless over a system profile (win.ini
// in the test's Windows directory): what it lists and what it writes back.
// Expected file contents follow from the dialog's rules: the chosen
// printer's device, driver and port joined by commas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "platform/kernel/profile.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/printer_select_dialog.h"

namespace {
namespace printer_select_dialog_test {

namespace td = kstv::testdriver;

// Drives the modal printer dialog by queuing a script, calling RunPrinterSelect, then comparing
// its answer and win.ini with what the script clicked. The script must be queued before the call,
// because RunPrinterSelect returns only after the dialog has closed. The profile file is the state
// shared between test and dialog: the fixture writes it before each test, the dialog lists and
// changes it, and Device() reads the result back. Tests that run several cases write it again for
// each one.
constexpr char kProfile[] =
    "[windows]\n"
    "device=Kestrava PDF,kstvpdf,FILE:\n"
    "[devices]\n"
    "Kestrava PDF=kstvpdf,FILE:\n"
    "Plotter=plot,LPT1:\n"
    "Lonely=lonely\n"
    "Long=driverlonger,LPT2:\n";

class PrinterSelectShown : public ::testing::Test {
 protected:
  PrinterSelectShown() : w(320, 200, {0, 1, 2}) {}
  void SetUp() override { w.dir.write("windows/win.ini", kProfile); }
  void TearDown() override {
    td::ClearDialogScripts();
    // The playback test points this at a source owned by a local of the test body, which is gone
    // by now. Left set, it would dangle into the next test.
    g_playback.active = nullptr;
  }
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static void Pick(HWND dlg, int index) {
    SendDlgItemMessage(dlg, printerSelectDialog::kPrinters, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
    // user's choice would cause is sent by hand.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(printerSelectDialog::kPrinters, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, printerSelectDialog::kPrinters)));
  }
  std::string Device() {
    char text[128];
    // The "(none)" default tells a missing device key apart from one with an empty value.
    GetProfileString("windows", "device", "(none)", text, sizeof text);
    return text;
  }

  plottest::PlotTestWindow w;
};

TEST_F(PrinterSelectShown, ListsTheProfilesPrintersAndOkUntouchedWritesNothing) {
  CPrinterInfo printer;
  std::string current, entries[3];
  LRESULT count = 0;
  td::QueueDialogScript([&](HWND dlg) {
    char text[128];
    GetDlgItemText(dlg, printerSelectDialog::kCurrent, text, sizeof text);
    current = text;
    count = SendDlgItemMessage(dlg, printerSelectDialog::kPrinters, CB_GETCOUNT, 0, 0);
    // The k < count bound keeps a short list from being read past its end; the count itself is
    // checked after the dialog has closed.
    for (int k = 0; k < 3 && k < count; ++k) {
      SendDlgItemMessage(dlg, printerSelectDialog::kPrinters, CB_GETLBTEXT, k, reinterpret_cast<LPARAM>(text));
      entries[k] = text;
    }
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RunPrinterSelect(&printer, nullptr), 0);
  EXPECT_EQ(current, "Kestrava PDF on FILE:");
  ASSERT_EQ(count, 4);
  EXPECT_EQ(entries[0], "Kestrava PDF on FILE:");
  EXPECT_EQ(entries[1], "Plotter on LPT1:");
  EXPECT_EQ(entries[2], "Lonely on lonely");  // no comma: the whole value in place of the port
  // The whole file is compared, so even rewriting the same device in another layout would fail.
  EXPECT_EQ(w.dir.read("windows/win.ini"), kProfile);
}

TEST_F(PrinterSelectShown, ChoicesAndWhatTheyWrite) {
  struct Case {
    const char* name;
    int pick;          // the list entry chosen, -1 none
    bool defaultRadio; // Default Printer clicked after the choice
    int button;
    int answer;
    const char* device;
  } cases[] = {
      {"specific printer, OK", 1, false, IDOK, 1, "Plotter,plot,LPT1:"},
      {"no port: the value is the driver", 2, false, IDOK, 1, "Lonely,lonely,"},
      // Default Printer checked again leaves the profile's printer alone.
      {"driver cut to 9 characters", 3, false, IDOK, 1, "Long,driverlon,LPT2:"},
      {"back to default, OK", 1, true, IDOK, 0, "Kestrava PDF,kstvpdf,FILE:"},
      {"specific printer, Cancel", 1, false, IDCANCEL, 0, "Kestrava PDF,kstvpdf,FILE:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have written its own device, so each case starts from the full profile.
    w.dir.write("windows/win.ini", kProfile);
    CPrinterInfo printer;
    td::QueueDialogScript([&](HWND dlg) {
      if (c.pick >= 0) Pick(dlg, c.pick);
      // The order matters: picking an entry turns to the specific printer, so the default button
      // has to be clicked after it to win.
      if (c.defaultRadio) Click(dlg, printerSelectDialog::kDefault);
      Click(dlg, c.button);
    });
    EXPECT_EQ(RunPrinterSelect(&printer, nullptr), c.answer);
    // For "Long=driverlonger,LPT2:" the 12-character driver keeps its first 9, giving
    // "Long,driverlon,LPT2:". "Lonely=lonely" has no port, so its device ends in a bare comma
    // although the list shows "Lonely on lonely".
    EXPECT_EQ(Device(), c.device);
  }
}

// Any notification of the list, not only a new choice, turns to the
// specific printer: OK then writes the entry the list shows (the first).
TEST_F(PrinterSelectShown, AnyUseOfTheListChoosesTheSpecificPrinter) {
  for (int notification : {CBN_SETFOCUS, CBN_DROPDOWN}) {
    SCOPED_TRACE(notification);
    // Plotter stands first in [devices] and differs from the current device. Were Kestrava PDF
    // first, OK would write the device already there and the test could not tell.
    w.dir.write("windows/win.ini",
                "[windows]\ndevice=Kestrava PDF,kstvpdf,FILE:\n[devices]\nPlotter=plot,LPT1:\n"
                "Kestrava PDF=kstvpdf,FILE:\n");
    CPrinterInfo printer;
    int specific = -1;
    td::QueueDialogScript([&](HWND dlg) {
      SendMessage(dlg, WM_COMMAND, MAKEWPARAM(printerSelectDialog::kPrinters, notification),
                  reinterpret_cast<LPARAM>(GetDlgItem(dlg, printerSelectDialog::kPrinters)));
      // Read before OK is clicked, while the dialog and its controls still exist.
      specific = static_cast<int>(SendDlgItemMessage(dlg, printerSelectDialog::kSpecific, BM_GETCHECK, 0, 0));
      Click(dlg, IDOK);
    });
    EXPECT_EQ(RunPrinterSelect(&printer, nullptr), 1);
    EXPECT_EQ(specific, BST_CHECKED);
    EXPECT_EQ(Device(), "Plotter,plot,LPT1:");
  }
}

TEST_F(PrinterSelectShown, SetupThenCancelRestoresThePreviousPrinter) {
  CPrinterInfo printer;
  std::string during;
  td::QueueDialogScript([&](HWND dlg) {
    Pick(dlg, 1);
    Click(dlg, printerSelectDialog::kSetup);
    // Read between Setup and Cancel, this shows that Setup has already changed the profile, so
    // Cancel has to put the old device back.
    during = Device();
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPrinterSelect(&printer, nullptr), 0);
  EXPECT_EQ(during, "Plotter,plot,LPT1:");  // Setup works on the chosen printer
  EXPECT_EQ(Device(), "Kestrava PDF,kstvpdf,FILE:");
}

TEST_F(PrinterSelectShown, NoPrinterOrPlaybackAnswersZeroAndWritesNothing) {
  w.dir.write("windows/win.ini", "[windows]\ndevice=\n");
  CPrinterInfo printer;
  EXPECT_EQ(RunPrinterSelect(&printer, nullptr), 0);
  EXPECT_EQ(RunPrinterSelect(nullptr, nullptr), 0);
  EXPECT_EQ(w.dir.read("windows/win.ini"), "[windows]\ndevice=\n");

  // With printers listed again, the active playback is the only thing left that can make the
  // answer 0.
  w.dir.write("windows/win.ini", kProfile);
  auto source = std::make_unique<CIpcTextSource>("OK\n");
  g_playback.active = source.get();
  EXPECT_EQ(RunPrinterSelect(&printer, nullptr), 0);
  EXPECT_EQ(w.dir.read("windows/win.ini"), kProfile);
}

}  // namespace printer_select_dialog_test
}  // namespace
