/*
 * Measures the distance between two clicked points and shows it as prompt text. State 1 waits for
 * a first point and also shows the last result, while state 2 waits for the second point and then
 * returns to state 1. The flags firstSet and secondSet tell the prompts which crosses and which
 * text to show, so the handlers set them before they enter a state.
 */
#include "board/tools/measure_tool.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/tools/copper_snap.h"

namespace {

// The kinds a click may snap onto: pins, vias, segments and the nets and
// components that hold them.
constexpr std::uint32_t kMeasureKinds = 0x1407;
// A read-out below this is a residue of arithmetic: shown as 0.
constexpr double kResidue = 1e-5;
// Half the length of a point's cross, in pixels.
constexpr int kCrossPixels = 5;
// The room of one formatted length.
constexpr int kLengthRoom = 100;

}  // namespace

PCBMeasureTool::PCBMeasureTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
  eventMask.Set(PCB_TOOL_EVENT_PICK_SECOND);
  eventMask.distanceLimit = PinSnapThreshold();
  selectionFilter.word = kMeasureKinds;
  EnterState(1);
}

PCBPoint PCBMeasureTool::ClickedPoint() { return SnapOntoCopper(canvas, canvas->prePicked, PinSnapThreshold()); }

std::string PCBMeasureTool::Length(double inches) {
  char text[kLengthRoom] = "";
  PCBDesign* design = GetDesign();
  // Without a design the current environment supplies the format.
  PCBEnvironment& env = design != nullptr ? design->GetEnvironment() : *PCBEnvironment::Current();
  env.FormatLength(inches, text, sizeof text);
  return text;
}

void PCBMeasureTool::ShowMarks(bool withSecond) {
  ClearTrack();
  if (canvas == nullptr) return;
  // Pixels become inches, so the cross keeps its size on screen at any zoom: at 0.01 inch per
  // pixel each arm is 0.05 inch long.
  const double h = kCrossPixels * canvas->inchesPerPixelX;
  auto cross = [&](const PCBPoint& at) {
    AddTrackItem(new PCBFixedLine(PCBPoint{at.x - h, at.y}, PCBPoint{at.x + h, at.y}));
    AddTrackItem(new PCBFixedLine(PCBPoint{at.x, at.y - h}, PCBPoint{at.x, at.y + h}));
  };
  if (firstSet) cross(first);
  if (withSecond && secondSet) cross(second);
  // The snap reach about the raw cursor, following it.
  AddSnapRing();
  RefreshTrack(0);
}

void PCBMeasureTool::PromptState1() {
  ShowMarks(true);
  if (firstSet && secondSet) {
    auto shown = [](double value) { return value < kResidue ? 0.0 : value; };
    // From (1, 1) to (4, 5) this gives dx = 3, dy = 4 and d = 5. None of the three can be
    // negative, so the residue test needs no absolute value.
    const double dx = std::fabs(second.x - first.x), dy = std::fabs(second.y - first.y);
    const std::string text = "[ d = " + Length(shown(std::hypot(dx, dy))) + ", dx = " + Length(shown(dx)) +
                             ", dy = " + Length(shown(dy)) + " ] ";
    ShowPromptText(text.c_str());
  } else {
    ShowPromptText("");
  }
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBMeasureTool::PromptState2() {
  ShowMarks(false);
  const std::string text = "[ x = " + Length(first.x) + ", y = " + Length(first.y) + " ] ";
  ShowPromptText(text.c_str());
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBMeasureTool::HandleState1() {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  // State 1 is not entered again, so a finished read-out stays as it is.
  if (code == PCB_TOOL_EVENT_BACKSPACE) return;
  if (code != PCB_TOOL_EVENT_LEFT && code != PCB_TOOL_EVENT_EMPTY_CLICK) {
    EnterState(-1);
    return;
  }
  first = ClickedPoint();
  firstSet = 1;
  // The previous second point is dropped here, so a new measurement never pairs with it.
  secondSet = 0;
  EnterState(2);
}

void PCBMeasureTool::HandleState2() {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_BACKSPACE) {
    // Taking back the first point leaves neither flag set, so state 1 prompts with empty text and
    // no crosses.
    firstSet = 0;
    EnterState(1);
    return;
  }
  if (code != PCB_TOOL_EVENT_LEFT && code != PCB_TOOL_EVENT_EMPTY_CLICK) {
    EnterState(-1);
    return;
  }
  second = ClickedPoint();
  secondSet = 1;
  EnterState(1);
}
