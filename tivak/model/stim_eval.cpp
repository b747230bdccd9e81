// Evaluation of an element tree (applying, stepping, positioning at a time)
// and the editor's time queries over it.
#include "tivak/model/stim_tree.h"

#include <cmath>

// ---- applying one element to a running value

int stimElement::apply(busValue& v) {
  (void)v;
  // The answer for elements that carry no value; v stays as it was.
  return EV_NOT_APPLICABLE;
}

int stimTransition::apply(busValue& v) {
  int code = EV_OK;
  if ((kind == EK_INCR || kind == EK_DECR) && (!value.isBinary() || !v.isBinary())) {
    // An unknown operand or running value cannot be counted from: the entry
    // becomes an assignment of its operand for good.
    kind = EK_ASSIGN;
    // Tells the caller that the tree itself was edited, not only the running value.
    code = EV_INCR_TO_ASSIGN;
  }
  if (kind == EK_ASSIGN) {
    v.assign(value);
  } else if (kind == EK_INCR) {
    v.increment(value);
  } else {
    v.decrement(value);
  }
  return code;
}

int stimRepeat::apply(busValue& v) {
  // The loop's own running state is left at the end of its body, as after a completed last pass.
  cursor = last;
  curTime = last->endTime();
  int code;
  if (count == 0) {
    // A loop run no times changes nothing, whatever its body assigns.
    iteration = -1;
    return EV_NOT_APPLICABLE;
  }
  if (lastAssigning != nullptr) {
    // Once the body assigns, each pass ends in the same value, so the stored one replaces running
    // them. It must be current: an edit in the body needs recomputeFinalValue first.
    v.assign(finalValue);
    iteration = count - 1;
    code = EV_OK;
  } else if (count > 0) {
    code = EV_NOT_APPLICABLE;
    iteration = 0;
    do {
      // A body that only counts has to be run pass by pass: one that adds 1, with count 3, adds 3
      // to v.
      for (stimElement* c = nonEmptyChildAfter(nullptr); c != nullptr; c = nonEmptyChildAfter(c)) code = c->apply(v);
      iteration += 1;
    } while (count > iteration);
    iteration -= 1;
  } else {
    // Endless counting has no final value, so v is left alone.
    code = EV_FOREVER_UNKNOWN;
  }
  // Only a plain EV_OK is turned into EV_REPEATED, so the report of an entry changed to an
  // assignment is not lost.
  if (code == EV_OK && iteration > 0) return EV_REPEATED;
  return code;
}

void stimRepeat::recomputeOwnFinalValue() {
  finalValue.fill(BIT_X);
  lastAssigning = nullptr;
  // Searches backwards, since nothing before the last assigning child can affect the end value.
  // For a body of +1, =5, +2 the replay starts at =5 and ends at 7.
  for (stimElement* c = nonEmptyChildBefore(nullptr); c != nullptr; c = nonEmptyChildBefore(c)) {
    if (c->hasAssignment()) {
      lastAssigning = c;
      break;
    }
  }
  // A nested loop applied here uses its own stored end value, which is why inner loops must be
  // recomputed before outer ones.
  for (stimElement* c = lastAssigning; c != nullptr; c = nonEmptyChildAfter(c)) c->apply(finalValue);
}

void stimRepeat::recomputeFinalValue() {
  stimRepeat* r = this;
  for (;;) {
    r->recomputeOwnFinalValue();

    if (r->parent == nullptr || r->parent->kind != EK_REPEAT) return;
    auto* p = static_cast<stimRepeat*>(r->parent);
    // The enclosing loop's end value depends on r when r is, or lies after,
    // its last assignment. List order decides: a loop whose body starts at
    // delta 0 starts at the same time as the assignment before it.
    bool after = false;
    if (p->lastAssigning != nullptr) {
      for (const stimElement* e = r->prev; e != nullptr && !after; e = e->prev) after = e == p->lastAssigning;
    }
    // p->lastAssigning is still the result of the previous computation, so a loop that has just
    // lost its only assignment is noticed too. When none of the cases holds, the outer loops
    // cannot have changed and the climb ends.
    const bool goOn = p->lastAssigning == r || (p->lastAssigning == nullptr && r->hasAssignment()) || after;
    if (!goOn) return;
    r = p;
  }
}

