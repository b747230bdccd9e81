/*
 * Evaluates a piecewise linear waveform kept as a linked list of elements: blocks of points,
 * repeats with a list of their own as body, file entries and an end mark. computeRange scans the
 * list, resolving parameter texts, dropping points that do not move forward in time and setting
 * each element's start, end and period. evaluate and endTime depend on those numbers and scan
 * first when the range is not current. Times in a repeat's body count from the start of the pass,
 * and the time and value factors are applied outside the list walk.
 */
#include "tivak/model/stim_pwl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tivak/model/stim_options.h"
#include "tivak/model/eval_param.h"

namespace {

// Nearly equal times are neither after nor before each other, so rounding in summed relative times
// does not split one moment into two.
bool after(double a, double b) { return a > b && !nearlyEqual(a, b); }
bool before(double a, double b) { return a < b && !nearlyEqual(a, b); }

// The running time after a live point.
double advance(double running, const pwlPoint& p) {
  // With running at 2, a relative point of 0.5 lands at 2.5, while an absolute point of 3 lands at
  // 3.
  return (p.pointFlags & kPwlPointRelative) ? running + p.time : p.time;
}

}  // namespace

int pwlElement::liveCount() const {
  int n = 0;
  // Deleted points keep their slots, so pointCount can be larger than the number of points in use.
  for (int i = 0; i < pointCount; ++i) {
    if (live(i)) ++n;
  }
  return n;
}

pwlElement* pwlOwnerOfFirst(const pwlElement* e) {
  // The first element of a body has its owner as prev. The body test tells that apart from a
  // repeat that merely stands before e in the same list.
  pwlElement* p = e->prev;
  if (p && (p->type == kPwlRepeat || p->type == kPwlFile) && p->body == e) return p;
  return nullptr;
}

pwlElement* pwlPrevInList(const pwlElement* e) {
  if (!e->prev || pwlOwnerOfFirst(e)) return nullptr;
  return e->prev;
}

double pwlTimeAt(const pwlElement* block, int slot) {
  double running = block->start;
  for (int i = 0; i <= slot && i < block->pointCount; ++i) {
    // A deleted slot adds nothing, so asking for one gives the time of the last live point before
    // it, or the block's start.
    if (block->live(i)) running = advance(running, block->points[i]);
  }
  return running;
}

// Needs a correct start, from which relative points are summed; without a live point the end
// equals the start.
void pwlRecomputeEnd(pwlElement* block) {
  double running = block->start;
  for (int i = 0; i < block->pointCount; ++i) {
    if (block->live(i)) running = advance(running, block->points[i]);
  }
  block->end = running;
}

// ---------------------------------------------------------------------------
// Construction, copies

stimPWL::stimPWL(const char* name) : stimAnalog(name, kStimPwl) {
  // The initial point, 0 at time 0, is held apart from the list, which begins with nothing but its
  // end mark.
  hasInitial = 1;
  initialValue = 0;
  appendEnd();
}

stimPWL::~stimPWL() {
  deleteSubtree(elements, nameText());
  elements = nullptr;
}

void stimPWL::internalError(const char* what) {
  stimMessage(PWL_MSG_INTERNAL, what, nameText());
}

int stimPWL::appendEnd() {
  pwlElement* e = new (std::nothrow) pwlElement;
  if (!e) {
    internalError("didn't allocate pairsEnd object");
    return -1;
  }
  e->type = kPwlEnd;
  if (!elements) {
    elements = e;
  } else {
    pwlElement* last = elements;
    while (last->next) last = last->next;
    last->next = e;
    e->prev = last;
  }
  lastElement = e;
  return 0;
}

