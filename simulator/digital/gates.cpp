// Gates, gate arrays, two-level gates and three-state gates.
#include "simulator/digital/gates.h"

#include <algorithm>
#include <string>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"

namespace {

// A table column written as one character per level set 1..31, in the
// order 0, 1, 01, X, 0X, 1X, 01X, R, 0R, ... (the set's bits counted up).
constexpr GateTable MakeTable(const char (&column)[32], std::uint8_t controlling, const char* name) {
  // The column's 31 characters plus the terminating NUL fill the 32-element array, so a column of
  // another length does not compile. Character i-1 serves set i: the AND column has R at index 9,
  // which is set 10 (1 and R), so a 1 beside a rising input gives a rising output. Characters
  // other than 0, 1, R and F become X.
  GateTable t{};
  t.result[0] = kDigLevelX;  // an empty set never occurs; X is the safe answer
  for (int i = 1; i < 32; ++i) {
    const char c = column[i - 1];
    t.result[i] = c == '0' ? 0 : c == '1' ? 1 : c == 'R' ? 3 : c == 'F' ? 4 : 2;
  }
  t.controlling = controlling;
  t.name = name;
  return t;
}

constexpr bool IsTransition(std::uint32_t level) { return level == kDigLevelR || level == kDigLevelF; }

// What a gate's inputs present: the level set, how many are in transition,
// the message id handed on by a changed input.
struct InputScan {
  std::uint32_t set = 0;
  // Counted per pin, because the set cannot tell: two rising inputs leave a single R bit in the
  // set but count as 2 here.
  int transitions = 0;
  int msgId = 0;
};

// `levels` may override the level of an input (three-state gates put the
// resolved level of an input/enable pair there); null reads the nodes.
// Inlined: its result then stays in registers.
[[gnu::always_inline]] inline InputScan ScanInputs(const DigInPin* pins, int count, const GateTable& table, const std::uint32_t* levels) {
  // When several changed inputs carry an id, the last one scanned wins. A changed input holding
  // the controlling level does not count as controlling here, since its own change may be what
  // explains the output.
  InputScan s;
  bool controlled = false;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t level = levels ? levels[i] : DigPrimInputLevel(&pins[i]);
    s.set |= GateLevelBit(level);
    if (IsTransition(level)) ++s.transitions;
    if (pins[i].flags & kDigInChanged) {
      const int id = DigPrimChangedInputMsgId(&pins[i]);
      if (id != 0) s.msgId = id;
    } else if (table.controlling != kGateNoControl && level == table.controlling) {
      controlled = true;
    }
  }
  // An unchanged input holding the controlling level decides the output by
  // itself; the changed inputs explain nothing.
  if (controlled) s.msgId = 0;
  return s;
}

// The delay triple of a gate output change; the all-zero triple when the
// device has none.
const ModelCell* GateTriple(const DigDevice* dev, std::uint32_t current, std::uint32_t next) {
  // Static, so the returned pointer stays valid after the call and callers can use the triple
  // without a null test.
  static const ModelCell kZero[3] = {};
  const ModelCell* t = DigPrimTriple(dev, DigTransitionTriple(current, next));
  return t ? t : kZero;
}

// With id 0 the pending flag stays clear, so the word does not announce a message that does not
// exist.
DigState WithPendingMsg(DigState w, int id) { return DigWithMsgId(w, id) | (id ? kDigMsgPending : 0u); }

const char* NodeName(const DigNode* node) {
  if (!node || !gSymtab.digital) return "";
  const STEntry* e = STNodeEntry(gSymtab.digital, node->number);
  const char* name = e ? STEntryName(e) : nullptr;
  return name ? name : "";
}

// "node (pin)" of pin `index` of the device.
std::string PinText(const DigDevice* dev, const DigNode* node, int index) {
  // The pin name is built in a local buffer, so it is copied into the string before the function
  // returns.
  char pin[kDigPinNameMax];
  std::string s = NodeName(node);
  s += " (";
  s += DigPinName(dev, index, pin);
  s += ")";
  return s;
}

}  // namespace

// --- truth tables -----------------------------------------------------------------
// Columns in level-set order 1..31 (see MakeTable).
const GateTable kGateAND = MakeTable("010X0X0R0R0X0X0F0F0F0F0X0X0X0X0", 0, "AND");
const GateTable kGateNAND = MakeTable("101X1X1F1F1X1X1R1R1R1R1X1X1X1X1", 0, "NAND");
// With controlling level 1, sets that contain a 1 give 1 whatever else is present. Rising and
// falling together (set 24) give X, because the result depends on their timing; that X is what
// sends an evaluator to ResolveAmbiguity.
const GateTable kGateOR = MakeTable("011XX11RR11XX11FF11XX11XX11XX11", 1, "OR");
const GateTable kGateNOR = MakeTable("100XX00FF00XX00RR00XX00XX00XX00", 1, "NOR");
// Right for two-input gates only. A set does not record how often a level occurs, so set 2 means
// both inputs are 1 and gives 0. Two rising inputs (set 8) give X, unlike AND and OR. Set 10, a 1
// and an R, gives F.
const GateTable kGateXOR = MakeTable("001XXXXXRFXXXXXXFRXXXXXXXXXXXXX", kGateNoControl, "XOR");
const GateTable kGateNXOR = MakeTable("110XXXXXFRXXXXXXRFXXXXXXXXXXXXX", kGateNoControl, "NXOR");
// Gives 1 when every input is X, since set 4 is the sole entry with a 1. The three IS tables
// answer with 0 or 1 and never X, so the ambiguity branch of the evaluators is not entered for
// them.
const GateTable kGateISX = MakeTable("0001000000000000000000000000000", kGateNoControl, "ISX");
const GateTable kGateIS1 = MakeTable("0100000000000000000000000000000", kGateNoControl, "IS1");
const GateTable kGateIS0 = MakeTable("1000000000000000000000000000000", kGateNoControl, "IS0");

