// Logic-expression, pin-delay and constraint devices.
//
// The body of such a device is a list of statements (reader/logic_expressions.h) whose
// expressions the evaluator (reader/expression_evaluator.h) runs. The evaluator sees the body's
// names through two hooks that this module points at the device being
// evaluated: a logic value is the statement's own value slot, an input pin is
// read as a snapshot of its node's state, a boolean temporary is the int of
// its statement. The evaluator's digital operators time-stamp their results
// with DigTimeRecord, which follows the digital clock while a body runs.
//
// What a run needs beside the reader's records (the tick values of check
// times, edge times, the violations gathered since a clock edge, the seconds
// of the rule delays) is kept here, keyed by the record, and dropped when the
// run terminates; the reader's records keep their values in seconds, so a
// second run starts from the same numbers.

#include "simulator/digital/expression_devices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/util/engineering_text.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/timing_checks.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/digital/gates.h"
#include "simulator/reader/logic_expressions.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/statement_reading.h"

namespace {

// Without a run record the clock reads 0 and AtBiasPoint answers true, so code called outside a
// run takes the bias point's path.
double Now() { return gDigRun ? gDigRun->now : 0.0; }
bool AtBiasPoint() { return !gDigRun || gDigRun->phase != kDigPhaseTransient; }

std::uint32_t LevelOf(const DigNode* node) { return node ? DigLevel(node->state) : kDigLevelX; }
// R counts as high and F as low, so a clock edge or a pulse end is seen when the transition
// starts. X is neither, so a clock at X is not at its active level for either edge direction.
bool IsHigh(std::uint32_t level) { return level == kDigLevel1 || level == kDigLevelR; }
bool IsLow(std::uint32_t level) { return level == kDigLevel0 || level == kDigLevelF; }
bool Changed(const DigInPin* pin) { return pin && (pin->flags & kDigInChanged); }

const char* TimeText(double ticks) { return EngToText(DigTicksToSeconds(ticks), 's', -6); }

// --- evaluator context ----------------------------------------------------------------

// Snapshots of input nodes handed to the evaluator. Every input operand of
// one expression needs its own record while the expression runs; a ring this
// size outlasts any stack the encoder can build.
constexpr int kSnapshots = 4096;
DigStateRecord gSnapshots[kSnapshots];
int gSnapshotNext = 0;

// The operand's raw bytes hold a reference to a record owned elsewhere. They are copied out, not
// cast, so no alignment or aliasing rule for DigLocalRef has to hold. Contrast HolderOf, where the
// raw bytes are the record itself.
DigLocalRef RefOf(const ExpOperand* op) {
  DigLocalRef ref{};
  std::memcpy(&ref, op->raw, sizeof ref);
  return ref;
}

// The number of body routines running (one, or more when a body's routine
// runs inside another's).
int gBodyDepth = 0;

}  // namespace

bool DigBodyActive() { return gBodyDepth > 0; }

// Anything but an input pin yields the statement's own record, so a change made through the
// pointer is seen by later readers. An input pin yields a copy in the ring, valid until kSnapshots
// further pins have been read. A missing pin or node reads as undriven, level X, never changed.
DigStateRecord* DigBodyLocalState(const ExpOperand* op) {
  const DigLocalRef ref = RefOf(op);
  if (op->kind != kOperandInputPin) return static_cast<DigStateRecord*>(ref.target);
  const auto* pin = static_cast<const DigInPin*>(ref.target);
  DigStateRecord& s = gSnapshots[gSnapshotNext];
  gSnapshotNext = (gSnapshotNext + 1) % kSnapshots;
  s = DigStateRecord{};
  const DigNode* node = pin ? pin->node : nullptr;
  s.word = node ? node->state : kDigUndriven;
  s.changeTime = node ? node->lastChange : kDigTimeNever;
  s.prevState = node ? node->previousLevel : static_cast<std::uint8_t>(kDigLevelX);
  s.heldState = node ? node->levelAtTickStart : static_cast<std::uint8_t>(kDigLevelX);
  // The node's cause sets, referred to (never owned) so that the operators
  // can resolve and combine its transitions as a gate does.
  s.sinceChange = node ? node->sinceChange : 0.0f;
  // Both pointers still belong to the node. The next use of this ring entry overwrites them
  // without freeing, so a caller must not free them either.
  s.ambSet = node ? static_cast<AmbSet*>(node->message) : nullptr;
  s.ambSetAlt = node ? static_cast<AmbSet*>(node->previousMessage) : nullptr;
  return &s;
}

int DigBodyLocalBool(const ExpOperand* op) {
  const DigLocalRef ref = RefOf(op);
  return ref.target ? *static_cast<const int*>(ref.target) : 0;
}

namespace {

// Opens the bodies' local symbols to the evaluator for the time of one
// routine, with its digital time, and puts the time records back afterwards
// (other users of the evaluator have no local symbols).
class BodyScope {
 public:
  // The clock is read once, here, so a scope must be opened anew for each evaluation and not kept
  // across ticks. Nested scopes work because each one saves what it found and puts that back in
  // reverse order.
  BodyScope() : time_(DigTimeRecord), word_(DigTransitionWord) {
    ++gBodyDepth;
    DigTimeRecord.time = Now();
    DigTimeRecord.mode = AtBiasPoint() ? 1 : 0;  // the bias point records no change times
  }
  ~BodyScope() {
    --gBodyDepth;
    DigTimeRecord = time_;
    DigTransitionWord = word_;
  }
  BodyScope(const BodyScope&) = delete;
  BodyScope& operator=(const BodyScope&) = delete;

