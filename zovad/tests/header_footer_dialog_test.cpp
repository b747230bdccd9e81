// The header and footer dialog driven headless: the texts of its mode, the
// code buttons inserting into the edit that last had the focus, Set Default
// and Reset Default as crudini reads the keys, Cancel, and the section
// code's button disabled for a single section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/tests/test_host.h"
#include "plot/window/page_printer.h"
#include "zovad/app/current_document.h"
#include "zovad/dialogs/header_footer_dialog.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace header_footer_dialog_test {

namespace td = kstv::testdriver;

class HeaderFooterShown : public ::testing::Test {
 protected:
  HeaderFooterShown() : w(320, 200, {0, 1, 2}) {}
  void TearDown() override { td::ClearDialogScripts(); }
  static std::string Text(HWND dlg, int id) {
    char text[600];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static void Focus(HWND dlg, int id) { SetFocus(GetDlgItem(dlg, id)); }
  std::string Crudini(const char* key) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("crudini"), "--get", w.dir.host("windows/kstv.ini"), "Zovad PageSetup", key},
                                        &out),
              0)
        << key;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  plottest::PlotTestWindow w;
};

TEST_F(HeaderFooterShown, CodesGoIntoTheEditThatLastHadTheFocus) {
  PagePrinter printer;
  printer.headerLeft = "L";
  printer.headerCenter = "C";
  printer.headerRight = "R";
  std::string caption, shown[3];
  bool perfEnabled = true;
  td::QueueDialogScript([&](HWND dlg) {
    char title[64];
    GetWindowText(dlg, title, sizeof title);
    caption = title;
    for (int e = 0; e < 3; ++e) shown[e] = Text(dlg, 301 + e);
    perfEnabled = IsWindowEnabled(GetDlgItem(dlg, 511)) != FALSE;
    Focus(dlg, 302);
    SendDlgItemMessage(dlg, 302, EM_SETSEL, 1, 1);
    Click(dlg, 506);  // &N into the centre, after "C"
    Click(dlg, 504);  // &D after it: the centre edit had the focus back
    Click(dlg, IDOK);
  });
  EXPECT_EQ(EditHeaderFooter(&printer, 0, nullptr), IDOK);
  EXPECT_EQ(caption, "Header");
  EXPECT_EQ(shown[0], "L");
  EXPECT_EQ(shown[1], "C");
  EXPECT_EQ(shown[2], "R");
  EXPECT_FALSE(perfEnabled);  // no document with several sections
  EXPECT_EQ(printer.headerCenter, "C&N&D");
  EXPECT_EQ(printer.headerLeft, "L");
  EXPECT_EQ(printer.footerCenter, "Page &N");  // the other mode's texts untouched
}

TEST_F(HeaderFooterShown, ResetDefaultStoresAtOnceAndCancelKeepsTheTexts) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("crudini").empty(), "crudini");
  PagePrinter printer;
  printer.footerLeft = "a";
  printer.footerCenter = "b";
  printer.footerRight = "c";
  std::string caption, shown[3];
  td::QueueDialogScript([&](HWND dlg) {
    char title[64];
    GetWindowText(dlg, title, sizeof title);
    caption = title;
    Click(dlg, 503);
    for (int e = 0; e < 3; ++e) shown[e] = Text(dlg, 301 + e);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(EditHeaderFooter(&printer, CHeaderFooterDlg::kFooterMode, nullptr), IDCANCEL);
  EXPECT_EQ(caption, "Footer");
  EXPECT_EQ(shown[0], "Date: &D");
  EXPECT_EQ(shown[1], "Page &N");
  EXPECT_EQ(shown[2], "Time: &T");
  EXPECT_EQ(Crudini("FooterLeft"), "Date: &D");
  EXPECT_EQ(Crudini("FooterCenter"), "Page &N");
  EXPECT_EQ(Crudini("FooterRight"), "Time: &T");
  EXPECT_EQ(printer.footerLeft, "a");  // Cancel: the texts keep their values
  EXPECT_EQ(printer.footerRight, "c");
}

TEST_F(HeaderFooterShown, ATwoLineHeaderIsStoredWithBackslashN) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("crudini").empty(), "crudini");
  PagePrinter printer;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, "first\r\nsecond");
    Click(dlg, 502);  // Set Default
    Click(dlg, IDOK);
  });
  EXPECT_EQ(EditHeaderFooter(&printer, 0, nullptr), IDOK);
  // crudini prints the value as stored: the two characters \ and n.
  EXPECT_EQ(Crudini("HeaderLeft"), "first\\nsecond");
  EXPECT_EQ(printer.headerLeft, "first\r\nsecond");
  // Read back by the print settings into a line break.
  PagePrinter again;
  EXPECT_EQ(again.headerLeft, "first\r\nsecond");
}

TEST_F(HeaderFooterShown, SectionCodeNeedsAnAnalogPlotOverSeveralSections) {
  PagePrinter printer;
  tracetest::HandDocument two({tracetest::ThreeVoltageSection(1), tracetest::ThreeVoltageSection(2)});
  SetCurrentDocument(&two.doc);
  std::vector<int> enabled;
  const auto look = [&](HWND dlg) {
    enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, 511)) ? 1 : 0);
    Click(dlg, IDCANCEL);
  };
  td::QueueDialogScript(look);
  EditHeaderFooter(&printer, 0, nullptr);
  w.plot().digitalMode = 1;  // a digital plot: no section code
  td::QueueDialogScript(look);
  EditHeaderFooter(&printer, 0, nullptr);
  w.plot().digitalMode = 0;
  DataSection* second = two.doc.sections.back();
  two.doc.sections.pop_back();  // one section
  td::QueueDialogScript(look);
  EditHeaderFooter(&printer, 0, nullptr);
  two.doc.sections.push_back(second);
  SetCurrentDocument(nullptr);
  EXPECT_EQ(enabled, (std::vector<int>{1, 0, 0}));
}

TEST(HeaderFooterTexts, IndexesAndLimit) {
  CHeaderFooterDlg dialog(0);
  dialog.SetText(5, std::string(600, 'x').c_str());
  EXPECT_EQ(std::string(dialog.GetText(5)).size(), 511u);
  EXPECT_STREQ(dialog.GetText(0), "");
  EXPECT_EQ(dialog.GetText(6), nullptr);
  EXPECT_EQ(dialog.GetText(-1), nullptr);
}

}  // namespace header_footer_dialog_test
}  // namespace