// X and any code outside the five levels come back as X.
std::uint32_t GateComplement(std::uint32_t level) {
  switch (level) {
    case kDigLevel0: return kDigLevel1;
    case kDigLevel1: return kDigLevel0;
    case kDigLevelR: return kDigLevelF;
    case kDigLevelF: return kDigLevelR;
    default: return kDigLevelX;
  }
}

// The level a transition ends at: R gives 1, F gives 0. Steady levels pass through, and codes
// above F become X.
std::uint32_t GateFinalLevel(std::uint32_t level) {
  if (level == kDigLevelR) return kDigLevel1;
  if (level == kDigLevelF) return kDigLevel0;
  return level <= kDigLevelF ? level : kDigLevelX;
}

// --- ambiguity resolution ---------------------------------------------------------------

bool ResolveTransitionPair(const DigNode* earlier, const DigNode* later, const GateTable& table,
                           double threshold, std::uint32_t* level) {
  // The order of the two nodes matters: `earlier` must be the one that changed first, because the
  // spans below are measured from its window. On a false return *level is left untouched, so
  // callers preset it.
  if (!earlier || !later) return false;
  double as = 0, ae = 0, bs = 0, be = 0;
  if (!AmbiguityWindows(earlier, later, &as, &ae, &bs, &be)) return false;
  bool resolved;
  const double now = gDigRun ? gDigRun->now : 0.0;
  // The windows are as..ae for the earlier node and bs..be for the later. Take 10..14 and 12..16
  // with a threshold of 3: if the later node leaves the controlling level, the overlap is 14 - 12
  // = 2 and the pair resolves; otherwise the span is 16 - 10 = 6 and it does not.
  if (table.controlling != kGateNoControl && DigPrimLevelBeforeTick(later, now) == table.controlling) {
    // The later one leaves the controlling level: only its overlap with the
    // earlier one's window can let a wrong level through.
    const double overlap = ae - bs;
    // An overlap of zero or less resolves even with a threshold of 0, which is what EvalGate3
    // passes.
    resolved = overlap <= 0 || overlap < threshold;
  } else {
    const double span = std::max(ae, be) - as;
    resolved = span < threshold || span == 0;
  }
  if (!resolved) return false;
  // A null `level` asks for the yes or no alone. The result is the table applied to the levels
  // both nodes end at: for AND, one falling and one rising node give set 3 (0 and 1), hence 0.
  if (level) {
    const std::uint32_t set = GateLevelBit(GateFinalLevel(DigLevel(earlier->state))) |
                              GateLevelBit(GateFinalLevel(DigLevel(later->state)));
    *level = table.result[set];
  }
  return true;
}

std::uint32_t ResolveAmbiguity(const DigInPin* pins, int count, std::uint32_t currentLevel,
                               const GateTable& table, double threshold) {
  // Returns a level in the low byte, with kGateHazardBits added when a pair was examined and could
  // not be resolved. Callers must mask the two apart before using the level.
  if (count < 2) return kDigLevelX;
  bool failed = false;
  bool anyX = false;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t li = DigPrimInputLevel(&pins[i]);
    if (li == kDigLevelX) anyX = true;
    if (!IsTransition(li)) continue;
    for (int j = i + 1; j < count; ++j) {
      const std::uint32_t lj = DigPrimInputLevel(&pins[j]);
      if (!IsTransition(lj)) continue;
      // With a controlling level two transitions the same way cannot meet
      // in a wrong level; only opposite ones need a look.
      if (table.controlling != kGateNoControl && li == lj) continue;
      const DigNode* a = pins[i].node;
      const DigNode* b = pins[j].node;
      // On equal change times this is false, so the pin with the higher index is treated as the
      // earlier one.
      const bool iFirst = a->lastChange < b->lastChange;
      std::uint32_t level = kDigLevelX;
      // The first pair that resolves decides the result at once, ahead of pairs not yet examined
      // and of any X input.
      if (ResolveTransitionPair(iFirst ? a : b, iFirst ? b : a, table, threshold, &level)) return level;
      failed = true;
    }
  }
  // An X input already explains an unknown output, so no hazard is reported even when a pair
  // failed to resolve.
  if (anyX) return kDigLevelX;
  std::uint32_t result;
  // An unresolved output is shown as moving away from its present level: 0 becomes R and 1 becomes
  // F. An output already in transition keeps its direction, and X stays X.
  switch (currentLevel) {
    case kDigLevel0: result = kDigLevelR; break;
    case kDigLevel1: result = kDigLevelF; break;
    case kDigLevelR:
    case kDigLevelF: result = currentLevel; break;
    default: result = kDigLevelX; break;
  }
  return result | (failed ? kGateHazardBits : 0u);
}

