// The option dialogs' colour box on a test template, driven as a user
// drives it: the standard fill (its sixteen colours checked against HTML
// 4.01's table of named colours), selecting and appending colours, the
// custom colour through the colour dialog (answered by the test driver),
// removing "None", and the owner-draw answers on a memory bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/dialog.h"
#include "platform/gdi/gdi.h"
#include "schematic/dialogs/opt_color_combo.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace opt_color_combo_test {

namespace td = kstv::testdriver;
using dialog_test_support::ComboLines;
using dialog_test_support::Notify;

constexpr UINT kTemplate = 29135;
constexpr int kBox = 401;

// HTML 4.01's sixteen named colours (section 6.5 of that recommendation),
// in the order the box lists them.
const struct {
  const char* name;
  COLORREF hex;  // #RRGGBB as written there
} kHtmlColors[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Red", 0xFF0000},  {"Yellow", 0xFFFF00},
    {"Lime", 0x00FF00},  {"Green", 0x008000},  {"Olive", 0x808000}, {"Navy", 0x000080},
    {"Blue", 0x0000FF},  {"Aqua", 0x00FFFF},   {"Fuchsia", 0xFF00FF}, {"Purple", 0x800080},
    {"Teal", 0x008080},  {"Gray", 0x808080},   {"Silver", 0xC0C0C0}, {"White", 0xFFFFFF},
};
COLORREF FromHex(COLORREF hex) { return RGB((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF); }

class BoxDialog : public CDialog {
 public:
  BoxDialog() : CDialog(kTemplate) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    box.SubclassDlgItem(kBox, this);
    box.Fill();
    return TRUE;
  }
  COptColorCombo box;
};