 private:
  DigTimeRecordT time_;
  std::uint32_t word_;
};

// Puts a value back to X with no change ever recorded, so Active does not take it for an operand
// that moved. Cause sets left from an earlier run are freed before their pointers are cleared;
// clearing first would leak them.
void ResetState(DigStateRecord* s) {
  s->word = kDigLevelX;
  s->changeTime = kDigTimeNever;
  s->prevState = kDigLevelX;
  s->heldState = kDigLevelX;
  AmbSetFree(&s->ambSet);
  AmbSetFree(&s->ambSetAlt);
  s->ambSet = nullptr;
  s->ambSetAlt = nullptr;
}

// A holder operand stores a whole state record inside its raw bytes, so resetting or freeing it
// works on the expression itself, with no reference to follow.
DigStateRecord* HolderOf(ExpOperand* op) { return reinterpret_cast<DigStateRecord*>(op->raw); }

void ResetHolders(ExpRecord* e) {
  if (!e) return;
  for (int i = 0; i < e->operandCount; ++i)
    if (e->operands[i].kind == kOperandDigHolder) ResetState(HolderOf(&e->operands[i]));
}

void FreeHolders(ExpRecord* e) {
  if (!e) return;
  for (int i = 0; i < e->operandCount; ++i)
    if (e->operands[i].kind == kOperandDigHolder) {
      DigStateRecord* s = HolderOf(&e->operands[i]);
      AmbSetFree(&s->ambSet);
      AmbSetFree(&s->ambSetAlt);
    }
}

DigBodyItem* Body(DigDevice* dev) { return static_cast<DigBodyItem*>(DigAttach(dev, kDigAttachBody)); }
int Param(DigDevice* dev, int i) { return i < dev->paramCount ? static_cast<int>(DigParams(dev)[i]) : 0; }

// Internal errors abort the run (the report does not return); 1 for the
// callers' sake.
int Internal(const char* format, int value, SourceSite where = {}) {
  ReportHelp(0, where);
  SimError(SE_INTERNAL | SE_ABORT, format, value);
  return 1;
}

// --- LOGICEXP --------------------------------------------------------------------------

// A statement runs outside the bias point only when one of its operands moved.
bool Active(const ExpRecord* e, double now) {
  if (!e) return false;
  for (int i = 0; i < e->operandCount; ++i) {
    const ExpOperand& op = e->operands[i];
    if (op.kind == kOperandLogicValue) {
      const auto* s = static_cast<const DigStateRecord*>(RefOf(&op).target);
      // The exact comparison works because change times are copied from the same clock value that
      // the body scope set. It also makes chains work in one pass: when an earlier statement
      // changes its value in this tick, a later statement reading it runs too. A value carrying a
      // message id counts as moved as long as the id stays in it.
      if (s && ((s->word & kDigMsgIdMask) || s->changeTime == now)) return true;
    } else if (op.kind == kOperandInputPin) {
      if (Changed(static_cast<const DigInPin*>(RefOf(&op).target))) return true;
    }
  }
  return false;
}

// Builds the hazard message but does not post it. The id goes back to LogicExpEval, which puts it
// in the output word and marks it pending, so the message travels with the output change. A result
// of 0 means no message was created.
int LogicHazardReport(DigDevice* dev, int hazard, int statement, const DigOutPin* out) {
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(23 + hazard, title, Now(), DigDevName(dev));
  if (id == 0) return 0;
  SimMsgAdd(id, kSimMsgFieldNode, 0, PostChgNodeName(out->node));
  char line[256];
  std::snprintf(line, sizeof line, "  LOGIC: Statement %d Evaluation - Timing Hazard\n  NODEs:", statement);
  std::string body = line;
  for (int i = 0; i < dev->inCount; ++i) {
    const char* name = PostChgNodeName(dev->inPins[i].node);
    body += "\n        ";
    body += name;
    SimMsgAdd(id, kSimMsgFieldNode, 0, name);
  }
  std::snprintf(line, sizeof line, "     => %s (OUT%d)\n", PostChgNodeName(out->node),
                static_cast<int>(out - dev->outPins) + 1);
  body += line;
  SimMsgAdd(id, kSimMsgFieldText, 0, body.c_str());
  return id;
}

// Used when DigPrimTriple has no triple for a transition, so that Post_Output_Change still gets
// three cells to choose from.
const ModelCell kNoDelay[3] = {};

}  // namespace

int LogicExpInit(DigDevice* dev) {
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls != kDigBodyAssign) return Internal("Invalid statement type %d in init_logicexp\n", item->cls);
    auto* a = static_cast<DigAssignment*>(item);
    ResetState(DigAssignState(a));
    ResetHolders(a->expr);
  }
  return 0;
}

// Statements run in list order, since a statement may read the values of those before it. At the
// bias point every statement is evaluated, which gives the later passes, where Active may skip
// some, a complete set of values to start from.
int LogicExpEval(DigDevice* dev) {
  BodyScope scope;
  const double now = Now();
  const bool bias = AtBiasPoint();
  int statement = 0;
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    // Counted before the skip below, so the number in a hazard report is the statement's place in
    // the body, starting at 1, whether or not its predecessors ran.
    ++statement;
    if (item->cls != kDigBodyAssign) return Internal("Invalid statement type %d in eval_logicexp\n", item->cls);
    auto* a = static_cast<DigAssignment*>(item);
    if (!bias && !Active(a->expr, now)) continue;
    DigStateRecord* value = DigAssignState(a);
    EvalExpState(value, a->expr);
    // A temporary is finished once its value slot is written; only statements with an output pin
    // go on to post a change.
    if (a->kind != kAssignOutput || !a->target) continue;
    DigOutPin* out = a->target;
    const std::uint32_t level = DigLevel(value->word) <= kDigLevelF ? DigLevel(value->word) : kDigLevelX;
    // Hazard class and message id ride along; the drive strengths come from
    // the output's own drive record.
    DigState word = (value->word & (kDigHazardMask | kDigHazardNoted | kDigMsgIdMask)) |
                    (DigPrimDriveWord(out, level) & kDigValueMask);
    // The delay is chosen by the step from the level the output last drove to the new one, not by
    // the step of the statement's own value.
    const ModelCell* triple = DigPrimTriple(dev, DigTransitionTriple(DigLevel(out->drive), level));
    const int hazard = DigHazardClass(value->word);
    if (hazard != 0) {
      const int id = LogicHazardReport(dev, hazard, statement, out);
      // The pending flag is set only with a real id. If no message was created, the word goes out
      // with id 0 and no flag.
      word = DigWithMsgId(word, id) | (id ? kDigMsgPending : 0u);
    }
    // The statement's value keeps its cause set for later statements to read, so the posted change
    // is given a copy.
    CauseSet* data = CauseSetCopy(reinterpret_cast<const CauseSet*>(value->ambSet));
    Post_Output_Change(out, word, data, 1, dev->delaySelect, triple ? triple : kNoDelay);
  }
  return 0;
}

// Frees the cause sets but leaves levels and times as they are. LogicExpInit resets those, so it
// has to run before the body is evaluated again.
int LogicExpTerm(DigDevice* dev) {
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls != kDigBodyAssign) return Internal("Invalid statement type %d in term_logicexp\n", item->cls);
    auto* a = static_cast<DigAssignment*>(item);
    DigStateRecord* s = DigAssignState(a);
    AmbSetFree(&s->ambSet);
    AmbSetFree(&s->ambSetAlt);
    FreeHolders(a->expr);
  }
  return 0;
}

// --- constraints -------------------------------------------------------------------------

