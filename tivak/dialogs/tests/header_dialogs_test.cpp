// The stimulus editor's header and footer dialog, driven headless over
// print settings made with the editor's keys: its four code buttons, Reset
// Default (the title alone in a header's centre; the footer's date, page
// and time) and Set Default of a two-line text, as crudini reads the
// section "Stimulus Editor PageSetup".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/resources/resgdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/window/page_printer.h"
#include "tivak/dialogs/header_dialogs.h"
#include "tivak/view/tivak_plot_host.h"

namespace {
namespace header_dialogs_test {

namespace td = kstv::testdriver;

class TivakHeaderDialog : public partdialogtest::DialogLines {
 protected:
  void SetUp() override {
    DialogLines::SetUp();
    before = GetPlotHost();
    SetPlotHost(&host);
    printer = std::make_unique<PagePrinter>(&tivakPageSetupKeys());
  }
  void TearDown() override {
    printer.reset();
    SetPlotHost(before);
    DialogLines::TearDown();
  }
  static std::string Text(HWND dlg, int id) {
    char text[600];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  std::string Crudini(const char* key) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("crudini"), "--get", dir.host("windows/kstv.ini"),
                                         "Stimulus Editor PageSetup", key},
                                        &out),
              0)
        << key;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  TivakPlotHost host;
  PlotHost* before = nullptr;
  std::unique_ptr<PagePrinter> printer;
};

// Buttons 504-507 put "&D", "&T", "&N" and "&I" at the caret of the edit
// that last had the focus (here the centre one); there is no fifth.
TEST_F(TivakHeaderDialog, TheFourCodeButtonsInsertAtTheLastEditsCaret) {
  CHeaderFooterDlg dialog(0, tivakHeaderFooterForm());
  dialog.SetText(2, "AB");
  bool fifth = true;
  td::QueueDialogScript([&](HWND dlg) {
    fifth = GetDlgItem(dlg, 508) != nullptr;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(302, EN_SETFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 302)));
    SendDlgItemMessage(dlg, 302, EM_SETSEL, 1, 1);
    for (int id : {504, 505, 506, 507}) Click(dlg, id);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_FALSE(fifth);
  EXPECT_STREQ(dialog.GetText(2), "A&D&T&N&IB");
  EXPECT_STREQ(dialog.GetText(0), "");
}

// Each of the four code buttons has its normal, pressed and focused
// pictures; the title's were once missing, which left 507 blank.
TEST_F(TivakHeaderDialog, EveryCodeButtonHasItsPictures) {
  for (const char* name : {"But_Date", "But_Time", "But_Page", "But_Title"})
    for (const char* suffix : {"", "_S", "_F"})
      EXPECT_NE(LoadBitmap(nullptr, (std::string(name) + suffix).c_str()), nullptr) << name << suffix;
}

// Reset Default fills and stores at once: a header "", "&I", "" and a
// footer "Date: &D", "Page &N", "Time: &T" (left, centre, right); the
// caption says which. Cancel keeps the texts the dialog was given.
TEST_F(TivakHeaderDialog, ResetDefaultFillsAndStoresTheBuiltInTexts) {
  for (int mode : {0, CHeaderFooterDlg::kFooterMode}) {
    CHeaderFooterDlg dialog(mode, tivakHeaderFooterForm());
    for (int k = 0; k < 6; ++k) dialog.SetText(k, "kept");
    std::vector<std::string> fields;
    char caption[40] = "";
    td::QueueDialogScript([&](HWND dlg) {
      GetWindowText(dlg, caption, sizeof caption);
      Click(dlg, 503);
      fields = {Text(dlg, 301), Text(dlg, 302), Text(dlg, 303)};
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    const bool footer = mode == CHeaderFooterDlg::kFooterMode;
    EXPECT_STREQ(caption, footer ? "Footer" : "Header");
    EXPECT_EQ(fields, footer ? (std::vector<std::string>{"Date: &D", "Page &N", "Time: &T"})
                             : (std::vector<std::string>{"", "&I", ""}));
    const char* keys[3] = {footer ? "FooterLeft" : "HeaderLeft", footer ? "FooterCenter" : "HeaderCenter",
                           footer ? "FooterRight" : "HeaderRight"};
    for (int e = 0; e < 3; ++e) EXPECT_EQ(Crudini(keys[e]), fields[e]) << keys[e];
    for (int k = 0; k < 6; ++k) EXPECT_STREQ(dialog.GetText(k), "kept");
  }
}

// A footer of two lines is stored as one value with the two characters
// backslash and n between them; OK hands the texts back with their break.
TEST_F(TivakHeaderDialog, SetDefaultStoresTwoLinesWithTheEscape) {
  CHeaderFooterDlg dialog(CHeaderFooterDlg::kFooterMode, tivakHeaderFooterForm());
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, "first\r\nsecond");
    Click(dlg, 502);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_STREQ(dialog.GetText(3), "first\r\nsecond");
  EXPECT_EQ(Crudini("FooterLeft"), "first\\nsecond");
}

}  // namespace header_dialogs_test
}  // namespace
