#include "board/tools/fp_radial_tool.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/dialogs/fp_radial_dialog.h"
#include "board/geometry/kernel.h"
#include "board/model/pcb_design.h"
#include "platform/window/wintypes_ui.h"

namespace {

// A coordinate difference below this counts as none.
constexpr double kNoOffset = 1e-6;

constexpr double kPi = 3.14159265358979323846;

// How many pins a ring of step degrees holds: |360 / step| truncated; none
// for a step of 0 or one that gives no whole count.
int RingCount(double step) {
  if (step == 0.0) return 0;
  const double count = std::fabs(360.0 / step);
  if (!std::isfinite(count) || count > static_cast<double>(INT_MAX)) return 0;
  return static_cast<int>(count);
}

}  // namespace

PCBRadialPinsTool::PCBRadialPinsTool(PCBWindowCanvas* canvasIn) : PCBFootprintPinTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) {
    EnterState(-1);
    return;
  }
  NextPinName(design, settings.referencePin);
  DrawRadialPinsDialog dialog(&settings);
  if (dialog.DoModal(canvas->window) != IDOK || !PrepareToPlace()) {
    EnterState(-1);
    return;
  }
  std::snprintf(name, sizeof name, "%s", settings.referencePin);
  EnterState(1);
}

void PCBRadialPinsTool::PromptState1() {
  ShowPromptText("Select center");
  SetCursor(PCB_CURSOR_PENCIL);
}

void PCBRadialPinsTool::PromptState2() { ShowPlacePrompt(); }

void PCBRadialPinsTool::HandleState1() {
  switch (EventCode()) {
    case PCB_TOOL_EVENT_LEFT:
      centre = ClickPoint();
      EnterState(2);
      return;
    case PCB_TOOL_EVENT_RIGHT:
      EnterState(-1);
      return;
    default:
      return;
  }
}

void PCBRadialPinsTool::HandleState2() {
  switch (EventCode()) {
    case PCB_TOOL_EVENT_LEFT:
      GenerateRadial(centre, ClickPoint());
      EnterState(-1);
      return;
    case PCB_TOOL_EVENT_BACKSPACE:
      EnterState(1);
      return;
    case PCB_TOOL_EVENT_RIGHT:
      EnterState(-1);
      return;
    default:
      return;
  }
}

void PCBRadialPinsTool::GenerateRadial(const PCBPoint& c, const PCBPoint& p) {
  const double dx = std::fabs(p.x - c.x) < kNoOffset ? 0.0 : p.x - c.x;
  const double dy = std::fabs(p.y - c.y) < kNoOffset ? 0.0 : p.y - c.y;
  const double radius = std::sqrt(dx * dx + dy * dy);
  const PCBPoint from{c.x, c.y};
  const PCBPoint to{c.x + dx, c.y + dy};
  const double a0 = DirectionAngle(&from, &to);
  const double step = settings.angle;
  const int count = RingCount(step);
  // The reference name's number (the dialog lets only digits through).
  char reference[kNameSize] = "";
  std::snprintf(reference, sizeof reference, "%s", name);
  errno = 0;
  const long long v = std::strtoll(reference, nullptr, 10);
  if (v < 0 || errno == ERANGE) {
    ShowFormatError(reference);
    EnterState(-1);
    return;
  }
  // The pin at angle degrees on the circle (the reference point itself
  // for the reference pin), turned by its direction plus 90 degrees.
  auto place = [&](long long k) {
    const double angle = a0 + static_cast<double>(k) * step;
    double x = p.x;
    double y = p.y;
    if (k != 0) {
      x = c.x + radius * std::cos(angle * kPi / 180.0);
      y = c.y + radius * std::sin(angle * kPi / 180.0);
    }
    return PlacePin(name, x, y, angle + 90.0) != nullptr;
  };
  // Down from the reference pin, clockwise, to pin 1 or until the ring is
  // full.
  const long long low = count < v ? v - count : 0;
  for (long long k = 0, left = v; left > low; ++k, --left) {
    if (!place(-k)) {
      EnterState(-1);
      return;
    }
    if (std::strcmp(name, "1") == 0) break;
    if (!StepBack(name)) return;
  }
  // Up from the reference pin, counter-clockwise, for the rest of the ring.
  std::snprintf(name, sizeof name, "%s", reference);
  for (long long i = v; i < count; ++i) {
    if (!StepUp(name)) return;
    if (!place(i - v + 1)) {
      EnterState(-1);
      return;
    }
  }
}
