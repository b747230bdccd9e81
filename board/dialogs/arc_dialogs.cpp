/*
 * Supplies the shared value-fields dialog with a template, the field kinds and a static array of
 * starting values for each of the two arc dialogs.
 */
#include "board/dialogs/arc_dialogs.h"

namespace {

using Kind = PCBValueFieldsDialog::FieldKind;
// Kinds and remembered values pair up by position: 0.5 is a length, 0.0 and 45.0 are angles. The
// count passed to the base must match both arrays.
constexpr Kind kRadiusAngles[] = {Kind::kLength, Kind::kAngle, Kind::kAngle};
constexpr Kind kCentreRadiusAngles[] = {Kind::kLength, Kind::kLength, Kind::kLength, Kind::kAngle, Kind::kAngle};

}  // namespace

// Every value at its start for the program run.
double ArcCenterRadiusDialog::remembered[3] = {0.5, 0.0, 45.0};
double ArcCoordRadiusDialog::remembered[5] = {0.0, 0.0, 0.5, 0.0, 45.0};

ArcCenterRadiusDialog::ArcCenterRadiusDialog(PCBUnits* units)
    : PCBValueFieldsDialog("ARCCENTERRADIUS", kHelpId, units, kRadiusAngles, 3, remembered, 0) {}
ArcCoordRadiusDialog::ArcCoordRadiusDialog(PCBUnits* units)
    : PCBValueFieldsDialog("ARCCOORRADIUS", kHelpId, units, kCentreRadiusAngles, 5, remembered, 0) {}