// The returned set belongs to the caller, which hands it to the output posting or stores it in an
// inner node that frees it later. Null means that no cause can be named.
CauseSet* BuildTransitionCause(const DigInPin* pins, int count, const GateTable& table) {
  auto cause = [](const DigInPin& p) { return p.node ? static_cast<const CauseSet*>(p.node->message) : nullptr; };
  if (count <= 0) return nullptr;
  if (count == 1) return CauseSetCopy(cause(pins[0]));
  // Strict comparisons keep the lower index on equal times, so when all moving inputs changed
  // together `first` and `last` are the same pin.
  int first = -1, last = -1, moving = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsTransition(DigPrimInputLevel(&pins[i]))) continue;
    ++moving;
    const double t = pins[i].node->lastChange;
    if (first < 0 || t < pins[first].node->lastChange) first = i;
    if (last < 0 || t > pins[last].node->lastChange) last = i;
  }
  if (moving == 0) return nullptr;
  if (moving == 1) return CauseSetCopy(cause(pins[first]));
  if (table.controlling != kGateNoControl) {
    const std::uint32_t c = table.controlling;
    int pick = -1;
    bool tryIt = false;
    // For AND, a first input that falls forces the output to 0 whatever follows. If instead the
    // last input rises, the output had to wait for it. Any other pattern goes to the common causes
    // below.
    if (GateFinalLevel(DigPrimInputLevel(&pins[first])) == c) {
      // The first one settles the output; it explains the change when every
      // other transition starts after its window.
      pick = first;
      tryIt = true;
    } else if (GateFinalLevel(DigPrimInputLevel(&pins[last])) == GateComplement(c)) {
      // The last one releases the output; it explains the change when it
      // starts after every other window.
      pick = last;
      tryIt = true;
    }
    if (tryIt) {
      bool ok = true;
      for (int i = 0; i < count && ok; ++i) {
        if (i == pick || !IsTransition(DigPrimInputLevel(&pins[i]))) continue;
        double as = 0, ae = 0, bs = 0, be = 0;
        if (pick == first) {
          // Without windows the order cannot be judged, so the function gives up with no cause
          // rather than falling back to the common ones.
          if (!AmbiguityWindows(pins[first].node, pins[i].node, &as, &ae, &bs, &be)) return nullptr;
          // Touching windows count as separate: with the first ending at 14, another that starts
          // at 14 still leaves the first as the sole explanation.
          ok = bs >= ae;
        } else {
          if (!AmbiguityWindows(pins[i].node, pins[last].node, &as, &ae, &bs, &be)) return nullptr;
          ok = bs >= ae;
        }
      }
      if (ok) return CauseSetCopy(cause(pins[pick]));
    }
  }
  // The causes common to every transition.
  CauseSet* common = nullptr;
  bool started = false;
  for (int i = 0; i < count; ++i) {
    if (!IsTransition(DigPrimInputLevel(&pins[i]))) continue;
    // The flag marks the first transition, whose causes start the set; each later one narrows it.
    // It is needed because a null set could otherwise mean either "not started" or "nothing in
    // common".
    common = CauseSetNarrow(common, cause(pins[i]), !started);
    started = true;
    if (!common) return nullptr;
  }
  return common;
}

// --- hazard messages ------------------------------------------------------------------

int HazardMessage(DigDevice* dev, const DigInPin* pins, int count, const DigInPin* enable,
                  const DigOutPin* out) {
  // Both options must be set to suppress the message. A return of 0 means no message exists, and
  // the evaluators then skip the pending flag and RecordXaxisPoints.
  if (gOptions.nooutmsg && gOptions.noprbmsg) return 0;
  if (!dev || !out) return 0;
  char title[kSimMsgTitleSize];
  const double now = gDigRun ? gDigRun->now : 0.0;
  const int id = SimMsgCreate(kSimMsgAmbiguityConvergence, title, now, DigDevName(dev));
  if (id == 0) return 0;
  std::string inputs;
  for (int i = 0; i < count; ++i) {
    if (i > 0) inputs += ",\n         ";
    // The pin index is the distance from dev->inPins, so `pins` must point into the device's own
    // input array. Pins kept elsewhere, such as the inner gate pins of EvalAndOr, would give a
    // meaningless index.
    inputs += PinText(dev, pins[i].node, static_cast<int>(&pins[i] - dev->inPins));
  }
  // Pin numbering continues from the inputs into the outputs: with 8 inputs, the third output is
  // pin 10.
  const int outIndex = dev->inCount + static_cast<int>(out - dev->outPins);
  const std::string output = PinText(dev, out->node, outIndex) + " ";
  std::string line = "  NODEs: " + inputs;
  if (enable) line += "\n         " + PinText(dev, enable->node, static_cast<int>(enable - dev->inPins));
  line += " => " + output + " ";
  SimMsgAdd(id, kSimMsgFieldText, 0.0, line.c_str());
  // The message's node list (supply nodes and repeats are skipped there).
  SimMsgAdd(id, kSimMsgFieldNode, 0.0, NodeName(out->node));
  for (int i = 0; i < count; ++i) SimMsgAdd(id, kSimMsgFieldNode, 0.0, NodeName(pins[i].node));
  if (enable) SimMsgAdd(id, kSimMsgFieldNode, 0.0, NodeName(enable->node));
  return id;
}

