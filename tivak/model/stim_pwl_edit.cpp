// Point editing of a PWL stimulus: the handle table the plot windows mark,
// moving points, inserting and deleting them.
#include <cmath>
#include <cstdio>
#include <new>

#include "plot/texts/plot_texts.h"
#include "tivak/model/stim_pwl.h"

namespace {

bool after(double a, double b) { return a > b && !nearlyEqual(a, b); }
bool before(double a, double b) { return a < b && !nearlyEqual(a, b); }

double advance(double running, const pwlPoint& p) {
  return (p.pointFlags & kPwlPointRelative) ? running + p.time : p.time;
}

bool nearForever(double t) { return t >= kPwlForever || nearlyEqual(t, kPwlForever); }

}  // namespace

int stimPWL::mergeBlocks(pwlElement* block) {
  pwlElement* succ = block ? block->next : nullptr;
  if (!block || !succ || block->type != kPwlPoints || succ->type != kPwlPoints) return -1;
  pwlPoint packed[kPwlBlockSlots];
  int n = 0;
  for (int i = 0; i < block->pointCount; ++i) {
    if (block->live(i) && n < kPwlBlockSlots) packed[n++] = block->points[i];
  }
  bool all = true;
  for (int i = 0; i < succ->pointCount; ++i) {
    if (!succ->live(i)) continue;
    if (n < kPwlBlockSlots) {
      packed[n++] = succ->points[i];
      succ->points[i].pointFlags |= kPwlPointDeleted;
      succ->points[i].valueText.clear();
    } else {
      all = false;
    }
  }
  for (int i = 0; i < n; ++i) block->points[i] = packed[i];
  for (int i = n; i < kPwlBlockSlots; ++i) block->points[i] = pwlPoint{};
  block->pointCount = static_cast<std::int16_t>(n);
  block->end = succ->end;
  if (block->stamp != succ->stamp) block->stamp = 0;
  if (!all) return -1;
  block->next = succ->next;
  if (succ->next) succ->next->prev = block;
  succ->next = nullptr;
  deleteSubtree(succ, nullptr);
  return 0;
}

int stimPWL::shiftFollowing(pwlElement* first, double d, int shift) {
  int moved = 0;
  for (pwlElement* e = first; e; e = e->next) {
    if (e->type == kPwlPoints) {
      e->start += d;
      moved = 1;
      bool passedAll = true;
      for (int i = 0; i < e->pointCount; ++i) {
        if (!e->live(i)) continue;
        pwlPoint& p = e->points[i];
        if (shift) {
          if (!(p.pointFlags & kPwlPointRelative)) p.time += d;
        } else {
          if (p.pointFlags & kPwlPointRelative) p.time -= d;
          passedAll = false;
          break;
        }
      }
      if (!passedAll) return moved;
      e->end += d;
    } else if (e->type == kPwlRepeat || e->type == kPwlFile) {
      e->start += d;
      moved = 1;
      if (nearForever(e->end)) return moved;
      e->end += d;
    } else {
      return moved;
    }
  }
  return moved;
}

int stimPWL::deletePoint(pwlElement* block, int slot) {
  if (!block || block->type != kPwlPoints || slot < 0 || slot >= block->pointCount) return -1;
  double running = block->start;
  for (int i = 0; i < slot; ++i) {
    if (block->live(i)) running = advance(running, block->points[i]);
  }
  pwlPoint& p = block->points[slot];
  double d = (p.pointFlags & kPwlPointRelative) ? p.time : p.time - running;
  int result = 0;
  bool takenUp = false;
  for (int j = slot + 1; j < block->pointCount; ++j) {
    if (!block->live(j)) continue;
    if (block->points[j].pointFlags & kPwlPointRelative) block->points[j].time += d;
    takenUp = true;
    break;
  }
  p.pointFlags |= kPwlPointDeleted;
  p.valueText.clear();
  pwlRecomputeEnd(block);
  if (!takenUp) {
    shiftFollowing(block->next, -d, 0);
    result = 1;
  }
  return result;
}