namespace {

// The numbers are used as indexes into kViolationNames and into the limit and label tables of
// ReportSetupHold, and they also set the order in which violations are sorted. Change them
// together.
enum : int { kViolSetup = 0, kViolHold = 1, kViolRelease = 2 };

struct Violation {
  // For setup and release the measured time lies before the clock edge, for hold after it;
  // ReportSetupHold depends on this when it places the violation on the time axis.
  int kind;
  const DigNode* node;
  double measured;  // ticks
};

// Run state of one check.
struct CheckRun {
  // 0 means no limit. A value of -1 in the record is replaced by the digerrdefault option in
  // ConstraintInit.
  double errorLimit = 0;
  // Times in ticks.
  double setupLo = 0, setupHi = 0, holdLo = 0, holdHi = 0, releaseLH = 0, releaseHL = 0;
  double minHigh = 0, minLow = 0;
  double maxPeriod = 0, minPeriod = 0;
  // Stays at kDigTimeNever until the first active edge, which keeps the hold check off until there
  // is an edge to measure from.
  double edgeTime = kDigTimeNever;  // last active clock edge
  // The WHEN condition is sampled at the clock edge and holds for the data changes that follow, up
  // to the next edge, even if the condition itself changes meanwhile.
  int whenAtEdge = 1;
  std::vector<Violation> violations;  // sorted by kind, in order of finding
  // The minimum-period tests compare with A and B, the maximum-period tests with C and D.
  double edges[4] = {kDigTimeNever, kDigTimeNever, kDigTimeNever, kDigTimeNever};  // A B C D
};

// References into the map stay valid when other checks are added. ConstraintCheck relies on that:
// it holds a CheckRun while the report functions look the same one up again. Only ConstraintTerm's
// erase ends a reference.
std::unordered_map<const DigCheck*, CheckRun>& Runs() {
  static std::unordered_map<const DigCheck*, CheckRun> runs;
  return runs;
}

CheckRun& RunOf(const DigCheck* check) { return Runs()[check]; }

// Message ids a PINDLY evaluation collects per output (null outside one).
int* gAffected = nullptr;
int gAffectedCount = 0;

// An expression takes precedence over the stored number. It is evaluated again at each set-up, so
// a value that depends on a changed parameter follows it.
double ValueOf(float value, ExpRecord* expr) {
  return expr ? EvalExp(expr, 0, nullptr, nullptr) : static_cast<double>(value);
}

// On overflow the error is reported, the result is false and the target keeps its former value.
bool ToTicks(double seconds, double* ticks) {
  const double t = DigSecondsToTicks(seconds);
  if (DigTicksOverflow(t)) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", seconds);
    ReportHelp();
    SimError(SE_STOP, "Overflow converting constraint time %s to ticks", text);
    return false;
  }
  *ticks = t;
  return true;
}

bool WhenTrue(const DigCheck* k) { return !k->when || EvalExpBool(k->when) != 0; }

// One bit per device input, 32 to a word: input 37 is bit 5 of word 1. An input beyond the mask,
// or a check without a mask, counts as outside the set.
bool InDataSet(const DigCheck* k, int index) {
  return k->dataMask && index / 32 < k->maskWords && (k->dataMask[index / 32] & (1u << (index % 32)));
}
// Marks inputs whose hold violation since the last clock edge is already recorded, so that further
// changes of the same input add no second entry. CheckSetupHold clears the bits at each active
// edge.
bool HoldNoted(const DigCheck* k, int index) {
  return k->engineMask && index / 32 < k->maskWords && (k->engineMask[index / 32] & (1u << (index % 32)));
}
void NoteHold(DigCheck* k, int index) {
  if (k->engineMask && index / 32 < k->maskWords) k->engineMask[index / 32] |= 1u << (index % 32);
}

// How long before the reference's last change the data last changed
// (ticks); the flip-flops' measure, so that both kinds of check agree.
double MeasureInterval(const DigInPin* data, const DigInPin* ref, bool tie) {
  // The roles are given by argument order: setup and release pass the data pin first, hold passes
  // the clock first. Callers ignore a negative result and compare the rest with their limit.
  return FFMeasureInterval(data, ref, tie ? 1 : 0, nullptr, nullptr, nullptr);
}

// Hands a report's id to the outputs the check affects (PINDLY only).
void AffectOutputs(DigDevice* dev, const DigCheck* k, int id, const DigNode* dataNode) {
  // The collecting array exists only while PinDlyEval runs. For CONSTRAINT devices, and for the
  // final checks in PinDlyTerm, a report therefore leaves the outputs alone.
  if (!gAffected || id == 0) return;
  auto give = [&](int out) {
    // If several reports affect one output, the last id replaces the earlier ones, as an output
    // word carries a single message id.
    if (out >= 0 && out < gAffectedCount && out != kAffectsNoOutput) gAffected[out] = id;
  };
  switch (k->affectsMode) {
    case kAffectsData:
    case kAffectsList:
      // Here the data nodes and the affected outputs are parallel lists: a violation of data node
      // i marks output affects[i] only. Without a data node, or for another type of check, the
      // whole affects list is marked.
      if (dataNode && k->type == kCheckSetupHold && k->dataNodes) {
        for (int i = 0; i < k->dataCount && i < k->affectsCount; ++i)
          if (k->dataNodes[i] == dataNode->number) give(k->affects[i]);
      } else {
        for (int i = 0; i < k->affectsCount; ++i) give(k->affects[i]);
      }
      break;
    case kAffectsAll:
      for (int i = 0; i < Param(dev, 0); ++i) give(i);
      break;
    default:
      break;
  }
}

// The common end of every report: MESSAGE text, the limit note, the count,
// the affected outputs; the item is posted at once.
void FinishReport(DigDevice* dev, DigCheck* k, int id, std::string body,
                  const std::vector<const DigNode*>& dataNodes) {
  CheckRun& run = RunOf(k);
  const char* message = k->messageText;
  if (!message && k->messageExpr) message = EvalExpText(k->messageExpr);
  if (message && message[0]) {
    body += "  ";
    body += message;
    body += "\n";
  }
  // Counted even when no message was created. With a limit of 2, the second report carries the
  // limit note and ConstraintCheck then skips this check for the rest of the run.
  ++k->engineWord;
  if (run.errorLimit != 0 && k->engineWord == static_cast<int>(run.errorLimit)) body += "  ERRORLIMIT reached\n";
  if (id == 0) return;
  if (!body.empty()) SimMsgAdd(id, kSimMsgFieldText, 0, body.c_str());
  if (dataNodes.empty()) {
    AffectOutputs(dev, k, id, nullptr);
  } else {
    for (const DigNode* n : dataNodes) AffectOutputs(dev, k, id, n);
  }
  Post_Message(id);
}

// Each conversion in the format must be a %s with an argument passed for it, because the defaults
// are null. Text beyond 1023 characters is cut off.
std::string Format(const char* format, const char* a, const char* b = nullptr, const char* c = nullptr,
                   const char* d = nullptr, const char* e = nullptr, const char* f = nullptr) {
  char text[1024];
  std::snprintf(text, sizeof text, format, a, b, c, d, e, f);
  return text;
}

const char* kViolationNames[] = {"SETUP", "HOLD", "RELEASE"};