// Adds the start and end of a plot window around the present time to a hazard message. It must run
// after the output change has been posted, because the pending changes of the output can extend
// the window. Returns the number of data inputs considered, without the shared controls.
int RecordXaxisPoints(int msgId, const DigOutPin* out) {
  if (msgId == 0) return 0;
  if (!SimMsgFind(msgId)) {
    // An id that is not 0 but has no message behind it is an internal inconsistency, raised as an
    // aborting error.
    ReportHelp();
    SimError(SE_INTERNAL | SE_ABORT, "RecordXaxisPoints - bad msg id\n");
    return 0;
  }
  const DigDevice* dev = out ? static_cast<const DigDevice*>(out->owner) : nullptr;
  if (!dev) return 0;
  const int k = static_cast<int>(out - dev->outPins);
  const int params = kDigPrimTable[dev->type < kDigPrimRows ? dev->type : 0].paramCount;
  const DigWord* p = DigParams(const_cast<DigDevice*>(dev));
  // The parameters are read only as far as the kind declares them; the missing ones count as 0.
  const int n = params >= 1 ? static_cast<int>(p[0]) : 0;
  const int m = params >= 2 ? static_cast<int>(p[1]) : 0;
  int firstUsed = 0, used = 0, controls = 0;
  switch (dev->type) {
    case kDigPrimBUF3: case kDigPrimINV3: case kDigPrimXOR: case kDigPrimNXOR: used = 2; break;
    case kDigPrimXOR3: case kDigPrimNXOR3: used = 3; break;
    case kDigPrimAtoD: case kDigPrimNBTG: case kDigPrimPBTG: case kDigPrimFstimFile:
    case kDigPrimADC: case kDigPrimPULLUP: case kDigPrimPULLDN: used = 0; break;
    case kDigPrimBUFA: case kDigPrimINVA: case kDigPrimBUF3A: case kDigPrimINV3A: firstUsed = k; used = 1; break;
    // Gate k of an array of two-input gates has inputs 2k and 2k + 1, so output 3 looks at pins 6
    // and 7.
    case kDigPrimXORA: case kDigPrimNXORA: case kDigPrimXOR3A: case kDigPrimNXOR3A: firstUsed = 2 * k; used = 2; break;
    case kDigPrimDFF: case kDigPrimDLTCH: firstUsed = 3 + k / 2; used = 1; controls = 3; break;
    case kDigPrimJKFF: case kDigPrimSRFF: firstUsed = 3 + 2 * (k / 2); used = 2; controls = 3; break;
    case kDigPrimAO: case kDigPrimAOI: case kDigPrimOA: case kDigPrimOAI: used = n * m; break;
    case kDigPrimRAM: case kDigPrimROM: return 0;  // no window for the memories
    default: used = params == 0 ? 1 : n; break;
  }
  // The first index is limited before the count, because the count is limited to what remains
  // after it. This keeps the scans within inPins.
  firstUsed = std::clamp(firstUsed, 0, static_cast<int>(dev->inCount));
  used = std::clamp(used, 0, dev->inCount - firstUsed);
  controls = std::min(controls, static_cast<int>(dev->inCount));

  // The earliest previous change among the inputs in transition.
  double start = kDigTimeMax;
  bool found = false;
  double lastSince = 0;
  auto scan = [&](int i) {
    const DigNode* node = dev->inPins[i].node;
    if (!node) return;
    // An input without a usable interval borrows that of the last scanned input that had one, or 0
    // if there was none. Inputs not in transition are read too, as they can supply this value,
    // which is why the level test comes after it.
    double since = node->sinceChange;
    if (since >= kDigTimeMax) since = lastSince;
    else lastSince = since;
    if (!IsTransition(DigLevel(node->state))) return;
    start = std::min(start, node->lastChange - since);
    found = true;
  };
  for (int i = firstUsed; i < firstUsed + used; ++i) scan(i);
  for (int i = 0; i < controls; ++i) scan(i);
  if (!found) start = kDigTimeNever;
  const double now = gDigRun ? gDigRun->now : 0.0;
  // Doubles the distance back from now and then mirrors it forward. With now 100 and start 80 the
  // window is 60 to 140. With start 30 the doubled start would be -40, is limited to 0, and the
  // end becomes 200.
  start = std::max(0.0, start - (now - start));
  double end = now + (now - start);
  if (out->pending1 && out->pending1->scheduled > end) end = out->pending1->scheduled;
  if (out->pending2 && out->pending2->scheduled > end) end = out->pending2->scheduled;
  SimMsgAdd(msgId, kSimMsgFieldXStart, start, nullptr);
  SimMsgAdd(msgId, kSimMsgFieldXEnd, end, nullptr);
  return used;
}

// --- three-state outputs ------------------------------------------------------------------

std::uint32_t ThreeStateOutput(std::uint32_t enableLevel, std::uint32_t dataLevel, const std::uint32_t drive[5]) {
  // Anything beyond F is treated as X, which keeps the index within the five drive words.
  if (dataLevel > kDigLevelF) dataLevel = kDigLevelX;
  // An X level with the low strength of a driven 0 and no high strength means "0 or off"; oneOrZ
  // is its mirror image. ThreeStateDelay recognises these words by exactly one strength being
  // zero, so the two functions must keep the same encoding.
  const std::uint32_t zeroOrZ = kDigLevelX | (drive[kDigLevel0] & (63u << kDigLowShift));
  const std::uint32_t oneOrZ = kDigLevelX | (drive[kDigLevel1] & (63u << kDigHighShift));
  switch (enableLevel) {
    case kDigLevel0:
      return kDigUndriven;
    case kDigLevel1:
      return drive[dataLevel];
    // While the enable rises, a steady data level appears as a transition towards it: data 0 gives
    // the F word and data 1 the R word. Data that is itself moving or unknown gives X.
    case kDigLevelR:
      if (dataLevel == kDigLevel0) return drive[kDigLevelF];
      if (dataLevel == kDigLevel1) return drive[kDigLevelR];
      return drive[kDigLevelX];
    default:  // X, F: the output may be off
      if (dataLevel == kDigLevel0) return zeroOrZ;
      if (dataLevel == kDigLevel1) return oneOrZ;
      return drive[kDigLevelX];
  }
}

