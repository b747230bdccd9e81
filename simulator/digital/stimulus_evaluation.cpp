// Digital stimulus devices at run time.
//
// The reader keeps a STIM program as written: times in seconds, a "+" time
// already added to the time of the command before it. A run works in ticks
// on fields of its own (StimCmd::ticks, StimParams::pc), so the written
// program stays intact for the next run. Inside loops every time is made
// relative, so that a pass through the loop advances from where the
// previous pass ended.

#include "simulator/digital/stimulus_evaluation.h"

#include <cmath>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/stimulus_files.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/reader/statement_reading.h"

namespace {

bool IsTimed(int kind) { return kind >= kStimValue && kind <= kStimDecr; }
bool IsGoto(int kind) { return kind >= kStimGotoTimes && kind <= kStimGotoLE; }

const char* Name(const DigDevice* d) { return DigDevName(d); }

// Levels compare 0 < 1 < X < R < F; a Z word counts by its level.
int CompareValues(const DriveCode* a, const DriveCode* b, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t la = DigLevel(a[i]), lb = DigLevel(b[i]);
    if (la != lb) return la < lb ? -1 : 1;
  }
  return 0;
}

// Whether a GOTO ... UNTIL jumps, given the comparison of the current
// values with its value: it loops until the relation holds.
bool UntilJumps(int kind, int cmp) {
  switch (kind) {
  case kStimGotoGT: return cmp <= 0;
  case kStimGotoGE: return cmp < 0;
  case kStimGotoLT: return cmp >= 0;
  case kStimGotoLE: return cmp > 0;
  default: return false;
  }
}

bool IsBinary(DriveCode w) {
  const std::uint32_t level = DigLevel(w);
  return !DigIsZ(w) && (level == kDigLevel0 || level == kDigLevel1);
}

// out = current +/- operand as unsigned n-bit numbers, most significant
// first, wrapping at n bits.
void AddValues(const DriveCode* current, const DriveCode* operand, int n, bool subtract, std::uint32_t* out) {
  int carry = subtract ? 1 : 0;  // subtraction adds the two's complement
  for (int i = n - 1; i >= 0; --i) {
    const int a = DigLevel(current[i]) == kDigLevel1 ? 1 : 0;
    int b = operand && DigLevel(operand[i]) == kDigLevel1 ? 1 : 0;
    if (subtract) b ^= 1;
    const int sum = a + b + carry;
    out[i] = (sum & 1) ? kDigStrong1 : kDigStrong0;
    carry = sum >> 1;
  }
}

// The written relative amount of a "+" command: the reader stored it added
// to the time of the timed command before it.
double WrittenTime(const StimCmd* c, double previousTimed) {
  return (c->timeFlags & kStimFlagWrittenRel) ? c->time - previousTimed : c->time;
}

// Commands interpreted in one call before a program that loops without
// ever reaching a transition is taken as ended (it can never drive again).
constexpr long kInterpretLimit = 1L << 24;

int ScheduleStimulusEvent(DigDevice* device, double time) {
  DigEvent templ{};
  templ.code = EV_STIMULUS;
  templ.subject = device;
  templ.scheduled = time;
  templ.posted = gDigRun->now;
  return DigSchedule(time - gDigRun->now, &templ) ? 0 : 1;
}

// Records a loop's jump back at time t (ticks); false when its previous
// jump back was at the same time in an earlier interpretation: a pass
// produced a transition but took no time, so the loop would go on at this
// one instant for ever (or for its whole count). Two jumps back within one
// interpretation are a loop without transitions, which the interpreter's
// command limit ends.
bool LoopAdvances(StimCmd* loop, double t) {
  const std::int32_t event = gDigRun->evStimulus;
  const bool stalled = loop->loopTicks == t && loop->loopEvent != event;
  loop->loopTicks = t;
  loop->loopEvent = event;
  return !stalled;
}

// The interpreter's end at a loop that advances no time.
int NoAdvance(StimParams* program, StimCmd* next, double* time, double t) {
  program->pc = next;
  *time = t;
  return kStimNoAdvance;
}

int StopRun() {
  gDigRun->stop = 1;
  return 1;
}

}  // namespace

