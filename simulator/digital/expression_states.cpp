// Digital services of the expression evaluator: the transition resolution
// and the ambiguity-set operations that the logic operators of LOGICEXP
// bodies use (program/run_record.h declares them).
//
// The operators see state records rather than nodes. A record that mirrors
// an input node refers to the node's cause sets; a result holder owns its
// own. The resolution follows the gates' rule (digital/gates.cpp) on these
// records, so that an expression settles two simultaneous transitions from
// a common source exactly where a gate on the same inputs would.

#include <algorithm>
#include <cstdint>

#include "simulator/program/run_record.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/gates.h"

namespace {

DigTransition TransitionOf(const DigStateRecord* s) {
  DigTransition t;
  t.lastChange = s->changeTime;
  t.sinceChange = s->sinceChange;
  t.current = s->ambSet;
  t.previous = s->ambSetAlt;
  return t;
}

std::uint32_t LevelOf(std::uint32_t word) {
  const std::uint32_t level = word & 7u;
  return level <= kDigLevelF ? level : kDigLevelX;
}

// The evaluator hands over only the table's results; its controlling level
// is the level that fixes the result whatever the other input holds.
std::uint32_t ControllingLevel(const std::uint8_t* table) {
  for (std::uint32_t c = kDigLevel0; c <= kDigLevel1; ++c) {
    bool controls = true;
    for (std::uint32_t other = kDigLevel0; other <= kDigLevelF && controls; ++other)
      controls = table[GateLevelBit(c) | GateLevelBit(other)] == table[GateLevelBit(c)];
    if (controls) return c;
  }
  return kGateNoControl;
}

}  // namespace

int DigAmbiguityOverlap(DigStateRecord* a, DigStateRecord* b, double* bounds4) {
  if (a == nullptr || b == nullptr || bounds4 == nullptr) return 0;
  const DigTransition ta = TransitionOf(a);
  const DigTransition tb = TransitionOf(b);
  return AmbiguityWindows(&ta, &tb, &bounds4[0], &bounds4[1], &bounds4[2], &bounds4[3]);
}

int DigTransitionResolve(DigStateRecord* a, DigStateRecord* b, const std::uint8_t* gateTable, int threshold,
                         int, int* outState) {
  if (gateTable == nullptr) return 0;
  double w[4] = {0, 0, 0, 0};
  if (!DigAmbiguityOverlap(a, b, w)) return 0;
  const std::uint32_t c = ControllingLevel(gateTable);
  // b's level when the current tick began: the level it held before a
  // change at this tick, else its present one.
  const std::uint32_t bBefore = b->changeTime == DigTimeRecord.time ? b->heldState : LevelOf(b->word);
  bool resolved;
  if (c != kGateNoControl && bBefore == c) {
    // b leaves the controlling level: only its overlap with a's window can
    // let a wrong level through.
    const double overlap = w[1] - w[2];
    resolved = overlap <= 0 || overlap < threshold;
  } else {
    const double span = std::max(w[1], w[3]) - w[0];
    resolved = span < threshold || span == 0;
  }
  if (!resolved) return 0;
  if (outState != nullptr)
    *outState = gateTable[GateLevelBit(GateFinalLevel(LevelOf(a->word))) |
                          GateLevelBit(GateFinalLevel(LevelOf(b->word)))];
  return 1;
}

AmbSet* AmbSetCopy(AmbSet* set) { return CauseSetCopy(set); }

void AmbSetFree(AmbSet** set) {
  if (set != nullptr) CauseSetFree(set);
}

AmbSet* AmbSetMerge(AmbSet* a, AmbSet* b) { return CauseSetIntersect(a, b); }
