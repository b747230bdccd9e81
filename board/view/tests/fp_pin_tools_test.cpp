// The footprint editor's pin tools on a headless window: the names they
// start from, the pins single clicks, completed rows and arrays make, the
// refused clicks, Backspace and Escape, and that a run is one undo step.
// Events go straight to the tool with the canvas's point set, so the
// points are exact. Expected positions are worked by hand from the
// clicked points (and checked with Python: see each test).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/fp_pin.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/tools/fp_pin_tools.h"
#include "board/view/tests/support/board_window.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fp_pin_tools_test {

namespace td = kstv::testdriver;

struct Placed {
  std::string name;
  double x, y;
};

class PinTools : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    canvas->layerTable = design.GetLayerTable();
    top = design.GetLayerTable()->GetTop();
    bottom = design.GetLayerTable()->GetBottom();
    // A padstack of the design, so the tools load no library.
    const std::int32_t id = design.PadstackIdByName("PAD60");
    auto made = std::make_unique<PCBPadstack>("PAD60");
    made->id = id;
    design.GetPadstackDefinitions().Append(std::move(made));
    design.GetEnvironment().SetCurrentPadstack("PAD60");
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    BoardWindowTest::TearDown();
  }

  // One event at (x, y) to tool.
  void Send(PCBTool* tool, int code, double x = 0.0, double y = 0.0) {
    canvas->snappedCursor = PCBPoint{x, y};
    canvas->cursor = canvas->snappedCursor;
    canvas->eventCode = code;
    tool->RunState();
  }
  void Click(PCBTool* tool, double x, double y) { Send(tool, PCB_TOOL_EVENT_LEFT, x, y); }

  // The pins of the design, in list order.
  std::vector<Placed> Pins() {
    std::vector<Placed> out;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* pin = dynamic_cast<FPPin*>(item); pin != nullptr && !item->IsFlagged())
        out.push_back({pin->GetPinNumber() != nullptr ? pin->GetPinNumber() : "", pin->GetX(), pin->GetY()});
    return out;
  }
  void ExpectPins(const std::vector<Placed>& expected) {
    const std::vector<Placed> got = Pins();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(got[i].name, expected[i].name);
      EXPECT_NEAR(got[i].x, expected[i].x, 1e-9);
      EXPECT_NEAR(got[i].y, expected[i].y, 1e-9);
    }
  }
  // Pins entered as one step, as a finished run would leave them.
  void AddPins(const std::vector<const char*>& names) {
    canvas->DiscardNewerSteps();
    canvas->BeginEditStep();
    double x = 0.0;
    for (const char* name : names) {
      auto* pin = new FPPin(&design, x, 0.0, design.PadstackIdByName("PAD60"), 0.0, top, bottom, name);
      x += 0.1;
      canvas->StampItem(pin);
      design.AddToHistory(pin);
    }
  }
  // The prompt pane's text.
  static std::string Prompt() { return board_window::SharedStatusBar()->GetPaneText(1).str(); }
  // The next dialog: texts into the edit fields, the check boxes set as
  // given (id, 0/1), then OK; shown gets what 301 and 302 showed.
  void Answer(std::vector<std::pair<int, const char*>> texts, std::vector<std::pair<int, int>> checks = {},
              std::vector<std::string>* shown = nullptr) {
    td::QueueDialogScript([texts, checks, shown](HWND hwnd) {
      if (shown != nullptr)
        for (int id : {301, 302}) {
          char text[128] = "";
          GetDlgItemText(hwnd, id, text, sizeof text);
          shown->push_back(text);
        }
      for (const auto& [id, text] : texts) SetDlgItemText(hwnd, id, text);
      for (const auto& [id, on] : checks) CheckDlgButton(hwnd, id, on ? BST_CHECKED : BST_UNCHECKED);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
  }

  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
};

// The first name after the footprint's highest pin, in natural order: 1
// for a footprint without pins, A13 after A12 (A9 sorts below it), 11
// after 10 (not after 9).
TEST_F(PinTools, ThePinsDialogProposesTheNameAfterTheHighestPin) {
  struct Case {
    std::vector<const char*> existing;
    const char* highest;
    const char* proposed;
  } cases[] = {
      {{}, "0", "1"},
      {{"A9", "A12", "A10"}, "A12", "A13"},
      {{"9", "2", "10"}, "10", "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    AddPins(c.existing);
    EXPECT_EQ(HighestPinNumber(&design), c.highest);
    std::vector<std::string> shown;
    td::QueueDialogScript([&shown](HWND hwnd) {
      char text[64] = "";
      GetDlgItemText(hwnd, 301, text, sizeof text);
      shown.push_back(text);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    {
      PCBPinTool tool(canvas.get(), 0);
      EXPECT_EQ(tool.GetState(), -1);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.proposed);
    // Cancel makes nothing.
    EXPECT_EQ(Pins().size(), c.existing.size());
    if (!c.existing.empty()) canvas->Undo();
  }
}

// The array's start row and column from the highest pin name.
TEST(PinArrayStartNames, SplitTheHighestNameIntoRowAndColumn) {
  struct Case {
    const char* highest;
    const char* row;
    const char* column;
  } cases[] = {
      {"0", "A", "1"},     // an empty footprint
      {"8", "A", "9"},     // all digits: the column steps
      {"12C", "13", "D"},  // digits first: head is the row
      {"AB", "AC", "1"},   // no trailing digits
      {"B12", "C", "13"},  // letters then digits
      {"A-", "A", "1"},    // a row that cannot be stepped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highest);
    char row[PCBFootprintPinTool::kNameSize] = "";
    char column[PCBFootprintPinTool::kNameSize] = "";
    PCBPinArrayTool::StartNames(c.highest, row, column);
    EXPECT_STREQ(row, c.row);
    EXPECT_STREQ(column, c.column);
  }
}

// The generation's step skips a whole name equal to a flagged letter.
TEST(PinArrayStartNames, TheSkipRuleStepsOverFlaggedLetters) {
  const int all[6] = {1, 1, 1, 1, 1, 1};
  const int none[6] = {0, 0, 0, 0, 0, 0};
  const int onlyY[6] = {0, 0, 0, 0, 1, 0};
  struct Case {
    const char* from;
    const int* skip;
    const char* to;
  } cases[] = {
      {"H", all, "J"},  {"h", all, "j"},    {"W", all, "AA"}, {"W", none, "X"}, {"X", onlyY, "Z"},
      {"N", all, "P"},  {"R", all, "T"},    {"1", all, "2"},  {"AH", all, "AI"},  // only a whole name is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    char name[PCBFootprintPinTool::kNameSize] = "";
    std::snprintf(name, sizeof name, "%s", c.from);
    EXPECT_TRUE(PCBPinArrayTool::StepSkipping(name, c.skip));
    EXPECT_STREQ(name, c.to);
  }
  char bad[PCBFootprintPinTool::kNameSize] = "A-";
  EXPECT_FALSE(PCBPinArrayTool::StepSkipping(bad, all));
}

// The Draw Pin button: each click a pin with the next name; Backspace takes
// the newest back (and does nothing once none is left); Escape keeps the
// rest; the run is one undo step.
TEST_F(PinTools, ClickedPinsAreOneUndoStep) {
  auto tool = std::make_unique<PCBPinTool>(canvas.get(), 1);
  ASSERT_EQ(tool->GetState(), 3);
  EXPECT_EQ(Prompt(), "Place pin 1");
  EXPECT_EQ(tool->GetCursor(), PCB_CURSOR_PENCIL);
  Click(tool.get(), 0.0, 0.0);
  Click(tool.get(), 0.1, 0.0);
  Click(tool.get(), 0.2, 0.0);
  EXPECT_EQ(tool->GetState(), 4);
  EXPECT_EQ(Prompt(), "Place pin 4");
  // Drawn, not yet in the design.
  EXPECT_EQ(tool->made.size(), 3u);
  EXPECT_TRUE(Pins().empty());
  Send(tool.get(), PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(Prompt(), "Place pin 3");
  EXPECT_EQ(tool->made.size(), 2u);
  Send(tool.get(), PCB_TOOL_EVENT_RIGHT);
  EXPECT_EQ(tool->GetState(), -1);
  tool.reset();
  ExpectPins({{"1", 0.0, 0.0}, {"2", 0.1, 0.0}});
  ASSERT_NE(canvas->CanUndo(), 0);
  canvas->Undo();
  EXPECT_TRUE(Pins().empty());

  auto again = std::make_unique<PCBPinTool>(canvas.get(), 1);
  Click(again.get(), 0.0, 0.0);
  Send(again.get(), PCB_TOOL_EVENT_BACKSPACE);
  Send(again.get(), PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(again->GetState(), 4);
  EXPECT_EQ(Prompt(), "Place pin 1");
  Send(again.get(), PCB_TOOL_EVENT_RIGHT);
  again.reset();
  EXPECT_TRUE(Pins().empty());
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Seven pins auto-completed from (0,0), (0.1,0), (0.2,0.05): D1 = (0.1,0),
// D2 = (0.1,0.05); pin index 3 adds D1, 4 adds D2, ... (by hand; Python:
// p=[(0,0),(0.1,0),(0.2,0.05)]; for i in range(3,7): d=D1 if i%2 else D2).
TEST_F(PinTools, AutoCompleteRepeatsTheFirstThreeClicks) {
  Answer({{301, "1"}, {302, "7"}}, {{201, 1}});
  auto tool = std::make_unique<PCBPinTool>(canvas.get(), 0);
  ASSERT_EQ(tool->GetState(), 1);
  Click(tool.get(), 0.0, 0.0);
  EXPECT_EQ(tool->GetState(), 2);
  Click(tool.get(), 0.1, 0.0);
  Click(tool.get(), 0.2, 0.05);
  EXPECT_EQ(tool->GetState(), -1);
  tool.reset();
  ExpectPins({{"1", 0.0, 0.0},
              {"2", 0.1, 0.0},
              {"3", 0.2, 0.05},
              {"4", 0.3, 0.05},
              {"5", 0.4, 0.1},
              {"6", 0.5, 0.1},
              {"7", 0.6, 0.15}});
  canvas->Undo();
  EXPECT_TRUE(Pins().empty());
}

// State 2 of the completing row: Backspace goes back to state 1 with the
// first name; Escape throws the run's pins away.
TEST_F(PinTools, EscapeBeforeTheRowIsCompleteDropsTheRun) {
  FPPinSettings::pinCount = 7;
  Answer({}, {{201, 1}});
  auto tool = std::make_unique<PCBPinTool>(canvas.get(), 0);
  Click(tool.get(), 0.0, 0.0);
  Send(tool.get(), PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(tool->GetState(), 1);
  EXPECT_EQ(Prompt(), "Place pin 1");
  Click(tool.get(), 0.0, 0.0);
  Click(tool.get(), 0.1, 0.0);
  Send(tool.get(), PCB_TOOL_EVENT_RIGHT);
  EXPECT_EQ(tool->GetState(), -1);
  EXPECT_TRUE(tool->made.empty());
  tool.reset();
  EXPECT_TRUE(Pins().empty());
  EXPECT_EQ(canvas->CanUndo(), 0);
}

// A run's pins take the layers the SMT and side settings give.
TEST_F(PinTools, ThePinsLayersFollowTheSmtSettings) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> checks;
    std::int32_t type;
  } cases[] = {
      {"through", {{202, 0}}, PCB_PIN_THRU},
      {"top", {{202, 1}, {101, 1}, {102, 0}}, PCB_PIN_SMT_TOP},
      {"bottom", {{202, 1}, {101, 0}, {102, 1}}, PCB_PIN_SMT_BOTTOM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer({}, c.checks);
    PCBPinTool tool(canvas.get(), 0);
    ASSERT_GT(tool.GetState(), 0);
    Click(&tool, 0.0, 0.0);
    ASSERT_EQ(tool.made.size(), 1u);
    EXPECT_EQ(tool.made[0]->PinType(), c.type);
    Send(&tool, PCB_TOOL_EVENT_RIGHT);
  }
}

// A 3 x 2 array from H1 with every skip on. Rows run down by R = P2 - P1,
// columns by C = P3 - P1; the third click not level with the first
// staggers the odd column. Positions by the generation's formula (Python:
// x = P1x + c*Cx + (Rx if r%2 else 0), y = P1y + (Cy if c%2 else 0) + r*Ry
// for columns along x; the other form for columns along y).
TEST_F(PinTools, AnArrayFromHSkipsRowIOnlyInTheGeneratedPins) {
  struct Case {
    const char* what;
    PCBPoint clicks[3];
    std::vector<Placed> pins;
  } cases[] = {
      {"columns along x, staggered",
       {{0.0, 0.0}, {0.0, -0.1}, {0.2, -0.05}},
       {{"H1", 0.0, 0.0},
        {"I1", 0.0, -0.1},
        {"H2", 0.2, -0.05},
        {"K1", 0.0, -0.2},
        {"J2", 0.2, -0.15},
        {"K2", 0.2, -0.25}}},
      {"odd rows staggered",
       {{0.0, 0.0}, {0.05, -0.1}, {0.2, 0.0}},
       {{"H1", 0.0, 0.0},
        {"I1", 0.05, -0.1},
        {"H2", 0.2, 0.0},
        {"K1", 0.0, -0.2},
        {"J2", 0.25, -0.1},
        {"K2", 0.2, -0.2}}},
      {"columns along y, staggered",
       {{0.0, 0.0}, {0.1, 0.0}, {0.05, 0.2}},
       {{"H1", 0.0, 0.0},
        {"I1", 0.1, 0.0},
        {"H2", 0.05, 0.2},
        {"K1", 0.2, 0.0},
        {"J2", 0.15, 0.2},
        {"K2", 0.25, 0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer({{301, "H"}, {302, "1"}, {303, "3"}, {304, "2"}});
    auto tool = std::make_unique<PCBPinArrayTool>(canvas.get());
    ASSERT_EQ(tool->GetState(), 1);
    EXPECT_EQ(Prompt(), "Place pin H1");
    Click(tool.get(), c.clicks[0].x, c.clicks[0].y);
    EXPECT_EQ(Prompt(), "Place pin I1");
    Click(tool.get(), c.clicks[1].x, c.clicks[1].y);
    EXPECT_EQ(Prompt(), "Place pin H2");
    Click(tool.get(), c.clicks[2].x, c.clicks[2].y);
    EXPECT_EQ(tool->GetState(), -1);
    tool.reset();
    ExpectPins(c.pins);
    canvas->Undo();
    EXPECT_TRUE(Pins().empty());
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// On an empty footprint the array proposes row A and column 1; the third
// click is A2. A second click on the first, or a third on the line of the
// first two, is refused with the prompt and changes nothing; Backspace
// walks the names back.
TEST_F(PinTools, ArrayClicksThatGiveNoStepAreRefused) {
  std::vector<std::string> shown;
  Answer({{303, "2"}, {304, "2"}}, {}, &shown);
  auto tool = std::make_unique<PCBPinArrayTool>(canvas.get());
  ASSERT_EQ(shown, (std::vector<std::string>{"A", "1"}));
  Click(tool.get(), 0.0, 0.0);
  Click(tool.get(), 0.0, 0.0);
  EXPECT_EQ(tool->GetState(), 2);
  EXPECT_EQ(Prompt(), "No delta - try again:  Place pin B1");
  EXPECT_EQ(tool->made.size(), 1u);
  Click(tool.get(), 0.0, 0.1);
  EXPECT_EQ(Prompt(), "Place pin A2");
  Click(tool.get(), 0.0, 0.3);
  EXPECT_EQ(Prompt(), "No delta - try again:  Place pin A2");
  EXPECT_EQ(tool->made.size(), 2u);
  Send(tool.get(), PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(Prompt(), "Place pin B1");
  EXPECT_EQ(tool->GetState(), 2);
  Send(tool.get(), PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(Prompt(), "Place pin A1");
  EXPECT_EQ(tool->GetState(), 1);
  Click(tool.get(), 0.0, 0.0);
  Click(tool.get(), 0.0, 0.1);
  Click(tool.get(), 0.2, 0.0);
  tool.reset();
  ExpectPins({{"A1", 0.0, 0.0}, {"B1", 0.0, 0.1}, {"A2", 0.2, 0.0}, {"B2", 0.2, 0.1}});
}

// Without auto-completion the array tool walks down one column with the
// plain step (no letter skipped); Escape in state 2 of the automatic form
// drops the run.
TEST_F(PinTools, ArrayWithoutAutoCompleteWalksDownTheRows) {
  Answer({{301, "H"}, {302, "3"}}, {{201, 0}});
  auto tool = std::make_unique<PCBPinArrayTool>(canvas.get());
  ASSERT_EQ(tool->GetState(), 3);
  Click(tool.get(), 0.0, 0.0);
  Click(tool.get(), 0.0, 0.1);
  Click(tool.get(), 0.0, 0.2);
  EXPECT_EQ(tool->GetState(), 4);
  Send(tool.get(), PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(Prompt(), "Place pin J3");
  Send(tool.get(), PCB_TOOL_EVENT_RIGHT);
  tool.reset();
  ExpectPins({{"H3", 0.0, 0.0}, {"I3", 0.0, 0.1}});

  Answer({{301, "A"}, {302, "1"}}, {{201, 1}});
  auto automatic = std::make_unique<PCBPinArrayTool>(canvas.get());
  Click(automatic.get(), 1.0, 0.0);
  Click(automatic.get(), 1.0, 0.1);
  Send(automatic.get(), PCB_TOOL_EVENT_RIGHT);
  automatic.reset();
  EXPECT_EQ(Pins().size(), 2u);
}

// Names the tools cannot use: a start that cannot be stepped places its
// pin, shows 10651 and ends; a joined row and column over 100 characters
// makes no pin and ends without a word.
TEST_F(PinTools, NamesThatCannotBeSteppedOrAreTooLongEndTheTool) {
  Answer({{301, "A-"}});
  auto tool = std::make_unique<PCBPinTool>(canvas.get(), 0);
  Click(tool.get(), 0.0, 0.0);
  EXPECT_EQ(tool->GetState(), -1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Format error in pin number: A-"), std::string::npos);
  tool.reset();
  ExpectPins({{"A-", 0.0, 0.0}});

  td::ClearMessageBoxLog();
  const std::string row(99, 'A');
  Answer({{301, row.c_str()}, {302, "12"}});
  auto array = std::make_unique<PCBPinArrayTool>(canvas.get());
  ASSERT_GT(array->GetState(), 0);
  Click(array.get(), 0.5, 0.0);
  EXPECT_EQ(array->GetState(), -1);
  EXPECT_TRUE(array->made.empty());
  array.reset();
  EXPECT_EQ(Pins().size(), 1u);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace fp_pin_tools_test
