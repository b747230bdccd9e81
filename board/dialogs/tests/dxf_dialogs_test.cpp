// The DXF layer assignment and output option dialogs over the default
// layer stack (SilkTop takes graphics, the signal layer Component does
// not): the first guess by name, the destination combo over a selection,
// the unit fields and their refusals, Cancel, and the output options'
// layers, scale and the two settings that change at the click. Expected
// units by hand: 2 mm = 2 / 25.4 inch; 1000 mil = 1 inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/dxf_dialogs.h"
#include "board/model/board_settings.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/output/dxf_device.h"
#include "board/output/dxf_entities.h"
#include "board/output/dxf_reader_sections.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace dxf_dialogs_test {

namespace td = kstv::testdriver;
using Assign = DxfLayerAssignDialog;
using Options = DxfOutputOptionsDialog;

// Sends the two DXF dialogs the window messages a user's clicks and typing would cause, then reads
// their controls back. A test hands Run a script; DoModal runs it inside the modal loop, and the
// values it captured are checked once the dialog has ended. Results come back through objects the
// test lends the dialog: the name map and import for the assignment, the writer and layer vector
// for the output options. The unit, text and line end settings are globals that outlive a test, so
// SetUp puts them back to known values first.
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// A selected line gets a "*" in front, so one comparison checks text and selection together;
// "*Solder" is Solder selected.
std::vector<std::string> Lines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    // LB_GETSEL answers above 0 for a selected line, 0 for an unselected one and LB_ERR, which is
    // negative, on failure, hence the test for > 0.
    lines.push_back((SendDlgItemMessage(dialog, id, LB_GETSEL, i, 0) > 0 ? "*" : "") + std::string(text));
  }
  return lines;
}
std::vector<std::string> ComboLines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}
// CB_GETCURSEL gives CB_ERR (-1) when no line is chosen. That becomes "(nothing)", which stays
// distinct from the combo's own "NONE" line.
std::string ComboShown(HWND dialog, int id) {
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return "(nothing)";
  char text[256] = "";
  SendDlgItemMessage(dialog, id, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}
// Only the given lines of the list selected, as the user's clicks leave it.
void SelectLines(HWND dialog, const std::vector<int>& lines) {
  // Index -1 applies LB_SETSEL to the whole list, so earlier selections are gone before the wanted
  // lines are set. This works only on a multiple-selection list box.
  SendDlgItemMessage(dialog, DxfUnitsDialog::kListId, LB_SETSEL, FALSE, -1);
  for (int line : lines) SendDlgItemMessage(dialog, DxfUnitsDialog::kListId, LB_SETSEL, TRUE, line);
  // LB_SETSEL raises no notification, so LBN_SELCHANGE is sent by hand; without it the dialog
  // would not learn of the new selection.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(DxfUnitsDialog::kListId, LBN_SELCHANGE), 0);
}
// Starting at -1 searches from the first line. A text that is not found gives CB_ERR, and
// CB_SETCURSEL with -1 then clears the combo, so a misspelt name shows up as no choice rather than
// a wrong one. CB_SETCURSEL is silent too, hence the notification sent after it.
void Choose(HWND dialog, const char* text) {
  const LRESULT at = SendDlgItemMessage(dialog, Assign::kDestinationId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(dialog, Assign::kDestinationId, CB_SETCURSEL, at, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(Assign::kDestinationId, CBN_SELCHANGE), 0);
}
// CB_SELECTSTRING takes the first line that begins with unit, so pass the full name: "m" would
// stop at "mil" before "mm". No selection notification follows.
void TypeUnits(HWND dialog, int comboId, const char* multiple, const char* unit) {
  SetDlgItemText(dialog, DxfUnitsDialog::kMultipleId, multiple);
  SendDlgItemMessage(dialog, comboId, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(unit));
}
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Lends each test a fresh design, map and import. table and silk only point at what the design
// hands out and are not deleted here.
class DxfDialogs : public testing::Test {
 protected:
  void SetUp() override {
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    g_dxfUnits.Set("inch");
    g_dxfUnitMultiple.Set("1.0");
    g_dxfTextOut.Set("text");
    g_dxfLineEnds.Set("blocks");
    table = design.GetLayerTable();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use table and
    // silk without checking them.
    ASSERT_NE(table, nullptr);
    silk = table->GetSilkTop();
    ASSERT_NE(silk, nullptr);
    // The tests spell these two names out as literals; a changed default stack fails here rather
    // than in a puzzling list comparison.
    ASSERT_STREQ(silk->GetName(), "SilkTop");
    ASSERT_STREQ(table->GetTop()->GetName(), "Component");
  }
  // Runs dialog with script; the script ends it with OK or Cancel itself,
  // else Cancel ends it.
  int Run(CDlgBase& dialog, const std::function<void(HWND)>& script) {
    // The script is captured by reference, which holds because DoModal does not return before the
    // dialog has ended.
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      // Cancel is posted, not sent, so it is handled after the script has returned. An OK that was
      // refused therefore makes Run return IDCANCEL.
      if (IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    return dialog.DoModal(nullptr);
  }
  // The import with one line from (0, 0) to (1, 0) in DXF units.
  void AddUnitLine() {
    auto line = std::make_unique<DxfLine>();
    // With an end at 1.0, the value after scaling is the conversion factor itself.
    line->x2 = 1.0;
    import.entities.push_back(std::move(line));
  }
  // The cast is unchecked: the import must hold an entity, and the first one must be the line from
  // AddUnitLine.
  double UnitLineEnd() const { return static_cast<const DxfLine*>(import.entities.front().get())->x2; }

  PCBDesign design;
  PCBLayerTable* table = nullptr;
  PCBLayer* silk = nullptr;
  LayerNameMap map;
  DxfImport import;
};

TEST_F(DxfDialogs, AssignmentStartsByNameAndOffersOnlyGraphicLayers) {
  // The whole name (letter case aside), the writer's numbered name, a
  // signal layer's name (no graphics), an unknown name and one that is
  // found only after its underscore.
  for (const char* name : {"silktop", "08_SilkTop", "Component", "Outline", "X_SilkTop_2"}) map.Set(name, nullptr);
  std::vector<std::string> lines, combo;
  Assign dialog(table, &map, &import);
  Run(dialog, [&](HWND hwnd) {
    lines = Lines(hwnd, Assign::kListId);
    combo = ComboLines(hwnd, Assign::kDestinationId);
    // Nothing is selected at the start, so there is something to select and nothing to clear.
    EXPECT_TRUE(Enabled(hwnd, Assign::kSelectAllId));
    EXPECT_FALSE(Enabled(hwnd, Assign::kClearAllId));
    EXPECT_EQ(ComboShown(hwnd, Assign::kUnitId), "inch");
    Press(hwnd, IDOK);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"silktop\tSilkTop", "08_SilkTop\tSilkTop", "Component\tNONE",
                                             "Outline\tNONE", "X_SilkTop_2\tNONE"}));
  // The map held nullptr for this name before the dialog, so OK has written the guess back.
  EXPECT_EQ(map.Lookup("08_SilkTop"), silk);
  EXPECT_EQ(map.Lookup("Component"), nullptr);
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_FALSE(combo.empty());
  EXPECT_EQ(combo.front(), "NONE");
  int silkLines = 0;
  for (const std::string& line : combo) {
    PCBLayer* layer = line == "NONE" ? nullptr : table->FindByName(line.c_str(), 0);
    if (line != "NONE") {
      ASSERT_NE(layer, nullptr) << line;
      EXPECT_NE(layer->CheckPlacement(1, 0), 0) << line;
    }
    // Adds 1 for a match and 0 otherwise; a total of 1 shows the layer is neither left out nor
    // listed twice.
    silkLines += line == "SilkTop";
  }
  EXPECT_EQ(silkLines, 1);
  for (const char* signal : {"Component", "Solder"})
    EXPECT_EQ(std::count(combo.begin(), combo.end(), std::string(signal)), 0) << signal;
}

TEST_F(DxfDialogs, TheDestinationComboFollowsTheSelectionAndAssignsIt) {
  for (const char* name : {"SilkTop", "01_SilkTop", "Notes"}) map.Set(name, nullptr);
  std::vector<std::string> shown, after;
  // Both start at the opposite of what is expected, so a script that never ran fails the test.
  bool clearAllWhenAll = false, selectAllWhenAll = true;
  Assign dialog(table, &map, &import);
  Run(dialog, [&](HWND hwnd) {
    SelectLines(hwnd, {0, 1});
    shown.push_back(ComboShown(hwnd, Assign::kDestinationId));  // both SilkTop
    SelectLines(hwnd, {2});
    shown.push_back(ComboShown(hwnd, Assign::kDestinationId));  // unassigned
    SelectLines(hwnd, {1, 2});
    shown.push_back(ComboShown(hwnd, Assign::kDestinationId));  // they differ
    SelectLines(hwnd, {});
    shown.push_back(ComboShown(hwnd, Assign::kDestinationId));  // none selected
    Press(hwnd, Assign::kSelectAllId);
    clearAllWhenAll = Enabled(hwnd, Assign::kClearAllId);
    selectAllWhenAll = Enabled(hwnd, Assign::kSelectAllId);
    SelectLines(hwnd, {1, 2});
    Choose(hwnd, "NONE");
    SelectLines(hwnd, {2});
    Choose(hwnd, "SilkTop");
    after = Lines(hwnd, Assign::kListId);
    Press(hwnd, IDOK);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"SilkTop", "NONE", "(nothing)", "(nothing)"}));
  EXPECT_TRUE(clearAllWhenAll);
  EXPECT_FALSE(selectAllWhenAll);
  // The refill drops the selection.
  EXPECT_EQ(after, (std::vector<std::string>{"SilkTop\tSilkTop", "01_SilkTop\tNONE", "Notes\tSilkTop"}));
  // The dialog object outlives its window, so the last destination chosen can still be read here.
  EXPECT_EQ(dialog.currentDestination, silk);
  EXPECT_EQ(map.Lookup("SilkTop"), silk);
  EXPECT_EQ(map.Lookup("01_SilkTop"), nullptr);
  EXPECT_EQ(map.Lookup("Notes"), silk);
}

TEST_F(DxfDialogs, AssignmentUnitsAreReadOnOkAndRefusedWhenNotAboveZero) {
  // An accepted case scales the line by multiple times inches per unit: 500 mil is 500 * 0.001 =
  // 0.5. A refused one leaves the end at 1.0.
  const struct {
    const char* multiple;
    const char* unit;
    bool accepted;
    double lineEnd;  // the unit line's end after the dialog, inches
  } cases[] = {
      {"2", "mm", true, 2 / 25.4},
      {"3", "cm", true, 3 / 2.54},
      {"500", "mil", true, 0.5},
      {"0", "inch", false, 1.0},
      {"abc", "inch", false, 1.0},
      {"-1", "mm", false, 1.0},  // a negative length is refused as 0 is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiple);
    // The cases share one fixture and SetUp ran only once, so whatever an earlier case changed is
    // put back here.
    td::ClearMessageBoxLog();
    g_dxfUnits.Set("inch");
    g_dxfUnitMultiple.Set("1.0");
    import.entities.clear();
    AddUnitLine();
    // An accepted case leaves SilkTop assigned; without this the refused cases would find that
    // layer instead of nullptr.
    map.Set("SilkTop", nullptr);
    bool openAfterOk = false;
    Assign dialog(table, &map, &import);
    const int result = Run(dialog, [&](HWND hwnd) {
      TypeUnits(hwnd, Assign::kUnitId, c.multiple, c.unit);
      Press(hwnd, IDOK);
      openAfterOk = IsWindow(hwnd) != FALSE && !c.accepted;
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_NEAR(UnitLineEnd(), c.lineEnd, 1e-12);
    EXPECT_STREQ(g_dxfUnitMultiple.m_value, c.accepted ? c.multiple : "1.0");
    EXPECT_STREQ(g_dxfUnits.m_value, c.accepted ? c.unit : "inch");
    if (c.accepted) {
      EXPECT_TRUE(td::MessageBoxLog().empty());
      EXPECT_EQ(map.Lookup("SilkTop"), silk);
    } else {
      EXPECT_TRUE(openAfterOk);
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      // A log entry holds more than the message text, so the text is searched for instead of
      // compared whole.
      EXPECT_NE(td::MessageBoxLog()[0].find("Invalid number for units. The number must be non-zero."),
                std::string::npos)
          << td::MessageBoxLog()[0];
      EXPECT_EQ(map.Lookup("SilkTop"), nullptr);  // Cancel after the refusal: no destinations
    }
  }
}

TEST_F(DxfDialogs, TheUnitComboTakesTheFirstLineTheSettingBegins) {
  // "mi" begins "mil", so mil is shown and the setting stays "mi". "feet" begins no line, so the
  // combo falls back to inch and the setting is rewritten to match.
  const struct {
    const char* setting;
    const char* shown;
    const char* stored;
  } cases[] = {{"mi", "mil", "mi"}, {"cm", "cm", "cm"}, {"feet", "inch", "inch"}, {"", "inch", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    g_dxfUnits.Set(c.setting);
    g_dxfUnitMultiple.Set("2.50");
    std::string shown, multiple;
    std::vector<std::string> units;
    Assign dialog(table, &map, &import);
    // The script presses nothing, so Cancel ends the dialog; the rewritten setting is therefore
    // not the work of OK.
    Run(dialog, [&](HWND hwnd) {
      shown = ComboShown(hwnd, Assign::kUnitId);
      units = ComboLines(hwnd, Assign::kUnitId);
      char text[100] = "";
      GetDlgItemText(hwnd, Assign::kMultipleId, text, sizeof text);
      multiple = text;
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(units, (std::vector<std::string>{"inch", "mil", "cm", "mm"}));
    // The field shows the setting's text as stored; passing through a number would have lost the
    // trailing zero.
    EXPECT_EQ(multiple, "2.50");
    EXPECT_STREQ(g_dxfUnits.m_value, c.stored);
  }
}

TEST_F(DxfDialogs, OutputOptionsHandBackTheChosenLayersAndTheScale) {
  PCBDxfDevice writer(nullptr);
  writer.design = &design;
  PCBLayer* top = table->GetTop();
  PCBLayer* bottom = table->GetBottom();
  // Used both ways: the dialog lists these layers and leaves the chosen ones in the same vector.
  std::vector<PCBLayer*> layers{top, silk, bottom};
  std::vector<std::string> lines;
  bool selectAll = true, clearAll = false, textEntities = false, endsBlocks = false;
  Options dialog(&writer, &layers);
  const int result = Run(dialog, [&](HWND hwnd) {
    lines = Lines(hwnd, Options::kListId);
    selectAll = Enabled(hwnd, Options::kSelectAllId);
    clearAll = Enabled(hwnd, Options::kClearAllId);
    textEntities = Checked(hwnd, Options::kTextEntitiesId);
    endsBlocks = Checked(hwnd, Options::kEndsBlocksId);
    SelectLines(hwnd, {0, 2});
    TypeUnits(hwnd, Options::kUnitId, "1", "mm");
    Press(hwnd, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"*Component", "*SilkTop", "*Solder"}));
  EXPECT_FALSE(selectAll);
  EXPECT_TRUE(clearAll);
  EXPECT_TRUE(textEntities);
  EXPECT_TRUE(endsBlocks);
  EXPECT_EQ(layers, (std::vector<PCBLayer*>{top, bottom}));
  // The output scale runs opposite to the import's factor: with 1 mm as the unit, an inch is 25.4
  // units, while an imported unit is 1 / 25.4 inch.
  EXPECT_NEAR(writer.dxfScale, 25.4, 1e-12);  // DXF units per inch
  EXPECT_STREQ(g_dxfUnits.m_value, "mm");

  // -1 is refused now (the writer keeps its scale); then Cancel empties
  // the list.
  writer.dxfScale = 7.0;
  layers = {top, silk};
  Options again(&writer, &layers);
  const int cancelled = Run(again, [&](HWND hwnd) {
    TypeUnits(hwnd, Options::kUnitId, "-1", "inch");
    Press(hwnd, IDOK);
  });
  EXPECT_EQ(cancelled, IDCANCEL);
  EXPECT_EQ(writer.dxfScale, 7.0);
  // A caller cannot count on its layers after Cancel: the vector comes back empty, not as it was
  // passed in.
  EXPECT_TRUE(layers.empty());
  // The log was not cleared between the two dialogs, so a single entry also shows that the
  // accepted OK raised no box.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Invalid number for units."), std::string::npos);
  // "1" was stored by the first dialog's OK; the refused "-1" did not replace it.
  EXPECT_STREQ(g_dxfUnitMultiple.m_value, "1");
}

TEST_F(DxfDialogs, TheTextAndLineEndButtonsSetTheirSettingsAtTheClick) {
  // Both differ from what SetUp chose, so the buttons checked at opening must come from the
  // settings.
  g_dxfTextOut.Set("lines");
  g_dxfLineEnds.Set("separate");
  PCBDxfDevice writer(nullptr);
  writer.design = &design;
  std::vector<PCBLayer*> layers{silk};
  bool linesShown = false, separateShown = false;
  std::vector<std::string> seen;
  Options dialog(&writer, &layers);
  Run(dialog, [&](HWND hwnd) {
    linesShown = Checked(hwnd, Options::kTextLinesId);
    separateShown = Checked(hwnd, Options::kEndsSeparateId);
    const struct {
      int id;
      const CStringSetting& setting;
    } clicks[] = {{Options::kTextEntitiesId, g_dxfTextOut}, {Options::kTextLinesId, g_dxfTextOut},
                  {Options::kEndsNoneId, g_dxfLineEnds},    {Options::kEndsBlocksId, g_dxfLineEnds},
                  {Options::kEndsSeparateId, g_dxfLineEnds}, {Options::kEndsNoneId, g_dxfLineEnds}};
    for (const auto& click : clicks) {
      // Press sends its message and returns after the dialog has handled it, so the setting can be
      // read at once.
      Press(hwnd, click.id);
      seen.emplace_back(click.setting.m_value);
    }
  });  // cancelled
  EXPECT_TRUE(linesShown);
  EXPECT_TRUE(separateShown);
  EXPECT_EQ(seen, (std::vector<std::string>{"text", "lines", "none", "blocks", "separate", "none"}));
  EXPECT_STREQ(g_dxfTextOut.m_value, "lines");
  // It was "separate" when the dialog opened: Cancel does not undo what a click has set.
  EXPECT_STREQ(g_dxfLineEnds.m_value, "none");
  EXPECT_TRUE(layers.empty());
}

}  // namespace dxf_dialogs_test