// Copies the elements in order and the bodies by recursion, scanned times included. The last
// element is handed back because the level above needs it to find the body's end mark, and the
// head's prev stays null for the caller to set.
pwlElement* stimPWL::copySubtree(const pwlElement* list, pwlElement** last, const char* name) {
  pwlElement* head = nullptr;
  pwlElement* tail = nullptr;
  for (const pwlElement* e = list; e; e = e->next) {
    pwlElement* c = new pwlElement;
    c->start = e->start;
    c->end = e->end;
    c->stamp = e->stamp;
    c->type = e->type;
    c->pointCount = e->pointCount;
    c->count = e->count;
    c->period = e->period;
    c->zeroPeriod = e->zeroPeriod;
    switch (e->type) {
      case kPwlPoints:
        for (int i = 0; i < e->pointCount; ++i) c->points[i] = e->points[i];
        break;
      case kPwlFile:
      case kPwlRepeat: {
        if (e->type == kPwlFile) c->fileName = e->fileName;
        pwlElement* bodyLast = nullptr;
        c->body = copySubtree(e->body, &bodyLast, name);
        // Links the first body element back to its owner; without this pwlOwnerOfFirst and
        // removeElement could not tell where it belongs.
        if (c->body) c->body->prev = c;
        if (bodyLast && bodyLast->type == kPwlEnd) {
          bodyLast->owner = c;
          c->bodyEnd = bodyLast;
        } else if (showStimMessages) {
          stimMessage(PWL_MSG_INTERNAL, "missing end in copy subtree", name);
        }
        break;
      }
      case kPwlEnd:
        break;
      default:
        if (showStimMessages)
          stimMessage(PWL_MSG_INTERNAL, "invalid element type in copy subtree", name);
        break;
    }
    c->prev = tail;
    if (tail) {
      tail->next = c;
    } else {
      head = c;
    }
    tail = c;
  }
  if (last) *last = tail;
  return head;
}

// Frees everything from the given element to the end of its list, so a caller dropping a single
// element has to cut its next link first.
void stimPWL::deleteSubtree(pwlElement* list, const char* name) {
  while (list) {
    pwlElement* next = list->next;
    if (list->type == kPwlFile || list->type == kPwlRepeat) {
      deleteSubtree(list->body, name);
    } else if (list->type != kPwlPoints && list->type != kPwlEnd && showStimMessages) {
      stimMessage(PWL_MSG_INTERNAL, "invalid element type in delete subtree", name);
    }
    delete list;
    list = next;
  }
}

// Finds the one pointer that leads to e, which is the list head, the owner's body or the previous
// element's next, and returns the follower so that a scan can go on from there.
pwlElement* stimPWL::removeElement(pwlElement* e) {
  pwlElement** place = nullptr;
  if (!e->prev) {
    if (elements == e) place = &elements;
  } else if (pwlElement* owner = pwlOwnerOfFirst(e)) {
    place = &owner->body;
  } else if (e->prev->next == e) {
    place = &e->prev->next;
  }
  if (!place) {
    if (showStimMessages) stimShowText("Internal error - Can't locate element to remove.");
    return nullptr;
  }
  pwlElement* next = e->next;
  *place = next;
  // For the first element of a body e->prev is the owner, so the follower takes over the link that
  // marks it as first.
  if (next) next->prev = e->prev;
  if (cursorElement == e) cursorElement = nullptr;
  // Cut before deleting, or deleteSubtree would run on and free the rest of the list.
  e->next = nullptr;
  deleteSubtree(e, nameText());
  return next;
}

void stimPWL::clearStamps(pwlElement* list) {
  for (pwlElement* e = list; e; e = e->next) {
    // Takes away the -1 mark too, which would otherwise keep scanBlock from looking at texts added
    // since.
    e->stamp = 0;
    if (e->body) clearStamps(e->body);
  }
}

void stimPWL::invalidate() {
  stimAnalog::invalidate();
  clearRange();
  clearStamps(elements);
}

std::unique_ptr<stimBase> stimPWL::clone() const {
  auto c = std::make_unique<stimPWL>(nameText());
  c->copyFilePlace(*this);
  c->flags = flags;
  c->copyParams(*this);
  c->clearRange();
  // The constructor gave the copy an end mark, and the copied list brings its own.
  deleteSubtree(c->elements, nameText());
  pwlElement* last = nullptr;
  c->elements = copySubtree(elements, &last, nameText());
  c->lastElement = last;
  c->spanStart = spanStart;
  c->spanEnd = spanEnd;
  c->cursorValue = cursorValue;
  c->cursorTime = cursorTime;
  c->copyInitial(*this);
  return c;
}