// ---- stepping from event to event

int stimBlock::processCursor() {
  for (;;) {
    switch (cursor->kind) {
      case EK_NONE:
      case EK_BEGIN:
        break;
      case EK_ASSIGN:
      case EK_INCR:
      case EK_DECR: {
        const int code = cursor->apply(curValue);
        curTime = cursor->startTime();
        return code;
      }
      case EK_REPEAT: {
        auto* r = static_cast<stimRepeat*>(cursor);
        const int code = r->nextEvent(curValue);
        // An exhausted loop is no event in itself; the search goes on with the element behind it.
        if (code == EV_END) break;
        // Base 10, body length 4, iteration 2 and time 1 inside the body give 2 * 4 + 1 + 10 = 19.
        curTime = r->iteration >= 0 ? r->duration(0) * r->iteration + r->curTime + r->baseTime : r->baseTime;
        return code;
      }
      case EK_END:
        return EV_END;
      default:
        return EV_OK;
    }
    cursor = nonEmptyChildAfter(cursor);
    if (cursor == nullptr) return EV_END;
  }
}

int stimBlock::moveOn() {
  cursor = nonEmptyChildAfter(cursor);
  if (cursor == nullptr) return EV_END;
  return processCursor();
}

int stimBlock::step() {
  int code;
  if (cursor == nullptr || cursor->kind == EK_END) {
    code = EV_END;
  } else if (cursor->kind == EK_REPEAT) {
    code = processCursor();
  } else {
    code = moveOn();
  }
  // Only the top level runs out for good. Inside a loop EV_END goes back to nextEvent, which
  // decides about another pass.
  if (code == EV_END && parent == nullptr) {
    curTime = END_OF_TIME;
    cursor = last;
  }
  return code;
}

int stimRepeat::nextEvent(busValue& v) {
  // A loop run no times has no events.
  if (count == 0) return EV_END;
  // A negative iteration means the loop has not been entered. Entry copies the incoming value, so
  // increments in the body count on from it.
  if (iteration < 0) {
    cursor = first;
    curTime = 0;
    curValue.assign(v);
    iteration = 0;
  }
  int code = step();
  if (code == EV_END) {
    iteration += 1;
    if (count < 0 || iteration < count) {
      // Cursor and time go back to the start but curValue is kept, so counting carries over from
      // pass to pass.
      cursor = first;
      curTime = 0;
      code = step();
    } else {
      // Back to not entered, so that a loop inside another one starts afresh on the outer loop's
      // next pass.
      iteration = -1;
    }
  }
  if (code != EV_END) v.assign(curValue);
  if (code == EV_OK && iteration > 0) return EV_REPEATED;
  return code;
}

// ---- positioning at a time

double stimRepeat::iterationsBefore(double L) const {
  const double d = duration(0);
  if (!(d > 0) || L < 0) return 0;
  const double q = L / d;
  double k = std::floor(q);
  // An exact multiple belongs to the pass that ends there: length 4 gives 1 for L = 8 but 2 for L
  // = 9. The sameTime test treats a quotient just above a whole number alike.
  if (k > 0 && (k >= q || sameTime(k, q))) k -= 1;
  return k;
}

