// Moving and removing digital transitions so that later ones keep their
// times.
#include "tivak/view/transition_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simulator/util/engineering_text.h"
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
  cancel();
  return moved;
}

void transitionTool::cancel() {
  m_active = false;
  m_moving.clear();
  m_pressTimes.clear();
}