// The initial point is part of the waveform: a copy without it would be
// saved and evaluated as another stimulus.
void stimPWL::copyInitial(const stimPWL& other) {
  initialValue = other.initialValue;
  initialText = other.initialText;
  hasInitialText = other.hasInitialText;
  hasInitial = other.hasInitial;
}

int stimPWL::assign(const stimBase& other) {
  const stimPWL* o = dynamic_cast<const stimPWL*>(&other);
  if (!o) return -1;
  // Without this test the list would be deleted before it is copied.
  if (o == this) return 0;
  copyParams(*o);
  clearRange();
  deleteSubtree(elements, nameText());
  pwlElement* last = nullptr;
  elements = copySubtree(o->elements, &last, nameText());
  lastElement = last;
  // It may point into the list just deleted.
  cursorElement = nullptr;
  spanStart = o->spanStart;
  spanEnd = o->spanEnd;
  cursorValue = o->cursorValue;
  cursorTime = o->cursorTime;
  copyInitial(*o);
  if (o->elements && !elements) return -1;
  return 0;
}

// ---------------------------------------------------------------------------
// Evaluation

int stimPWL::factors(double* ts, double* vs) {
  int keep = showStimMessages;
  showStimMessages = 0;
  int ok = evalParam(0, ts) && evalParam(1, vs);
  showStimMessages = keep;
  return ok;
}

// Returns the block holding the first point after t, or also at t when atOrAfter is set, and null
// when there is none. For a point in a repeat this is the block in the body, while outTime is the
// point's time in the frame of the list passed in.
pwlElement* stimPWL::findPointAfter(pwlElement* list, double t, double* outTime, int atOrAfter,
                                    int* outSlot) {
  double running = list ? list->start : 0;
  for (pwlElement* e = list; e; e = e->next) {
    // An element that ends at t is still searched, because its last point may be the answer when
    // atOrAfter is set.
    if (e->next && after(t, e->end) && !before(t, e->next->start)) continue;
    if (e->type == kPwlPoints) {
      running = e->start;
      for (int i = 0; i < e->pointCount; ++i) {
        if (!e->live(i)) continue;
        running = advance(running, e->points[i]);
        bool hit = atOrAfter ? !before(running, t) : after(running, t);
        if (hit) {
          if (outTime) *outTime = running;
          if (outSlot) *outSlot = i;
          return e;
        }
      }
    } else if (e->type == kPwlRepeat && e->period > 0 && !e->zeroPeriod) {
      double rel = (t - e->start) / e->period;
      // Counted in doubles: a forever loop may be asked about far out.
      double k = rel > 0 ? std::floor(rel) : 0;
      // A time on the border between two passes belongs to the earlier one. With start 2, period 3
      // and t 8, rel is 2 and k drops to 1, so base is 5 and the body is searched at 3, its end,
      // not at 0 of the next pass.
      if (k > 0 && (!(rel > k) || nearlyEqual(rel, k))) k -= 1;
      if (e->count < 0 || k < e->count) {
        double base = e->start + k * e->period;
        double found = 0;
        int slot = 0;
        if (pwlElement* b = findPointAfter(e->body, t - base, &found, atOrAfter, &slot)) {
          if (outTime) *outTime = found + base;
          if (outSlot) *outSlot = slot;
          return b;
        }
        // The next iteration's first point, when there is one.
        if (e->count < 0 || k + 1 < e->count) {
          // With base 5, period 3 and a first body point at 1, the result is 1 + 5 + 3 = 9.
          if (pwlElement* b = findPointAfter(e->body, 0, &found, 1, &slot)) {
            if (outTime) *outTime = found + base + e->period;
            if (outSlot) *outSlot = slot;
            return b;
          }
        }
      }
    }
  }
  return nullptr;
}

namespace {

// The last live point of a loop's body (time in the body's frame).
bool bodyLastPoint(const pwlElement* loop, double* time, double* value) {
  // Stays false, with time and value untouched, when no block directly in the body has a live
  // point.
  bool found = false;
  for (const pwlElement* b = loop->body; b; b = b->next) {
    if (b->type != kPwlPoints) continue;
    double running = b->start;
    for (int i = 0; i < b->pointCount; ++i) {
      if (!b->live(i)) continue;
      running = advance(running, b->points[i]);
      *time = running;
      *value = b->points[i].value;
      found = true;
    }
  }
  return found;
}

}  // namespace