// Leaves the cursor on the last child from which the value at L can be computed without knowing
// what came before; runTo then replays from there. Loops are positioned on the way even when they
// are not chosen.
void stimBlock::chooseStart(double L) {
  for (stimElement* c = nonEmptyChildAfter(nullptr); c != nullptr; c = nonEmptyChildAfter(c)) {
    if (c->kind == EK_REPEAT) {
      auto* r = static_cast<stimRepeat*>(c);
      r->seekStart(L);
      // A loop run no times contributes no value: it is never a start.
      if (r->count == 0) continue;
    }
    // One finished pass is enough to fix the value of a loop that assigns, even if its body begins
    // by counting.
    if (c->isBlock() && c->hasAssignment() && c->baseTime + static_cast<stimBlock*>(c)->duration(0) < L) cursor = c;
    if (c->startTime() <= L && c->beginsWithAssignment()) cursor = c;
  }
}

int stimBlock::seek(double t) {
  cursor = first;
  curValue.fill(BIT_X);
  curTime = 0;
  // Must run after the reset and before runTo. When no start is found, the cursor stays at the
  // first element and the value starts as unknown.
  chooseStart(t);
  return runTo(t);
}

void stimRepeat::seekStart(double t) {
  cursor = first;
  curValue.fill(BIT_X);
  curTime = 0;
  iteration = -1;
  const double d = duration(0);
  if (count == 0 || d == 0) return;
  // runRepeatTo takes the stored end value of such a loop, so no place inside the body is needed.
  if (endTime() < t && hasAssignment()) return;
  double L = t - baseTime;
  // Reduces the time to the current pass in the same way as runRepeatTo, so the cursor chosen here
  // fits the time replayed there.
  if (d > 0 && L >= 0) L -= d * iterationsBefore(L);
  chooseStart(L);
}

int stimBlock::runTo(double t) {
  stimElement* e = cursor;
  // A starting point later than t cannot be used, so the replay begins at the first child instead.
  if (e == nullptr || e->startTime() > t) e = nonEmptyChildAfter(nullptr);
  int code = EV_OK;
  // The limit is included: a transition exactly at t has taken effect.
  while (e != nullptr && e->startTime() <= t) {
    cursor = e;
    switch (e->kind) {
      case EK_ASSIGN:
      case EK_INCR:
      case EK_DECR:
        e->apply(curValue);
        curTime = e->startTime();
        break;
      case EK_REPEAT: {
        auto* r = static_cast<stimRepeat*>(e);
        code = r->runRepeatTo(t, curValue);
        curTime = r->iteration < 0 ? r->baseTime : r->duration(0) * r->iteration + r->curTime + r->baseTime;
        break;
      }
      default:
        break;
    }
    e = nonEmptyChildAfter(e);
  }
  return code;
}

int stimRepeat::runRepeatTo(double t, busValue& v) {
  // The loop is over by t, so apply supplies its end value and end state at once.
  if (endTime() <= t) {
    apply(v);
    curValue.assign(v);
  } else if (hasAssignment()) {
    double L = t - baseTime;
    const double k = iterationsBefore(L);
    if (k > 0) {
      // After one full pass each further pass starts from the stored end value, so the earlier
      // ones are skipped. With base 10, length 4 and t = 19, L = 9 gives k = 2 and only time 1 of
      // the third pass is replayed.
      curValue.assign(finalValue);
      L -= duration(0) * k;
    } else {
      curValue.assign(v);
    }
    runTo(L);
    v.assign(curValue);
    iteration = k;
  } else {
    const stimElement* f0 = nonEmptyChildAfter(nullptr);
    const double f = f0 != nullptr ? f0->startTime() : 0.0;
    const double d = duration(0);
    curValue.assign(v);
    double L = t - baseTime;
    iteration = 0;
    // Without an assignment each pass builds on the one before, so all are replayed. First event
    // at 1, length 4 and L = 9 run with 9, 5 and 1, three passes in all.
    while ((count < 0 || count > iteration) && L >= f) {
      // Each pass counts the whole body again from its start.
      cursor = first;
      runTo(L);
      L -= d;
      iteration += 1;
    }
    v.assign(curValue);
    // Turns the number of passes into the index of the last one; -1 remains when the first event
    // had not been reached.
    iteration -= 1;
  }
  return iteration > 0 ? EV_REPEATED : EV_OK;
}

