// The element tree: times, structure edits and block lengths.
#include "tivak/model/stim_tree.h"

#include <algorithm>
#include <cmath>

// The difference is scaled by 1e12 and compared with both magnitudes, so the tolerance grows with
// the times. For 1 and 1 + 5e-13, m is about 0.5, not above 1, and they count as the same; for 1
// and 2, m is 1e12 and they are apart. Signs are dropped, so 1 and -1 are the same too, and a
// caller that cares about sign has to test it separately.
bool sameTime(double a, double b) {
  const double m = std::fabs(std::fabs(a) - std::fabs(b)) * 1e12;
  // Written as "not apart" so that two infinite times (whose difference is
  // not a number) count as the same.
  return !(m >= 1e-8 && m > std::fabs(a) && m > std::fabs(b));
}

bool isFiniteTime(double t) { return t < INFINITE_TIME && !sameTime(t, INFINITE_TIME); }

const stimObject* stimObject::topOwner() const {
  const stimObject* o = this;
  while (o->owner != nullptr) o = o->owner;
  return o;
}

// ---- stimElement

double stimElement::absTime() const { return (parent != nullptr ? parent->absTime() : 0.0) + baseTime; }

// Links, base time and owner are not copied, so the copy stays detached until it is inserted. The
// selection bit is dropped as well.
void stimElement::copyHeaderTo(stimElement& to) const {
  to.kind = kind;
  to.flags = flags & STIM_FLAG_COPY_MASK;
  to.editFlags = editFlags & ~EDIT_SELECTED;
}

stimElement* stimElement::clone() const {
  auto* e = new stimElement(static_cast<ElementKind>(kind));
  copyHeaderTo(*e);
  return e;
}

const stimTransition* stimElement::firstTransition() const { return nullptr; }

int stimElement::nestingDepth() const {
  int n = 0;
  for (const stimBlock* p = parent; p != nullptr; p = p->parent) ++n;
  return n;
}

double stimElement::nextTransitionAbsTime() const {
  const stimTransition* t = firstTransition();
  return absTime() + (t != nullptr ? t->delta : 0.0);
}

// ---- stimMarker

stimElement* stimMarker::clone() const {
  auto* e = new stimMarker(static_cast<ElementKind>(kind));
  copyHeaderTo(*e);
  return e;
}

// A begin marker looks into its own block. An end marker looks past its block to the parent's next
// sibling; when that sibling is itself an end marker the question passes on outwards, level by
// level, until a transition is found or a root is reached.
const stimTransition* stimMarker::firstTransition() const {
  if (kind == EK_BEGIN) {
    if (parent == nullptr) return nullptr;
    const stimElement* n = parent->nonEmptyChildAfter(this);
    return n != nullptr ? n->firstTransition() : nullptr;
  }
  if (parent == nullptr || parent->next == nullptr) return nullptr;
  return parent->next->firstTransition();
}

// ---- stimTransition

stimElement* stimTransition::clone() const {
  auto* e = new stimTransition(value.width(), static_cast<ElementKind>(kind));
  copyHeaderTo(*e);
  e->delta = delta;
  e->value.assign(value);
  return e;
}

// INCR and DECR entries answer true whatever their value; an assignment answers true if its value
// is binary.
bool stimTransition::endsBinary() const { return !(kind == EK_ASSIGN && !value.isBinary()); }

void stimTransition::setWidth(int n) { value.resize(n); }

double stimTransition::absTime() const { return stimElement::absTime() + delta; }

// ---- stimBlock

stimBlock::stimBlock(int w, ElementKind k) : stimElement(k), width(w), curValue(w) { clear(); }

stimBlock::~stimBlock() {
  stimElement* e = first;
  while (e != nullptr) {
    stimElement* n = e->next;
    delete e;
    e = n;
  }
}