int stimPWL::insertPoint(pwlElement** hint, double v, double t, double s, double i, int* outSlot,
                         int shift, int atOrAfter) {
  double where = t + s;
  int position = 0;
  if (elements == lastElement || (elements && elements->type == kPwlEnd && !elements->next)) {
    position = 1;
  } else if (elements && before(where, elements->start)) {
    position = 2;
  } else if (lastElement && after(where, lastElement->end)) {
    position = 3;
  }
  if (position != 0) {
    pwlElement* b = new (std::nothrow) pwlElement;
    if (!b) {
      internalError("didn't allocate points object");
      return -1;
    }
    b->type = kPwlPoints;
    b->stamp = -1;
    b->pointCount = 1;
    b->points[0].value = v;
    b->points[0].time = i;
    pwlElement* beforeThis = position == 3 ? lastElement : elements;
    b->next = beforeThis;
    b->prev = beforeThis->prev;
    if (beforeThis->prev) {
      beforeThis->prev->next = b;
    } else {
      elements = b;
    }
    beforeThis->prev = b;
    if (position == 1) {
      spanStart = 0;
      spanEnd = i;
      b->start = 0;
      b->end = i;
    } else if (position == 2) {
      spanStart = 0;
      b->start = 0;
      b->end = i;
    } else {
      b->points[0].pointFlags = kPwlPointRelative;
      b->start = spanEnd;
      b->end = spanEnd + i;
      spanEnd += i;
      lastElement->start = lastElement->end = spanEnd;
    }
    if (hint) *hint = b;
    if (outSlot) *outSlot = 0;
    clearRange();
    return 1;
  }
  pwlElement* block = (hint && *hint && (*hint)->type == kPwlPoints && !before(t, (*hint)->start) &&
                       !after(t, (*hint)->end))
                          ? *hint
                          : nullptr;
  if (!block) {
    block = findPointAfter(elements, where, nullptr, atOrAfter == 0 ? 1 : 0, nullptr);
    if (block && block->type != kPwlPoints) block = nullptr;
  }
  if (!block) {
    if (showStimMessages) {
      char text[300];
      std::snprintf(text, sizeof text,
                    "can't find place to put new point...\nval = %g, time = %g, timeShift = %g, "
                    "newTimeIncr = %g",
                    v, t, s, i);
      stimShowText(text);
    }
    return 0;
  }
  // Squeeze out the deleted slots first.
  int n = 0;
  for (int k = 0; k < block->pointCount; ++k) {
    if (block->live(k)) {
      if (n != k) block->points[n] = block->points[k];
      ++n;
    }
  }
  for (int k = n; k < block->pointCount; ++k) block->points[k] = pwlPoint{};
  block->pointCount = static_cast<std::int16_t>(n);
  double running = block->start;
  int u = 0;
  for (; u < block->pointCount; ++u) {
    double r = advance(running, block->points[u]);
    if (!before(r, t)) {
      if (nearlyEqual(r, t)) {
        running = r;
        ++u;
      }
      break;
    }
    running = r;
  }
  if (i < 0 && !negligible(i) && u > 0) --u;
  bool split = false;
  pwlElement* target = block;
  int slot = u;
  if (block->pointCount < kPwlBlockSlots) {
    for (int k = block->pointCount; k > u; --k) block->points[k] = block->points[k - 1];
    block->points[u] = pwlPoint{};
    ++block->pointCount;
  } else {
    pwlElement* nb = new (std::nothrow) pwlElement;
    if (!nb) {
      internalError("didn't allocate points object");
      return -1;
    }
    nb->type = kPwlPoints;
    nb->stamp = 0;
    nb->next = block->next;
    nb->prev = block;
    if (block->next) block->next->prev = nb;
    block->next = nb;
    int moved = kPwlBlockSlots - u;
    for (int k = 0; k < moved; ++k) nb->points[k] = block->points[u + k];
    nb->pointCount = static_cast<std::int16_t>(moved);
    nb->end = block->end;
    if (u == kPwlBlockSlots) {
      target = nb;
      slot = 0;
      nb->pointCount = 1;
      nb->points[0] = pwlPoint{};
      nb->start = running;
    } else {
      for (int k = u + 1; k < kPwlBlockSlots; ++k) block->points[k] = pwlPoint{};
      block->pointCount = static_cast<std::int16_t>(u + 1);
      block->points[u] = pwlPoint{};
      split = true;
    }
  }
  pwlPoint& p = target->points[slot];
  p.time = t + i;
  p.value = v;
  p.valueText.clear();
  p.pointFlags = 0;
  if (outSlot) *outSlot = slot;
  if (hint) *hint = target;
  int result = 1;
  bool takenUp = false;
  if (!split) {
    for (int k = slot + 1; k < target->pointCount; ++k) {
      if (!target->live(k)) continue;
      pwlPoint& q = target->points[k];
      if (shift) {
        if (!(q.pointFlags & kPwlPointRelative)) q.time += i;
        takenUp = true;
      } else if (q.pointFlags & kPwlPointRelative) {
        q.time -= i;
        takenUp = true;
        break;
      } else {
        takenUp = true;
        break;
      }
    }
  } else {
    pwlElement* nb = target->next;
    nb->start = t + i;
    for (int k = 0; k < nb->pointCount; ++k) {
      if (!nb->live(k)) continue;
      if (nb->points[k].pointFlags & kPwlPointRelative) {
        if (!shift) nb->points[k].time -= i;
      } else if (shift) {
        nb->points[k].time += i;
      }
      takenUp = !shift || true;
      break;
    }
  }
  pwlRecomputeEnd(target);
  if (!takenUp) result |= shiftFollowing(target->next, i, shift);
  clearRange();
  return result;
}

