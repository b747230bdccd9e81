// Charge storage nets.
//
// A net with a charge record keeps its level when its drivers let go and
// changes only as fast as its drivers charge it. After time 0 it is not
// resolved by strengths: its stored voltage is followed as an interval
// [lower, upper] of fractions of the logic swing, each bound moving with the
// current the drivers push into the net (piecewise linear between events);
// EV_CHARGE events wake the net whenever a bound will cross a threshold.
#pragma once

struct DigNode;
struct DigEvent;

// Processing of an EV_CHARGE event: updates the event's node.
int DigChargeEvent(DigEvent* event);
// Brings the node's level up to date and, when that succeeded, schedules
// its next charge event. 0, or the result of a failed state update.
int DigChargeUpdate(DigNode* node);
// Moves the bounds to the present time and sets the node's level from them.
// 0, or the result of the state update.
int DigChargeLevel(DigNode* node);
// Recomputes the slopes and level class from the drivers and schedules the
// next EV_CHARGE. 0, or the result of a state update.
int DigChargeSchedule(DigNode* node);

// Level a net takes from the bands of its bounds (0..1) and its present
// level (0..4), before the level-class check.
int DigChargeTableLevel(double lower, double upper, int presentLevel);
