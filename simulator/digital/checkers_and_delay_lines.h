// Timing checkers, the delay line and the analog/digital interface points
//.
//
// SUHDCK and WDTHCK watch their inputs and drive violation flags on their
// outputs (level 0 no violation, 1 violation, X cannot tell) at the tick of
// the change; DLYLINE copies its input to its output after a pure transport
// delay. "(DtoA)" sits on a digital node that feeds an N device and tells
// that device when the node's state changes; "(AtoD)" sits on a digital node
// driven by an O device and receives the states found on the analog side
// through post_AtoD_chg. Times are ticks.
#pragma once

struct DigDevice;

// Puts the routines of SUHDCK, WDTHCK, DLYLINE and "(DtoA)" into the
// primitive routine table. Called once by DigPrimInstallRoutines.
void PrmTv2Register();

// Evaluation routines (the primitive contract of digital/primitives.h). The checkers and
// the delay line return 0; "(DtoA)" returns 1 when the fed N device's
// DINPUT model has no state of the node's state character.
int SuhdckEvaluate(DigDevice* device);
int WdthckEvaluate(DigDevice* device);
int DlylineEvaluate(DigDevice* device);
int DtoAEvaluate(DigDevice* device);

// A state found by the analog side for the "(AtoD)" record `device`, to take
// effect at `digitalTime` (ticks; not before the present digital time).
// `state` is '0' '1' 'X' 'R' 'F' 'Z' (any case) or '?' (the voltage lies in
// no range of the O device's model). 0, or 1 after an error report.
int post_AtoD_chg(DigDevice* device, double digitalTime, char state);