// Moves the cursor, the point from which the next straight line is drawn, to the last point of an
// element that is passed over.
void stimPWL::takeLastPoint(const pwlElement* e) {
  if (e->type == kPwlPoints) {
    double running = e->start;
    for (int i = 0; i < e->pointCount; ++i) {
      if (!e->live(i)) continue;
      running = advance(running, e->points[i]);
      cursorTime = running;
      cursorValue = e->points[i].value;
    }
    return;
  }
  if (e->type != kPwlRepeat || e->count == 0 || e->zeroPeriod) return;
  double last = 0;
  double lastValue = 0;
  if (bodyLastPoint(e, &last, &lastValue)) {
    // A repeat with start 2, period 3 and count 4 ends at 14, so its last pass begins at 11; a
    // last body point at 3 puts the cursor at 14.
    cursorTime = e->end - e->period + last;
    cursorValue = lastValue;
  }
}

// Looks for the value at u, moving the cursor along the points passed, and returns 1 once it is
// found. A next of 0 means that no later point is known in this list, which the level above then
// tries to fill in from its own elements.
int stimPWL::walkList(pwlElement* list, double u, double* value, double* next) {
  for (pwlElement* e = list; e; e = e->next) {
    // Passing an element over takes its last point as the cursor, so that a
    // later straight line starts where the waveform really is.
    if (e->next && after(u, e->end) && !before(u, e->next->start)) {
      takeLastPoint(e);
      continue;
    }
    int matched = 0;
    if (e->type == kPwlPoints) {
      double running = e->start;
      for (int i = 0; i < e->pointCount && !matched; ++i) {
        if (!e->live(i)) continue;
        running = advance(running, e->points[i]);
        const pwlPoint& p = e->points[i];
        // On a point its own value is returned without interpolation, and the next live point in
        // the block, if any, gives the next time.
        if (nearlyEqual(running, u)) {
          *value = p.value;
          cursorTime = running;
          cursorValue = p.value;
          *next = 0;
          double r2 = running;
          for (int j = i + 1; j < e->pointCount; ++j) {
            if (!e->live(j)) continue;
            *next = advance(r2, e->points[j]);
            break;
          }
          matched = 1;
        } else if (running > u) {
          // From a cursor at time 1, value 0 to a point at time 3, value 10, u = 1.5 gives 0 + 0.5
          // * 10 / 2 = 2.5. A negligible span takes the point's value, since dividing by it would
          // give a useless slope.
          double span = running - cursorTime;
          *value = negligible(span) ? p.value : cursorValue + (u - cursorTime) * (p.value - cursorValue) / span;
          *next = running;
          matched = 1;
        } else {
          cursorTime = running;
          cursorValue = p.value;
        }
      }
    } else if (e->type == kPwlRepeat && e->count != 0 && !e->zeroPeriod && e->period > 0) {
      double rel = (u - e->start) / e->period;
      // Counted in doubles: a forever loop may be asked about far out.
      double k = rel > 0 ? std::floor(rel) : 0;
      // As in findPointAfter, a time on the border between passes is evaluated at the end of the
      // earlier one.
      if (k > 0 && (!(rel > k) || nearlyEqual(rel, k))) k -= 1;
      if (e->count < 0 || k < e->count) {
        double base = e->start + k * e->period;
        if (k > 0) {
          // The previous iteration ended on the body's last point.
          double last = 0;
          double lastValue = 0;
          if (bodyLastPoint(e, &last, &lastValue)) {
            cursorTime = base - e->period + last;
            cursorValue = lastValue;
          }
        }
        // The body is walked in its own time, so the cursor moves into that frame and back
        // afterwards, also when nothing matched, because the elements after the loop go on from
        // it.
        cursorTime -= base;
        double bodyNext = 0;
        matched = walkList(e->body, u - base, value, &bodyNext);
        cursorTime += base;
        if (matched) {
          if (bodyNext != 0) {
            *next = bodyNext + base;
          } else if (e->count < 0 || k + 1 < e->count) {
            double first = 0;
            *next = findPointAfter(e->body, 0, &first, 1, nullptr) ? first + base + e->period : 0;
          } else {
            // The last iteration: what follows the loop decides.
            *next = 0;
          }
        }
      }
    }
    // Covers a loop that is last in the list or is followed by a gap, which the skip at the top
    // does not pass over.
    if (!matched && e->type == kPwlRepeat && after(u, e->end)) takeLastPoint(e);
    if (matched) {
      // The matching element had no later point of its own, so the elements after it are searched.
      if (*next == 0 && e->next) {
        double t2 = 0;
        if (findPointAfter(e->next, u, &t2, 0, nullptr)) *next = t2;
      }
      return 1;
    }
  }
  // Past the last point there is no match, and evaluate then returns 0, while the cursor stays on
  // the last point reached.
  return 0;
}