namespace {

// The triples of a three-state timing model, in model order.
enum : std::uint8_t {
  // Bit i selects triple i of the model, and the loop in ThreeStateDelay relies on it: HL is bit 1
  // and therefore cells 3 to 5. Reordering these values would pick the wrong delays. MAXOF lies
  // above the six triple bits.
  LH = 0x01, HL = 0x02, ZL = 0x04, ZH = 0x08, LZ = 0x10, HZ = 0x20,
  MAXOF = 0x40,  // the slot-by-slot maximum of the named triples; else the minimum
};
// [E][D][K][C]: E enable class, D data class, K kind of the current word,
// C its level class. 0 = no delay.
constexpr std::uint8_t kTriDelay[3][3][3][3] = {
    {  // enable 0
        {{0, 0, 0}, {LZ, HZ, MAXOF | HZ | LZ}, {LZ, HZ, MAXOF | HZ | LZ}},
        {{0, 0, 0}, {LZ, HZ, MAXOF | HZ | LZ}, {LZ, HZ, MAXOF | HZ | LZ}},
        {{0, 0, 0}, {LZ, HZ, MAXOF | HZ | LZ}, {LZ, HZ, MAXOF | HZ | LZ}},
    },
    {  // enable 1
        {{ZL, ZL, ZL}, {0, HL, HL}, {ZL, MAXOF | ZL | HL, MAXOF | ZL | HL}},
        {{ZH, ZH, ZH}, {LH, 0, LH}, {MAXOF | ZH | LH, ZH, MAXOF | ZH | LH}},
        {{ZH | ZL, ZH | ZL, ZH | ZL}, {LH, HL, HL | LH}, {ZH | ZL | LH, ZH | ZL | HL, 0}},
    },
    {  // enable X, R or F
        {{ZL, ZL, ZL}, {LZ, HZ | HL, LZ | HZ | HL}, {0, HL, HL}},
        {{ZH, ZH, ZH}, {LZ | LH, HZ, LZ | HZ | LH}, {LH, 0, LH}},
        {{ZH | ZL, ZH | ZL, ZH | ZL}, {LZ | LH, HZ | HL, 0}, {LH, HL, 0}},
    },
};

int LevelClass(std::uint32_t level) { return level == kDigLevel0 ? 0 : level == kDigLevel1 ? 1 : 2; }

}  // namespace

// Fills `out` with the delay triple for going from currentWord to the state given by enable and
// data. A steady 1 on both, starting from Z, selects ZH. Disabling an output that is fully X
// selects the larger of LZ and HZ in each slot, so 5 and 7 give 7.
void ThreeStateDelay(const ModelCell* triples, std::uint32_t enableLevel, std::uint32_t dataLevel,
                     std::uint32_t currentWord, ModelCell out[3]) {
  const int e = LevelClass(enableLevel);
  const int d = LevelClass(dataLevel);
  int k, c;
  const int high = DigHighStrength(currentWord), low = DigLowStrength(currentWord);
  // Z is tested first, since such a word has no meaningful level. Class 0 is as good as any other
  // here: the three columns of kind 0 are equal in every row of the table.
  if (DigIsZ(currentWord)) {
    k = 0;
    c = 0;
  } else if (DigLevel(currentWord) == kDigLevelX && ((high == 0) != (low == 0))) {
    k = 2;  // "0 or Z" / "1 or Z"
    c = low != 0 ? 0 : 1;
  } else {
    k = 1;
    c = LevelClass(DigLevel(currentWord));
  }
  const std::uint8_t entry = kTriDelay[e][d][k][c];
  for (int s = 0; s < 3; ++s) {
    out[s] = ModelCell{};
    out[s].value = 0.0f;
    // Without a model, or where the table has no delay, the slot stays 0.
    if (!triples || (entry & 0x3F) == 0) continue;
    bool any = false;
    float v = 0.0f;
    for (int i = 0; i < 6; ++i) {
      if (!(entry & (1u << i))) continue;
      const float t = triples[3 * i + s].value;
      // The first selected triple starts the value. Starting from 0 instead would make every
      // minimum of positive delays 0.
      if (!any) v = t;
      else v = (entry & MAXOF) ? std::max(v, t) : std::min(v, t);
      any = true;
    }
    out[s].value = v;
  }
}

// --- evaluators -------------------------------------------------------------------------

namespace {

// The body of EvalGate, inlined where the gate's shape is a constant (the
// one-input gates), so that its loops fold away there.
[[gnu::always_inline]] inline int EvalGateBody(DigDevice* dev, int perGate, int gates, const GateTable& table) {
  // Each gate is evaluated from scratch: table lookup, ambiguity resolution if the result is X,
  // then posting. The inputs of gate g are the perGate pins starting at g * perGate.
  const int sel = dev->delaySelect;
  for (int g = 0; g < gates; ++g) {
    const DigInPin* in = dev->inPins + g * perGate;
    DigOutPin* o = dev->outPins + g;
    const InputScan s = ScanInputs(in, perGate, table, nullptr);
    std::uint32_t v = table.result[s.set & 31u];
    const std::uint32_t current = DigLevel(o->drive);
    // Chosen for the level the table gave. Its selected delay is the threshold for resolving an
    // ambiguity, and the same triple is used for the post.
    const ModelCell* triple = GateTriple(dev, current, v);
    int hazard = 0;
    // An X with fewer than two moving inputs comes from an X input, not from the timing of
    // transitions, so there is nothing to resolve.
    if (v == kDigLevelX && s.transitions >= 2) {
      const std::uint32_t r = ResolveAmbiguity(in, perGate, current, table, DigPrimDelay(triple, sel));
      v = r & 0xFFu;
      if (r & kGateHazardBits) hazard = HazardMessage(dev, in, perGate, nullptr, o);
    }
    DigState w = DigPrimDriveWord(o, v);
    // A hazard message takes the place of whatever id the changed inputs handed on.
    w = hazard ? WithPendingMsg(w, hazard) : DigWithMsgId(w, s.msgId);
    CauseSet* data = IsTransition(v) ? BuildTransitionCause(in, perGate, table) : nullptr;
    Post_Output_Change(o, w, data, 1, sel, triple);
    // Runs after the post because it reads the pending changes of the output.
    if (hazard) RecordXaxisPoints(hazard, o);
  }
  return 0;
}

}  // namespace

int EvalGate(DigDevice* dev, int perGate, int gates, const GateTable& table) {
  return EvalGateBody(dev, perGate, gates, table);
}