int stimPWL::collectHandles(pwlElement* list, pwlHandleTable* table, int* firstHandle, int depth) {
  if (!table || !table->handles) return -1;
  if (firstHandle) *firstHandle = table->used;
  for (pwlElement* e = list; e; e = e->next) {
    if (e->type == kPwlPoints) {
      double running = e->start;
      for (int i = 0; i < e->pointCount; ++i) {
        if (!e->live(i)) continue;
        const pwlPoint& p = e->points[i];
        running = advance(running, p);
        pwlHandle& prev = table->handles[table->used - 1];
        bool prevIsInitial = table->used == 1;
        std::int16_t prevFlags = prev.handleFlags;
        std::int16_t flags = 0;
        bool replace = false;
        if (before(running, table->windowStart)) {
          if (!prevIsInitial && (prevFlags & kHandleBeforeWindow)) {
            replace = true;
          } else if (!prevIsInitial && !(prevFlags & (kHandleAfterWindow | kHandleSecondAfter))) {
            continue;
          }
          flags = kHandleBeforeWindow;
        } else if (after(running, table->windowEnd)) {
          if (prevFlags & kHandleSecondAfter) break;
          if ((prevFlags & kHandleAfterWindow) && !(prevFlags & kHandleSecondAfter) &&
              prevFlags != kHandleLaterIteration) {
            flags = kHandleSecondAfter;
          } else {
            flags = kHandleAfterWindow;
          }
        }
        pwlHandle& h = replace ? prev : table->handles[table->used];
        h.time = running;
        h.timeOffset = 0;
        h.value = p.value;
        h.block = e;
        h.slot = static_cast<std::int16_t>(i);
        h.depth = static_cast<std::int16_t>(depth);
        h.nextSelected = -1;
        h.handleFlags = flags;
        if (p.pointFlags & kPwlPointRelative) h.handleFlags |= kHandleRelative;
        if (p.pointFlags & kPwlPointText) h.handleFlags |= kHandleText;
        if (!replace) {
          ++table->used;
          if (!(prevFlags & (kHandleBeforeWindow | kHandleAfterWindow | kHandleSecondAfter))) ++table->inWindow;
        }
        if (table->used >= table->capacity || table->inWindow >= table->inWindowLimit) return 1;
        if ((flags & (kHandleAfterWindow | kHandleSecondAfter)) && !(p.pointFlags & kPwlPointRelative))
          break;
      }
    } else if (e->type == kPwlRepeat && e->count != 0) {
      bool overlaps = !after(e->start, table->windowEnd) && !before(e->start + e->period, table->windowStart);
      if (overlaps) {
        int from = table->used;
        double ws = table->windowStart;
        double we = table->windowEnd;
        table->windowStart -= e->start;
        table->windowEnd -= e->start;
        int r = collectHandles(e->body, table, nullptr, ++collectDepth_);
        table->windowStart = ws;
        table->windowEnd = we;
        for (int k = from; k < table->used; ++k) {
          table->handles[k].handleFlags |= kHandleRelative;
          table->handles[k].timeOffset += e->start;
        }
        if (r != 0) return r;
      }
      auto room = [&] { return table->used < table->capacity && table->inWindow < table->inWindowLimit; };
      auto lastAtForever = [&] {
        const pwlHandle& h = table->handles[table->used - 1];
        return nearForever(h.time + h.timeOffset);
      };
      if (room() && !lastAtForever() && (e->count != 1 || before(e->end, table->windowStart))) {
        double first = 0;
        int slot = 0;
        if (pwlElement* b = findPointAfter(e->body, 0, &first, 1, &slot)) {
          pwlHandle& h = table->handles[table->used++];
          h = pwlHandle{};
          h.time = first + e->period;
          h.timeOffset = e->start;
          h.value = b->points[slot].value;
          h.block = b;
          h.slot = static_cast<std::int16_t>(slot);
          h.depth = static_cast<std::int16_t>(depth);
          h.handleFlags = kHandleLaterIteration;
        }
      }
      if (room() && !lastAtForever() && e->count != 1) {
        pwlHandle& h = table->handles[table->used++];
        h = pwlHandle{};
        h.time = e->end;
        h.timeOffset = 0;
        h.depth = static_cast<std::int16_t>(depth);
        h.handleFlags = kHandleLaterIteration;
        double v = 0;
        double n = 0;
        double saveT = cursorTime;
        double saveV = cursorValue;
        cursorTime = 0;
        cursorValue = 0;
        if (walkList(e->body, e->period, &v, &n)) {
          h.value = v;
        } else {
          h.handleFlags |= kHandleNoValue;
        }
        cursorTime = saveT;
        cursorValue = saveV;
      }
      if (table->used >= table->capacity || table->inWindow >= table->inWindowLimit) return 1;
      if (lastAtForever()) return 0;
    }
  }
  return 0;
}