// Existing markers are kept and reused, and the other children are deleted directly without going
// through remove. That is why the counters, the cursor and the loop list are all set back by hand
// below. On the constructor's call the list is empty and both markers are created.
void stimBlock::clear() {
  stimElement* begin = nullptr;
  stimElement* end = nullptr;
  stimElement* e = first;
  while (e != nullptr) {
    stimElement* n = e->next;
    if (e->kind == EK_BEGIN && begin == nullptr) {
      begin = e;
    } else if (e->kind == EK_END && end == nullptr) {
      end = e;
    } else {
      delete e;
    }
    e = n;
  }
  if (begin == nullptr) {
    begin = new stimMarker(EK_BEGIN);
    begin->parent = this;
  }
  if (end == nullptr) {
    end = new stimMarker(EK_END);
    end->parent = this;
  }
  begin->baseTime = 0;
  end->baseTime = 0;
  begin->prev = nullptr;
  begin->next = end;
  end->prev = begin;
  end->next = nullptr;
  first = begin;
  last = end;
  cursor = nullptr;
  transitions = 0;
  curTime = 0;
  height = 1;
  curValue.fill(BIT_X);
  firstRepeat = repeatCursor = nextRepeat = prevRepeat = nullptr;
}

void stimBlock::reset() {
  clear();
  insert(new stimTransition(width), nullptr);
}

stimElement* stimBlock::childAfter(stimElement* el) const { return el != nullptr ? el->next : first; }

// A null el starts behind the head, which is the begin marker. Markers and blocks without
// transitions both report empty and are passed over.
stimElement* stimBlock::nonEmptyChildAfter(const stimElement* el) const {
  for (stimElement* e = el != nullptr ? el->next : (first != nullptr ? first->next : nullptr); e != nullptr;
       e = e->next) {
    if (!e->isEmpty()) return e;
  }
  return nullptr;
}

stimElement* stimBlock::nonEmptyChildBefore(const stimElement* el) const {
  for (stimElement* e = el != nullptr ? el->prev : (last != nullptr ? last->prev : nullptr); e != nullptr;
       e = e->prev) {
    if (!e->isEmpty()) return e;
  }
  return nullptr;
}

bool stimBlock::endsBinary() const {
  const stimElement* e = nonEmptyChildBefore(nullptr);
  return e != nullptr && e->endsBinary();
}

const stimTransition* stimBlock::firstTransition() const {
  const stimElement* e = nonEmptyChildAfter(nullptr);
  return e != nullptr ? e->firstTransition() : nullptr;
}

// A plain block does not begin with an assignment of its own; a loop
// answers for its body, unless it runs no times.
bool stimBlock::beginsWithAssignment() const {
  if (kind != EK_REPEAT || static_cast<const stimRepeat*>(this)->count == 0) return false;
  const stimElement* e = nonEmptyChildAfter(nullptr);
  return e != nullptr && e->beginsWithAssignment();
}

bool stimBlock::beginsWithIncrDecr() const {
  const stimElement* e = nonEmptyChildAfter(nullptr);
  return e != nullptr && e->beginsWithIncrDecr();
}

double stimBlock::startTime() const {
  // A loop run no times has no first event: it starts (and ends) at its
  // base time, so that the children of a block stay in time order.
  if (kind == EK_REPEAT && static_cast<const stimRepeat*>(this)->count == 0) return baseTime;
  const stimElement* e = nonEmptyChildAfter(nullptr);
  return baseTime + (e != nullptr ? e->startTime() : 0.0);
}

// Must run left to right, because a child's end depends on the base it has just been given. Deltas
// 5, 3 and 2 get bases 0, 5 and 8, and the end marker gets 10. A null start does nothing.
void stimBlock::rechainFrom(stimElement* from) {
  for (stimElement* e = from; e != nullptr; e = e->next) e->setBaseTime(e->prev != nullptr ? e->prev->endTime() : 0.0);
}

// The children are timed from the block's own start, so their chain begins at 0 again and not at
// t.
void stimBlock::setBaseTime(double t) {
  baseTime = t;
  rechainFrom(first);
}

// This can only raise heights. When a loop is taken out, remove does the lowering.
void stimBlock::setParent(stimBlock* p) {
  parent = p;
  if (p != nullptr && p->height <= height) p->updateHeight(height + 1);
}

void stimBlock::setWidth(int n) {
  if (n == width) return;
  width = n;
  curValue.resize(n);
  for (stimElement* e = first; e != nullptr; e = e->next) e->setWidth(n);
}

