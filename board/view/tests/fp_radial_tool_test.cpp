// The footprint editor's ring of pins on a headless window: the numbers,
// places and turns of the pins a ring gets from its reference pin and
// angle, the angles that make none, Backspace and Escape, and that a ring
// is one undo step. Events go straight to the tool with the canvas's point
// set, so the points are exact. Every expected pin was computed with
// Python's math module from the rule "pin n sits at a0 + (n - reference) *
// angle on the circle through the reference click, turned 90 degrees
// more" (a0 the direction from the centre to the click), independently of
// the tool's two passes:
//   x = cx + r*cos(radians(a)), y = cy + r*sin(radians(a)), turn (a+90)%360.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/fp_pin.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/tools/fp_radial_tool.h"
#include "board/view/tests/support/board_window.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fp_radial_tool_test {

namespace td = kstv::testdriver;

struct RingPin {
  std::string name;
  double x, y, turn;
};

class RadialPins : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    canvas->layerTable = design.GetLayerTable();
    // The design has its padstack, so the tool loads no library.
    auto pad = std::make_unique<PCBPadstack>("PAD60");
    pad->id = design.PadstackIdByName("PAD60");
    design.GetPadstackDefinitions().Append(std::move(pad));
    design.GetEnvironment().SetCurrentPadstack("PAD60");
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    BoardWindowTest::TearDown();
  }
  // A ring tool whose dialog gets the reference pin and the angle (and
  // SMT when asked), pushed unless it ended.
  PCBRadialPinsTool* Start(const char* reference, const char* angle, int smt = 0) {
    td::QueueDialogScript([=](HWND hwnd) {
      SetDlgItemText(hwnd, 301, reference);
      SetDlgItemText(hwnd, 302, angle);
      CheckDlgButton(hwnd, 201, smt ? BST_CHECKED : BST_UNCHECKED);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    auto* tool = new PCBRadialPinsTool(canvas.get());
    td::ClearDialogScripts();
    if (tool->GetState() < 0) {
      delete tool;
      return nullptr;
    }
    core->PushTool(tool);
    return tool;
  }
  void Send(int code, double x = 0.0, double y = 0.0) {
    canvas->cursor = canvas->snappedCursor = PCBPoint{x, y};
    canvas->eventCode = code;
    core->RunTop();
  }
  std::vector<FPPin*> Pins() {
    std::vector<FPPin*> out;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* pin = dynamic_cast<FPPin*>(item); pin != nullptr && !item->IsFlagged()) out.push_back(pin);
    return out;
  }
  // The pins of the design are exactly expected, in the order made.
  void ExpectRing(const std::vector<RingPin>& expected) {
    const std::vector<FPPin*> got = Pins();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(expected[i].name);
      EXPECT_STREQ(got[i]->GetPinNumber(), expected[i].name.c_str());
      EXPECT_NEAR(got[i]->GetX(), expected[i].x, 1e-9);
      EXPECT_NEAR(got[i]->GetY(), expected[i].y, 1e-9);
      const double turn = std::fmod(got[i]->GetAngle() - expected[i].turn + 720.0, 360.0);
      EXPECT_LT(std::min(turn, 360.0 - turn), 1e-6);
    }
  }
  static std::string Prompt() { return board_window::SharedStatusBar()->GetPaneText(1).str(); }
};