int EvalGate3(DigDevice* dev, int perGate, int gates, const GateTable& table) {
  const int sel = dev->delaySelect;
  // One enable serves the whole array and follows the data pins: with 4 gates of 2 inputs it is
  // pin 8.
  const DigInPin* enable = dev->inPins + gates * perGate;
  const std::uint32_t eLevel = DigPrimInputLevel(enable);
  const int eMsg = DigPrimChangedInputMsgId(enable);
  const DigNode* eNode = enable->node;
  const ModelCell* triples = DigPrimTriple(dev, 0);  // the six triples follow one another
  // ThreeStateDelay indexes up to the sixth triple, so a device without it is handled as having no
  // model and gets zero delays.
  if (triples && !DigPrimTriple(dev, 5)) triples = nullptr;
  std::uint32_t levels[256];
  for (int g = 0; g < gates; ++g) {
    const DigInPin* in = dev->inPins + g * perGate;
    DigOutPin* o = dev->outPins + g;
    std::uint32_t v = kDigLevelX;
    InputScan s;
    // With the enable at 0 the output is off whatever the data does, so the inputs are not scanned
    // and v stays X. That does not affect the delay, as the table's rows for enable 0 are the same
    // for every data class.
    if (eLevel != kDigLevel0) {
      for (int i = 0; i < perGate && i < 256; ++i) {
        std::uint32_t level = DigPrimInputLevel(&in[i]);
        if (IsTransition(level) && in[i].node && eNode) {
          // A data change that travels with the enable change may settle.
          const bool inputFirst = in[i].node->lastChange <= eNode->lastChange;
          std::uint32_t r = kDigLevelX;
          if (ResolveTransitionPair(inputFirst ? in[i].node : eNode, inputFirst ? eNode : in[i].node, kGateAND,
                                    0.0, &r))
            level = r;
        }
        levels[i] = level;
      }
      s = ScanInputs(in, perGate, table, levels);
      v = table.result[s.set & 31u];
    }
    const std::uint32_t current = DigLevel(o->drive);
    ModelCell triple[3];
    ThreeStateDelay(triples, eLevel, v, o->drive, triple);
    int hazard = 0;
    std::uint32_t hazardBits = 0;
    // Data ambiguity is examined only while the enable is a steady 1; with any other enable the
    // output is already off, moving or unknown because of the enable.
    if (eLevel == kDigLevel1 && v == kDigLevelX && s.transitions >= 2) {
      const std::uint32_t r = ResolveAmbiguity(in, perGate, current, table, DigPrimDelay(triple, sel));
      v = r & 0xFFu;
      hazardBits = r & kGateHazardBits;
      if (hazardBits) hazard = HazardMessage(dev, in, perGate, enable, o);
      // The first call supplied the threshold for the old X result. The level has changed since,
      // so the delay to post must be worked out again.
      ThreeStateDelay(triples, eLevel, v, o->drive, triple);
    }
    std::uint32_t drive[5];
    // ThreeStateOutput takes strengths from several of these words, not just the one for v, so all
    // five levels are prepared.
    for (std::uint32_t l = 0; l < 5; ++l) drive[l] = DigPrimDriveWord(o, l);
    DigState w = ThreeStateOutput(eLevel, v, drive);
    if (hazard) w = WithPendingMsg(w, hazard) | hazardBits;
    else w = DigWithMsgId(w, eMsg ? eMsg : s.msgId);
    // While the enable is not a steady 1, no cause is given even if the output word is R or F,
    // because the data inputs alone do not account for that change.
    CauseSet* data =
        eLevel == kDigLevel1 && IsTransition(v) ? BuildTransitionCause(in, perGate, table) : nullptr;
    Post_Output_Change(o, w, data, 1, sel, triple);
    if (hazard) RecordXaxisPoints(hazard, o);
  }
  return 0;
}