int StimInit(DigDevice* device) {
  StimParams* p = StimParamsOf(device);
  if (!p) return 0;
  double step = p->timestepExpr ? EvalExp(p->timestepExpr, 0, nullptr, nullptr) : p->timestep;
  if (step < 0) step = 0;

  // Times to ticks. A cycle count was multiplied by a numeric TIMESTEP when
  // it was read; with a TIMESTEP expression only now.
  double previousTimed = 0;
  for (StimCmd* c = p->head; c; c = c->next) {
    c->ticks = 0;
    // Start from the flags as read, whatever a previous run left.
    if (!(c->timeFlags & kStimFlagWrittenRel)) c->timeFlags &= static_cast<std::uint8_t>(~kStimFlagRelative);
    c->timeFlags &= static_cast<std::uint8_t>(~(kStimFlagInGoto | kStimFlagInRepeat));
    if (!IsTimed(c->kind)) continue;
    double seconds = WrittenTime(c, previousTimed);
    previousTimed = c->time;
    if ((c->timeFlags & kStimTimeCycles) && p->timestepExpr) seconds *= step;
    const double ticks = DigSecondsToTicks(seconds);
    if (DigTicksOverflow(ticks)) {
      ReportHelp();
      SimError(SE_STOP, "Device %s - Overflow converting stimulus time %s to ticks", Name(device),
               NumToText(seconds, 0, 2));
      return 1;
    }
    c->ticks = ticks;
  }
  const double stepTicks = DigSecondsToTicks(step);
  if (DigTicksOverflow(stepTicks)) {
    ReportHelp();
    SimError(SE_STOP, "Device %s Overflow converting stimulus stepsize to ticks", Name(device));
    return 1;
  }
  p->timestep = static_cast<float>(stepTicks);

  // Loop marks: a GOTO and everything from its label up to it; a REPEAT
  // and everything up to its ENDREPEAT.
  for (StimCmd* c = p->head; c; c = c->next) {
    if (IsGoto(c->kind)) {
      c->timeFlags |= kStimFlagInGoto;
      for (StimCmd* m = c->target ? c->target->next : nullptr; m && m != c; m = m->next)
        m->timeFlags |= kStimFlagInGoto;
    } else if (c->kind == kStimEndRepeat) {
      for (StimCmd* m = c->target; m && m != c; m = m->next) m->timeFlags |= kStimFlagInRepeat;
      c->timeFlags |= kStimFlagInRepeat;
    }
  }

  // Time order; an absolute time inside a loop becomes relative to the
  // command before it, so each pass moves on from the last.
  double running = 0;
  int previousKind = -1;
  for (StimCmd* c = p->head; c; c = c->next) {
    if (!IsTimed(c->kind)) continue;
    const double before = running;
    if (c->timeFlags & kStimFlagRelative) {
      running += c->ticks;
    } else {
      running = c->ticks;
      if (c->timeFlags & (kStimFlagInGoto | kStimFlagInRepeat)) {
        c->ticks = running - before;
        c->timeFlags |= kStimFlagRelative;
      }
    }
    const bool previousChanges =
        previousKind == kStimValue || previousKind == kStimIncr || previousKind == kStimDecr;
    if (running < before && previousChanges) {
      ReportHelp();
      SimError(SE_STOP, "%s has transitions out of time-order, at %s\n", Name(device),
               NumToText(DigTicksToSeconds(running), 4, 4));
      return 1;
    }
    previousKind = c->kind;
  }
  return 0;
}

int StimTerm(DigDevice* device) {
  StimParams* p = StimParamsOf(device);
  if (!p) return 0;
  p->timestep = static_cast<float>(DigTicksToSeconds(p->timestep));
  for (StimCmd* c = p->head; c; c = c->next) {
    if (!(c->timeFlags & kStimFlagWrittenRel)) c->timeFlags &= static_cast<std::uint8_t>(~kStimFlagRelative);
  }
  return 0;
}