// Puts all violations gathered since the active edge into one message. It is called when the clock
// leaves its active level and at termination; with nothing gathered it returns without creating a
// message or counting an error.
void ReportSetupHold(DigDevice* dev, DigCheck* k) {
  CheckRun& run = RunOf(k);
  if (run.violations.empty()) return;
  const double now = Now();
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(kSimMsgSetupHold, title, now, DigDevName(dev));
  std::string body = Format("  CLOCK: %s, changed %s at %s\n", PostChgNodeName(k->clock->node),
                            k->clockEdge == kClockLH ? "low-to-high" : "high-to-low", TimeText(run.edgeTime));
  const double limits[3][2] = {{run.setupLo, run.setupHi}, {run.holdLo, run.holdHi}, {run.releaseLH, run.releaseHL}};
  const char* labels[3][2] = {{"LO", "HI"}, {"LO", "HI"}, {"LH", "HL"}};
  // The ambiguity span covers the edge and every violating data change; the display window reaches
  // twice the largest distance to both sides. With the edge at 1000, a setup of 3 and a hold of 5,
  // the span is 997 to 1005 and the window 990 to 1010.
  double earliest = run.edgeTime, latest = run.edgeTime, distance = 0;
  std::vector<const DigNode*> nodes;
  int lastKind = -1;
  for (const Violation& v : run.violations) {
    // The limit heading is written once per kind, which works only because the list is sorted by
    // kind.
    if (v.kind != lastKind) {
      lastKind = v.kind;
      const char* name = kViolationNames[v.kind];
      const double lo = limits[v.kind][0], hi = limits[v.kind][1];
      // Equal limits share one heading without a label. If one limit is 0, hence not checked, only
      // the other is shown; otherwise both are.
      if (lo == hi) {
        body += Format("  Minimum %s time = %s\n", name, TimeText(lo));
      } else if (lo == 0 || hi == 0) {
        const bool first = lo != 0;
        body += Format("  Minimum %s %s time = %s\n", labels[v.kind][first ? 0 : 1], name,
                       TimeText(first ? lo : hi));
      } else {
        body += Format("  Minimum %s %s time = %s, %s %s time = %s\n", labels[v.kind][0], name, TimeText(lo),
                       labels[v.kind][1], name, TimeText(hi));
      }
    }
    body += Format("    DATA: %s, measured %s time = %s\n", PostChgNodeName(v.node), kViolationNames[v.kind],
                   TimeText(v.measured));
    nodes.push_back(v.node);
    if (v.kind == kViolHold) {
      if (run.edgeTime + v.measured > latest) latest = run.edgeTime + v.measured;
    } else if (run.edgeTime - v.measured < earliest) {
      earliest = run.edgeTime - v.measured;
    }
    if (v.measured > distance) distance = v.measured;
  }
  if (id != 0) {
    SimMsgAdd(id, kSimMsgFieldNode, 0, PostChgNodeName(k->clock->node));
    for (const DigNode* n : nodes) SimMsgAdd(id, kSimMsgFieldNode, 0, PostChgNodeName(n));
    SimMsgAdd(id, kSimMsgFieldAmbStart, earliest, nullptr);
    SimMsgAdd(id, kSimMsgFieldAmbEnd, latest, nullptr);
    SimMsgAdd(id, kSimMsgFieldXStart, run.edgeTime - 2 * distance, nullptr);
    SimMsgAdd(id, kSimMsgFieldXEnd, run.edgeTime + 2 * distance, nullptr);
  }
  // Emptied even if no message was created, so the next clock phase starts with none. The nodes
  // needed below were already collected.
  run.violations.clear();
  FinishReport(dev, k, id, body, nodes);
}

// The span runs from the start of the pulse to where it would have ended at the minimum width. For
// a limit of 20 and a measured 12 at time 100 it is 88 to 108.
void ReportWidth(DigDevice* dev, DigCheck* k, bool low, double limit, double measured) {
  char title[kSimMsgTitleSize];
  const double now = Now();
  const int id = SimMsgCreate(low ? kSimMsgWidthMinLow : kSimMsgWidthMinHigh, title, now, DigDevName(dev));
  const char* node = PostChgNodeName(k->node->node);
  std::string body = Format("  Minimum %s WIDTH = %s\n", low ? "low" : "high", TimeText(limit));
  body += Format("  NODE: %s, measured WIDTH = %s\n", node, TimeText(measured));
  if (id != 0) {
    SimMsgAdd(id, kSimMsgFieldNode, 0, node);
    SimMsgAdd(id, kSimMsgFieldAmbStart, now - measured, nullptr);
    SimMsgAdd(id, kSimMsgFieldAmbEnd, now - measured + limit, nullptr);
  }
  FinishReport(dev, k, id, body, {});
}

// Periods and frequencies are opposites here: falling below the minimum period is reported as a
// maximum-frequency message, exceeding the maximum period as a minimum-frequency one.
void ReportFrequency(DigDevice* dev, DigCheck* k, bool minimum, double limit, double edge) {
  char title[kSimMsgTitleSize];
  const double now = Now();
  const int id = SimMsgCreate(minimum ? kSimMsgMaxFrequency : kSimMsgMinFrequency, title, now, DigDevName(dev));
  const char* node = PostChgNodeName(k->node->node);
  std::string body = Format(minimum ? "  Minimum Period = %s\n" : "  Maximum Period = %s\n", TimeText(limit));
  body += Format("  NODE: %s, measured period = %s\n", node, TimeText(now - edge));
  if (id != 0) {
    SimMsgAdd(id, kSimMsgFieldNode, 0, node);
    SimMsgAdd(id, kSimMsgFieldAmbStart, edge, nullptr);
    SimMsgAdd(id, kSimMsgFieldAmbEnd, now, nullptr);
  }
  FinishReport(dev, k, id, body, {});
}

// The body starts empty, so the message carries text only if the check has a MESSAGE or the error
// limit is reached.
void ReportGeneral(DigDevice* dev, DigCheck* k) {
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(kSimMsgGeneral, title, Now(), DigDevName(dev));
  FinishReport(dev, k, id, "", {});
}

