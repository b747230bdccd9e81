// The time edits the transition tool makes on a digital stimulus's
// element tree: a transition moved on the time grid or removed, in both
// cases so that the transitions after it keep their times.
#pragma once

#include "tivak/view/snapping.h"

class stimElement;
class stimTransition;

// Element flag bit of a transition that may neither move nor be removed.
constexpr unsigned kStimElementFixed = 2u;

// The transition after el in its list, or null when the next non-empty
// element is no transition (a loop, the end).
stimTransition* followingTransition(const stimElement* el);

// The device columns transition t may be dragged to between the element
// before it and the next transition (the range's end without one): false
// when it cannot move (fixed, or no room at the grid). With constrain
// (the later transitions move along) only the left limit holds.
bool transitionDragLimits(const stimSnapAxis& time, const stimTransition* t, bool constrain, int* low, int* high);

// Moves t to newTime snapped to the grid (the nearest step): its delta
// changes by the difference and, without constrain, the next
// transition's by the opposite amount. Answers the time moved by (0 when
// nothing moved; a fixed transition or no grid does not move).
double moveTransitionTo(const stimSnapAxis& time, stimTransition* t, double newTime, bool constrain);

// Takes t out of its list and destroys it; the next transition takes its
// delta over. False, and nothing changed, for a fixed transition.
bool removeTransitionKeepingLater(stimTransition* t);