// A block's count includes the transitions of the blocks nested in it, so a change goes up through
// all ancestors. A loop's body counts once, whatever its iteration count.
void stimBlock::addTransitions(std::int32_t n) {
  for (stimBlock* b = this; b != nullptr; b = b->parent) b->transitions += n;
}

// Called on the block that holds r. The loops of a block form a second list beside the child list.
// firstRepeat is moved on first, so that a cursor standing on r falls back to a loop that is still
// linked.
void stimBlock::unlinkRepeat(stimRepeat* r) {
  if (firstRepeat == r) firstRepeat = r->nextRepeat;
  if (repeatCursor == r) repeatCursor = firstRepeat;
  if (r->prevRepeat != nullptr) r->prevRepeat->nextRepeat = r->nextRepeat;
  if (r->nextRepeat != nullptr) r->nextRepeat->prevRepeat = r->prevRepeat;
  r->nextRepeat = r->prevRepeat = nullptr;
}

// Keeps the loop list ordered by base time, so r needs its base time before it gets here. With
// loops at 0, 10 and 20, one at 15 is linked after the loop at 10.
void stimBlock::enterRepeat(stimRepeat* r) {
  if (firstRepeat == nullptr || firstRepeat->baseTime > r->baseTime) {
    r->nextRepeat = firstRepeat;
    r->prevRepeat = nullptr;
    if (firstRepeat != nullptr) firstRepeat->prevRepeat = r;
    firstRepeat = r;
    return;
  }
  stimRepeat* at = firstRepeat;
  while (at->nextRepeat != nullptr && at->nextRepeat->baseTime < r->baseTime) at = at->nextRepeat;
  r->nextRepeat = at->nextRepeat;
  r->prevRepeat = at;
  if (at->nextRepeat != nullptr) at->nextRepeat->prevRepeat = r;
  at->nextRepeat = r;
}

// el must not be linked anywhere, since its sibling pointers are overwritten. A null position
// means the tail, and the next line steps back from the end marker so that it stays last.
void stimBlock::insert(stimElement* el, stimElement* after) {
  if (after == nullptr) after = last;
  if (after->kind == EK_END && after->prev != nullptr) after = after->prev;

  el->prev = after;
  el->next = after->next;
  if (after->next != nullptr) after->next->prev = el;
  after->next = el;
  if (last == after) last = el;

  el->setWidth(width);
  el->setBaseTime(after->endTime());
  // An element that takes no time leaves the bases of its followers as they were, so the chain is
  // walked only when the end moves.
  if (!sameTime(after->endTime(), el->endTime())) rechainFrom(el);

  if (el->kind == EK_REPEAT) {
    auto* r = static_cast<stimRepeat*>(el);
    // The parent still names the previous block here, because setParent runs further down.
    if (r->parent != nullptr) r->parent->unlinkRepeat(r);
    enterRepeat(r);
  }
  el->setParent(this);
  addTransitions(el->transitionCount());
}

void stimBlock::remove(stimElement* el) {
  stimElement* after = el->next;
  if (el->prev != nullptr) el->prev->next = el->next;
  if (el->next != nullptr) el->next->prev = el->prev;
  if (first == el) first = el->next;
  if (last == el) last = el->prev;
  // The cursor must not stay on an element that leaves the block, so it falls back to the previous
  // sibling.
  if (cursor == el) cursor = el->prev;

  addTransitions(-el->transitionCount());
  rechainFrom(after);

  if (el->kind == EK_REPEAT) {
    auto* r = static_cast<stimRepeat*>(el);
    unlinkRepeat(r);
    // The height can drop only if r was as tall as any child here. r is already off the child
    // list, so a hint of 0 recounts without it.
    if (height == r->height + 1) updateHeight(0);
  }
  el->setParent(nullptr);
  el->next = el->prev = nullptr;
}

