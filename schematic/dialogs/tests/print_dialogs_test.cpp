// The Print dialog driven through its template: the zoom factor's range,
// the page flags, the selected-area switch, the options it hands back and
// the refusal while its Page Setup dialog is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/print_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "common/pathname.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace print_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using PrintDialogTest = dialog_test_support::DialogTest;

CPrintDialogRecord Record(bool area) {
  CPrintDialogRecord r;
  r.options.scaleType = 1;
  r.options.orientation = 1;  // portrait
  r.options.printerText = "Kestrava PDF on FILE:";
  r.options.zoomText = "100";
  r.options.margins[kMarginLeft] = "0.50";
  r.options.margins[kMarginTop] = "0.25";
  r.options.margins[kMarginRight] = "0.75";
  r.options.margins[kMarginBottom] = "1.00";
  r.pageNames = {"Page 1", "Page 2", "Page 3"};
  r.pageFlags = {0, 1, 0};
  r.areaAvailable = area;
  return r;
}

void SetSel(HWND h, int row, bool on) {
  SendDlgItemMessage(h, 401, LB_SETSEL, on ? TRUE : FALSE, row);
  Notify(h, 401, LBN_SELCHANGE);
}

// The picture control 1001 as the dialog draws it headless: its pixels
// (0xRRGGBB), row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;
  unsigned At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y * width + x)] : 0xFFFFFFFFu;
  }
};
Picture CapturePicture(HWND dialog) {
  Picture p;
  HWND control = GetDlgItem(dialog, 1001);
  RECT r{};
  GetWindowRect(control, &r);
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  UpdateWindow(dialog);
  UpdateWindow(control);
  HDC dc = GetWindowDC(control);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const COLORREF v = GetPixel(dc, x, y);
      p.pixels.push_back((GetRValue(v) << 16) | (GetGValue(v) << 8) | GetBValue(v));
    }
  ReleaseDC(control, dc);
  return p;
}

// What the orientation picture shows, from the drawing of the two icons
// (pictures/orientation_icons.py, 32 x 32): a sheet outlined in black with
// its top right corner turned down, lines of print in dark blue (0, 0,
// 160). Landscape: the sheet covers columns 2-29 and rows 7-24; portrait:
// columns 7-24 and rows 2-29. Placed where the icon's top left lands in the
// control (found from the sheet's top left corner, the first black pixel
// in reading order), each sheet's own corners are black and the other
// sheet's corners lying outside it show the dialog's ground.
std::string Orientation(const Picture& p) {
  int cx = -1, cy = -1;
  for (int y = 0; y < p.height && cx < 0; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == 0x000000) {
        cx = x;
        cy = y;
        break;
      }
  if (cx < 0) return "empty";
  const unsigned black = 0x000000, paper = 0xFFFFFF, print = 0x0000A0;
  // Landscape: the corner found is (2, 7) of the icon.
  {
    const int ox = cx - 2, oy = cy - 7;
    if (p.At(ox + 2, oy + 24) == black && p.At(ox + 29, oy + 24) == black && p.At(ox + 29, oy + 13) == black &&
        p.At(ox + 5, oy + 11) == print && p.At(ox + 15, oy + 16) == paper && p.At(ox + 7, oy + 29) != black)
      return "landscape";
  }
  // Portrait: the corner found is (7, 2).
  {
    const int ox = cx - 7, oy = cy - 2;
    if (p.At(ox + 7, oy + 29) == black && p.At(ox + 24, oy + 29) == black && p.At(ox + 24, oy + 8) == black &&
        p.At(ox + 10, oy + 6) == print && p.At(ox + 15, oy + 20) == paper && p.At(ox + 29, oy + 24) != black)
      return "portrait";
  }
  return "neither";
}

// The orientation picture follows the record when the dialog opens and
// the orientation chosen after; in both print dialogs.
TEST_F(PrintDialogTest, TheOrientationPictureShowsTheChosenOrientation) {
  CPrintDialogRecord record = Record(false);  // portrait
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND h) {
    shown.push_back(Orientation(CapturePicture(h)));
    Click(h, 103);
    shown.push_back(Orientation(CapturePicture(h)));
    Click(h, 104);
    shown.push_back(Orientation(CapturePicture(h)));
    Click(h, IDCANCEL);
  });
  RunPrintDialog(&record);
  EXPECT_EQ(shown, (std::vector<std::string>{"portrait", "landscape", "portrait"}));
}