// Evaluates m first-level gates of n inputs each, keeps their results in inner nodes, and combines
// those with one second-level gate. Inner nodes persist between calls and hold change times and
// causes, so the second level can resolve ambiguities as it would on real nodes.
int EvalAndOr(DigDevice* dev, const GateTable& first, const GateTable& second) {
  const DigWord* p = DigParams(dev);
  const int n = static_cast<int>(p[0]);
  const int m = static_cast<int>(p[1]);
  auto* gatePins = static_cast<DigInPin*>(DigAttach(dev, kDigAttachGates));
  auto* inner = static_cast<DigNode*>(DigAttach(dev, kDigAttachGateWork));
  if (!gatePins || !inner || n <= 0 || m <= 0 || dev->outCount < 1) return 0;
  const int sel = dev->delaySelect;
  const double now = gDigRun ? gDigRun->now : 0.0;
  DigOutPin* o = dev->outPins;

  // First level: results go into the inner nodes.
  const double threshold1 =
      std::min(DigPrimDelay(DigPrimTriple(dev, kDigTripleRise), sel), DigPrimDelay(DigPrimTriple(dev, kDigTripleFall), sel));
  int firstHazard = 0;    // message of the first first-level hazard
  int hazardCount = 0;    // first-level gates with a hazard
  std::uint32_t resolvedBits = 0;  // id and flag bits of the last resolved first-level result
  for (int g = 0; g < m; ++g) {
    const DigInPin* in = dev->inPins + g * n;
    DigNode* node = &inner[g];
    const InputScan s = ScanInputs(in, n, first, nullptr);
    std::uint32_t v = first.result[s.set & 31u];
    const std::uint32_t old = DigLevel(node->state);
    if (v == kDigLevelX && s.transitions >= 2) {
      const std::uint32_t r = ResolveAmbiguity(in, n, old, first, threshold1);
      v = r & 0xFFu;
      std::uint32_t bits = DigWithMsgId(0, s.msgId);
      if (r & kGateHazardBits) {
        // One message is created per evaluation; further first-level hazards reuse its id and are
        // merely counted.
        if (++hazardCount == 1) firstHazard = HazardMessage(dev, in, n, nullptr, o);
        bits = WithPendingMsg(r & kGateHazardBits, firstHazard);
      }
      resolvedBits = bits;
    }
    // An inner node whose level did not change keeps its change time and cause, so its ambiguity
    // window is still that of its last real change.
    if (v != old) {
      node->previousLevel = static_cast<std::uint8_t>(old);
      // Must precede the update of lastChange. A second change in the same tick then leaves the
      // value alone: 0 to X to 1 within one tick keeps 0 as the level at its start.
      if (node->lastChange != now) node->levelAtTickStart = static_cast<std::uint8_t>(old);
      node->lastChange = now;
      // The node owns its cause set, so the old one is released before the new one is stored.
      CauseSet* cause = static_cast<CauseSet*>(node->message);
      CauseSetFree(&cause);
      node->message = IsTransition(v) ? BuildTransitionCause(in, n, first) : nullptr;
      node->state = v | resolvedBits;
    }
  }

  // Second level: one gate over the inner nodes drives the output. The
  // inner nodes' ids are the first level's, combined below.
  std::uint32_t set = 0;
  int transitions = 0;
  for (int g = 0; g < m; ++g) {
    const std::uint32_t l = DigLevel(inner[g].state);
    set |= GateLevelBit(l);
    if (IsTransition(l)) ++transitions;
  }
  std::uint32_t v = second.result[set & 31u];
  const std::uint32_t current = DigLevel(o->drive);
  const ModelCell* triple = GateTriple(dev, current, v);
  int secondHazard = 0;
  bool secondHad = false;
  if (v == kDigLevelX && transitions >= 2) {
    const std::uint32_t r = ResolveAmbiguity(gatePins, m, current, second, DigPrimDelay(triple, sel));
    v = r & 0xFFu;
    if (r & kGateHazardBits) {
      secondHad = true;
      // Names the device's real input pins, since the inner gate pins are not part of inPins and
      // have no pin index. It is skipped when a first-level message exists, which keeps to one
      // message per output change.
      if (!firstHazard) secondHazard = HazardMessage(dev, dev->inPins, n * m, nullptr, o);
    }
  }
  DigState w = DigPrimDriveWord(o, v);
  int hazard = 0;
  if (secondHazard) {
    w = WithPendingMsg(w, secondHazard);
    hazard = secondHazard;
  } else if (hazardCount == 0 || !firstHazard) {
    w |= resolvedBits;
  } else if (v == kDigLevel0 || v == kDigLevel1) {
    // The output settled anyway: the first level's ambiguity does not show.
    SimMsgRelease(firstHazard);
  } else {
    w = WithPendingMsg(w, firstHazard);
    // Marks that the one message stands for more than one hazard: either several first-level gates
    // had one, or the second level had its own as well.
    if (hazardCount > 1 || secondHad) w |= kDigHazardNoted;
    hazard = firstHazard;
  }
  // The inner nodes already carry the causes built in the first loop, so the result traces back to
  // the device's inputs.
  CauseSet* data = IsTransition(v) ? BuildTransitionCause(gatePins, m, second) : nullptr;
  Post_Output_Change(o, w, data, 1, sel, triple);
  if (hazard) RecordXaxisPoints(hazard, o);
  return 0;
}

// Puts the inner nodes into a state of "never driven, never changed". The null messages matter:
// EvalAndOr frees the old cause at the first change of a node.
int AndOrInit(DigDevice* dev) {
  const int m = dev->paramCount >= 2 ? static_cast<int>(DigParams(dev)[1]) : 0;
  auto* inner = static_cast<DigNode*>(DigAttach(dev, kDigAttachGateWork));
  if (!inner) return 0;
  for (int g = 0; g < m; ++g) {
    DigNode& node = inner[g];
    node.state = kDigUndriven;
    node.lastChange = kDigTimeNever;
    node.previousLevel = kDigLevelX;
    node.levelAtTickStart = kDigLevelX;
    node.sinceChange = static_cast<float>(kDigTimeMax);
    node.message = nullptr;
    node.previousMessage = nullptr;
  }
  return 0;
}

int AndOrTerm(DigDevice* dev) {
  const int m = dev->paramCount >= 2 ? static_cast<int>(DigParams(dev)[1]) : 0;
  auto* inner = static_cast<DigNode*>(DigAttach(dev, kDigAttachGateWork));
  if (!inner) return 0;
  for (int g = 0; g < m; ++g) {
    // The free routine works on local copies of the pointers, so the fields are cleared separately
    // below. A repeated call then finds nothing left to free.
    CauseSet* a = static_cast<CauseSet*>(inner[g].message);
    CauseSet* b = static_cast<CauseSet*>(inner[g].previousMessage);
    CauseSetFree(&a);
    CauseSetFree(&b);
    inner[g].message = nullptr;
    inner[g].previousMessage = nullptr;
  }
  return 0;
}