// A hint of 0 asks for a recount from the children; otherwise it is the height a changed child
// calls for. A lower height is raised to the hint, an equal one ends the walk, and a higher one is
// recounted because the child may have shrunk. If a child grows to 2, the hint is 3: a parent at 2
// becomes 3, and its own parent is then checked against 4.
void stimBlock::updateHeight(int hint) {
  stimBlock* b = this;
  while (b != nullptr) {
    int h;
    if (hint != 0 && b->height < hint) {
      h = hint;
    } else if (hint != 0 && b->height == hint) {
      return;
    } else {
      h = 1;
      for (const stimElement* e = b->first; e != nullptr; e = e->next) {
        if (e->isBlock()) h = std::max(h, static_cast<const stimBlock*>(e)->height + 1);
      }
      if (h == b->height) return;
    }
    b->height = h;
    hint = h + 1;
    b = b->parent;
  }
}

// Markers are skipped because the target already has its own. Going through insert rebuilds base
// times, counts and heights instead of copying them.
void stimBlock::cloneChildrenInto(stimBlock& to) const {
  for (const stimElement* e = first; e != nullptr; e = e->next) {
    if (e->isTransition() || e->isBlock()) to.insert(e->clone(), nullptr);
  }
}

stimElement* stimBlock::clone() const {
  auto* b = new stimBlock(width, static_cast<ElementKind>(kind));
  copyHeaderTo(*b);
  cloneChildrenInto(*b);
  return b;
}

double stimBlock::duration(int n) const {
  const stimElement* e = nonEmptyChildBefore(nullptr);
  if (e == nullptr) return 0;
  const double t = e->endTime();
  if (isFiniteTime(t)) {
    // A root asked with n above 0 gets some room after its last event: an end of 100 with 4
    // transitions gives 100 * (1 + 1/10) = 110.
    if (parent == nullptr && n > 0) return t * (1.0 + 1.0 / (2.0 * transitions + 2.0));
    return t;
  }
  if (n == 0) return t;
  // The end is infinite, so the walk goes back to the last child that gives a finite time. A
  // forever loop with its first event at 20 and a body of 10 gives 20 + 3 * 10 = 50 for n = 3.
  for (const stimElement* c = e; c != nullptr; c = nonEmptyChildBefore(c)) {
    const double ce = c->endTime();
    if (isFiniteTime(ce)) return ce;
    const double s = c->startTime();
    if (!isFiniteTime(s)) continue;
    if (c->kind != EK_REPEAT) return s;
    const auto* r = static_cast<const stimRepeat*>(c);
    double k = r->count < 0 ? n : r->count;
    double d = r->duration(0);
    // The body holds an endless loop itself. It is measured with the assumed n and taken once, as
    // further iterations would never begin.
    if (!isFiniteTime(d)) {
      d = r->duration(n);
      k = 1;
    }
    return s + k * d;
  }
  return t;
}

double stimBlock::absEndTime() const {
  const double d = duration(0);
  // An infinite length is returned unchanged, without the start time added.
  return d < INFINITE_TIME ? absTime() + d : d;
}

stimRepeat* stimBlock::makeRepeat(stimElement* a, stimElement* b, double count) {
  stimElement* from = nullptr;
  stimElement* to = nullptr;
  // The scan takes whichever of a and b comes first as the start, so their order does not matter.
  // If the other is never met, to stays null and nothing is changed.
  for (stimElement* e = first; e != nullptr; e = e->next) {
    if (e == a || e == b) {
      if (from == nullptr) {
        from = e;
        to = (a == b) ? e : nullptr;
        if (to != nullptr) break;
      } else {
        to = e;
        break;
      }
    }
  }
  if (from == nullptr || to == nullptr) return nullptr;
  // Markers stay outside the loop, so choosing both wraps the whole content. When a marker alone
  // is chosen, the range turns out empty and an empty loop is made.
  if (from->kind == EK_BEGIN) from = from->next;
  if (to->kind == EK_END) to = to->prev;
  return wrapInRepeat(from, to, count);
}

stimRepeat* stimBlock::wrapInRepeat(stimElement* from, stimElement* to, double count) {
  // Both limits are read before the loop is linked, since linking changes from's prev pointer.
  stimElement* at = from != nullptr ? from->prev : last;
  stimElement* stop = to != nullptr ? to->next : first;
  auto* r = new stimRepeat(width, count);
  insert(r, at);
  for (stimElement* e = from; e != nullptr && e != r && e != stop && !e->isMarker();) {
    // Taken before remove, which clears the sibling pointers.
    stimElement* n = e->next;
    remove(e);
    r->insert(e, nullptr);
    e = n;
  }
  // The loop grew after it was linked: what follows it starts at its new end.
  rechainFrom(r);
  return r;
}