TEST_F(PrintDialogTest, TheZoomFactorMustBeAWholeNumberFrom10To400) {
  struct Case {
    const char* typed;
    bool taken;
  };
  const std::string digits40(40, '9');
  const Case cases[] = {{"9", false},  {"401", false}, {"", false},    {"abc", false},
                        {"1e99", false}, {digits40.c_str(), false}, {"-10", false},
                        {"10", true},  {"400", true},  {" 250 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    CPrintDialogRecord record = Record(false);
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, c.typed);
      Click(h, IDOK);
      if (IsWindow(h) && !c.taken) Click(h, IDCANCEL);
    });
    EXPECT_EQ(RunPrintDialog(&record), c.taken ? IDOK : IDCANCEL);
    if (c.taken) {
      EXPECT_TRUE(td::MessageBoxLog().empty());
      EXPECT_EQ(record.options.zoomText, c.typed);
    } else {
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_NE(td::MessageBoxLog()[0].find("|Zoom must be between 10% and 400%"), std::string::npos);
      EXPECT_EQ(record.options.zoomText, "100");
    }
  }
  long value = 0;
  EXPECT_TRUE(ReadWholeNumber("+12", 10, 400, &value));
  EXPECT_EQ(value, 12);
}

TEST_F(PrintDialogTest, ShowsTheRecordAndHandsBackTheChoicesWithThePageFlags) {
  CPrintDialogRecord record = Record(false);
  std::string printer, zoom;
  bool fit = false, portrait = false, areaEnabled = true, currentSelected = false;
  td::QueueDialogScript([&](HWND h) {
    printer = Text(h, 601);
    zoom = Text(h, 301);
    fit = IsChecked(h, 101);
    portrait = IsChecked(h, 104);
    areaEnabled = IsEnabled(h, 201);
    currentSelected = SendDlgItemMessage(h, 401, LB_GETSEL, 1, 0) > 0;
    SetSel(h, 1, false);  // the current page unmarked
    SetSel(h, 2, true);
    Click(h, 102);
    Click(h, 103);
    SetDlgItemText(h, 301, "150");
    Click(h, IDOK);
  });
  ASSERT_EQ(RunPrintDialog(&record), IDOK);
  EXPECT_EQ(printer, "Kestrava PDF on FILE:");
  EXPECT_EQ(zoom, "100");
  EXPECT_TRUE(fit);
  EXPECT_TRUE(portrait);
  EXPECT_FALSE(areaEnabled) << "no selected area: nothing to tick";
  EXPECT_TRUE(currentSelected);
  EXPECT_EQ(record.pageFlags, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(record.options.scaleType, 2);
  EXPECT_EQ(record.options.orientation, 2);  // landscape
  EXPECT_EQ(record.options.zoomText, "150");
  EXPECT_EQ(record.options.selectedAreaOnly, 0);

  // Select All marks every page; the area switch, with an area, disables
  // the page list and is handed back.
  record = Record(true);
  bool listEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);
    Click(h, 201);
    listEnabled = IsEnabled(h, 401);
    Click(h, IDOK);
  });
  ASSERT_EQ(RunPrintDialog(&record), IDOK);
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(record.pageFlags, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(record.options.selectedAreaOnly, 1);
}