int stimPWL::evaluate(double t, double* value, double* next) {
  *value = 0;
  *next = 0;
  if (t < 0) return 0;
  double ts = 0;
  double vs = 0;
  // The time factor divides t below, so it has to be positive.
  if (!factors(&ts, &vs) || !(ts > 0)) return 0;
  // The walk reads start, end and period of the elements, which only a scan fills in. Its messages
  // are held back, as an evaluation may be repeated often.
  if (!rangeIsCurrent()) {
    int keep = showStimMessages;
    showStimMessages = 0;
    computeRange(0);
    showStimMessages = keep;
  }
  // With a time factor of 1e-3, t = 6e-3 is looked up at 6 in list time, and the next time is
  // scaled back in the same way.
  double u = t / ts;
  // Time 0 belongs to the initial point, which is not in the list, so it is answered without a
  // walk.
  if (negligible(u)) {
    cursorValue = initialValue;
    cursorTime = 0;
    *value = initialValue * vs;
    double first = 0;
    if (elements && findPointAfter(elements, 0, &first, 0, nullptr)) *next = first * ts;
    return 1;
  }
  cursorElement = nullptr;
  // Every walk starts from the initial point so that the result does not
  // depend on the previous call.
  cursorValue = initialValue;
  cursorTime = 0;
  double v = 0;
  double n = 0;
  if (!walkList(elements, u, &v, &n)) return 0;
  *value = v * vs;
  *next = n * ts;
  return 1;
}

// ---------------------------------------------------------------------------
// Range scan

int stimPWL::scanBlock(pwlElement* block, double* minimum, double* maximum, double* running) {
  if (!block) {
    internalError("null P pointer");
    return -1;
  }
  if (block->pointCount == 0) {
    internalError("empty element");
    return -1;
  }
  std::int16_t stamp = static_cast<std::int16_t>(stimLibraryStamp());
  // A stamp of -1 means that no parameter text is left to evaluate, and the current library stamp
  // means that the texts were already evaluated for this state of the library.
  if (block->stamp != -1 && block->stamp != stamp) {
    bool anyText = false;
    for (int i = 0; i < block->pointCount; ++i) {
      pwlPoint& p = block->points[i];
      if (!block->live(i) || !(p.pointFlags & kPwlPointText)) continue;
      std::int16_t state = 0;
      double v = 0;
      if (!EvalParamRef(p.valueText.c_str(), &v, &state)) return -1;
      p.value = v;
      // State -1 marks a value that no longer depends on anything, so the number replaces its text
      // for good; other texts are kept for the next change of the library.
      if (state == -1) {
        p.pointFlags &= ~kPwlPointText;
        p.valueText.clear();
      } else {
        anyText = true;
      }
    }
    block->stamp = anyText ? stamp : -1;
  }
  double incoming = *running;
  int good = 0;
  bool firstAbsolute = false;
  for (int i = 0; i < block->pointCount; ++i) {
    pwlPoint& p = block->points[i];
    if (!block->live(i)) continue;
    bool bad = p.time < 0;
    if (!bad && !(p.pointFlags & kPwlPointRelative)) {
      // An absolute time has to lie after the point before it and a relative step has to be
      // positive. In absolute times 1, 3, 2, 4 the 2 is deleted and the 4 is then checked against
      // 3.
      bool check = !(*running < 0 && !negligible(*running));
      if (check && !after(p.time, *running)) bad = true;
    } else if (!bad && !(p.time > 0)) {
      bad = true;
    }
    if (bad) {
      p.pointFlags |= kPwlPointDeleted;
      p.valueText.clear();
      internalError("Time error - deleting transition");
      continue;
    }
    if (good == 0) firstAbsolute = !(p.pointFlags & kPwlPointRelative);
    *running = advance(*running, p);
    ++good;
    if (p.value < *minimum) *minimum = p.value;
    if (p.value > *maximum) *maximum = p.value;
  }
  if (good > 0) {
    // The block starts at its first point when that is absolute.
    double running2 = incoming;
    for (int i = 0; i < block->pointCount; ++i) {
      if (!block->live(i)) continue;
      running2 = advance(running2, block->points[i]);
      break;
    }
    // After an incoming time of 5, a first absolute point at 7 makes the block start at 7, leaving
    // a gap before it. A first relative point keeps the start at 5, because later walks add its
    // step to the start.
    block->start = firstAbsolute ? running2 : incoming;
  } else {
    block->start = incoming;
  }
  block->end = *running;
  return good;
}