TEST_F(RadialPins, TheRingIsNumberedFromTheReferencePinBothWays) {
  struct Case {
    const char* name;
    const char* reference;
    const char* angle;
    PCBPoint centre, click;
    std::vector<RingPin> ring;  // in the order the two passes make them
  } cases[] = {
      // a0 = 45 degrees, r = 0.141421: pins 1..8, pin 5 on the click.
      {"reference 5 at 45",
       "5",
       "45",
       {0.2, 0.1},
       {0.3, 0.2},
       {{"5", 0.3, 0.2, 135},
        {"4", 0.341421356, 0.1, 90},
        {"3", 0.3, 0.0, 45},
        {"2", 0.2, -0.041421356, 0},
        {"1", 0.1, 0.0, 315},
        {"6", 0.2, 0.241421356, 180},
        {"7", 0.1, 0.2, 225},
        {"8", 0.058578644, 0.1, 270}}},
      // Eight pins below 12: 5..12.
      {"reference 12 at 45",
       "12",
       "45",
       {0.2, 0.1},
       {0.3, 0.2},
       {{"12", 0.3, 0.2, 135},
        {"11", 0.341421356, 0.1, 90},
        {"10", 0.3, 0.0, 45},
        {"9", 0.2, -0.041421356, 0},
        {"8", 0.1, 0.0, 315},
        {"7", 0.058578644, 0.1, 270},
        {"6", 0.1, 0.2, 225},
        {"5", 0.2, 0.241421356, 180}}},
      // A negative angle runs the other way: pin 1 counter-clockwise.
      {"reference 2 at -90",
       "2",
       "-90",
       {0.0, 0.0},
       {0.0, 0.5},
       {{"2", 0.0, 0.5, 180}, {"1", -0.5, 0.0, 270}, {"3", 0.5, 0.0, 90}, {"4", 0.0, -0.5, 0}}},
      // Reference 0: pins 1..4 from one step past the click, 4 on it.
      {"reference 0 at 90",
       "0",
       "90",
       {0.0, 0.0},
       {0.25, 0.0},
       {{"1", 0.0, 0.25, 180}, {"2", -0.25, 0.0, 270}, {"3", 0.0, -0.25, 0}, {"4", 0.25, 0.0, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start(c.reference, c.angle), nullptr);
    EXPECT_EQ(Prompt(), "Select center");
    Send(PCB_TOOL_EVENT_LEFT, c.centre.x, c.centre.y);
    EXPECT_EQ(Prompt(), std::string("Place pin ") + c.reference);
    Send(PCB_TOOL_EVENT_LEFT, c.click.x, c.click.y);
    EXPECT_EQ(core->TopTool(), nullptr);
    ExpectRing(c.ring);
    // The ring is one step.
    ASSERT_TRUE(canvas->CanUndo());
    canvas->Undo();
    EXPECT_TRUE(Pins().empty());
    EXPECT_TRUE(td::MessageBoxLog().empty());
  }
}

TEST_F(RadialPins, AnAngleOfZeroOrOverAFullTurnMakesNoPin) {
  for (const char* angle : {"0", "400", "-361"}) {
    SCOPED_TRACE(angle);
    ASSERT_NE(Start("1", angle), nullptr);
    Send(PCB_TOOL_EVENT_LEFT, 0.0, 0.0);
    Send(PCB_TOOL_EVENT_LEFT, 0.1, 0.0);
    EXPECT_EQ(core->TopTool(), nullptr);
    EXPECT_TRUE(Pins().empty());
    EXPECT_FALSE(canvas->CanUndo());
  }
}

// The empty footprint proposes 1; one with pins up to 9 proposes 10. SMT
// on the top side gives pins of the top layer alone.
TEST_F(RadialPins, TheReferenceStartsAfterTheHighestPinAndSmtStaysOnTop) {
  std::vector<std::string> proposed;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[64] = "";
    GetDlgItemText(hwnd, 301, text, sizeof text);
    proposed.push_back(text);
    GetDlgItemText(hwnd, 302, text, sizeof text);
    proposed.push_back(text);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  auto* cancelled = new PCBRadialPinsTool(canvas.get());
  EXPECT_LT(cancelled->GetState(), 0);
  delete cancelled;
  EXPECT_EQ(proposed, (std::vector<std::string>{"1", "45.000000"}));

  ASSERT_NE(Start("9", "180", 1), nullptr);
  Send(PCB_TOOL_EVENT_LEFT, 0.0, 0.0);
  Send(PCB_TOOL_EVENT_LEFT, 0.1, 0.0);
  // 360 / 180: pins 8 and 9 only.
  const std::vector<FPPin*> pins = Pins();
  ASSERT_EQ(pins.size(), 2u);
  for (FPPin* pin : pins) {
    EXPECT_EQ(pin->GetStartLayer(), design.GetLayerTable()->GetTop());
    EXPECT_EQ(pin->GetEndLayer(), design.GetLayerTable()->GetTop());
  }
  proposed.clear();
  td::QueueDialogScript([&](HWND hwnd) {
    char text[64] = "";
    GetDlgItemText(hwnd, 301, text, sizeof text);
    proposed.push_back(text);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  delete new PCBRadialPinsTool(canvas.get());
  EXPECT_EQ(proposed, (std::vector<std::string>{"10"}));
}

TEST_F(RadialPins, BackspaceForgetsTheCentreAndEscapeMakesNothing) {
  ASSERT_NE(Start("1", "90"), nullptr);
  Send(PCB_TOOL_EVENT_LEFT, 1.0, 1.0);
  Send(PCB_TOOL_EVENT_BACKSPACE);
  EXPECT_EQ(Prompt(), "Select center");
  // The new centre counts: the reference click lies 0.1 right of it.
  Send(PCB_TOOL_EVENT_LEFT, 0.0, 0.0);
  Send(PCB_TOOL_EVENT_LEFT, 0.1, 0.0);
  ExpectRing({{"1", 0.1, 0.0, 90}, {"2", 0.0, 0.1, 180}, {"3", -0.1, 0.0, 270}, {"4", 0.0, -0.1, 0}});
  canvas->Undo();

  for (int state : {1, 2}) {
    SCOPED_TRACE(state);
    ASSERT_NE(Start("1", "90"), nullptr);
    if (state == 2) Send(PCB_TOOL_EVENT_LEFT, 0.0, 0.0);
    Send(PCB_TOOL_EVENT_RIGHT);
    EXPECT_EQ(core->TopTool(), nullptr);
    EXPECT_TRUE(Pins().empty());
  }
}

}  // namespace fp_radial_tool_test