// --- primitive routines -------------------------------------------------------------------
namespace {

// P1 and P2 read the parameter words without a check, so they may be used only for kinds that have
// one or two parameters respectively.
int P1(DigDevice* d) { return static_cast<int>(DigParams(d)[0]); }
int P2(DigDevice* d) { return static_cast<int>(DigParams(d)[1]); }

// A one-input AND is a buffer: sets 1, 2, 4, 8 and 16 map to 0, 1, X, R and F. By the same
// reasoning the one-input NAND below inverts.
int EvBUF(DigDevice* d) { return EvalGateBody(d, 1, 1, kGateAND); }
int EvINV(DigDevice* d) { return EvalGateBody(d, 1, 1, kGateNAND); }
int EvAND(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateAND); }
int EvNAND(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateNAND); }
int EvOR(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateOR); }
int EvNOR(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateNOR); }
int EvISX(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateISX); }
int EvIS1(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateIS1); }
int EvIS0(DigDevice* d) { return EvalGate(d, P1(d), 1, kGateIS0); }
int EvXOR(DigDevice* d) { return EvalGate(d, 2, 1, kGateXOR); }
int EvNXOR(DigDevice* d) { return EvalGate(d, 2, 1, kGateNXOR); }
// In arrays of one-input or two-input gates the first parameter is the number of gates, while ANDA
// and its relatives below take inputs per gate first and the number of gates second.
int EvBUFA(DigDevice* d) { return EvalGate(d, 1, P1(d), kGateAND); }
int EvINVA(DigDevice* d) { return EvalGate(d, 1, P1(d), kGateNAND); }
int EvANDA(DigDevice* d) { return EvalGate(d, P1(d), P2(d), kGateAND); }
int EvNANDA(DigDevice* d) { return EvalGate(d, P1(d), P2(d), kGateNAND); }
int EvORA(DigDevice* d) { return EvalGate(d, P1(d), P2(d), kGateOR); }
int EvNORA(DigDevice* d) { return EvalGate(d, P1(d), P2(d), kGateNOR); }
int EvXORA(DigDevice* d) { return EvalGate(d, 2, P1(d), kGateXOR); }
int EvNXORA(DigDevice* d) { return EvalGate(d, 2, P1(d), kGateNXOR); }
int EvBUF3(DigDevice* d) { return EvalGate3(d, 1, 1, kGateAND); }
int EvINV3(DigDevice* d) { return EvalGate3(d, 1, 1, kGateNAND); }
int EvXOR3(DigDevice* d) { return EvalGate3(d, 2, 1, kGateXOR); }
int EvNXOR3(DigDevice* d) { return EvalGate3(d, 2, 1, kGateNXOR); }
int EvAND3(DigDevice* d) { return EvalGate3(d, P1(d), 1, kGateAND); }
int EvNAND3(DigDevice* d) { return EvalGate3(d, P1(d), 1, kGateNAND); }
int EvOR3(DigDevice* d) { return EvalGate3(d, P1(d), 1, kGateOR); }
int EvNOR3(DigDevice* d) { return EvalGate3(d, P1(d), 1, kGateNOR); }
int EvBUF3A(DigDevice* d) { return EvalGate3(d, 1, P1(d), kGateAND); }
int EvINV3A(DigDevice* d) { return EvalGate3(d, 1, P1(d), kGateNAND); }
int EvAND3A(DigDevice* d) { return EvalGate3(d, P1(d), P2(d), kGateAND); }
int EvNAND3A(DigDevice* d) { return EvalGate3(d, P1(d), P2(d), kGateNAND); }
int EvOR3A(DigDevice* d) { return EvalGate3(d, P1(d), P2(d), kGateOR); }
int EvNOR3A(DigDevice* d) { return EvalGate3(d, P1(d), P2(d), kGateNOR); }
int EvXOR3A(DigDevice* d) { return EvalGate3(d, 2, P1(d), kGateXOR); }
int EvNXOR3A(DigDevice* d) { return EvalGate3(d, 2, P1(d), kGateNXOR); }
// The first table serves the input gates and the second the output gate, so AOI differs from AO
// only in ending with NOR.
int EvAO(DigDevice* d) { return EvalAndOr(d, kGateAND, kGateOR); }
int EvAOI(DigDevice* d) { return EvalAndOr(d, kGateAND, kGateNOR); }
int EvOA(DigDevice* d) { return EvalAndOr(d, kGateOR, kGateAND); }
int EvOAI(DigDevice* d) { return EvalAndOr(d, kGateOR, kGateNAND); }

}  // namespace

void PrmtvGatesRegister() {
  struct Row {
    int kind;
    DigPrimRoutine eval;
  };
  static const Row kRows[] = {
      {kDigPrimBUF, EvBUF},       {kDigPrimINV, EvINV},       {kDigPrimAND, EvAND},
      {kDigPrimNAND, EvNAND},     {kDigPrimOR, EvOR},         {kDigPrimNOR, EvNOR},
      {kDigPrimISX, EvISX},       {kDigPrimIS1, EvIS1},       {kDigPrimIS0, EvIS0},
      {kDigPrimXOR, EvXOR},       {kDigPrimNXOR, EvNXOR},     {kDigPrimBUFA, EvBUFA},
      {kDigPrimINVA, EvINVA},     {kDigPrimANDA, EvANDA},     {kDigPrimNANDA, EvNANDA},
      {kDigPrimORA, EvORA},       {kDigPrimNORA, EvNORA},     {kDigPrimXORA, EvXORA},
      {kDigPrimNXORA, EvNXORA},   {kDigPrimBUF3, EvBUF3},     {kDigPrimINV3, EvINV3},
      {kDigPrimXOR3, EvXOR3},     {kDigPrimNXOR3, EvNXOR3},   {kDigPrimAND3, EvAND3},
      {kDigPrimNAND3, EvNAND3},   {kDigPrimOR3, EvOR3},       {kDigPrimNOR3, EvNOR3},
      {kDigPrimBUF3A, EvBUF3A},   {kDigPrimINV3A, EvINV3A},   {kDigPrimAND3A, EvAND3A},
      {kDigPrimNAND3A, EvNAND3A}, {kDigPrimOR3A, EvOR3A},     {kDigPrimNOR3A, EvNOR3A},
      {kDigPrimXOR3A, EvXOR3A},   {kDigPrimNXOR3A, EvNXOR3A},
  };
  // These kinds keep no data between evaluations, so they need no routines besides the evaluator.
  // The four two-level kinds below own inner nodes and must be set up and released.
  for (const Row& r : kRows) DigPrimRegister(r.kind, r.eval, nullptr, nullptr);
  DigPrimRegister(kDigPrimAO, EvAO, AndOrInit, AndOrTerm);
  DigPrimRegister(kDigPrimAOI, EvAOI, AndOrInit, AndOrTerm);
  DigPrimRegister(kDigPrimOA, EvOA, AndOrInit, AndOrTerm);
  DigPrimRegister(kDigPrimOAI, EvOAI, AndOrInit, AndOrTerm);
}
