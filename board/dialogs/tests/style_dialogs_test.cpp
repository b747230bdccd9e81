// The line and text style dialogs over lists of a few styles, lengths in
// mil: the current style shown first, the name cut at its first blank,
// Add, Change and Delete on the list, the last style kept, the text
// angle brought into one turn and the justification buttons; Change or OK
// with an empty or another style's name warns and keeps the dialog open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/style_dialogs.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace style_dialogs_test {

namespace td = kstv::testdriver;
using D = PCBStyleListDialog;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Choose(HWND dialog, int line) {
  SendDlgItemMessage(dialog, D::kStylesId, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kStylesId, LBN_SELCHANGE), 0);
}
std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  return texts;
}
template <typename Style>
std::vector<std::string> Names(PCBStyleList<Style>& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->name);
  return names;
}

// Runs dialog with script, then presses end (OK unless said), then
// Cancel: IDCANCEL answers that end kept the dialog open.
int RunStyles(PCBStyleListDialog& dialog, const std::function<void(HWND)>& script, int end = IDOK) {
  td::QueueDialogScript([&, end](HWND hwnd) {
    script(hwnd);
    Press(hwnd, end);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  return dialog.DoModal(nullptr);
}

class StyleDialogs : public testing::Test {
 protected:
  void SetUp() override {
    units.SetUnits(1);
    lines.Append(new GraphicStyle("THIN", 0.005));
    lines.Append(new GraphicStyle("WIDE", 0.02));
    lines.SetCurrent(lines.At(1));
    auto* text = new TextStyle;
    text->name = "LABEL";
    text->height = 0.05;
    text->angle = 90;
    text->lineWidth = 0.005;
    text->justification = 1;
    texts.Append(text);
    texts.SetCurrent(text);
    td::ClearMessageBoxLog();
  }
  PCBEnvironment units;
  PCBStyleList<GraphicStyle> lines;
  PCBStyleList<TextStyle> texts;
};

TEST_F(StyleDialogs, LineStylesShowTheCurrentStyleAndEditTheList) {
  LineStyleDialog dialog(&lines, &units);
  EXPECT_EQ(dialog.m_helpId, 4129);
  std::string caption, name, width, chosenWidth;
  int lineCount = 0;
  bool deleteOnTwo = false, deleteOnOne = true;
  EXPECT_EQ(RunStyles(dialog, [&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    name = Field(hwnd, D::kNameId);
    width = Field(hwnd, 302);
    Choose(hwnd, 0);
    chosenWidth = Field(hwnd, 302);
    // Two words: the style is added under the first, 10 mil wide.
    SetDlgItemText(hwnd, D::kNameId, "MID dle");
    SetDlgItemText(hwnd, 302, "10");
    Press(hwnd, D::kAddId);
    name += "|" + Field(hwnd, D::kNameId);
    lineCount = static_cast<int>(SendDlgItemMessage(hwnd, D::kStylesId, LB_GETCOUNT, 0, 0));
    // Delete THIN and WIDE: MID is left and cannot go.
    Choose(hwnd, 0);
    deleteOnTwo = Enabled(hwnd, D::kDeleteId);
    Press(hwnd, D::kDeleteId);
    Press(hwnd, D::kDeleteId);
    deleteOnOne = Enabled(hwnd, D::kDeleteId);
    Press(hwnd, D::kDeleteId);
    name += "|" + Field(hwnd, D::kNameId);
  }), IDOK);
  EXPECT_EQ(caption, "Configure Line & Arc Styles");
  // WIDE is current; 0.02 in = 20 mil, 0.005 in = 5 mil.
  EXPECT_EQ(name, "WIDE|MID|MID");
  EXPECT_EQ(width, "20mil");
  EXPECT_EQ(chosenWidth, "5mil");
  EXPECT_EQ(lineCount, 3);
  EXPECT_TRUE(deleteOnTwo);
  EXPECT_FALSE(deleteOnOne);
  ASSERT_EQ(Names(lines), std::vector<std::string>{"MID"});
  EXPECT_NEAR(lines.At(0)->width, 0.01, 1e-9);
  // WIDE was current: MID, which took the selection when WIDE went, is.
  EXPECT_EQ(lines.GetCurrent(), lines.At(0));
  EXPECT_TRUE(Boxes().empty());
}

// Change and OK with a name that is empty or another style's write
// nothing, warn, and keep the dialog open; Add with one does nothing.
TEST_F(StyleDialogs, ClashingOrEmptyNamesWarnAndKeepTheDialogOpen) {
  struct Case {
    const char* typed;
    int button;
    std::vector<std::string> boxes;
  } cases[] = {
      {"THIN", IDOK, {"Another style already has this name: THIN"}},
      {"THIN", D::kChangeId, {"Another style already has this name: THIN"}},
      {"", IDOK, {"A style needs a name."}},
      {" ", D::kChangeId, {"A style needs a name."}},
      {"THIN", D::kAddId, {}},
      {"", D::kAddId, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.button));
    td::ClearMessageBoxLog();
    LineStyleDialog dialog(&lines, &units);
    // IDCANCEL: the button left the dialog open for the Cancel after it.
    EXPECT_EQ(RunStyles(dialog, [&](HWND hwnd) {
      SetDlgItemText(hwnd, D::kNameId, c.typed);
      SetDlgItemText(hwnd, 302, "33");
    }, c.button), IDCANCEL);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Names(lines), (std::vector<std::string>{"THIN", "WIDE"}));
    EXPECT_NEAR(lines.At(0)->width, 0.005, 1e-9);
    EXPECT_NEAR(lines.At(1)->width, 0.02, 1e-9);
  }
}