// Lays the elements end to end from *spanStartOut and returns 0 when they cover some time, 1 when
// they cover none and -1 on failure. Blocks without good points are removed, and neighbouring
// blocks that fit into one are merged on the way.
int stimPWL::scanList(pwlElement* list, double* minimum, double* maximum, double* spanStartOut,
                      double* spanEndOut) {
  double running = *spanStartOut;
  int result = 0;
  const char* fileName = nullptr;
  pwlElement* e = list;
  while (e) {
    switch (e->type) {
      case kPwlPoints: {
        double before_ = running;
        int good = scanBlock(e, minimum, maximum, &running);
        if (good < 0) return -1;
        if (good == 0) {
          running = before_;
          e = removeElement(e);
          continue;
        }
        pwlElement* p = pwlPrevInList(e);
        if (p && p->type == kPwlPoints && p->liveCount() + good <= kPwlBlockSlots - 1) {
          // Fetched first, because e is not to be used after a successful merge; running already
          // includes its points.
          pwlElement* next = e->next;
          if (mergeBlocks(p) == 0) {
            e = next;
            continue;
          }
        }
        break;
      }
      case kPwlFile:
        fileName = e->fileName.c_str();
        // Takes no time, and the loop goes on so that later elements still get their times before
        // the scan fails below.
        e->start = running;
        e->end = running;
        result = -1;
        break;
      case kPwlRepeat: {
        // The body is laid out from 0, so its times hold for each pass alike.
        double bodyStart = 0;
        double bodyEnd = 0;
        int body = scanList(e->body, minimum, maximum, &bodyStart, &bodyEnd);
        e->start = running;
        if (body < 0) {
          e->end = running;
          return -1;
        }
        // A body that covers no time can give no points at distinct times, so the whole repeat is
        // removed.
        if (body == 1) {
          e = removeElement(e);
          continue;
        }
        e->period = bodyEnd - bodyStart;
        e->zeroPeriod = negligible(e->period) ? 1 : 0;
        // An endless loop ends at kPwlForever, so whatever follows it starts there; a count of 0
        // takes no time at all.
        if (e->count < 0) {
          e->end = kPwlForever;
        } else if (e->count == 0) {
          e->end = running;
        } else {
          // Starting at 2 with 4 passes of 3, the loop ends at 14.
          e->end = running + e->count * e->period;
        }
        break;
      }
      case kPwlEnd:
        e->start = running;
        e->end = running;
        break;
      default:
        internalError("invalid element type");
        return -1;
    }
    running = e->end;
    e = e->next;
  }
  if (fileName) {
    if (showStimMessages) {
      char text[600];
      std::snprintf(text, sizeof text,
                    "stimPWL::evalMinMax1: '%s': PWL file entries have not been implemented yet",
                    fileName);
      stimShowText(text);
    }
    return -1;
  }
  *spanEndOut = running;
  (void)result;
  return nearlyEqual(*spanStartOut, running) ? 1 : 0;
}