// Violations are gathered while the clock is at its active level and reported together when it
// leaves that level. Setup is judged at the edge, release at the edge and at later data changes,
// hold at data changes after the edge. The final pass repeats the release and hold tests without
// waiting for a data change.
void CheckSetupHold(DigDevice* dev, DigCheck* k, CheckRun& run, bool final) {
  const double now = Now();
  const std::uint32_t cl = LevelOf(k->clock->node);
  const bool active = k->clockEdge == kClockLH ? IsHigh(cl) : IsLow(cl);
  const bool clockChanged = Changed(k->clock);
  if (!active) {
    if (clockChanged) ReportSetupHold(dev, k);
    return;
  }
  // Any clock change that ends at an active level restarts the edge, so R followed by 1 moves the
  // edge time to the later change. The hold notes belong to one edge and are cleared with it.
  if (clockChanged) {
    run.edgeTime = now;
    for (int w = 0; w < k->maskWords && k->engineMask; ++w) k->engineMask[w] = 0;
    run.whenAtEdge = WhenTrue(k) ? 1 : 0;
  }
  if (!run.whenAtEdge) return;
  // New violations go behind those of their kind.
  auto add = [&](int kind, const DigNode* node, double measured) {
    // The new entry goes before the first one of a higher kind, or at the end. This keeps the
    // kinds grouped and the order of finding within a kind, as ReportSetupHold needs.
    auto at = run.violations.end();
    for (auto it = run.violations.begin(); it != run.violations.end(); ++it)
      if (it->kind > kind) {
        at = it;
        break;
      }
    run.violations.insert(at, Violation{kind, node, measured});
  };
  const int inputs = dev->inCount;
  for (int i = 0; i < inputs; ++i) {
    if (!InDataSet(k, i)) continue;
    const DigInPin* pin = &dev->inPins[i];
    const DigNode* node = pin->node;
    if (!node) continue;
    const std::uint32_t dl = DigLevel(node->state);
    // Data at X has no high or low limit to compare with, so none of the three tests is made.
    if (dl == kDigLevelX) continue;
    const bool dataChangedNow = Changed(pin);
    const bool dataChanged = final || dataChangedNow;
    if (!clockChanged && !dataChanged) continue;
    if (clockChanged && (run.setupLo > 0 || run.setupHi > 0)) {
      // The limit follows the level the data had before this tick, since data that changes
      // together with the clock is judged by what was there before. With a high limit of 20, data
      // that rose 12 before the edge is a violation; exactly 20 is not.
      const std::uint32_t atEdge = DigPrimLevelBeforeTick(node, now);
      const double limit = IsHigh(atEdge) ? run.setupHi : run.setupLo;
      if (limit > 0) {
        const double interval = MeasureInterval(pin, k->clock, true);
        if (interval >= 0 && interval < limit) add(kViolSetup, node, interval);
      }
    }
    if ((run.releaseLH > 0 || run.releaseHL > 0) && (clockChanged || dataChanged)) {
      const bool lh = IsHigh(dl);
      // Unlike setup and hold, release picks its limit by the level the data has now, that is by
      // the direction of its change.
      const double limit = lh ? run.releaseLH : IsLow(dl) ? run.releaseHL : 0;
      if (limit > 0) {
        const std::uint32_t start = node->levelAtTickStart;
        // The tie flag is set only if the data changed in this tick and had begun the tick at the
        // full level of the side it is on now, so it left that side and came back within the tick.
        const bool tie = dataChangedNow && node->lastChange == now &&
                         ((lh && start == kDigLevel1) || (!lh && start == kDigLevel0));
        const double interval = MeasureInterval(pin, k->clock, tie);
        if (interval >= 0 && interval < limit) add(kViolRelease, node, interval);
      }
    }
    if ((run.holdLo > 0 || run.holdHi > 0) && run.edgeTime > kDigTimeNever && !HoldNoted(k, i)) {
      // What had to be held is the level before the change, so that level picks the limit. With
      // the edge at 1000, a low limit of 5 and data leaving 0 at 1003, the interval is 3 and a
      // hold violation is added.
      const std::uint32_t start = DigPrimLevelBeforeTick(node, now);
      const double limit = IsHigh(start) ? run.holdHi : run.holdLo;
      if (limit > 0) {
        const double interval = MeasureInterval(k->clock, pin, false);
        if (interval >= 0 && interval < limit) {
          add(kViolHold, node, interval);
          NoteHold(k, i);
        }
      }
    }
  }
}

void CheckWidth(DigDevice* dev, DigCheck* k, CheckRun& run) {
  // A pulse is measured when it ends, so there is nothing to do unless the node changed. WHEN is
  // tested at that moment too, not at the start of the pulse.
  if (!Changed(k->node) || !WhenTrue(k)) return;
  const DigNode* node = k->node->node;
  if (!node) return;
  const std::uint32_t level = DigLevel(node->state);
  const double width = node->sinceChange;
  // A low pulse ends when the node goes high from a full 0. For 0, R, 1 the test is made at R, and
  // the step from R to 1 is passed over because its previous level is no longer 0. The high pulse
  // below mirrors this.
  if (run.minLow > 0 && IsHigh(level) && node->previousLevel == kDigLevel0 && width < run.minLow)
    ReportWidth(dev, k, true, run.minLow, width);
  if (run.minHigh > 0 && IsLow(level) && node->previousLevel == kDigLevel1 && width < run.minHigh)
    ReportWidth(dev, k, false, run.minHigh, width);
}

// Steps of the frequency check by previous level (row) and level (column).
enum : std::uint8_t { kNoAct = 0, kMinA = 1, kMinB = 2, kMaxC = 3, kMaxD = 4 };
// Bit e stands for edges[e] in CheckFreq, so the order A, B, C, D must match the array in
// CheckRun.
enum : std::uint8_t { kA = 1, kB = 2, kC = 4, kD = 8, kAll = 15 };
struct FreqStep {
  std::uint8_t action;
  std::uint8_t marks;
};
// Minimum-period steps, looked up only when the node changed. For row 0, column 1 the period since
// edge A is tested and C is marked; A itself is marked by the same cell of kFreqTable2, so the two
// tables have to be changed together.
constexpr FreqStep kFreqTable1[5][5] = {
    {{kNoAct, 0}, {kMinA, kC}, {kMinA, kAll}, {kMinA, kC}, {kNoAct, 0}},
    {{kMinB, kD}, {kNoAct, 0}, {kMinB, kAll}, {kNoAct, 0}, {kMinB, kD}},
    {{kNoAct, kB | kD}, {kNoAct, kA | kC}, {kNoAct, 0}, {kNoAct, kA | kC}, {kNoAct, kB | kD}},
    {{kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}},
    {{kMinB, kD}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}},
};
// Maximum-period steps, looked up at every evaluation. While the node rests, the row and column of
// its last change still apply, so a period that has grown too long is found without waiting for
// the next edge. Marks take effect only on a change.
constexpr FreqStep kFreqTable2[5][5] = {
    {{kNoAct, 0}, {kMaxC, kA}, {kMaxC, kAll}, {kMaxC, kA}, {kNoAct, 0}},
    {{kMaxD, kB}, {kNoAct, 0}, {kMaxD, kAll}, {kNoAct, 0}, {kNoAct, 0}},
    {{kNoAct, kB | kD}, {kNoAct, kA | kC}, {kNoAct, 0}, {kNoAct, kA | kC}, {kNoAct, kB | kD}},
    {{kNoAct, 0}, {kMaxC, kA}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}},
    {{kMaxD, kB}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}, {kNoAct, 0}},
};
// Set after a report and cleared by the next test that passes, so a run of consecutive bad periods
// gives one report.
constexpr std::uint8_t kMinReported = 1, kMaxReported = 2;

