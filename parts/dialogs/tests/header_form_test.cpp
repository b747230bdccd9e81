// The model editor's header and footer dialog, driven headless: its three
// code buttons, Reset Default (an empty header, the footer's built-in
// texts) and Set Default of a two-line text, as crudini reads the keys.
// No page set-up of the program is made here, so the keys are in the
// viewer's section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/dialogs/header_form.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "parts/view/parts_plot_host.h"
#include "plot/model/plot_host.h"
#include "plot/window/page_printer.h"

namespace {
namespace header_form_test {

namespace td = kstv::testdriver;

class PartsHeaderDialog : public partdialogtest::DialogLines {
 protected:
  static std::string Text(HWND dlg, int id) {
    char text[600];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  std::string Crudini(const char* key) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("crudini"), "--get", dir.host("windows/kstv.ini"),
                                         "Zovad PageSetup", key},
                                        &out),
              0)
        << key;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
};

// The template has the date, time and page buttons and no others; each
// puts its code into the edit that last had the focus.
TEST_F(PartsHeaderDialog, ItsThreeCodeButtonsInsertDateTimeAndPage) {
  CHeaderFooterDlg dialog(0, partsHeaderFooterForm());
  dialog.SetText(0, "A");
  bool others = true;
  td::QueueDialogScript([&](HWND dlg) {
    others = GetDlgItem(dlg, 507) != nullptr || GetDlgItem(dlg, 511) != nullptr;
    SendDlgItemMessage(dlg, 301, EM_SETSEL, 1, 1);
    for (int id : {504, 505, 506}) Click(dlg, id);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_FALSE(others);
  EXPECT_STREQ(dialog.GetText(0), "A&D&T&N");
}

// Reset Default: a header's three fields empty, a footer's "Date: &D",
// "Page &N", "Time: &T" (left, centre, right), stored at once; Cancel
// afterwards keeps the texts the dialog was given.
TEST_F(PartsHeaderDialog, ResetDefaultEmptiesTheHeaderAndStoresIt) {
  for (int mode : {0, CHeaderFooterDlg::kFooterMode}) {
    CHeaderFooterDlg dialog(mode, partsHeaderFooterForm());
    for (int k = 0; k < 6; ++k) dialog.SetText(k, "kept");
    std::vector<std::string> fields;
    td::QueueDialogScript([&](HWND dlg) {
      Click(dlg, 503);
      fields = {Text(dlg, 301), Text(dlg, 302), Text(dlg, 303)};
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    const bool footer = mode == CHeaderFooterDlg::kFooterMode;
    EXPECT_EQ(fields, footer ? (std::vector<std::string>{"Date: &D", "Page &N", "Time: &T"})
                             : (std::vector<std::string>{"", "", ""}));
    const char* keys[3] = {footer ? "FooterLeft" : "HeaderLeft", footer ? "FooterCenter" : "HeaderCenter",
                           footer ? "FooterRight" : "HeaderRight"};
    for (int e = 0; e < 3; ++e) EXPECT_EQ(Crudini(keys[e]), fields[e]) << keys[e];
    for (int k = 0; k < 6; ++k) EXPECT_STREQ(dialog.GetText(k), "kept");
  }
}

// A header of two lines is stored as one value with the two characters
// backslash and n between them.
TEST_F(PartsHeaderDialog, SetDefaultStoresTwoLinesWithTheEscape) {
  CHeaderFooterDlg dialog(0, partsHeaderFooterForm());
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 302, "first\r\nsecond");
    Click(dlg, 502);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_STREQ(dialog.GetText(2), "first\r\nsecond");
  EXPECT_EQ(Crudini("HeaderCenter"), "first\\nsecond");
}

// A caller that names no form (the page set-up dialog) gets the form the
// program gave at its start; without one the viewer's.
TEST_F(PartsHeaderDialog, ThePageSetUpsHeaderButtonTakesTheProgramsForm) {
  PartsPlotHost host;
  PlotHost* before = GetPlotHost();
  SetPlotHost(&host);
  PagePrinter printer;
  UseHeaderFooterForm(&partsHeaderFooterForm());
  bool threeButtons = false;
  td::QueueDialogScript([&](HWND dlg) {
    threeButtons = GetDlgItem(dlg, 506) != nullptr && GetDlgItem(dlg, 507) == nullptr;
    SetDlgItemText(dlg, 301, "Part");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(EditHeaderFooter(&printer, 0, nullptr), IDOK);
  UseHeaderFooterForm(nullptr);
  SetPlotHost(before);
  EXPECT_TRUE(threeButtons);
  EXPECT_EQ(printer.headerLeft, "Part");
}

}  // namespace header_form_test
}  // namespace