pwlHandleTable* stimPWL::makeHandles(double windowStart, double windowEnd, int capacity) {
  int keep = showStimMessages;
  showStimMessages = 0;
  double ts = 0;
  double vs = 0;
  int tsOk = evalParam(0, &ts);
  int vsOk = tsOk ? evalParam(1, &vs) : 0;
  showStimMessages = keep;
  auto refuse = [&](unsigned id) -> pwlHandleTable* {
    stimMessage(id, nameText());
    return nullptr;
  };
  if (!tsOk) return refuse(PWL_MSG_TIME_FACTOR);
  if (!vsOk) return refuse(PWL_MSG_VALUE_FACTOR);
  if (!(ts > 0) || negligible(ts)) return refuse(PWL_MSG_TIME_FACTOR_POSITIVE);
  if (negligible(vs)) return refuse(PWL_MSG_VALUE_FACTOR_ZERO);
  if (!rangeIsCurrent()) computeRange(0);
  if (capacity < 20) capacity = 20;
  if (capacity > 30000) capacity = 30000;
  auto* table = new (std::nothrow) pwlHandleTable;
  if (!table) return nullptr;
  table->handles = new (std::nothrow) pwlHandle[capacity];
  if (!table->handles) {
    delete table;
    return nullptr;
  }
  table->capacity = static_cast<std::int16_t>(capacity);
  table->inWindowLimit = static_cast<std::int16_t>(capacity / 5);
  table->windowStart = windowStart / ts;
  table->windowEnd = windowEnd / ts;
  table->timeFactor = ts;
  table->valueFactor = vs;
  table->used = 1;
  table->inWindow = 1;
  table->handles[0].value = initialValue;
  collectDepth_ = 0;
  int r = collectHandles(elements, table, nullptr, 0);
  if (showStimMessages) {
    if (r == 1) {
      {
      // The text counts the handles with %i.
      char count[16];
      std::snprintf(count, sizeof count, "%d", static_cast<int>(table->inWindow));
      std::string format = GetErrorText(PWL_MSG_FEW_HANDLES);
      for (std::size_t at = format.find("%i"); at != std::string::npos; at = format.find("%i")) format.replace(at, 2, "%s");
      char text[600];
      std::snprintf(text, sizeof text, format.c_str(), nameText(), count);
      stimShowText(text);
    }
    } else if (r < 0) {
      stimMessage(PWL_MSG_INTERNAL, "creating edit handles", nameText());
    }
  }
  return table;
}