void FreqAction(DigDevice* dev, DigCheck* k, CheckRun& run, std::uint8_t action) {
  const double now = Now();
  if (action == kMinA || action == kMinB) {
    if (run.minPeriod <= 0) return;
    const double edge = run.edges[action == kMinA ? 0 : 1];
    // A negative edge time, as before the first edge, takes no part. With a minimum period of 100
    // and the last edge at 1000, a new edge at 1080 is reported and one at 1100 passes. The
    // maximum test is likewise strict: a period equal to the limit passes.
    if (edge >= 0 && now < edge + run.minPeriod) {
      if (!(k->engineByte & kMinReported)) ReportFrequency(dev, k, true, run.minPeriod, edge);
      k->engineByte |= kMinReported;
    } else {
      k->engineByte &= static_cast<std::uint8_t>(~kMinReported);
    }
  } else if (action == kMaxC || action == kMaxD) {
    if (run.maxPeriod <= 0) return;
    const double edge = run.edges[action == kMaxC ? 2 : 3];
    if (edge >= 0 && now > edge + run.maxPeriod) {
      if (!(k->engineByte & kMaxReported)) ReportFrequency(dev, k, false, run.maxPeriod, edge);
      k->engineByte |= kMaxReported;
    } else {
      k->engineByte &= static_cast<std::uint8_t>(~kMaxReported);
    }
  }
}

void CheckFreq(DigDevice* dev, DigCheck* k, CheckRun& run) {
  if (!WhenTrue(k)) return;
  const DigNode* node = k->node->node;
  if (!node) return;
  const std::uint32_t prev = node->previousLevel <= kDigLevelF ? static_cast<std::uint32_t>(node->previousLevel) : static_cast<std::uint32_t>(kDigLevelX);
  const std::uint32_t level = DigLevel(node->state) <= kDigLevelF ? DigLevel(node->state) : kDigLevelX;
  const bool changed = Changed(k->node);
  std::uint8_t marks = 0;
  if (changed) {
    const FreqStep& s = kFreqTable1[prev][level];
    FreqAction(dev, k, run, s.action);
    marks |= s.marks;
  }
  const FreqStep& s = kFreqTable2[prev][level];
  FreqAction(dev, k, run, s.action);
  marks |= s.marks;
  // The new edge times are stored last, because both actions above compare the current time with
  // the previous edges. Storing them first would make every measured period 0.
  if (!changed) return;
  for (int e = 0; e < 4; ++e)
    if (marks & (1u << e)) run.edges[e] = Now();
}

}  // namespace

int ConstraintInit(DigCheck* k, int inputs) {
  if (!k) return 0;
  if (k->type < kCheckSetupHold || k->type > kCheckGeneral)
    return Internal("Invalid CONSTRAINT type %d in init_constraint\n", k->type);
  (void)inputs;  // the data sets count over the device's inputs
  // Replacing the whole record drops edges and violations left by a run that did not terminate. It
  // must come before the limits are filled in below.
  CheckRun& run = RunOf(k);
  run = CheckRun{};
  run.errorLimit = ValueOf(k->errorLimit, k->errorLimitExpr);
  if (run.errorLimit == -1) run.errorLimit = gOptions.digerrdefault;
  k->engineWord = 0;
  k->engineByte = 0;
  for (int w = 0; w < k->maskWords && k->engineMask; ++w) k->engineMask[w] = 0;
  bool ok = true;
  // After the first overflow the remaining conversions are skipped, so one check gives one error
  // message.
  auto ticks = [&](float value, ExpRecord* expr, double* out) {
    if (ok) ok = ToTicks(ValueOf(value, expr), out);
  };
  // A frequency becomes its period before conversion: 50 MHz gives 20 ns. A frequency of 0 or less
  // leaves the period at 0, which FreqAction takes as not to be checked, and avoids a division by
  // zero.
  auto period = [&](float value, ExpRecord* expr, double* out) {
    const double f = ValueOf(value, expr);
    if (ok && f > 0) ok = ToTicks(1.0 / f, out);
  };
  switch (k->type) {
    case kCheckSetupHold:
      ticks(k->setupLo, k->setupLoExpr, &run.setupLo);
      ticks(k->setupHi, k->setupHiExpr, &run.setupHi);
      ticks(k->holdLo, k->holdLoExpr, &run.holdLo);
      ticks(k->holdHi, k->holdHiExpr, &run.holdHi);
      ticks(k->releaseLH, k->releaseLHExpr, &run.releaseLH);
      ticks(k->releaseHL, k->releaseHLExpr, &run.releaseHL);
      break;
    case kCheckWidth:
      ticks(k->minHigh, k->minHighExpr, &run.minHigh);
      ticks(k->minLow, k->minLowExpr, &run.minLow);
      break;
    case kCheckFreq:
      // The lowest frequency allowed sets the longest period and the highest sets the shortest,
      // hence the crossed names.
      period(k->minFreq, k->minFreqExpr, &run.maxPeriod);
      period(k->maxFreq, k->maxFreqExpr, &run.minPeriod);
      break;
    default:
      break;
  }
  return ok ? 0 : 1;
}

int ConstraintCheck(DigDevice* dev, DigCheck* k, int final) {
  if (!dev || !k) return 0;
  if (gOptions.nodigtimchk) return 0;
  CheckRun& run = RunOf(k);
  // Once the count of reports reaches the limit, the check is not evaluated any more, which also
  // stops the gathering of new setup, hold and release violations.
  if (run.errorLimit != 0 && k->engineWord >= run.errorLimit) return 0;
  switch (k->type) {
    case kCheckSetupHold:
      if (k->clock) CheckSetupHold(dev, k, run, final != 0);
      break;
    case kCheckWidth:
      if (k->node) CheckWidth(dev, k, run);
      break;
    case kCheckFreq:
      if (k->node) CheckFreq(dev, k, run);
      break;
    case kCheckGeneral:
      // A general check reports when its condition is true. Without a condition it reports
      // nothing, whereas WhenTrue lets the other kinds run unconditionally.
      if (k->when && EvalExpBool(k->when)) ReportGeneral(dev, k);
      break;
    default:
      return Internal("Invalid Constraint type %d in eval_constraint\n", k->type);
  }
  return 0;
}

int ConstraintTerm(DigDevice* dev, DigCheck* k, int final) {
  (void)final;
  if (!k) return 0;
  if (k->type < kCheckSetupHold || k->type > kCheckGeneral)
    return Internal("Invalid constraint type (%d) in term_constraint", k->type);
  // A clock still at its active level when the run ends has not triggered its report yet, so the
  // violations gathered since the last edge are written here, before the run state is erased.
  if (k->type == kCheckSetupHold && dev && k->clock) ReportSetupHold(dev, k);
  // The record's own times stayed in seconds; only the run state goes.
  Runs().erase(k);
  return 0;
}

