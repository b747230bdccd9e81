// The picker combo boxes, driven headless: items follow the box's entries,
// selection, value look-ups, the fills, and the drawing of a row into a
// memory bitmap (the selected row inverted, its swatch in true colour).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/settings.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/color_picker.h"

namespace {
namespace color_picker_test {

class ColorPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PickerTestHost";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    host_ = CreateWindowEx(0, "PickerTestHost", "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    for (CColorCombo* c : {&colours_, static_cast<CColorCombo*>(&styles_), static_cast<CColorCombo*>(&widths_),
                           static_cast<CColorCombo*>(&traces_)})
      if (c->m_hWnd) c->DestroyWindow();
    DestroyWindow(host_);
    DesktopReset();
  }
  void Attach(CColorCombo& picker) {
    HWND box = CreateWindowEx(0, "ComboBox", "",
                              WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10,
                              160, 150, host_, nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(picker.SubclassWindow(box));
  }
  int BoxCount(const CColorCombo& picker) const { return static_cast<int>(picker.SendMessage(CB_GETCOUNT)); }

  kstv::testing::TestDir dir_;
  HWND host_ = nullptr;
  CColorCombo colours_;
  CLineStyleCombo styles_;
  CLineWidthCombo widths_;
  CTraceColorCombo traces_;
};

TEST_F(ColorPickerTest, FillsSelectionAndLookUps) {
  Attach(colours_);
  EXPECT_EQ(colours_.FindNearestValue(7), -1);  // empty picker
  std::int32_t value = -5;
  EXPECT_EQ(colours_.GetSelection(&value, nullptr, 0), -1);
  EXPECT_EQ(value, -5);

  colours_.FillDefault();
  ASSERT_EQ(colours_.GetItemCount(), 5);
  EXPECT_EQ(BoxCount(colours_), 5);
  char text[4];
  EXPECT_EQ(colours_.GetSelection(&value, text, sizeof text), 0);
  EXPECT_EQ(value, 0);
  EXPECT_STREQ(text, "Bla");  // cut to size - 1
  EXPECT_EQ(colours_.FindValue(0x00FF00), 2);  // Green: 0x00bbggrr
  EXPECT_EQ(colours_.FindValue(0xFF0000), 3);  // Blue
  colours_.SendMessage(CB_SETCURSEL, 4);
  std::string selected;
  EXPECT_EQ(colours_.GetSelectedText(&selected), 4);
  EXPECT_EQ(selected, "White");

  colours_.AddStandardColors();
  EXPECT_EQ(colours_.GetItemCount(), 21);
  EXPECT_EQ(colours_.GetItem(5)->flags, kPickerSample);
  EXPECT_EQ(colours_.GetItem(6)->value, 0x000080);   // (128, 0, 0)
  EXPECT_EQ(colours_.GetItem(17)->value, 0x808000);  // (0, 128, 128)
  colours_.Clear();
  EXPECT_EQ(colours_.GetItemCount(), 0);
  EXPECT_EQ(BoxCount(colours_), 0);
  EXPECT_EQ(colours_.GetSelectedText(&selected), -1);
  EXPECT_EQ(selected, "");
}

TEST_F(ColorPickerTest, NearestWidthAndStyles) {
  Attach(widths_);
  for (int w : {0, 1, 2, 3, 4}) widths_.AddItem(w, "", kPickerSample);
  // 7: squares 49, 36, 25, 16, 9 -> the entry holding 4.
  EXPECT_EQ(widths_.FindNearestValue(7), 4);
  EXPECT_EQ(widths_.FindNearestValue(2), 2);
  // Differences wrap as unsigned numbers: for -1 the square of (0 - -1) is
  // 1 and of (1 - -1) is 4; the first smallest wins.
  EXPECT_EQ(widths_.FindNearestValue(-1), 0);
  widths_.Clear();
  widths_.AddLineWidths();
  ASSERT_EQ(widths_.GetItemCount(), 5);
  const int expected[] = {g_veryThinLineSize.m_value, g_thinLineSize.m_value, g_mediumLineSize.m_value,
                          g_thickLineSize.m_value, VeryThickLineSize()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(widths_.GetItem(i)->value, expected[i]);

  Attach(styles_);
  styles_.AddLineStyles();
  ASSERT_EQ(styles_.GetItemCount(), 3);
  EXPECT_EQ(styles_.GetItem(0)->value, 0);
  EXPECT_EQ(styles_.GetItem(1)->value, 1);
  EXPECT_EQ(styles_.GetItem(2)->value, 2);
}

// A row drawn into a 60 x 12 bitmap: the pixel colour at (x, y).
struct Canvas {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 12);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

DRAWITEMSTRUCT Request(HDC dc, int item, UINT action, UINT state) {
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_COMBOBOX;
  d.itemID = static_cast<UINT>(item);
  d.itemAction = action;
  d.itemState = state;
  d.hDC = dc;
  d.rcItem = RECT{0, 0, 60, 12};
  return d;
}

TEST_F(ColorPickerTest, SelectedRowIsInvertedWithTheSwatchInTrueColour) {
  Attach(colours_);
  colours_.AddItem(0x0000FF, "Red", kPickerSample | kPickerText);  // red
  const COLORREF window = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  const COLORREF inverted = ~window & 0xFFFFFF;
  // Row height 12: swatch width 12 * 2 / 3 = 8, the rectangle (1, 1, 9, 11)
  // outlined by the current pen, filled inside.
  {
    Canvas c;
    DRAWITEMSTRUCT d = Request(c.dc, 0, ODA_DRAWENTIRE, 0);
    colours_.DrawItem(&d);
    EXPECT_EQ(c.At(4, 5), 0x0000FFu);
    EXPECT_EQ(c.At(55, 10), window);
  }
  {
    Canvas c;
    DRAWITEMSTRUCT d = Request(c.dc, 0, ODA_DRAWENTIRE, ODS_SELECTED);
    colours_.DrawItem(&d);
    EXPECT_EQ(c.At(4, 5), 0x0000FFu);   // the swatch keeps its colour
    EXPECT_EQ(c.At(55, 10), inverted);  // the rest of the row shows the selection
    EXPECT_EQ(c.At(0, 0), inverted);
  }
  {
    // Only the selection changed: the row drawn before is inverted again.
    Canvas c;
    DRAWITEMSTRUCT d = Request(c.dc, 0, ODA_DRAWENTIRE, 0);
    colours_.DrawItem(&d);
    d = Request(c.dc, 0, ODA_SELECT, ODS_SELECTED);
    colours_.DrawItem(&d);
    EXPECT_EQ(c.At(4, 5), 0x0000FFu);
    EXPECT_EQ(c.At(55, 10), inverted);
  }
}

TEST_F(ColorPickerTest, AnEmptyPickerDrawsOnlyTheFocusRectangle) {
  Attach(colours_);
  Canvas c;
  RECT all{0, 0, 60, 12};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(c.dc, &all, white);
  DeleteObject(white);
  DRAWITEMSTRUCT d = Request(c.dc, -1, ODA_FOCUS, ODS_FOCUS);
  colours_.DrawItem(&d);
  // The dotted frame on the edge, the inside untouched.
  int changedEdge = 0;
  for (int x = 0; x < 60; ++x) changedEdge += c.At(x, 0) != 0xFFFFFFu;
  EXPECT_GT(changedEdge, 0);
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 58; ++x) ASSERT_EQ(c.At(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST_F(ColorPickerTest, WidthBarsAndStyleLines) {
  Attach(widths_);
  widths_.AddItem(2, "", kPickerSample);  // bar thickness 4, whole row wide
  Canvas c;
  DRAWITEMSTRUCT d = Request(c.dc, 0, ODA_DRAWENTIRE, 0);
  widths_.DrawItem(&d);
  // t = 4, y0 = (0 + 12 - 4) / 2 = 4: rows 4 to 7 black from x 1 to 58.
  EXPECT_EQ(c.At(30, 3), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  EXPECT_EQ(c.At(30, 4), 0u);
  EXPECT_EQ(c.At(30, 7), 0u);
  EXPECT_EQ(c.At(30, 8), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);

  Attach(styles_);
  styles_.AddItem(0, "", kPickerSample);
  Canvas s;
  d = Request(s.dc, 0, ODA_DRAWENTIRE, 0);
  styles_.DrawItem(&d);
  // A solid line at y = 6 from x = 1 to 58.
  EXPECT_EQ(s.At(30, 6), 0u);
  EXPECT_EQ(s.At(30, 5), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
}

// The marker colours: "None", then the trace colours of [ZOVAD DISPLAY
// COLORS] as configured or by default (values from the colour name table:
// BRIGHTGREEN 85 255 85, PURPLE 170 85 255), as many as NUMTRACECOLORS says
// and never more than twelve.
TEST_F(ColorPickerTest, TraceColoursFollowTheViewerSettings) {
  Attach(traces_);
  traces_.FillDefault();
  ASSERT_EQ(traces_.GetItemCount(), 13);
  EXPECT_EQ(BoxCount(traces_), 13);
  std::int32_t value = 0;
  char text[32];
  EXPECT_EQ(traces_.GetSelection(&value, text, sizeof text), 0);
  EXPECT_STREQ(text, "None");
  EXPECT_EQ(value, 0xFFFFFF);
  EXPECT_EQ(traces_.GetItem(0)->flags, kPickerText);
  EXPECT_EQ(traces_.GetItem(1)->text, "BRIGHTGREEN");
  EXPECT_EQ(traces_.GetItem(1)->value, 0x55FF55);
  EXPECT_EQ(traces_.GetItem(1)->flags, kPickerSample);
  EXPECT_EQ(traces_.GetItem(12)->text, "PURPLE");
  EXPECT_EQ(traces_.GetItem(12)->value, 0xFF55AA);  // 0x00bbggrr

  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[ZOVAD DISPLAY COLORS]\nNUMTRACECOLORS=3\ntrace_2=0  0 255\ntrace_3=pink\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  traces_.FillDefault();
  ASSERT_EQ(traces_.GetItemCount(), 4);
  EXPECT_EQ(traces_.GetItem(1)->text, "BRIGHTGREEN");
  EXPECT_EQ(traces_.GetItem(2)->text, "0  0 255");  // the text as configured
  EXPECT_EQ(traces_.GetItem(2)->value, 0xFF0000);
  EXPECT_EQ(traces_.GetItem(3)->value, 0xAAAAFF);  // PINK 255 170 170

  NumTraceColorsSetting().m_value = 20;
  traces_.FillDefault();
  EXPECT_EQ(traces_.GetItemCount(), 13);
  NumTraceColorsSetting().m_value = 0;
  traces_.FillDefault();
  EXPECT_EQ(traces_.GetItemCount(), 1);

  NumTraceColorsSetting().ParseValue("12");
  TraceColorSetting(2).ParseValue("BRIGHTRED");
  TraceColorSetting(3).ParseValue("BRIGHTBLUE");
  for (CSettingKey* key : {static_cast<CSettingKey*>(&NumTraceColorsSetting()),
                           static_cast<CSettingKey*>(&TraceColorSetting(2)),
                           static_cast<CSettingKey*>(&TraceColorSetting(3))})
    key->m_changed = 0;
}

// The colour a new marker takes from the box. Expected values: the entry
// order "None", trace_1, trace_2 ... and BRIGHTRED = 255 85 85 (the suite's
// colour table) as 0x00bbggrr; white for "None".
TEST_F(ColorPickerTest, TheCurrentTraceColourForANewMarker) {
  Attach(traces_);
  traces_.FillColors();
  struct Case {
    int select;           // entry selected, -1 for none
    int result;
    std::int32_t colour;  // what the colour out holds afterwards (preset 0x123456)
    const char* name;
  };
  const Case cases[] = {
      {2, 2, 0x5555FF, "BRIGHTRED"},
      {0, 0, 0xFFFFFF, ""},  // "None": white and no name
      {-1, 0, 0x123456, ""},  // no selection: the colour as the caller set it
  };
  for (const Case& c : cases) {
    traces_.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(c.select));
    std::int32_t colour = 0x123456;
    char name[32] = "x";
    EXPECT_EQ(traces_.GetCurrentColor(&colour, name, sizeof name), c.result) << c.select;
    EXPECT_EQ(colour, c.colour) << c.select;
    EXPECT_STREQ(name, c.name) << c.select;
  }
  // A missing colour or name gets nothing written; a short buffer a cut name.
  traces_.SendMessage(CB_SETCURSEL, 2);
  std::int32_t colour = 0x123456;
  char name[6] = "x";
  EXPECT_EQ(traces_.GetCurrentColor(nullptr, name, sizeof name), 0);
  EXPECT_STREQ(name, "x");
  EXPECT_EQ(traces_.GetCurrentColor(&colour, nullptr, 0), 0);
  EXPECT_EQ(colour, 0x123456);
  EXPECT_EQ(traces_.GetCurrentColor(&colour, name, sizeof name), 2);
  EXPECT_STREQ(name, "BRIGH");
}

}  // namespace color_picker_test
}  // namespace