int StimNextTransition(StimParams* program, int n, std::uint32_t* values, double* time, DigDevice* /*device*/) {
  const double present = *time;
  double t = *time;
  bool afterJump = false;
  bool jumpTaken = false;
  int result = kStimEnded;
  StimCmd* c = program->pc;
  long steps = 0;

  // A transition's (or INCR/DECR's) time: after a taken jump it happens at
  // the time the jump reached.
  auto advance = [&](const StimCmd* cmd) {
    if (jumpTaken) return;
    if (cmd->timeFlags & (kStimFlagRelative | kStimFlagInGoto)) t += cmd->ticks;
    else if (cmd->ticks > t || !afterJump) t = cmd->ticks;
  };

  while (c) {
    if (++steps > kInterpretLimit) {
      c = nullptr;
      break;
    }
    StimCmd* next = c->next;
    switch (c->kind) {
    case kStimValue:
      for (int i = 0; i < n; ++i) values[i] = c->value ? c->value[i] : kDigStrong0;
      advance(c);
      program->pc = next;
      result = kStimFound;
      goto stopped;
    case kStimGotoTimes:
      t += c->ticks;
      afterJump = true;
      if (c->remaining == 0) {
        c->remaining = c->count;
      } else {
        if (c->remaining > 0) --c->remaining;
        jumpTaken = true;
        next = c->target ? c->target->next : nullptr;
        if (!LoopAdvances(c, t)) return NoAdvance(program, next, time, t);
      }
      break;
    case kStimGotoGT:
    case kStimGotoGE:
    case kStimGotoLT:
    case kStimGotoLE:
      t += c->ticks;
      afterJump = true;
      if (c->value && UntilJumps(c->kind, CompareValues(program->initial, c->value, n))) {
        jumpTaken = true;
        next = c->target ? c->target->next : nullptr;
        if (!LoopAdvances(c, t)) return NoAdvance(program, next, time, t);
      }
      break;
    case kStimIncr:
    case kStimDecr: {
      bool binary = true;
      for (int i = 0; i < n && binary; ++i) binary = IsBinary(program->initial[i]);
      program->pc = next;
      if (!binary) {
        *time = t;
        return kStimIncrOnXZ;
      }
      AddValues(program->initial, c->value, n, c->kind == kStimDecr, values);
      advance(c);
      result = kStimFound;
      goto stopped;
    }
    case kStimRepeat:
      c->remaining = c->count;
      break;
    case kStimLabel:
    case kStimFileStart:
    case kStimFileEnd:
      break;
    case kStimEndRepeat: {
      StimCmd* r = c->target;
      if (r && r->remaining > 0) --r->remaining;
      if (r && r->remaining != 0) {
        next = r->next;
        if (!LoopAdvances(c, t)) return NoAdvance(program, next, time, t);
      }
      break;
    }
    default:
      program->pc = next;
      *time = t;
      return kStimBadKind;
    }
    c = next;
  }
  program->pc = nullptr;
  *time = t;
  return kStimEnded;

stopped:
  for (int i = 0; i < n; ++i) program->initial[i] = values[i];
  *time = t;
  return t < present ? kStimTooEarly : result;
}

int StimPostValue(DigOutPin* output, std::uint32_t word, double time) {
  // 1. At most one pending change survives, in the first slot.
  if (!output->pending1 && output->pending2) {
    output->pending1 = output->pending2;
    output->pending2 = nullptr;
    output->pending1->backRef = &output->pending1;
  } else if (output->pending1 && output->pending2) {
    DigCancelEvent(output->pending1);
    DigCancelEvent(output->pending2);
    output->pending1 = output->pending2 = nullptr;
  }
  std::uint32_t reference = output->pending1 ? output->pending1->value : output->drive;

  // 2. The output's load delay by the direction of the change.
  const std::uint32_t level = DigLevel(word);
  if (time > 0 && level <= kDigLevelF) {
    const double lh = output->loadDelayLH, hl = output->loadDelayHL;
    if (level == kDigLevel1) {
      time += lh;
    } else if (level == kDigLevel0) {
      time += hl;
    } else {
      const std::uint32_t from = DigLevel(reference);
      time += from == kDigLevel0 ? lh : from == kDigLevel1 ? hl : (lh < hl ? lh : hl);
    }
  }

  // 3. A later pending change is overtaken by this earlier one.
  if (output->pending1 && output->pending1->scheduled >= time) {
    DigCancelEvent(output->pending1);
    output->pending1 = nullptr;
    reference = output->drive;
  }

  // 4. Nothing to do when the output already goes there.
  if (word == reference) return 0;

  // 5. Post it; a change to R or F carries a cause of its own.
  DigEvent** slot = output->pending1 ? &output->pending2 : &output->pending1;
  DigEvent templ{};
  templ.backRef = slot;
  templ.code = EV_OUTPUT2;
  templ.subject = output;
  templ.value = word;
  templ.scheduled = time;
  templ.posted = gDigRun->now;
  if (level == kDigLevelR || level == kDigLevelF) {
    CauseSet* set = CauseSetNew();
    CauseSetInsert(CauseNew(output, 0.0), set);
    templ.data = set;
  }
  DigEvent* e = DigSchedule(time - gDigRun->now, &templ);
  if (!e) {
    CauseSet* set = static_cast<CauseSet*>(templ.data);
    if (set) CauseSetFree(&set);
    return 1;
  }
  *slot = e;
  return 0;
}