// ---- queries

void stimBlock::findAround(double t, stimElement*& before, stimElement*& after) const {
  const double L = t - baseTime;
  before = first;
  after = nullptr;
  for (stimElement* c = first; c != nullptr; c = c->next) {
    if (c->isTransition()) {
      // A transition exactly at L counts as before it.
      if (c->startTime() > L) {
        after = c;
        break;
      }
      before = c;
    } else if (c->kind == EK_REPEAT) {
      const auto* r = static_cast<const stimRepeat*>(c);
      before = nullptr;
      const double d = r->count == 0 ? 0.0 : r->duration(0);
      // Only the first pass is searched, since that is where the body's elements lie. For base 10,
      // length 4 and end 22, time 13 looks inside, time 20 finds no neighbours and time 25 has the
      // loop itself before it.
      if (r->baseTime + d >= L) {
        r->findAround(L, before, after);
        break;
      }
      if (r->endTime() < L) {
        before = c;
      } else {
        before = after = nullptr;
        break;
      }
    }
  }
  // In a block of kind EK_BODY the opening element is not reported as a neighbour, and the one
  // after it is dropped too.
  if (kind == EK_BODY && before == first) before = after = nullptr;
}

void stimBlock::findNear(double t, double tolerance, double tMin, stimTransition*& hit,
                         stimTransition*& nextOut) const {
  // Times become relative to this block; the nested call below passes them on in that form and the
  // loop subtracts its own base again.
  t -= baseTime;
  tMin -= baseTime;
  hit = nullptr;
  nextOut = nullptr;
  int state = 0;
  double best = 0;
  for (stimElement* c = first; c != nullptr; c = c->next) {
    if (c->isTransition()) {
      const double s = c->startTime();
      if (s < tMin) continue;
      // State 1 holds the latest transition before the window as a fallback, state 2 the nearest
      // one inside it.
      if (s < t - tolerance) {
        state = 1;
        hit = static_cast<stimTransition*>(c);
        best = t - s;
      } else if (s <= t + tolerance) {
        const double dist = std::fabs(t - s);
        // Starts ascend, so once the distance stops shrinking nothing later is nearer. With t = 10
        // and tolerance 1, starts 9.5, 10.2 and 10.8 give 10.2; on a tie the earlier one stays.
        if (state == 2 && best <= dist) break;
        state = 2;
        hit = static_cast<stimTransition*>(c);
        best = dist;
      } else {
        // The following transition is reported only beside a fallback hit, not beside one inside
        // the window.
        if (state == 1) nextOut = static_cast<stimTransition*>(c);
        break;
      }
    } else if (c->kind == EK_REPEAT) {
      const auto* r = static_cast<const stimRepeat*>(c);
      if (r->startTime() >= t + tolerance) break;
      const double d = r->count == 0 ? 0.0 : r->duration(0);
      if (r->baseTime + d < t - tolerance) {
        hit = nextOut = nullptr;
        continue;
      }
      // The nested search clears both results first, so finds made ahead of the loop do not
      // survive it.
      r->findNear(t, tolerance, tMin, hit, nextOut);
      break;
    }
  }
}

