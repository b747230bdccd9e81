// The spooler's printer handles and document properties of the virtual
// printer: the device mode's size, the printer's settings merged with a
// program's, and its properties dialog answered, cancelled and driven as a
// person would.
#include <string>

#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/controls/print_spooler.h"
#include "platform/controls/tests/fixture.h"
#include "platform/kernel/kernel.h"

namespace {
namespace print_spooler_test {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;

class SpoolerTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(OpenPrinter(KSTV_PRINTER_NAME, &printer_, nullptr));
  }
  void TearDown() override {
    ClosePrinter(printer_);
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    ControlTest::TearDown();
  }
  static DEVMODE Defaults() {
    DEVMODE dm{};
    GetDefaultPrinterDevMode(&dm);
    return dm;
  }
  HANDLE printer_ = nullptr;
};

TEST_F(SpoolerTest, PrinterHandlesNameOnlyThePrinter) {
  HANDLE h = nullptr;
  for (const char* name : {"kestrava pdf", "KSTVPDF"}) {
    EXPECT_TRUE(OpenPrinter(name, &h, nullptr)) << name;
    EXPECT_TRUE(ClosePrinter(h)) << name;
  }
  EXPECT_FALSE(ClosePrinter(h)) << "a handle closes once";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  h = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinter("Gone Printer", &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(OpenPrinter(nullptr, &h, nullptr));
}

TEST_F(SpoolerTest, SizeDefaultsAndMergedSettings) {
  // The documented device mode: 156 bytes, no driver bytes after it.
  EXPECT_EQ(DocumentProperties(host_, printer_, KSTV_PRINTER_NAME, nullptr, nullptr, 0), 156);
  EXPECT_EQ(DocumentProperties(host_, printer_, nullptr, nullptr, nullptr, 0), 156);

  DEVMODE out{};
  ASSERT_EQ(DocumentProperties(host_, printer_, KSTV_PRINTER_NAME, &out, nullptr, DM_OUT_BUFFER), IDOK);
  DEVMODE defaults = Defaults();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out), sizeof out),
            std::string(reinterpret_cast<const char*>(&defaults), sizeof defaults));
  EXPECT_EQ(out.dmSize, 156);

  // Only the fields the program marks are taken, and only values the
  // printer can use: A4, landscape and 3 copies are; the unmarked paper
  // length and an unknown colour value are not.
  DEVMODE in = defaults;
  in.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_COLOR;
  in.dmPaperSize = DMPAPER_A4;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmCopies = 3;
  in.dmColor = 7;
  in.dmPaperLength = 1234;
  ASSERT_EQ(DocumentProperties(host_, printer_, KSTV_PRINTER_NAME, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmCopies, 3);
  EXPECT_EQ(out.dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(out.dmPaperLength, 0);
  EXPECT_EQ(out.dmFields, defaults.dmFields);
}

TEST_F(SpoolerTest, RefusesWhatItCannotServe) {
  DEVMODE out{}, in = Defaults();
  struct Case {
    HANDLE printer;
    const char* device;
    DEVMODE* output;
    const DEVMODE* input;
    DWORD mode;
    DWORD error;
  } cases[] = {
      {nullptr, nullptr, &out, nullptr, DM_OUT_BUFFER, ERROR_INVALID_HANDLE},
      {printer_, "Gone Printer", &out, nullptr, DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
      {printer_, nullptr, nullptr, nullptr, DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
      {printer_, nullptr, &out, nullptr, DM_IN_BUFFER | DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},
      {printer_, nullptr, &out, &in, 1 | DM_OUT_BUFFER, ERROR_INVALID_PARAMETER},  // no defaults to update
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_LT(DocumentProperties(host_, c.printer, c.device, c.output, c.input, c.mode), 0) << c.mode;
    EXPECT_EQ(GetLastError(), c.error) << c.mode;
  }
}

TEST_F(SpoolerTest, PropertiesDialogAnsweredCancelledAndDriven) {
  DEVMODE in = Defaults();
  in.dmFields = 0xFFFFFFFFu;  // every field marked, as a program's set-up does
  in.dmCopies = 2;
  const DWORD prompt = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;

  // Headless and unanswered: OK with the settings handed in.
  DEVMODE out{};
  ASSERT_EQ(DocumentProperties(host_, printer_, KSTV_PRINTER_NAME, &out, &in, prompt), IDOK);
  EXPECT_EQ(out.dmCopies, 2);

  // Cancelled: the output is left alone.
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  DEVMODE untouched{};
  untouched.dmCopies = 99;
  EXPECT_EQ(DocumentProperties(host_, printer_, KSTV_PRINTER_NAME, &untouched, &in, prompt), IDCANCEL);
  EXPECT_EQ(untouched.dmCopies, 99);

  // The form: landscape and A4 chosen by the person.
  td::SetCommonDialogsInteractive(true);
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    char text[64] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    SendDlgItemMessage(dlg, KSTV_CD_COMBO2, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A4"));
    td::Click(GetDlgItem(dlg, KSTV_CD_RADIO2), 3, 3);
    td::RunUntilIdle();
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  ASSERT_EQ(DocumentProperties(host_, printer_, KSTV_PRINTER_NAME, &out, &in, prompt), IDOK);
  EXPECT_EQ(caption, "Page Setup");
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(out.dmCopies, 2);
}

}  // namespace print_spooler_test
}  // namespace