TEST_F(PrintDialogTest, PageSetupEditsTheMarginsAndOkIsRefusedWhileItIsOpen) {
  CPrintDialogRecord record = Record(false);
  HWND print = nullptr;
  std::string shownLeft, shownTop;
  td::QueueDialogScript([&](HWND h) {
    print = h;
    Click(h, 502);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND margins) {
    shownLeft = Text(margins, 301);
    shownTop = Text(margins, 302);
    SendMessage(print, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // the Print dialog's OK meanwhile
    SetDlgItemText(margins, 301, "0.30");
    Click(margins, IDOK);
  });
  ASSERT_EQ(RunPrintDialog(&record), IDOK);
  EXPECT_EQ(shownLeft, "0.50");
  EXPECT_EQ(shownTop, "0.25");
  EXPECT_EQ(record.options.margins[kMarginLeft], "0.30");
  EXPECT_EQ(record.options.margins[kMarginBottom], "1.00");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Nested dialog must be closed before you can do this."), std::string::npos);
}

// The symbol print dialog on the package tests' symbols.slb (seven names:
// R1, (RES), (RESISTOR), CAP, (C), RSMD  (AKO R1), FILTER).
class PrintSymbolsTest : public PrintDialogTest {
 protected:
  void SetUp() override {
    PrintDialogTest::SetUp();
    dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
    ASSERT_EQ(library.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
    record.zoomText = "100";
    record.scaling = 1;
    record.orientation = 2;
  }
  CSymbolLibrary library;
  CPrintSymbolsRecord record;
};

TEST_F(PrintSymbolsTest, TheZoomFactorRunsTo1000AndTheBitsFollowTheSelection) {
  struct Case {
    const char* typed;
    bool taken;
  };
  for (const Case c : {Case{"1000", true}, Case{"1001", false}, Case{"9", false}, Case{"10", true}}) {
    SCOPED_TRACE(c.typed);
    td::ClearMessageBoxLog();
    bool okAtStart = true, okAfterChoice = false;
    std::vector<std::string> names;
    td::QueueDialogScript([&](HWND h) {
      names = dialog_test_support::ListLines(h, 401);
      okAtStart = IsEnabled(h, IDOK);
      SetSel(h, 0, true);
      SetSel(h, 6, true);
      okAfterChoice = IsEnabled(h, IDOK);
      Click(h, 205);
      SetDlgItemText(h, 301, c.typed);
      Click(h, IDOK);
      if (!c.taken) Click(h, IDCANCEL);
    });
    CPrintSymbolsDlg dlg(&record, &library);
    EXPECT_EQ(dlg.Run(nullptr), c.taken ? IDOK : IDCANCEL);
    EXPECT_EQ(names.size(), 7u);
    EXPECT_FALSE(okAtStart) << "nothing marked";
    EXPECT_TRUE(okAfterChoice);
    if (c.taken) {
      EXPECT_TRUE(td::MessageBoxLog().empty());
      EXPECT_EQ(record.symbols, (std::vector<unsigned char>{0x41}));  // symbols 0 and 6
      EXPECT_EQ(record.pinData, 1);
      EXPECT_EQ(record.zoomText, c.typed);
      EXPECT_EQ(record.orientation, 2);
    } else {
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_NE(td::MessageBoxLog()[0].find("|Zoom must be between 10 and 1000%"), std::string::npos);
    }
    record.pinData = 0;
  }
}

TEST_F(PrintSymbolsTest, CurrentSymbolOnlyClearsTheSelectionAndSelectAllUnchecksIt) {
  bool okAfterCurrent = false, currentAfterAll = true;
  int selectedAfterCurrent = -1;
  td::QueueDialogScript([&](HWND h) {
    SetSel(h, 2, true);
    Click(h, 201);
    selectedAfterCurrent = static_cast<int>(SendDlgItemMessage(h, 401, LB_GETSELCOUNT, 0, 0));
    okAfterCurrent = IsEnabled(h, IDOK);
    Click(h, 501);
    currentAfterAll = IsChecked(h, 201);
    Click(h, IDOK);
  });
  CPrintSymbolsDlg dlg(&record, &library);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(selectedAfterCurrent, 0);
  EXPECT_TRUE(okAfterCurrent);
  EXPECT_FALSE(currentAfterAll);
  EXPECT_EQ(record.currentOnly, 0);
  EXPECT_EQ(record.symbols, (std::vector<unsigned char>{0x7F}));
}

// The symbol editor's Print: the picture follows the record's landscape (1)
// and then the portrait chosen.
TEST_F(PrintSymbolsTest, TheOrientationPictureShowsTheChosenOrientation) {
  record.orientation = 1;
  std::vector<std::string> shown;
  td::QueueDialogScript([&](HWND h) {
    shown.push_back(Orientation(CapturePicture(h)));
    Click(h, 104);
    shown.push_back(Orientation(CapturePicture(h)));
    Click(h, IDCANCEL);
  });
  CPrintSymbolsDlg dlg(&record, &library);
  dlg.Run(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"landscape", "portrait"}));
}

}  // namespace print_dialogs_test
}  // namespace