// The children follow one another from r's old place, so their order is kept, and the body is left
// running once: three iterations of 10 shrink from 30 to 10. Empty children stay in r and go with
// it.
void stimBlock::unwrapRepeat(stimRepeat* r) {
  stimElement* p = r->prev;
  remove(r);
  stimElement* c = r->nonEmptyChildAfter(nullptr);
  while (c != nullptr) {
    stimElement* n = r->nonEmptyChildAfter(c);
    r->remove(c);
    insert(c, p);
    p = c;
    c = n;
  }
}

// ---- stimRepeat

stimRepeat::stimRepeat(int w, double n) : stimBlock(w, EK_REPEAT), count(n), finalValue(w) {
  finalValue.fill(BIT_X);
}

stimElement* stimRepeat::clone() const {
  auto* r = new stimRepeat(width, count);
  copyHeaderTo(*r);
  cloneChildrenInto(*r);
  r->recomputeFinalValue();
  return r;
}

double stimRepeat::endFrom(double start) const {
  const double d = duration(0);
  // Tested before the forever case, so an endless loop over a body of no length ends where it
  // starts.
  if (d == 0 || count == 0) return start;
  // The exact comparison works because ordinary deltas added to 1e30 are lost in a double's
  // precision.
  if (d == INFINITE_TIME || count < 0) return INFINITE_TIME;
  return start + d * count;
}

double stimRepeat::endTime() const { return endFrom(baseTime); }

double stimRepeat::absEndTime() const { return endFrom(absTime()); }

double stimRepeat::spanEnd() const {
  const double d = duration(0);
  const double start = absTime();
  if (d == 0 || count == 0) return start;
  if (d == INFINITE_TIME || count < 0) return INFINITE_TIME;
  double t = start + d * count;
  if (next != nullptr) {
    const stimTransition* f = next->firstTransition();
    // The event after the loop comes its own delta later: a start of 0, three iterations of 10 and
    // a following delta of 5 give 35.
    if (f != nullptr) t += f->delta;
  }
  return t;
}

void stimRepeat::setWidth(int n) {
  if (n == width) return;
  stimBlock::setWidth(n);
  finalValue.resize(n);
  // Inner loops were resized (and worked out) first; the loops around this
  // one are worked out once their own bodies are resized.
  recomputeOwnFinalValue();
}

void stimRepeat::insert(stimElement* el, stimElement* after) {
  stimBlock::insert(el, after);
  bodyChanged(el);
}

void stimRepeat::remove(stimElement* el) {
  stimBlock::remove(el);
  // el is detached by now but still alive, so it can be asked whether it assigned.
  bodyChanged(el);
}

// Any element after the last assignment changes the end-of-iteration value,
// assigning or not; and a body without assignments still counts in the end
// value of a loop around it that assigns.
void stimRepeat::bodyChanged(const stimElement* el) {
  if (el->hasAssignment() || lastAssigning != nullptr) {
    recomputeFinalValue();
    return;
  }
  // The walk passes over enclosing loops without assignments and ends at the first that has one,
  // or at the root.
  for (stimBlock* p = parent; p != nullptr && p->kind == EK_REPEAT; p = p->parent) {
    auto* r = static_cast<stimRepeat*>(p);
    if (r->lastAssigning != nullptr) {
      r->recomputeFinalValue();
      return;
    }
  }
}

void stimRepeat::setRepeatIterations(int n) {
  const double c = n == 0 ? count : (n < 0 ? -1.0 : static_cast<double>(n));
  // The signs are compared as well because sameTime ignores them: going from 1 iteration to
  // forever (-1) would otherwise look like no change.
  if ((c < 0) == (count < 0) && sameTime(c, count)) return;
  count = c;
  iteration = -1;
  lastAssigning = nullptr;
  recomputeFinalValue();
  // The loop's end moved: what follows it in its block moves with it.
  if (parent != nullptr) parent->rechainFrom(next);
}