TEST_F(StyleDialogs, OkWithTheSelectedStylesOwnNameWritesItsFields) {
  const std::string overLong(120, '1');
  struct Case {
    std::string typed;
    double width;
  } cases[] = {
      {"0.5mm", 0.5 / 25.4},  // 0.5 mm = 0.5 / 25.4 in
      {"7", 0.007},
      // 100 characters or more read 0, stored as the 0.001 floor.
      {overLong, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LineStyleDialog dialog(&lines, &units);
    EXPECT_EQ(RunStyles(dialog, [&](HWND hwnd) { SetDlgItemText(hwnd, 302, c.typed.c_str()); }), IDOK);
    EXPECT_NEAR(lines.At(1)->width, c.width, 1e-9);
    EXPECT_EQ(lines.At(1)->name, "WIDE");
  }
}

// A length field that loses the focus shows its length again in the
// board's form (mil here: 0.254 mm = 10 mil, 0.127 mm = 5 mil); an empty
// field stays empty, and the text angle is no length.
TEST_F(StyleDialogs, LengthFieldsLeftShowTheirLengthInStandardForm) {
  struct Case {
    bool text;
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {false, 302, "0.254mm", "10mil"}, {false, 302, "7", "7mil"},  {false, 302, "", ""},
      {true, 302, "0.254mm", "10mil"},  {true, 304, "0.127mm", "5mil"}, {true, 303, "-90", "-90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
    LineStyleDialog lineDialog(&lines, &units);
    TextStyleDialog textDialog(&texts, &units);
    std::string shown = "?";
    RunStyles(c.text ? static_cast<PCBStyleListDialog&>(textDialog) : lineDialog, [&](HWND hwnd) {
      SetDlgItemText(hwnd, c.id, c.typed);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(c.id, EN_KILLFOCUS), 0);
      shown = Field(hwnd, c.id);
    }, IDCANCEL);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(StyleDialogsJustify, ButtonsRunDownTheColumns) {
  const int expected[9] = {102, 105, 108, 103, 106, 109, 104, 107, 110};
  for (int j = 0; j < 9; ++j) EXPECT_EQ(TextStyleDialog::JustifyButton(j), expected[j]) << j;
}

TEST_F(StyleDialogs, TextStylesShowAndWriteHeightAngleWeightAndJustification) {
  TextStyleDialog dialog(&texts, &units);
  EXPECT_EQ(dialog.m_helpId, 4145);
  std::vector<std::string> shown;
  bool justify1 = false;
  int checked = 0;
  EXPECT_EQ(RunStyles(dialog, [&](HWND hwnd) {
    shown = {Field(hwnd, 302), Field(hwnd, 303), Field(hwnd, 304)};
    justify1 = IsDlgButtonChecked(hwnd, 105) == BST_CHECKED;
    for (int id = 102; id <= 110; ++id) checked += IsDlgButtonChecked(hwnd, id) == BST_CHECKED ? 1 : 0;
    // A new style: -90 degrees, no button checked (reads 6).
    SetDlgItemText(hwnd, D::kNameId, "NEW");
    SetDlgItemText(hwnd, 302, "80");
    SetDlgItemText(hwnd, 303, "-90");
    SetDlgItemText(hwnd, 304, "12");
    for (int id = 102; id <= 110; ++id) CheckDlgButton(hwnd, id, BST_UNCHECKED);
    Press(hwnd, D::kAddId);
    // LABEL again: button 109 is justification 5; 450 degrees is 90.
    Choose(hwnd, 0);
    SetDlgItemText(hwnd, 303, "450");
    for (int id = 102; id <= 110; ++id) CheckDlgButton(hwnd, id, id == 109 ? BST_CHECKED : BST_UNCHECKED);
  }), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"50mil", "90", "5mil"}));
  EXPECT_TRUE(justify1);
  EXPECT_EQ(checked, 1);
  ASSERT_EQ(Names(texts), (std::vector<std::string>{"LABEL", "NEW"}));
  const TextStyle* added = texts.At(1);
  EXPECT_NEAR(added->height, 0.08, 1e-9);
  EXPECT_NEAR(added->lineWidth, 0.012, 1e-9);
  EXPECT_NEAR(added->angle, 270, 1e-9);
  EXPECT_EQ(added->justification, 6);
  // The character width no field shows keeps a new style's default.
  EXPECT_NEAR(added->width, 0.008, 1e-9);
  EXPECT_NEAR(texts.At(0)->angle, 90, 1e-9);
  EXPECT_EQ(texts.At(0)->justification, 5);
}

// A design with three padstacks: VIA (drilled, round 30 mil pads with
// clearances 10 and 12 mil), SMD (no drill) and SQ (drilled, a square
// pad); trace styles SIG (via VIA) and PWR (a via padstack no longer
// there).
class TraceStyles : public StyleDialogs {
 protected:
  static std::unique_ptr<PCBPadShape> Pad(std::int32_t kind, const char* layer, std::int32_t shape, double clearance) {
    auto pad = std::make_unique<PCBPadShape>();
    pad->layerKind.Set(kind);
    pad->SetLayerName(layer);
    pad->shape.Set(shape);
    pad->width = pad->height = 0.03;
    pad->clearance = clearance;
    return pad;
  }
  void SetUp() override {
    StyleDialogs::SetUp();
    auto via = std::make_unique<PCBPadstack>("VIA");
    via->SetDescription("thru via");
    via->drillDiameter = 0.015;
    via->AddPad(Pad(PCB_KIND_TOP, "[Top]", PCB_PAD_ROUND, 0.01));
    via->AddPad(Pad(PCB_KIND_BOTTOM, "[Bottom]", PCB_PAD_ROUND, 0.012));
    design.GetPadstackDefinitions().Append(std::move(via));
    auto smd = std::make_unique<PCBPadstack>("SMD");
    smd->drillDiameter = 0.0;
    design.GetPadstackDefinitions().Append(std::move(smd));
    auto square = std::make_unique<PCBPadstack>("SQ");
    square->drillDiameter = 0.015;
    square->AddPad(Pad(PCB_KIND_TOP, "[Top]", PCB_PAD_SQUARE, 0.01));
    design.GetPadstackDefinitions().Append(std::move(square));
    double minimums[PCB_MIN_COUNT];
    PCBDrcRules().GetMinimums(minimums);
    minimums[PCB_MIN_TRACE_WIDTH] = 0.007;
    minimums[PCB_MIN_COPPER_CLEARANCE] = 0.009;
    design.GetRuleCheck().SetMfgRules(minimums, &design);
    traces.Append(new TraceStyle("SIG", 0.01, 0.008, "VIA"));
    traces.Append(new TraceStyle("PWR", 0.05, 0.02, "GONE"));
    traces.SetCurrent(traces.At(0));
  }
  PCBDesign design;
  PCBStyleList<TraceStyle> traces;
};

TEST_F(TraceStyles, ListsTheViaPadstacksAndShowsTheirClearance) {
  TraceStyleDialog dialog(&traces, &design, &units);
  EXPECT_EQ(dialog.m_helpId, 4152);
  std::vector<std::string> vias, shown;
  std::string afterPwr;
  int viaLineForPwr = 0;
  EXPECT_EQ(RunStyles(dialog, [&](HWND hwnd) {
    const int count = static_cast<int>(SendDlgItemMessage(hwnd, TraceStyleDialog::kViasId, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[128] = "";
      SendDlgItemMessage(hwnd, TraceStyleDialog::kViasId, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      vias.push_back(text);
    }
    shown = {Field(hwnd, 302), Field(hwnd, 303), Field(hwnd, 601), Field(hwnd, 602), Field(hwnd, 603)};
    // PWR names a padstack not listed: no line chosen, 603 left as it was.
    Choose(hwnd, 1);
    viaLineForPwr = static_cast<int>(SendDlgItemMessage(hwnd, TraceStyleDialog::kViasId, LB_GETCURSEL, 0, 0));
    afterPwr = Field(hwnd, 603);
    // OK on PWR with no via chosen: the default padstack name.
  }), IDOK);
  EXPECT_EQ(vias, std::vector<std::string>{"VIA\tthru via"});
  // 10 and 8 mil; the minimums 7 and 9 mil; VIA's larger clearance 12 mil,
  // its two clearances differ.
  EXPECT_EQ(shown, (std::vector<std::string>{"10mil", "8mil", "7mil", "9mil", "12mil Max"}));
  EXPECT_EQ(viaLineForPwr, LB_ERR);
  EXPECT_EQ(afterPwr, "12mil Max");
  EXPECT_EQ(traces.At(1)->viaPadstack, g_defaultPadstack.m_value);
  EXPECT_EQ(traces.At(0)->viaPadstack, "VIA");
}

TEST_F(TraceStyles, TheWidthAndClearanceShowTheirLengthInStandardFormWhenLeft) {
  TraceStyleDialog dialog(&traces, &design, &units);
  std::vector<std::string> shown;
  RunStyles(dialog, [&](HWND hwnd) {
    for (int id : {302, 303}) {
      SetDlgItemText(hwnd, id, id == 302 ? "0.3048mm" : "0.0254mm");  // 12 mil, 1 mil
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
      shown.push_back(Field(hwnd, id));
    }
  }, IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"12mil", "1mil"}));
}

TEST_F(TraceStyles, AddTakesTheWidthClearanceAndChosenVia) {
  TraceStyleDialog dialog(&traces, &design, &units);
  EXPECT_EQ(RunStyles(dialog, [&](HWND hwnd) {
    Choose(hwnd, 1);
    SetDlgItemText(hwnd, D::kNameId, "FAST");
    SetDlgItemText(hwnd, 302, "6");
    SetDlgItemText(hwnd, 303, "0.2mm");
    SendDlgItemMessage(hwnd, TraceStyleDialog::kViasId, LB_SETCURSEL, 0, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(TraceStyleDialog::kViasId, LBN_SELCHANGE), 0);
    Press(hwnd, D::kAddId);
  }, IDCANCEL), IDCANCEL);
  ASSERT_EQ(Names(traces), (std::vector<std::string>{"SIG", "PWR", "FAST"}));
  EXPECT_NEAR(traces.At(2)->width, 0.006, 1e-9);
  EXPECT_NEAR(traces.At(2)->clearance, 0.2 / 25.4, 1e-9);
  EXPECT_EQ(traces.At(2)->viaPadstack, "VIA");
  EXPECT_EQ(traces.At(1)->viaPadstack, "GONE");  // Add leaves the selected style alone
}

}  // namespace style_dialogs_test
