// The page set-up dialog: margin fields, the room each plot gets on the
// page, the dialog driven headless (refusals keep it open, OK copies the
// values back), the defaults it stores as read by crudini, and no dialog
// while a command file plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/tests/test_host.h"
#include "plot/window/page_printer.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/page_setup_dialog.h"

namespace {
namespace page_setup_dialog_test {

namespace td = kstv::testdriver;

TEST(PageSetupMargins, FieldsReadAsDigitsWithOnePoint) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {{"0.75", true, 0.75f}, {"", true, 0.0f},   {"2", true, 2.0f},     {".5", true, 0.5f},
               {"-1", false, 0},      {"1e1", false, 0},  {"1.2.3", false, 0},   {" 1", false, 0},
               {"1 ", false, 0},      {"+1", false, 0},   {"000000000000000000000001", false, 0}};  // 24 characters
  for (const Case& c : cases) {
    float value = -7;
    EXPECT_EQ(PageMarginRead(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(PageSetupMargins, RoomPerPlotOnA4) {
  // 210 x 297 mm is 8.27 x 11.69 in. Nine plots in three columns and rows:
  // 0.5 in margins leave (8.27 - 1)/3 = 2.42 by (11.69 - 1)/3 = 3.56 each;
  // 2 in side margins leave (8.27 - 4)/3 = 1.42 wide, under 1.5.
  EXPECT_TRUE(PagePlotsFit(210, 297, 9, 0.5f, 0.5f, 0.5f, 0.5f, 1.5));
  EXPECT_FALSE(PagePlotsFit(210, 297, 9, 2.0f, 0.5f, 2.0f, 0.5f, 1.5));
  // Two plots stacked: (11.69 - 1)/2 = 5.35 high; 8 in top margin leaves
  // (11.69 - 8.5)/2 = 1.6, just enough, 8.2 leaves 1.49.
  EXPECT_TRUE(PagePlotsFit(210, 297, 2, 0.5f, 8.0f, 0.5f, 0.5f, 1.5));
  EXPECT_FALSE(PagePlotsFit(210, 297, 2, 0.5f, 8.2f, 0.5f, 0.5f, 1.5));
  // Six plots: two columns of (8.27 - 5.2)/2 = 1.53 fit, 5.3 gives 1.48.
  EXPECT_TRUE(PagePlotsFit(210, 297, 6, 2.6f, 0.5f, 2.6f, 0.5f, 1.5));
  EXPECT_FALSE(PagePlotsFit(210, 297, 6, 2.65f, 0.5f, 2.65f, 0.5f, 1.5));
}

class PageSetupShown : public ::testing::Test {
 protected:
  PageSetupShown() : w(320, 200, {0, 1, 2}) {}
  void TearDown() override {
    td::ClearDialogScripts();
    g_playback.active = nullptr;
  }
  static void Set(HWND dlg, int id, const char* text) { SetDlgItemText(dlg, id, text); }
  static void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static void Plots(HWND dlg, int index) {
    SendDlgItemMessage(dlg, 801, CB_SETCURSEL, index, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(801, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 801)));
  }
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

TEST_F(PageSetupShown, RefusalsKeepTheDialogOpenAndOkCopiesBack) {
  PagePrinter printer;
  printer.portrait = 1;
  w.host.orientations.clear();
  bool stillOpen[3] = {};
  td::QueueDialogScript([&](HWND dlg) {
    // The values shown: "%.2f" margins, portrait, 1 plot.
    char text[32];
    GetDlgItemText(dlg, 301, text, sizeof text);
    EXPECT_STREQ(text, "0.50");
    EXPECT_EQ(SendDlgItemMessage(dlg, 204, BM_GETCHECK, 0, 0), BST_CHECKED);
    Plots(dlg, 5);  // 9 Plot/Page
    Set(dlg, 301, "2");
    Set(dlg, 303, "2");
    Click(dlg, IDOK);
    stillOpen[0] = IsWindow(dlg) && IsWindowVisible(dlg);
    Set(dlg, 301, "-1");
    SetFocus(GetDlgItem(dlg, IDOK));
    Click(dlg, IDOK);
    stillOpen[1] = IsWindow(dlg) != FALSE;
    stillOpen[2] = GetFocus() == GetDlgItem(dlg, IDOK);  // the refusal leaves the focus
    Set(dlg, 301, "0.75");
    Set(dlg, 303, "0.5");
    Click(dlg, 203);  // landscape
    Click(dlg, 209);  // cursor information: none
    Click(dlg, IDOK);
  });
  EXPECT_EQ(EditPageSetup(&printer, 1, nullptr, 0, 210, 297), IDOK);
  EXPECT_TRUE(stillOpen[0]);
  EXPECT_TRUE(stillOpen[1]);
  EXPECT_TRUE(stillOpen[2]);
  EXPECT_EQ(w.host.boxes, (std::vector<std::string>{
                              "|Margin values too large for current printer and 'Plots Per Page' setting",
                              "|Text for margin value is not valid"}));
  EXPECT_EQ(printer.plotsPerPage, 9);
  EXPECT_FLOAT_EQ(printer.leftMargin, 0.75f);
  EXPECT_FLOAT_EQ(printer.rightMargin, 0.5f);
  EXPECT_EQ(printer.portrait, 0);
  EXPECT_EQ(printer.cursorInfo, kPageCursorNone);
  EXPECT_EQ(w.host.orientations, std::vector<int>{2});  // landscape given to the printer defaults
}

TEST_F(PageSetupShown, CancelKeepsTheSettingsAndTheDialogDisablesCursorButtons) {
  PagePrinter printer;
  bool disabled = false;
  td::QueueDialogScript([&](HWND dlg) {
    disabled = !IsWindowEnabled(GetDlgItem(dlg, 205)) && !IsWindowEnabled(GetDlgItem(dlg, 209));
    Plots(dlg, 3);
    Set(dlg, 302, "1");
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(EditPageSetup(&printer, 0, nullptr, 1, 210, 297), IDCANCEL);
  EXPECT_TRUE(disabled);
  EXPECT_EQ(printer.plotsPerPage, 1);
  EXPECT_FLOAT_EQ(printer.topMargin, 0.5f);
}

TEST_F(PageSetupShown, SetAndResetDefaultStoreTheKeys) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("crudini").empty(), "crudini");
  PagePrinter printer;
  printer.portrait = 1;
  printer.cursorInfo = kPageCursorLeft;
  printer.plotsPerPage = 4;
  td::QueueDialogScript([&](HWND dlg) {
    Set(dlg, 302, "1.25");
    Click(dlg, 202);  // border off
    Click(dlg, 508);  // Set Default
  });
  EXPECT_EQ(EditPageSetup(&printer, 1, nullptr, 1, 210, 297), IDOK);  // left open: it takes OK
  EXPECT_EQ(Crudini("TopMargin"), "1.25");
  EXPECT_EQ(Crudini("LeftMargin"), "0.50");
  EXPECT_EQ(Crudini("DrawBorder"), "0");
  EXPECT_EQ(Crudini("PaperOrientation"), "2");
  EXPECT_EQ(Crudini("CursorInformation"), "3");
  EXPECT_EQ(Crudini("PlotsPerPage"), "4");

  // An invalid margin writes nothing.
  td::QueueDialogScript([&](HWND dlg) {
    Set(dlg, 304, "1.2.3");
    Click(dlg, 508);
    Click(dlg, IDCANCEL);
  });
  w.host.boxes.clear();
  EditPageSetup(&printer, 1, nullptr, 1, 210, 297);
  EXPECT_EQ(w.host.boxes, std::vector<std::string>{"|Text for margin value is not valid"});
  EXPECT_EQ(Crudini("BottomMargin"), "0.50");

  int border = -1;
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 509);  // Reset Default
    border = static_cast<int>(SendDlgItemMessage(dlg, 202, BM_GETCHECK, 0, 0));
    Click(dlg, IDCANCEL);
  });
  EditPageSetup(&printer, 1, nullptr, 1, 210, 297);
  EXPECT_EQ(border, BST_CHECKED);
  EXPECT_EQ(Crudini("PaperOrientation"), "1");
  EXPECT_EQ(Crudini("CursorInformation"), "5");
  EXPECT_EQ(Crudini("TopMargin"), "0.50");
  EXPECT_EQ(Crudini("PlotsPerPage"), "1");
  EXPECT_EQ(Crudini("PlotTitles"), "1");
  // Read back by the print settings as stored.
  PagePrinter again;
  EXPECT_EQ(again.portrait, 0);
  EXPECT_EQ(again.cursorInfo, kPageCursorBottom);
}

TEST_F(PageSetupShown, HeaderFooterAndFontFromTheDialog) {
  PagePrinter printer;
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 503);  // Footer...
    Click(dlg, 510);  // Select Font...
    Click(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 302, "Sheet &N");
    Click(dlg, IDOK);
  });
  td::CommonDialogAnswer font;
  font.faceName = "Arial";
  font.pointSize = 12;
  font.weight = 700;
  td::QueueCommonDialogAnswer(font);
  // The header and footer texts and the font are the print settings' own:
  // kept though the page set-up itself ends with Cancel.
  EXPECT_EQ(EditPageSetup(&printer, 1, nullptr, 1, 210, 297), IDCANCEL);
  EXPECT_EQ(printer.footerCenter, "Sheet &N");
  EXPECT_STREQ(printer.font.face, "Arial");
  EXPECT_EQ(printer.font.size, 120);  // tenths of a point
  EXPECT_EQ(printer.font.weight, 700);
}

TEST_F(PageSetupShown, NotShownWhileACommandFilePlays) {
  PagePrinter printer;
  auto source = std::make_unique<CIpcTextSource>("OK\nview fit");
  g_playback.active = source.get();
  w.host.orientations.clear();
  EXPECT_EQ(EditPageSetup(&printer, 1, nullptr, 0, 210, 297), 0);
  EXPECT_EQ(printer.plotsPerPage, 1);
  EXPECT_TRUE(w.host.orientations.empty());
  char line[kCommandLineRoom];
  ASSERT_TRUE(ReadArgumentLine(line, sizeof line));
  EXPECT_STREQ(line, "OK");  // no line consumed
}

}  // namespace page_setup_dialog_test
}  // namespace
