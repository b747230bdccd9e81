// "Ra&dial Pins...": a ring of pins about a centre. After the "Draw Radial
// Pins" dialog a click gives the centre and a second the reference pin's
// place; the ring is then made at once: 360 / angle pins (truncated) on
// the circle through the reference point, the reference pin at the click,
// lower numbers at decreasing angles (clockwise), higher ones at
// increasing angles, each turned by its direction from the centre plus 90
// degrees. A negative angle runs the ring the other way; an angle of 0 or
// over 360 makes no pin. The ring is one undo step.
#pragma once

#include "board/geometry/shapes.h"
#include "board/tools/fp_pin_tools.h"

class PCBRadialPinsTool : public PCBFootprintPinTool {
 public:
  explicit PCBRadialPinsTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void PromptState2() override;
  void HandleState1() override;
  void HandleState2() override;

  // The ring about centre through the reference point: its pins join the
  // run. Ends the tool.
  void GenerateRadial(const PCBPoint& centre, const PCBPoint& reference);

  PCBPoint centre;
};