// --- CONSTRAINT ----------------------------------------------------------------------------

int ConstraintDevInit(DigDevice* dev) {
  int result = 0;
  // Booleans start as false, so an expression that reads one before its assignment has run sees 0
  // and not the value of an earlier run.
  for (DigBodyItem* item = Body(dev); item; item = item->link)
    if (item->cls == kDigBodyCheck) result = ConstraintInit(static_cast<DigCheck*>(item), Param(dev, 0));
    else if (item->cls == kDigBodyAssign) *DigAssignBool(static_cast<DigAssignment*>(item)) = 0;
  return result;
}

// Statements run in list order, so a check sees the booleans assigned above it with this tick's
// values. Nothing is checked at the bias point, where no times are recorded yet.
int ConstraintDevEval(DigDevice* dev) {
  if (AtBiasPoint()) return 0;
  BodyScope scope;
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls == kDigBodyAssign) {
      auto* a = static_cast<DigAssignment*>(item);
      if (a->kind != kAssignBool) return Internal("Invalid assignment type %d in eval_constraint\n", a->kind);
      *DigAssignBool(a) = EvalExpBool(a->expr);
    } else if (item->cls == kDigBodyCheck) {
      if (ConstraintCheck(dev, static_cast<DigCheck*>(item), 0)) return 1;
    } else {
      return Internal("Invalid Statement type %d in eval_constraint\n", item->cls);
    }
  }
  return 0;
}

int ConstraintDevTerm(DigDevice* dev) {
  // One more ordinary evaluation picks up what happened at the last tick. It opens and closes its
  // own scope; the second scope below is needed because the reports may evaluate message
  // expressions that use the body's names.
  if (ConstraintDevEval(dev) != 0) {
    ReportHelp();
    SimError(SE_STOP, "Constraint Device %s - Final evaluation error.", DigDevName(dev));
  }
  BodyScope scope;
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls == kDigBodyCheck) ConstraintTerm(dev, static_cast<DigCheck*>(item), 1);
    else if (item->cls != kDigBodyAssign)
      return Internal("Invalid statement type (%d) in term_constraint", item->cls);
  }
  return 0;
}

// --- PINDLY ----------------------------------------------------------------------------------

namespace {

// Seconds of the rule delays while a run holds them in ticks, by operand.
struct SavedTriple {
  float seconds[3];
  float ticks[3];  // what the run put in their place
};
// Keyed by the operand's address, so an entry must be removed by RestoreRules before the
// expression goes away.
std::unordered_map<ExpOperand*, SavedTriple>& SavedDelays() {
  static std::unordered_map<ExpOperand*, SavedTriple> saved;
  return saved;
}

// Puts the seconds back and removes the entry, so calling it again for the same operands changes
// nothing. Operands without an entry were not converted and are left alone.
void RestoreRules(ExpRecord* e) {
  if (!e) return;
  for (int i = 0; i < e->operandCount; ++i) {
    ExpOperand* op = &e->operands[i];
    auto it = SavedDelays().find(op);
    if (it == SavedDelays().end()) continue;
    for (int s = 0; s < 3; ++s) op->delay[s].value = it->second.seconds[s];
    SavedDelays().erase(it);
  }
}

// Evaluates, completes and converts every delay triple of a rule list.
bool ConvertRules(DigDevice* dev, DigAssignment* a) {
  ExpRecord* e = a->expr;
  if (!e) return true;
  for (int i = 0; i < e->operandCount; ++i) {
    ExpOperand* op = &e->operands[i];
    if (op->kind != kOperandDelay) continue;
    // Already converted for this run (an entry left by a run that never
    // terminated holds other tick values and is replaced).
    auto known = SavedDelays().find(op);
    if (known != SavedDelays().end() && op->delay[0].value == known->second.ticks[0] &&
        op->delay[1].value == known->second.ticks[1] && op->delay[2].value == known->second.ticks[2])
      continue;
    SavedTriple saved{};
    ModelCell cells[3];
    for (int s = 0; s < 3; ++s) {
      saved.seconds[s] = op->delay[s].value;
      cells[s].value = op->delay[s].expr ? static_cast<float>(EvalExp(op->delay[s].expr, 0, nullptr, nullptr))
                                         : op->delay[s].value;
    }
    // Missing delays are completed while the values are still seconds; the conversion that follows
    // then sees three usable cells.
    DigDelayFill(cells);
    // The three values are converted into a local array first and stored only when all have
    // passed. An overflow therefore leaves this operand in seconds, with no half-converted triple.
    double ticks[3];
    for (int s = 0; s < 3; ++s) {
      ticks[s] = DigSecondsToTicks(cells[s].value);
      if (DigTicksOverflow(ticks[s])) {
        ReportHelp();
        SimError(SE_STOP, "Device %s, output %s: Overflow converting delay time to ticks", DigDevName(dev),
                 PostChgNodeName(a->target ? a->target->node : nullptr));
        ToOutFile("\n  Delay value = %g", static_cast<double>(cells[s].value));
        return false;
      }
    }
    for (int s = 0; s < 3; ++s) {
      op->delay[s].value = static_cast<float>(ticks[s]);
      // Read back after rounding to float, so that the exact comparison at the top of the loop
      // recognises an operand already converted.
      saved.ticks[s] = op->delay[s].value;
    }
    SavedDelays()[op] = saved;
  }
  return true;
}

// Transition kinds the rules test: bits LH, HL, LZ, HZ, ZL, ZH, L$, H$, Z$,
// $L, $H, $Z. A word without strength is Z; X, R and F are none of L, H, Z.
std::uint32_t TransitionWord(DigState from, DigState to) {
  enum { kL, kH, kZ, kOther };
  auto cls = [](DigState w) {
    // Strength is tested before level, since a word without strength still has level bits that
    // would pass for L, H or X.
    if (DigIsZ(w)) return kZ;
    const std::uint32_t l = DigLevel(w);
    return l == kDigLevel0 ? kL : l == kDigLevel1 ? kH : kOther;
  };
  const int a = cls(from), b = cls(to);
  std::uint32_t t = 0;
  if (a == kL && b == kH) t |= 1u << 0;
  if (a == kH && b == kL) t |= 1u << 1;
  if (a == kL && b == kZ) t |= 1u << 2;
  if (a == kH && b == kZ) t |= 1u << 3;
  if (a == kZ && b == kL) t |= 1u << 4;
  if (a == kZ && b == kH) t |= 1u << 5;
  // The one-sided kinds are added to the exact one. A step from 0 to Z sets LZ, L$ and $Z, bits 2,
  // 6 and 11, which is 0x844.
  if (a != b || (a == kOther && DigLevel(from) != DigLevel(to))) {
    if (a == kL) t |= 1u << 6;
    if (a == kH) t |= 1u << 7;
    if (a == kZ) t |= 1u << 8;
    if (b == kL) t |= 1u << 9;
    if (b == kH) t |= 1u << 10;
    if (b == kZ) t |= 1u << 11;
  }
  return t;
}

bool HasChecks(const DigDevice* dev) { return (dev->flags & kDigDevPinDlyConstraint) != 0; }

}  // namespace