int stimPWL::computeRange(int report) {
  int keep = showStimMessages;
  auto fail = [&](unsigned id) {
    if (report) stimMessage(id, nameText());
    return -1;
  };
  if (!elements) return fail(PWL_MSG_NO_POINTS);
  // Factor evaluation is kept silent so that a failure is reported once, by the message chosen
  // below.
  showStimMessages = 0;
  double ts = 0;
  double vs = 0;
  int tsOk = evalParam(0, &ts);
  int vsOk = tsOk ? evalParam(1, &vs) : 0;
  showStimMessages = keep;
  if (!tsOk) return fail(PWL_MSG_TIME_FACTOR);
  if (!(ts > 0)) return fail(PWL_MSG_TIME_FACTOR_POSITIVE);
  if (!vsOk) return fail(PWL_MSG_VALUE_FACTOR);
  // A zero value factor only flattens the waveform, so it gives a warning and the scan goes on.
  if (negligible(vs) && report) stimMessage(PWL_MSG_VALUE_FACTOR_ZERO, nameText());
  // The initial value is part of the waveform, so the extremes start from it and not from the
  // first listed point.
  double minimum = initialValue;
  double maximum = initialValue;
  spanStart = 0;
  spanEnd = 0;
  showStimMessages = report;
  int r = scanList(elements, &minimum, &maximum, &spanStart, &spanEnd);
  showStimMessages = keep;
  // A result of 1 is stored as well, so that check can refuse a waveform without duration later,
  // without another scan.
  if (r >= 0) {
    rangeMin = minimum * vs;
    rangeMax = maximum * vs;
    rangeStamp = stimLibraryStamp();
    rangeValid_ = true;
    lastScan_ = r;
  }
  return r;
}

int stimPWL::check(int report) {
  // A PWL that spans no time is never valid, also when its range is
  // current (an evaluation may have scanned it).
  if (rangeIsCurrent()) return lastScan_ == 0 ? 1 : 0;
  return computeRange(report) == 0 ? 1 : 0;
}

double stimPWL::maxValue() {
  if (!rangeIsCurrent()) computeRange(0);
  return rangeMax;
}

double stimPWL::minValue() {
  if (!rangeIsCurrent()) computeRange(0);
  return rangeMin;
}

double stimPWL::listEndTime(const pwlElement* list) {
  double e = -1;
  for (const pwlElement* x = list; x; x = x->next) {
    switch (x->type) {
      case kPwlPoints:
        e = x->end;
        break;
      case kPwlRepeat:
        // A period of kPwlForever comes from an endless loop inside the body. The outer loop then
        // never reaches a second pass, so the end is that of one pass.
        if (x->period < kPwlForever) {
          // Counts only the passes that are drawn: with 3 iterations, start 2 and period 3, the
          // end is 11. Nothing after an endless loop is reached, so the search stops.
          if (x->count < 0) return x->start + stimOptionIterations() * x->period;
          e = x->start + x->count * x->period;
        } else {
          return x->start + listEndTime(x->body);
        }
        break;
      case kPwlEnd:
        break;
      case kPwlFile:
        if (showStimMessages) {
          char text[600];
          std::snprintf(text, sizeof text,
                        "stimPWL::endTime1: '%s': PWL file entries have not been implemented yet",
                        x->fileName.c_str());
          stimShowText(text);
        }
        return e;
      default:
        internalError("invalid element type");
        return -1;
    }
  }
  return e;
}

double stimPWL::endTime() {
  int keep = showStimMessages;
  showStimMessages = 0;
  double ts = 0;
  int ok = evalParam(0, &ts);
  if (ok && !rangeIsCurrent()) computeRange(0);
  double e = (ok && elements && ts > 0) ? listEndTime(elements) : -2;
  showStimMessages = keep;
  // A list without points has no end (-1), whatever the time factor.
  if (e < 0) return -1;
  // An end at practically 0 is reported as 1, so that the caller gets a usable length.
  if (negligible(e * ts)) return 1;
  return e * ts;
}