int StimEvaluate(DigDevice* device) {
  StimParams* p = StimParamsOf(device);
  const int n = device->outCount;
  std::uint32_t values[kStimMaxWidth + 1];
  double t = gDigRun->now;
  const int result = StimNextTransition(p, n, values, &t, device);
  switch (result) {
  case kStimFound:
    for (int i = 0; i < n; ++i) {
      DigOutPin* out = &device->outPins[i];
      const std::uint32_t v = values[i];
      std::uint32_t word = kDigUndriven;
      if (!DigIsZ(v)) word = out->driveRecord ? DigDriveWord(out->driveRecord, DigLevel(v)) : v;
      if (StimPostValue(out, word, t) != 0) return StopRun();
    }
    if (ScheduleStimulusEvent(device, t) != 0) return StopRun();
    return 0;
  case kStimBadKind:
    ReportHelp();
    SimError(0, "Unexpected transition type");
    return StopRun();
  case kStimIncrOnXZ:
    ReportHelp();
    SimError(SE_WARNING, "Digital stimulus %s trying to incr/decr X/Z value.\n  Ignoring incr/decr", Name(device));
    if (ScheduleStimulusEvent(device, t) != 0) return StopRun();
    return 0;
  case kStimNoAdvance:
    ReportHelp();
    SimError(0, "Digital stimulus %s: loop at time %s advances no time", Name(device),
             NumToText(DigTicksToSeconds(t), 9, 6));
    return StopRun();
  case kStimTooEarly:
    ReportHelp();
    SimError(0, "Digital stimulus %s: transition at time %s is earlier", Name(device),
             NumToText(DigTicksToSeconds(t), 9, 6));
    ToOutFile("\nthan the current simulation time %s\n", NumToText(DigTicksToSeconds(gDigRun->now), 9, 6));
    return StopRun();
  default:
    return 0;
  }
}

int StimStartAll() {
  StimBuildDigitTables();
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
    if (d->type == kDigPrimSTIM) {
      StimParams* p = StimParamsOf(d);
      if (!p->head) continue;
      p->pc = p->head;
      // Every run starts from the values the program was read with (all
      // 0), not from where the previous run of the job left them.
      for (int i = 0; p->initial && i < d->outCount; ++i) p->initial[i] = kDigStrong0;
      for (StimCmd* c = p->head; c; c = c->next) {
        if (c->kind == kStimGotoTimes || c->kind == kStimRepeat) c->remaining = c->count;
        c->loopTicks = -1.0;
        c->loopEvent = -1;
      }
      const int r = StimEvaluate(d);
      if (r != 0) return r;
    } else if (d->type == kDigPrimFstimFile) {
      const int r = FileStimStart(d);
      if (r != 0) return r;
    }
  }
  return 0;
}

int StimHandleEvent(DigEvent* event) {
  auto* device = static_cast<DigDevice*>(event->subject);
  if (!device) return 0;
  if (device->type == kDigPrimSTIM) return StimEvaluate(device);
  if (device->type == kDigPrimFstimFile) return FileStimReadLine(device);
  return 0;
}

