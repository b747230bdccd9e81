// The time edits the transition tool makes on a digital stimulus's
// element tree: a transition moved on the time grid or removed, in both
// cases so that the transitions after it keep their times.
#pragma once

#include <string>
#include <vector>

#include "tivak/view/snapping.h"

class stimBlock;
class stimElement;
class stimTransition;

// Texts of the tool's status line.
constexpr unsigned kTextPlaceNewTransition = 8156;
constexpr unsigned kTextNoRoomForPoint = 8276;
constexpr unsigned kTextNoTransitionsOnClock = 8278;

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

// A drag of selected transitions along the time axis: pressed on the
// reference transition, every selected one moves by the same snapped
// offset, held so that none comes nearer a neighbour than the grid allows.
class transitionTool {
 public:
  // Press at column x over the selected transitions moving: limits of
  // each (transitionDragLimits) narrowed to the tightest offset; the one
  // nearest in time to the press is the reference, and the press jumps to
  // its column. False, and no drag, when none can move.
  bool press(const stimSnapAxis& time, const std::vector<stimTransition*>& moving, int x, bool constrain);
  // The pointer at column x: the reference's snapped column, held to the
  // limits; status gets "(t)" with the snapped time.
  int drag(int x, std::string* status);
  // Every moving transition snapped to its time plus the dragged offset
  // (later transitions keep their times without constrain): the number
  // moved. The drag ends.
  int release();
  // The drag ends and nothing moves.
  void cancel();

  // Insertion: startInsertion waits for the click (mode -1); insertAt is
  // that click at column x on a row whose stimulus tree is root (clock:
  // the stimulus is a clock). A new transition goes in at the snapped
  // time after the element before it, the one after it keeping its time,
  // and its drag starts (mode 0). 0 and the refusal's text id (0 for a
  // beep alone) when nothing went in: a clock, no grid, a time inside a
  // loop or before the tree's start, no room at the grid. A cancel takes
  // the new transition out again; a release keeps it.
  void startInsertion() { m_mode = -1; }
  int mode() const { return m_mode; }
  int insertAt(const stimSnapAxis& time, stimBlock& root, bool clock, int x, unsigned* refusal);
  // The transition being inserted (null when none).
  stimTransition* inserted() const { return m_inserted; }

  bool active() const { return m_active; }
  // The reference's column at the press and where the pointer was snapped.
  int pressColumn() const { return m_pressColumn; }
  int dragColumn() const { return m_dragColumn; }
  // The limits of the reference's column.
  int lowLimit() const { return m_low; }
  int highLimit() const { return m_high; }

 private:
  stimSnapAxis m_axis;
  std::vector<stimTransition*> m_moving;
  std::vector<double> m_pressTimes;
  double m_referenceTime = 0;
  double m_dragTime = 0;
  int m_pressColumn = 0, m_dragColumn = 0, m_low = 0, m_high = 0;
  bool m_constrain = false;
  bool m_active = false;
  int m_mode = -2;
  stimTransition* m_inserted = nullptr;
  // The delta the transition after the inserted one had before.
  stimTransition* m_insertedNext = nullptr;
  double m_insertedNextDelta = 0;
};
