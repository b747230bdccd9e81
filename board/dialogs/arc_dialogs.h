// The arc entry dialogs of the drawing commands: "Arc by Center & Radius"
// (radius, start and end angle; the centre comes from a click) and "Arc
// by Coord. & Radius" (centre x, y, radius, start and end angle). Angles
// are degrees, counter-clockwise from +x.
#pragma once

#include "board/dialogs/coordinate_dialogs.h"

class ArcCenterRadiusDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4133;
  explicit ArcCenterRadiusDialog(PCBUnits* units);
  static double remembered[3];
};

class ArcCoordRadiusDialog : public PCBValueFieldsDialog {
 public:
  static constexpr int kHelpId = 4134;
  explicit ArcCoordRadiusDialog(PCBUnits* units);
  static double remembered[5];
};