class OptColorComboTest : public dialog_test_support::DialogTest {
 protected:
  // Runs the dialog with script, the box filled.
  void Run(const std::function<void(HWND, COptColorCombo&)>& script) {
    BoxDialog dlg;
    td::QueueDialogScript([&](HWND h) {
      script(h, dlg.box);
      EndDialog(h, IDOK);
    });
    dlg.DoModal();
  }
  // The selected line, as a click on it leaves it.
  static void Choose(HWND h, int line) {
    SendDlgItemMessage(h, kBox, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    Notify(h, kBox, CBN_SELCHANGE);
  }
  static int Selected(HWND h) { return static_cast<int>(SendDlgItemMessage(h, kBox, CB_GETCURSEL, 0, 0)); }
  static int Count(HWND h) { return static_cast<int>(SendDlgItemMessage(h, kBox, CB_GETCOUNT, 0, 0)); }
};

TEST_F(OptColorComboTest, TheStandardFillIsNoneTheHtmlColoursAndCustom) {
  Run([](HWND h, COptColorCombo& box) {
    const std::vector<std::string> lines = ComboLines(h, kBox);
    ASSERT_EQ(lines.size(), 18U);
    EXPECT_EQ(lines.front(), "None");
    EXPECT_EQ(lines.back(), "Custom Color...");
    for (int i = 0; i < 16; ++i) {
      SendDlgItemMessage(h, kBox, CB_SETCURSEL, static_cast<WPARAM>(i + 1), 0);
      COLORREF color = 1;
      EXPECT_EQ(box.GetSelection(&color), COptColorCombo::kColorSelected) << kHtmlColors[i].name;
      EXPECT_EQ(color, FromHex(kHtmlColors[i].hex)) << kHtmlColors[i].name;
    }
    SendDlgItemMessage(h, kBox, CB_SETCURSEL, 17, 0);
    EXPECT_EQ(box.GetSelection(nullptr), COptColorCombo::kTextSelected) << "Custom Color... is a text line";
    box.Select(COptColorCombo::kSelectNothing, 0);
    EXPECT_EQ(box.GetSelection(nullptr), COptColorCombo::kNoSelection);
    EXPECT_EQ(box.AddColor(RGB(0, 0, 128)), 1) << "navy is there";
    EXPECT_EQ(box.AddColor(RGB(1, 2, 3)), 18);
  });
}

TEST_F(OptColorComboTest, SelectingAColourNotInTheBoxAppendsItOnce) {
  Run([](HWND h, COptColorCombo& box) {
    EXPECT_EQ(box.Select(COptColorCombo::kSelectColor, RGB(10, 20, 30)), 1);
    EXPECT_EQ(Count(h), 19);
    EXPECT_EQ(Selected(h), 18) << "after Custom Color...";
    box.Select(COptColorCombo::kSelectNothing, 0);
    EXPECT_EQ(box.Select(COptColorCombo::kSelectColor, RGB(10, 20, 30)), 1);
    EXPECT_EQ(Count(h), 19);
    EXPECT_EQ(Selected(h), 18);
    EXPECT_EQ(box.Select(COptColorCombo::kSelectNone, 0), 1);
    EXPECT_EQ(Selected(h), 0);
  });
}

TEST_F(OptColorComboTest, CustomColoursGoInFrontAndACancelSelectsTheFirstLine) {
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  td::CommonDialogAnswer first;
  first.color = RGB(1, 2, 3);
  td::QueueCommonDialogAnswer(first);
  td::CommonDialogAnswer second;
  second.color = RGB(4, 5, 6);
  td::QueueCommonDialogAnswer(second);
  Run([](HWND h, COptColorCombo& box) {
    Choose(h, 17);
    EXPECT_EQ(Selected(h), 0);
    EXPECT_EQ(box.GetSelection(nullptr), COptColorCombo::kTextSelected) << "None, after the cancel";
    EXPECT_EQ(Count(h), 18);
    Choose(h, 17);
    // The first custom colour moved Custom Color... down by one.
    Choose(h, 18);
    EXPECT_EQ(Count(h), 20);
    COLORREF color = 0;
    EXPECT_EQ(Selected(h), 0);
    EXPECT_EQ(box.GetSelection(&color), COptColorCombo::kColorSelected);
    EXPECT_EQ(color, RGB(4, 5, 6)) << "the newest first";
    SendDlgItemMessage(h, kBox, CB_SETCURSEL, 1, 0);
    box.GetSelection(&color);
    EXPECT_EQ(color, RGB(1, 2, 3));
    EXPECT_EQ(ComboLines(h, kBox)[2], "None");
    // Another line chosen is left alone.
    Choose(h, 5);
    EXPECT_EQ(Selected(h), 5);
  });
}

TEST_F(OptColorComboTest, WithoutNoneSelectingItChangesNothing) {
  Run([](HWND h, COptColorCombo& box) {
    SendDlgItemMessage(h, kBox, CB_SETCURSEL, 3, 0);
    EXPECT_EQ(box.RemoveNone(), 1);
    EXPECT_EQ(Count(h), 17);
    EXPECT_EQ(ComboLines(h, kBox).front(), "");
    EXPECT_EQ(box.Select(COptColorCombo::kSelectNone, 0), 0);
    EXPECT_EQ(box.RemoveNone(), 1);
    EXPECT_EQ(Count(h), 17);
  });
}

TEST_F(OptColorComboTest, OwnerDrawAnswers) {
  Run([](HWND h, COptColorCombo& box) {
    MEASUREITEMSTRUCT measure{};
    box.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 20U);

    const LRESULT none = SendDlgItemMessage(h, kBox, CB_GETITEMDATA, 0, 0);
    const LRESULT red = SendDlgItemMessage(h, kBox, CB_GETITEMDATA, 3, 0);
    const LRESULT custom = SendDlgItemMessage(h, kBox, CB_GETITEMDATA, 17, 0);
    COMPAREITEMSTRUCT compare{};
    compare.itemData1 = static_cast<std::uintptr_t>(red);
    compare.itemData2 = static_cast<std::uintptr_t>(red);
    EXPECT_EQ(box.CompareItem(&compare), 1);
    compare.itemData2 = static_cast<std::uintptr_t>(none);
    EXPECT_EQ(box.CompareItem(&compare), 0);
    compare.itemData1 = static_cast<std::uintptr_t>(custom);
    EXPECT_EQ(box.CompareItem(&compare), 0);

    // The red swatch (line 3) drawn on a 30 x 20 bitmap filled grey: the
    // one-pixel margin untouched, a black frame inside it, red within.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(30, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 30, 20};
    HBRUSH grey = CreateSolidBrush(RGB(50, 50, 50));
    FillRect(dc, &all, grey);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.itemID = 3;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hDC = dc;
    draw.rcItem = all;
    draw.itemData = static_cast<std::uintptr_t>(red);
    box.DrawItem(&draw);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(50, 50, 50));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 15, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 29, 19), RGB(50, 50, 50));
    // Nothing for no line.
    FillRect(dc, &all, grey);
    draw.itemID = static_cast<UINT>(-1);
    box.DrawItem(&draw);
    EXPECT_EQ(GetPixel(dc, 15, 10), RGB(50, 50, 50));
    SelectObject(dc, old);
    DeleteObject(grey);
    DeleteObject(bitmap);
    DeleteDC(dc);
  });
}

}  // namespace opt_color_combo_test
}  // namespace