std::uint32_t stimBlock::describeNeighbours(stimElement* el, double* ownDelta, double* nextDelta, int mode) {
  std::uint32_t bits = 0;
  if (mode == NB_MODE_BOTH) {
    bits = NB_OWN_DELTA;
    if (ownDelta != nullptr && el != nullptr && el->isTransition()) *ownDelta = static_cast<stimTransition*>(el)->delta;
  }
  if (mode != NB_MODE_BACKWARD) {
    stimElement* n = nonEmptyChildAfter(el);
    if (n != nullptr) {
      if (n->beginsWithIncrDecr()) bits |= NB_NEXT_INCRDECR;
      if (n->kind == EK_REPEAT) {
        bits |= NB_NEXT_REPEAT;
      } else if (mode == NB_MODE_BOTH && n->isTransition()) {
        bits |= NB_NEXT_TRANSITION;
        if (nextDelta != nullptr) *nextDelta = static_cast<stimTransition*>(n)->delta;
        if (n->isSelected()) bits |= NB_NEXT_SELECTED;
      }
    } else if (kind == EK_REPEAT) {
      bits |= NB_LAST_IN_LOOP;
      // The last element of a loop has two successors, the loop's own beginning on the next pass
      // and whatever follows the loop, so the bits of both are combined.
      if (beginsWithIncrDecr()) bits |= NB_NEXT_INCRDECR;
      if (parent != nullptr) bits |= parent->describeNeighbours(this, ownDelta, nextDelta, NB_MODE_FORWARD);
    } else {
      bits |= NB_LAST_IN_ROOT;
    }
  }
  if (mode != NB_MODE_FORWARD) {
    stimElement* p = nonEmptyChildBefore(el);
    // Moves the block's running cursor as well, to null when nothing precedes el, so stepping
    // afterwards needs a new seek.
    cursor = p;
    if (p != nullptr) {
      if (!p->endsBinary()) bits |= NB_PREV_NOT_BINARY;
      if (p->kind == EK_REPEAT) bits |= NB_PREV_REPEAT;
      if (p->isSelected()) bits |= NB_PREV_SELECTED;
    } else if (kind == EK_REPEAT) {
      bits |= NB_FIRST_IN_LOOP;
      // Likewise the first element follows the loop's own end on later passes and the element
      // before the loop on the first.
      if (!endsBinary()) bits |= NB_PREV_NOT_BINARY;
      if (parent != nullptr) bits |= parent->describeNeighbours(this, ownDelta, nextDelta, NB_MODE_BACKWARD);
    } else {
      bits |= NB_FIRST_IN_ROOT;
    }
  }
  return bits;
}

stimRepeat* stimBlock::findRepeatAt(double t, int depth, int mode) const {
  for (stimRepeat* r = firstRepeat; r != nullptr; r = r->nextRepeat) {
    const double lo = mode != 0 ? r->absTime() : r->nextTransitionAbsTime();
    const double hi = mode != 0 ? r->absEndTime() : r->spanEnd();
    // Both ends are included, so where two loops touch the earlier one is taken.
    if (t < lo || t > hi) continue;
    if (depth <= 1) return r;
    // The first loop containing t decides: if nothing lies deep enough inside it, the answer is
    // null and no later sibling is tried.
    return r->findRepeatAt(t, depth - 1, mode);
  }
  return nullptr;
}

void stimBlock::resetRepeatCursors() {
  // Clears the nested cursors too, because nextRepeatAtDepth keeps one at each level and would
  // otherwise resume in the middle.
  for (stimRepeat* r = firstRepeat; r != nullptr; r = r->nextRepeat) r->resetRepeatCursors();
  repeatCursor = nullptr;
}

stimRepeat* stimBlock::nextRepeatAtDepth(int depth) {
  if (depth <= 1) {
    // A null cursor stands for before the first loop, so the call after the null answer starts
    // over.
    repeatCursor = repeatCursor != nullptr ? repeatCursor->nextRepeat : firstRepeat;
    return repeatCursor;
  }
  if (firstRepeat == nullptr) return nullptr;
  if (repeatCursor == nullptr) repeatCursor = firstRepeat;
  stimRepeat* r = repeatCursor->nextRepeatAtDepth(depth - 1);
  // Moves to the next loop of this level when the current one is used up. For A holding a1 and a2,
  // and B holding b1, depth 2 gives a1, a2, b1 and then null.
  while (r == nullptr && repeatCursor != nullptr) {
    repeatCursor = repeatCursor->nextRepeat;
    if (repeatCursor != nullptr) r = repeatCursor->nextRepeatAtDepth(depth - 1);
  }
  return r;
}
