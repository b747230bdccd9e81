// Moving and removing digital transitions so that later ones keep their
// times.
#include "tivak/view/transition_tool.h"

#include "tivak/model/stim_tree.h"

stimTransition* followingTransition(const stimElement* el) {
  if (el == nullptr || el->parent == nullptr) return nullptr;
  stimElement* n = el->parent->nonEmptyChildAfter(el);
  return (n != nullptr && n->isTransition()) ? static_cast<stimTransition*>(n) : nullptr;
}

bool transitionDragLimits(const stimSnapAxis& time, const stimTransition* t, bool constrain, int* low, int* high) {
  if (t == nullptr || !time.valid || (t->flags & kStimElementFixed) != 0) return false;
  // The element before ends where t's delta starts.
  const double previous = t->absTime() - t->delta;
  const stimTransition* n = followingTransition(t);
  const bool openRight = constrain || (t->editFlags & (128u | 256u)) != 0 || n == nullptr;
  // Without a right neighbour the range's end plus one separation bounds
  // it, which the grid's last column then holds.
  const double next = openRight ? time.maximum + time.separation : n->absTime();
  return neighbourLimits(time, previous, next, low, high);
}

double moveTransitionTo(const stimSnapAxis& time, stimTransition* t, double newTime, bool constrain) {
  if (t == nullptr || !time.valid || (t->flags & kStimElementFixed) != 0 || t->parent == nullptr) return 0;
  const double d = time.snap(newTime) - t->absTime();
  if (d == 0) return 0;
  stimTransition* n = constrain ? nullptr : followingTransition(t);
  t->delta += d;
  if (n != nullptr) n->delta -= d;
  t->parent->rechainFrom(t);
  return d;
}

bool removeTransitionKeepingLater(stimTransition* t) {
  if (t == nullptr || t->parent == nullptr || (t->flags & kStimElementFixed) != 0) return false;
  stimTransition* n = followingTransition(t);
  if (n != nullptr) n->delta += t->delta;
  t->parent->remove(t);
  delete t;
  return true;
}