int PinDlyInit(DigDevice* dev) {
  const int inputs = Param(dev, 0) + Param(dev, 1) + Param(dev, 2);
  const ExpRecord* previous = nullptr;
  int result = 0;
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls == kDigBodyAssign) {
      auto* a = static_cast<DigAssignment*>(item);
      if (a->kind == kAssignDelay) {
        // Neighbouring assignments may share one rule list, which is then converted once. An
        // overflow stops the set-up; the error has been reported already.
        if (a->expr != previous && !ConvertRules(dev, a)) return 1;
        previous = a->expr;
      } else if (a->kind == kAssignBool) {
        *DigAssignBool(a) = 0;
      }
    } else if (item->cls == kDigBodyCheck) {
      result = ConstraintInit(static_cast<DigCheck*>(item), inputs);
      if (result) return result;
    } else {
      return Internal("Invalid statement type %d in init_pindly\n", item->cls);
    }
  }
  return 0;
}

// The checks run first, so that a violation's message id is known when the outputs are computed.
// Each delay assignment then works out its output word, the transition the rules are to see and
// the delay, and posts the change.
int PinDlyEval(DigDevice* dev) {
  BodyScope scope;
  std::vector<int> ids(dev->outCount, 0);
  gAffected = ids.data();
  gAffectedCount = dev->outCount;
  // The collecting array is local to this call, so the global pointer has to be cleared on every
  // way out. The object is declared after the array and therefore destroyed before it.
  struct Clear {
    ~Clear() {
      gAffected = nullptr;
      gAffectedCount = 0;
    }
  } clear;
  if (HasChecks(dev) && !AtBiasPoint())
    for (DigBodyItem* item = Body(dev); item; item = item->link)
      if (item->cls == kDigBodyCheck) ConstraintCheck(dev, static_cast<DigCheck*>(item), 0);
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls != kDigBodyAssign) continue;
    auto* a = static_cast<DigAssignment*>(item);
    if (a->kind != kAssignDelay || !a->target) continue;
    DigOutPin* out = a->target;
    // Output k is paired with input k of the device; an assignment outside either range is passed
    // over.
    const int k = static_cast<int>(out - dev->outPins);
    if (k < 0 || k >= dev->outCount || k >= dev->inCount) continue;
    const DigInPin* in = &dev->inPins[k];
    const DigNode* inNode = in->node;
    // An id from a check of this device takes precedence over one already riding on the input.
    // Either is enough to post the output again even though the input did not change.
    const int m = ids[k] ? ids[k] : (inNode ? DigMsgId(inNode->state) : 0);
    const bool enableChanged = a->enable && Changed(a->enable);
    if (!Changed(in) && !m && !enableChanged) continue;
    const std::uint32_t level = LevelOf(inNode);
    DigState word = 0;
    if (a->enable) {
      std::uint32_t e = LevelOf(a->enable->node);
      // An active-low enable is turned round first, so ThreeStateOutput always receives an
      // active-high one.
      if (a->flags & kAssignEnableLow) e = GateComplement(e);
      std::uint32_t drive[5];
      for (std::uint32_t l = 0; l < 5; ++l) drive[l] = DigPrimDriveWord(out, l);
      word = ThreeStateOutput(e, level, drive);
    } else {
      word = DigPrimDriveWord(out, level);
    }
    if (m) word = DigWithMsgId(word, m);
    DigState seen = word;
    // A message without a level change still wants a delay: the rules see
    // the change the complement of the input would make.
    if (m && (word & kDigValueMask) == (out->drive & kDigValueMask))
      seen = DigPrimDriveWord(out, GateComplement(level));
    // Set before the booleans and the rules are evaluated, because their transition tests read
    // this word. The body scope restores the former one at the end.
    DigTransitionWord = TransitionWord(out->drive, seen);
    // The booleans above this assignment are evaluated again for every output posted, since their
    // transition tests depend on the word just set, which may differ from output to output.
    for (DigBodyItem* b = Body(dev); b && b != item; b = b->link)
      if (b->cls == kDigBodyAssign && static_cast<DigAssignment*>(b)->kind == kAssignBool) {
        auto* boolean = static_cast<DigAssignment*>(b);
        *DigAssignBool(boolean) = EvalExpBool(boolean->expr);
      }
    // The slots already hold ticks, because PinDlyInit converted the rule list.
    const ExpDelaySlot* slots = EvalExpDelay(a->expr);
    ModelCell triple[3];
    for (int s = 0; s < 3; ++s) triple[s].value = slots[s].value;
    CauseSet* data = CauseSetCopy(inNode ? static_cast<const CauseSet*>(inNode->message) : nullptr);
    Post_Output_Change(out, word, data, 1, dev->delaySelect, triple);
  }
  return 0;
}

// The final checks come before the delays are restored. They run with no collecting array, so
// their reports are posted without marking outputs.
int PinDlyTerm(DigDevice* dev) {
  if (HasChecks(dev)) {
    BodyScope scope;
    for (DigBodyItem* item = Body(dev); item; item = item->link)
      if (item->cls == kDigBodyCheck) {
        auto* k = static_cast<DigCheck*>(item);
        ConstraintCheck(dev, k, 1);
        ConstraintTerm(dev, k, 1);
      }
  }
  const ExpRecord* previous = nullptr;
  for (DigBodyItem* item = Body(dev); item; item = item->link) {
    if (item->cls == kDigBodyAssign) {
      auto* a = static_cast<DigAssignment*>(item);
      // A list shared by neighbouring assignments is restored once. Without the restoring, a
      // second run would take the ticks for seconds and convert them again.
      if (a->kind == kAssignDelay && a->expr != previous) RestoreRules(a->expr);
      if (a->kind == kAssignDelay) previous = a->expr;
    } else if (item->cls != kDigBodyCheck) {
      ReportHelp();
      SimError(SE_INTERNAL, "Invalid statement type %d in term_pindly\n", item->cls);
      return 1;
    }
  }
  return 0;
}

// --- registration ------------------------------------------------------------------------------

void ExpDevRegister() {
  // The order of the routines is evaluation, initialisation, termination. Evaluation comes first,
  // not initialisation.
  DigPrimRegister(kDigPrimLOGICEXP, LogicExpEval, LogicExpInit, LogicExpTerm);
  DigPrimRegister(kDigPrimPINDLY, PinDlyEval, PinDlyInit, PinDlyTerm);
  DigPrimRegister(kDigPrimCONSTRAINT, ConstraintDevEval, ConstraintDevInit, ConstraintDevTerm);
}