int stimPWL::applyHandles(pwlHandleTable* table, int shift) {
  if (!table || table->firstSelected < 0 || table->firstSelected >= table->used) return -1;
  int h = table->firstSelected;
  if (h == 0) {
    initialValue = table->handles[0].value;
    initialText.clear();
    hasInitialText = false;
    h = table->handles[0].nextSelected;
    if (h < 0 || h >= table->used) {
      clearRange();
      return 0;
    }
  }
  if (!table->handles[h].block) return -1;
  int result = 0;
  bool deep = false;
  double d = 0;
  {
    pwlHandle& first = table->handles[h];
    if (first.block->type == kPwlPoints && first.time != -1)
      d = first.time - pwlTimeAt(first.block, first.slot);
  }
  for (; h >= 0 && h < table->used; h = table->handles[h].nextSelected) {
    pwlHandle& hd = table->handles[h];
    pwlElement* b = hd.block;
    if (!b || b->type != kPwlPoints || hd.slot < 0 || hd.slot >= b->pointCount) {
      result = -1;
      continue;
    }
    if (hd.depth >= 1) deep = true;
    pwlPoint& p = b->points[hd.slot];
    if (hd.time == -1) {
      hd.time = pwlTimeAt(b, hd.slot);
      p.value = hd.value;
      p.valueText.clear();
      p.pointFlags &= ~kPwlPointText;
      continue;
    }
    double old = pwlTimeAt(b, hd.slot);
    if (hd.time < b->start) b->start = hd.time;
    p.pointFlags &= ~(kPwlPointRelative | kPwlPointText);
    p.time = old + d;
    p.value = hd.value;
    p.valueText.clear();
    hd.time = p.time;
    if (negligible(d)) continue;
    if (!shift) {
      bool takenUp = false;
      for (int j = hd.slot + 1; j < b->pointCount; ++j) {
        if (!b->live(j)) continue;
        if (b->points[j].pointFlags & kPwlPointRelative) {
          b->points[j].time -= d;
          takenUp = true;
        }
        break;
      }
      pwlRecomputeEnd(b);
      if (!takenUp) result = shiftFollowing(b->next, d, 0);
    } else {
      for (int j = hd.slot + 1; j < b->pointCount; ++j) {
        if (b->live(j) && !(b->points[j].pointFlags & kPwlPointRelative)) b->points[j].time += d;
      }
      pwlRecomputeEnd(b);
      for (int k = hd.nextSelected; k >= 0 && k < table->used; k = table->handles[k].nextSelected) {
        if (table->handles[k].block == b) table->handles[k].time = -1;
      }
      result = shiftFollowing(b->next, d, 1);
    }
  }
  int keep = showStimMessages;
  showStimMessages = 0;
  clearRange();
  computeRange(0);
  showStimMessages = keep;
  if (result == 0 && deep) result = 1;
  return result;
}
