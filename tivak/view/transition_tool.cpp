// Moving and removing digital transitions so that later ones keep their
// times.
#include "tivak/view/transition_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simulator/util/engineering_text.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/stim_tree.h"

namespace {

// The times after el chained again in its list and in every list around
// it: a loop whose body changed length moves what follows the loop.
void rechainUpwards(stimElement* el) {
  for (stimElement* e = el; e != nullptr && e->parent != nullptr; e = e->parent) e->parent->rechainFrom(e);
}

}  // namespace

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
  rechainUpwards(t);
  return d;
}

bool removeTransitionKeepingLater(stimTransition* t) {
  if (t == nullptr || t->parent == nullptr || (t->flags & kStimElementFixed) != 0) return false;
  stimTransition* n = followingTransition(t);
  if (n != nullptr) n->delta += t->delta;
  stimBlock* parent = t->parent;
  parent->remove(t);
  delete t;
  // A loop that got shorter moves what follows it.
  rechainUpwards(parent);
  return true;
}

bool transitionTool::press(const stimSnapAxis& time, const std::vector<stimTransition*>& moving, int x,
                           bool constrain) {
  cancel();
  if (!time.valid || moving.empty()) return false;
  // The offsets (in columns) every transition allows, intersected.
  int offLow = -32768, offHigh = 32767;
  const double pressTime = time.valueAt(x);
  double nearest = 1e30;
  int reference = -1;
  for (std::size_t i = 0; i < moving.size(); ++i) {
    int low = 0, high = 0;
    if (!transitionDragLimits(time, moving[i], constrain, &low, &high)) return false;
    const int column = time.pixelOf(moving[i]->absTime());
    offLow = std::max(offLow, low - column);
    offHigh = std::min(offHigh, high - column);
    const double distance = std::fabs(moving[i]->absTime() - pressTime);
    if (distance < nearest) {
      nearest = distance;
      reference = static_cast<int>(i);
    }
  }
  if (offHigh < offLow || reference < 0) return false;
  m_axis = time;
  m_referenceTime = moving[static_cast<std::size_t>(reference)]->absTime();
  // In time order: with constrain a move carries the later transitions
  // along, so each must be moved from where the ones before it left it.
  m_moving = moving;
  std::stable_sort(m_moving.begin(), m_moving.end(),
                   [](const stimTransition* a, const stimTransition* b) { return a->absTime() < b->absTime(); });
  m_pressTimes.clear();
  for (stimTransition* t : m_moving) m_pressTimes.push_back(t->absTime());
  m_pressColumn = time.pixelOf(m_referenceTime);
  // The press's own column always lies inside the limits.
  m_low = m_pressColumn + std::min(offLow, 0);
  m_high = m_pressColumn + std::max(offHigh, 0);
  m_dragColumn = m_pressColumn;
  m_dragTime = m_referenceTime;
  m_constrain = constrain;
  m_active = true;
  return true;
}

int transitionTool::drag(int x, std::string* status) {
  if (!m_active) return x;
  m_dragColumn = snapDrag(m_axis, x, m_low, m_high, &m_dragTime);
  if (status) {
    char text[96];
    std::snprintf(text, sizeof text, "(%s)", EngToText(m_dragTime, 's', 13));
    *status = text;
  }
  return m_dragColumn;
}

int transitionTool::release() {
  if (!m_active) return 0;
  const double offset = m_dragTime - m_referenceTime;
  int moved = 0;
  // Earliest first: a constrained move has carried the later ones along
  // already, and they then stay where they are.
  for (std::size_t i = 0; i < m_moving.size(); ++i)
    if (moveTransitionTo(m_axis, m_moving[i], m_pressTimes[i] + offset, m_constrain) != 0) ++moved;
  // An inserted transition stays: it counts as a change even unmoved.
  if (m_inserted != nullptr && moved == 0) moved = 1;
  m_inserted = nullptr;
  m_insertedNext = nullptr;
  cancel();
  return moved;
}

void transitionTool::cancel() {
  if (m_inserted != nullptr) {
    // Taken out again, the one after it as it was.
    // The one after it takes its delta back before the list is chained
    // again from it.
    if (m_insertedNext != nullptr) m_insertedNext->delta = m_insertedNextDelta;
    stimBlock* parent = m_inserted->parent;
    parent->remove(m_inserted);
    delete m_inserted;
    rechainUpwards(parent);
  }
  m_inserted = nullptr;
  m_insertedNext = nullptr;
  m_mode = -2;
  m_active = false;
  m_moving.clear();
  m_pressTimes.clear();
}

int transitionTool::insertAt(const stimSnapAxis& time, stimBlock& root, bool clock, int x, unsigned* refusal) {
  if (refusal) *refusal = 0;
  if (m_mode != -1) return 0;
  if (clock) {
    if (refusal) *refusal = kTextNoTransitionsOnClock;
    return 0;
  }
  if (!time.valid) return 0;
  double t = time.snap(time.valueAt(x));
  // The last top-level element that ends by t; the new one follows it.
  stimElement* before = nullptr;
  for (stimElement* e = root.first; e != nullptr; e = e->next) {
    if (e->isMarker()) continue;
    if (e->endTime() > t && !sameTime(e->endTime(), t)) break;
    before = e;
  }
  stimElement* after = before != nullptr ? root.nonEmptyChildAfter(before) : nullptr;
  // Before the tree's first element, or inside a loop that has not ended
  // by t: no place at this level.
  if (before == nullptr || (after != nullptr && !after->isTransition() && after->startTime() < t)) return 0;
  stimTransition* next = (after != nullptr && after->isTransition()) ? static_cast<stimTransition*>(after) : nullptr;
  const double previous = before->endTime();
  const double nextTime = next != nullptr ? next->absTime() : time.maximum + time.separation;
  int low = 0, high = 0;
  if (!neighbourLimits(time, previous, nextTime, &low, &high)) {
    if (refusal) *refusal = kTextNoRoomForPoint;
    return 0;
  }
  // Held between its neighbours from the start, as its drag will be.
  if (const int column = time.pixelOf(t); column < low || column > high)
    t = time.snap(time.valueAt(column < low ? low : high));
  // The value in force there; a one-bit row changes to the other level.
  busValue value(root.width);
  for (stimElement* e = root.first; e != nullptr; e = e->next) {
    e->apply(value);
    if (e == before) break;
  }
  if (root.width == 1 && value.isBinary()) value.set(0, value.get(0) == BIT_1 ? BIT_0 : BIT_1);
  auto* fresh = new stimTransition(root.width);
  fresh->value = value;
  fresh->delta = t - previous;
  root.insert(fresh, before);
  if (next != nullptr) {
    m_insertedNextDelta = next->delta;
    next->delta -= fresh->delta;
  }
  rechainUpwards(fresh);
  m_inserted = fresh;
  m_insertedNext = next;
  m_mode = 0;
  // Its drag starts at once, held between its neighbours.
  m_axis = time;
  m_moving = {fresh};
  m_pressTimes = {fresh->absTime()};
  m_referenceTime = m_pressTimes[0];
  m_pressColumn = m_dragColumn = time.pixelOf(m_referenceTime);
  m_dragTime = m_referenceTime;
  m_low = std::min(low, m_pressColumn);
  m_high = std::max(high, m_pressColumn);
  m_constrain = false;
  m_active = true;
  return 1;
}
