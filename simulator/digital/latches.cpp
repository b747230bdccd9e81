// Gated latches SRFF and DLTCH.
//
// The latch reuses the flip-flops' state codes, their preset/clear effect
// table and the two halves of their output change table (digital/flipflops.h); its
// own next-state table and the third output half (changes caused by the
// gate opening, which take the gate delays) are built here once from the
// rules. Each bit is evaluated in a fixed order: release and width checks,
// the settling of a freshly latched value, the hold check, the preset/clear
// effect, the latch step itself, and finally the output posting.
#include "simulator/digital/latches.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/timing_checks.h"
#include "simulator/digital/flipflops.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"

namespace {

constexpr int kHelpBadTransition = 0;

// Input positions.
constexpr int kPinPreset = 0, kPinClear = 1, kPinGate = 2, kPinData = 3;

// UGFF parameters in triple order.
enum : int {
  kTPDQLH = 0, kTPDQHL, kTPGQLH, kTPGQHL, kTPPCQLH, kTPPCQHL, kTWGH, kTWPCL, kTSUDG, kTSUPCGH, kTHDG
};

constexpr std::uint32_t L0 = kDigLevel0, L1 = kDigLevel1, LX = kDigLevelX, LR = kDigLevelR, LF = kDigLevelF;

// --- next-state table --------------------------------------------------------------------
bool Untouched(int s) {
  switch (s) {
    case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 14: case 15: case 16: case 17:
      return true;
    default:
      return false;
  }
}

// Flag carried next to the next state in one table byte. Readers split the two with & 31 and &
// kLatchRace, so the flag has to stay clear of the five state bits.
constexpr int kRace = kLatchRace;

// Next state for levels S and R from state s. The rules are tried from top to bottom: the
// untouched states have to come first, and the last return catches the pairs no earlier line
// named.
int NextRule(std::uint32_t S, std::uint32_t R, int s) {
  if (Untouched(s)) return s;
  const bool sRF = S == LR || S == LF, rRF = R == LR || R == LF;
  // With both inputs inactive only a settled 0 or 1 is held. A fresh 8 or 9 has lost the input
  // that set it and becomes X (2), unless step 5 or 6 of LatchEval has settled it before.
  if (S == L0 && R == L0) return s == 0 || s == 1 ? s : 2;
  // A reset of a latch that already holds 0 keeps the settled state. From any other state that
  // gets here it gives 8, a fresh 0 that still has to pass the width and hold checks; line by
  // line, 9 and 1 do the same for a set.
  if (S == L0 && R == L1) return s == 0 ? 0 : 8;
  if (S == L1 && R == L0) return s == 1 ? 1 : 9;
  if (S == L1 && R == L1) return 18;
  if (S == L1 && R == LX) return 19;
  if (S == LX && R == L1) return 20;
  if (S == L0 && R == LX) return s == 0 ? 0 : 2;
  if (S == LX && R == L0) return s == 1 ? 1 : 2;
  // An edge on R matters only against a stored 1. From 0 the result is 0 whether or not the edge
  // has arrived. LatchEval replaces the state part of a flagged entry by 2, so the 12 of 12 |
  // kRace shows only to direct callers of LatchNextState.
  if (S == L0 && R == LR) return s == 0 ? 0 : s == 1 ? 12 | kRace : s == 12 ? 12 : 2;
  if (S == L0 && R == LF) return s == 0 ? 0 : s == 1 ? 2 | kRace : 2;
  if (S == LR && R == L0) return s == 1 ? 1 : s == 0 ? 13 | kRace : s == 13 ? 13 : 2;
  if (S == LF && R == L0) return s == 1 ? 1 : s == 0 ? 2 | kRace : 2;
  if (S == L1 && R == LR) return s == 0 || s == 1 ? 19 | kRace : s == 18 || s == 21 ? 21 : 19;
  if (S == L1 && R == LF) return s == 0 || s == 1 ? 19 | kRace : s == 18 || s == 23 ? 23 : 19;
  if (S == LR && R == L1) return s == 0 ? 22 : s == 1 ? 20 | kRace : s == 22 ? 22 : 20;
  if (S == LF && R == L1) return s == 0 || s == 1 ? 20 | kRace : s == 18 || s == 24 ? 24 : 20;
  // DLTCH comes here when its data is R or F, because its R is the complement of its S: an edge on
  // the data gives R with F, which is a race from a settled 0 or 1.
  if (sRF && rRF) return s == 0 || s == 1 ? 2 | kRace : 2;
  return 2;  // X with X, R or F; R or F with X
}

// All 5 x 5 x 25 combinations, built on the first call and kept. The index is (S * 5 + R) * 25 +
// s, so S = 1, R = 0, s = 0 is entry 125 and holds 9. LatchNextState has to use the same formula.
const std::array<std::uint8_t, 625>& NextTable() {
  static const std::array<std::uint8_t, 625> table = [] {
    std::array<std::uint8_t, 625> t{};
    for (std::uint32_t S = 0; S < 5; ++S)
      for (std::uint32_t R = 0; R < 5; ++R)
        for (int s = 0; s < 25; ++s) t[(S * 5 + R) * 25 + s] = static_cast<std::uint8_t>(NextRule(S, R, s));
    return t;
  }();
  return table;
}

// --- output change table -------------------------------------------------------------------
// Halves 0 and 1 are the flip-flops'; half 2 is half 0 with the data delays
// turned into gate delays, and 12 → 12, 13 → 13 posting again as in half 1.
int GateCode(int code) {
  const int delay = (code >> 3) & 7;
  if (delay == 1) return (code & 7) | (3 << 3);
  if (delay == 2) return (code & 7) | (4 << 3);
  return code;
}

// Output change for half h from state a to state b. The result holds the code of Q in bits 0 to 5
// and that of QBAR in bits 6 to 11.
std::int32_t OutputEntry(int h, int a, int b) {
  if (h < 2) return kFFOutputTable[(h * 25 + a) * 25 + b];
  if ((a == 12 && b == 12) || (a == 13 && b == 13)) return kFFOutputTable[(25 + a) * 25 + b];
  const std::int32_t e = kFFOutputTable[a * 25 + b];
  // Has to be returned before the codes are rebuilt: the two masks below keep only twelve bits,
  // and the caller would no longer see the flag.
  if (e & kFFBadTransition) return e;
  return GateCode(e & 63) | (GateCode((e >> 6) & 63) << 6);
}

// --- helpers --------------------------------------------------------------------------------
double Now() { return gDigRun->now; }

const DigNode* NodeOf(const DigInPin* pin) { return pin ? pin->node : nullptr; }
std::uint32_t Level(const DigInPin* pin) { return DigPrimInputLevel(pin); }
bool ChangedNow(const DigInPin* pin) { return pin && pin->node && pin->node->lastChange == Now(); }
// An unconnected pin reads as X, so it counts neither as a gate that just closed nor as an input
// that just rose, since both tests want a definite earlier level.
std::uint32_t Before(const DigInPin* pin) { return pin && pin->node ? DigPrimLevelBeforeTick(pin->node, Now()) : LX; }
// An unconnected pin gives the largest time, so the checks of the form "changed less than the
// minimum ago" do not fire for it.
double SinceChange(const DigInPin* pin) { return pin && pin->node ? Now() - pin->node->lastChange : kDigTimeMax; }
// Width of the level before the latest change.
double LastWidth(const DigInPin* pin) { return pin && pin->node ? static_cast<double>(pin->node->lastWidth) : 0.0; }
const char* NameOf(const DigNode* n) { return n ? PostChgNodeName(n) : ""; }
const char* NameOf(const DigInPin* p) { return NameOf(NodeOf(p)); }
const char* NameOf(const DigOutPin* p) { return p ? NameOf(p->node) : ""; }
std::string TimeText(double ticks) { return FFTimeText(ticks); }

// The format attribute lets the compiler check the arguments against the format string, which it
// can't do for a plain variadic function.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer text is cut off at 511 characters; vsnprintf still ends it with a zero.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// One report: the title as the first text line, the given lines, the nodes
// named, the x-axis range and the ambiguity window (ticks); posted at once.
int Report(DigDevice* d, int kind, const std::vector<std::string>& lines, const std::vector<const char*>& nodes,
           double xStart, double xEnd, double ambStart, double ambEnd, bool amb = true) {
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(kind, title, Now(), DigDevName(d));
  // An id of 0 means there is no message to fill. The callers still treat the violation as found
  // and only lack an id to attach to the outputs.
  if (id == 0) return 0;
  SimMsgAdd(id, kSimMsgFieldText, 0, title);
  for (const std::string& l : lines) SimMsgAdd(id, kSimMsgFieldText, 0, l.c_str());
  for (const char* n : nodes) SimMsgAdd(id, kSimMsgFieldNode, 0, n);
  SimMsgAdd(id, kSimMsgFieldXStart, xStart, nullptr);
  SimMsgAdd(id, kSimMsgFieldXEnd, xEnd, nullptr);
  if (amb) {
    SimMsgAdd(id, kSimMsgFieldAmbStart, ambStart, nullptr);
    SimMsgAdd(id, kSimMsgFieldAmbEnd, ambEnd, nullptr);
  }
  Post_Message(id);
  return id;
}

// The timing values of one device at its delay selection (maximum in worst case).
struct Timing {
  const DigDevice* d;
  double Value(int k) const {
    const ModelCell* t = DigPrimTriple(d, k);
    // A device without this triple gets 0. Measured widths are not below 0, so the "shorter than
    // the minimum" checks then stay quiet.
    if (!t) return 0.0;
    // Selections 0 to 2 index the triple directly, 3 (worst case) takes entry 2, and anything else
    // falls back to entry 1.
    const int sel = d->delaySelect == 3 ? 2 : (d->delaySelect < 0 || d->delaySelect > 2 ? 1 : d->delaySelect);
    return static_cast<double>(t[sel].value);
  }
};

// The inputs and outputs of bit i.
struct Bit {
  // Preset, clear and gate are the same pins for all bits of a device; the data inputs and the
  // outputs are the bit's own.
  DigInPin* preset;
  DigInPin* clear;
  DigInPin* gate;
  DigInPin* s;  // S, or D
  DigInPin* r;  // R; null for DLTCH
  DigOutPin* q;
  DigOutPin* qbar;
};

// Gives DLTCH its missing R input: data 1 acts as S = 1, R = 0, and a rising data input as S
// rising with R falling. X stays X.
std::uint32_t Complement(std::uint32_t level) {
  switch (level) {
    case L0: return L1;
    case L1: return L0;
    case LR: return LF;
    case LF: return LR;
    default: return LX;
  }
}

// Turns an output change code into a word and a delay triple; 0 when the
// code drives nothing (nothing changes).
int LatchOutputWord(int code, const DigDevice* d, const DigOutPin* out, std::uint32_t* word,
                    const ModelCell** triple) {
  // Drive 1 to 5 stands for level 0 to 4, and 0, 6 and 7 post nothing. Code 10 has drive 2 and
  // delay 1, so it drives level 1 with the kTPDQLH triple. A delay of 0 or 7 leaves the triple
  // null.
  const int drive = code & 7;
  if (drive == 0 || drive >= 6) return 0;
  *word = DigPrimDriveWord(out, static_cast<std::uint32_t>(drive - 1));
  const int delay = (code >> 3) & 7;
  *triple = delay >= 1 && delay <= 6 ? DigPrimTriple(d, delay - 1) : nullptr;
  return 1;
}

// Hands out a copy, so the output change gets a cause set separate from the one on the input's
// node. Null when the pin has no node or the node carries no set.
CauseSet* CopyCause(const DigInPin* pin) {
  const DigNode* n = NodeOf(pin);
  const auto* set = n ? static_cast<const CauseSet*>(n->message) : nullptr;
  return set ? CauseSetCopy(set) : nullptr;
}

void PostOutput(DigDevice* d, DigOutPin* out, int code, int msgId, const Bit& b, bool isQ) {
  std::uint32_t word = 0;
  const ModelCell* triple = nullptr;
  if (!LatchOutputWord(code, d, out, &word, &triple)) return;
  const std::uint32_t level = DigLevel(word);
  CauseSet* cause = nullptr;
  if (level == LR || level == LF) {
    // Only R and F levels carry a cause. A data delay points to the data input and any other delay
    // to the gate. For QBAR going to F both comparisons are false, so setSide is true and the
    // cause comes from S.
    const int delay = (code >> 3) & 7;
    if (delay == 1 || delay == 2) {
      // Q rises with S (falls with R); QBAR the other way round.
      const bool setSide = (level == LR) == isQ;
      cause = b.r ? CopyCause(setSide ? b.s : b.r) : CopyCause(b.s);
    } else {
      cause = CopyCause(b.gate);
    }
  }
  // Ties the posted output change to the report of the violation that accompanied it.
  if (msgId != 0) word = DigWithMsgId(word, msgId);
  Post_Output_Change(out, word, cause, 1, d->delaySelect, triple);
}

int RaceReport(DigDevice* d, const Bit& b) {
  const char lv[] = "01XRF";
  std::vector<std::string> lines{"\n  Possible race condition exists:\n"};
  std::vector<const char*> nodes;
  // The plot range starts at the oldest latest change among the gate and the data inputs. Inputs
  // that never changed are left out, since their time mark would stretch the range without bound.
  double earliest = b.gate && b.gate->node ? b.gate->node->lastChange : Now();
  auto ch = [&](const DigInPin* p) { return lv[Level(p) < 5 ? Level(p) : 2]; };
  auto older = [&](const DigInPin* p) {
    if (p && p->node && p->node->lastChange > kDigTimeNever && p->node->lastChange < earliest)
      earliest = p->node->lastChange;
  };
  older(b.s);
  if (b.r) {
    older(b.r);
    lines.push_back(Format("  S (%s) input is \"%c\", and\n  R (%s) input is \"%c\" during GATE (%s) assertion.\n",
                           NameOf(b.s), ch(b.s), NameOf(b.r), ch(b.r), NameOf(b.gate)));
    nodes = {NameOf(b.s), NameOf(b.r)};
  } else {
    lines.push_back(
        Format("  DATA (%s) input is \"%c\" during GATE (%s) assertion.\n", NameOf(b.s), ch(b.s), NameOf(b.gate)));
    nodes = {NameOf(b.s)};
  }
  lines.push_back("  Possible Setup/Hold violation.\n");
  nodes.push_back(NameOf(b.gate));
  nodes.push_back(NameOf(b.q));
  nodes.push_back(NameOf(b.qbar));
  // The range reaches as far past now as the earliest change lies before it: with changes at 100
  // and now at 130 it runs from 100 to 160.
  const double span = Now() - earliest;
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(kSimMsgTiming, title, Now(), DigDevName(d));
  // The message is put together here and not by Report because it has an ambiguity start but no
  // end.
  if (id == 0) return 0;
  SimMsgAdd(id, kSimMsgFieldText, 0, title);
  for (const std::string& l : lines) SimMsgAdd(id, kSimMsgFieldText, 0, l.c_str());
  for (const char* n : nodes) SimMsgAdd(id, kSimMsgFieldNode, 0, n);
  SimMsgAdd(id, kSimMsgFieldXStart, earliest, nullptr);
  SimMsgAdd(id, kSimMsgFieldXEnd, Now() + span, nullptr);
  SimMsgAdd(id, kSimMsgFieldAmbStart, Now(), nullptr);
  Post_Message(id);
  return id;
}

// Evaluates all bits of an SRFF or DLTCH at the present tick. Each bit works on a copy s of its
// stored state, and the numbered steps have to keep their order: the checks may settle or spoil s
// before the preset/clear table and the next-state table see it.
int LatchEval(DigDevice* d, bool isSR) {
  // LatchInit sets this flag after posting a forced start state. As long as it is set, an
  // evaluation does nothing.
  if (d->flags & kDigDevEvalOwed) return 0;
  const int n = static_cast<int>(DigParams(d)[0]);
  // Inputs are the three common pins, then n of S or D, then n of R for SRFF; outputs are n of Q,
  // then n of QBAR. A two-bit SRFF needs 7 inputs, with S at 3 and 4 and R at 5 and 6. Devices
  // with fewer pins are skipped.
  if (n < 1 || d->inCount < 3 + n * (isSR ? 2 : 1) || d->outCount < 2 * n) return 0;
  const Timing tm{d};
  const double now = Now();
  const bool genX = gOptions.digffgenx != 0;
  DigInPin* preset = &d->inPins[kPinPreset];
  DigInPin* clear = &d->inPins[kPinClear];
  DigInPin* gate = &d->inPins[kPinGate];
  const std::uint32_t P = Level(preset), C = Level(clear), G = Level(gate);
  const bool gateNow = ChangedNow(gate);
  // Closing means leaving level 1 for any other level, F and X included, while the opening on the
  // next line counts only a full change from 0 to 1.
  const bool gateClosedNow = gateNow && Before(gate) == L1;
  const bool gateRoseNow = gateNow && Before(gate) == L0 && G == L1;
  const bool pcRoseNow = (ChangedNow(preset) && Before(preset) == L0) || (ChangedNow(clear) && Before(clear) == L0);
  DigWord* states = DigWorkWords(d);

  // Reports of the whole evaluation (steps 1 to 5).
  int evalMsg = 0;
  // Declared outside the bit loop, together with evalMsg: a violation found in bit 0 also counts
  // for the bits after it, whereas the hold variables start afresh for each bit.
  bool evalViolation = false;
  // With DIGFFGENX set, a violation makes the bit X at once. Without it s is kept, and step 12
  // drops the evaluation's result if it ends as X.
  auto widthViolation = [&](int id, int& s) {
    evalViolation = true;
    if (id) evalMsg = id;
    if (genX) s = 2;
  };

  for (int i = 0; i < n; ++i) {
    Bit b{preset, clear, gate, &d->inPins[kPinData + i], isSR ? &d->inPins[kPinData + n + i] : nullptr,
          &d->outPins[i], &d->outPins[n + i]};
    const char* qName = NameOf(b.q);
    const char* qbarName = NameOf(b.qbar);
    // Kept unchanged to the end, since the output table needs the transition from the stored state
    // to the final one and not the steps between.
    const int old = static_cast<int>(states[i]);
    int s = old;
    int holdMsg = 0;
    bool holdViolation = false;

    // 1, 2. Release of preset or clear.
    const double twpcl = tm.Value(kTWPCL);
    // Preset and clear are active at 0. The released input must have been low for TWPCL, and the
    // other one must not have risen or ended a high phase too recently. If all holds, s moves to
    // the settled value; otherwise the first breach found is reported and s is left to step 8.
    auto release = [&](DigInPin* own, const char* ownText, DigInPin* other, const char* otherWidthText,
                       const char* otherChangedText, std::uint32_t otherLevel, int settled) {
      std::vector<std::string> lines;
      if (LastWidth(own) < twpcl) {
        lines.push_back(Format(ownText, NameOf(own), TimeText(LastWidth(own)).c_str()));
      } else if (otherLevel == L1 && SinceChange(other) < twpcl) {
        lines.push_back(Format(otherChangedText, NameOf(other), TimeText(other->node->lastChange).c_str()));
      } else if (ChangedNow(other) && Before(other) == L1 && LastWidth(other) < twpcl) {
        lines.push_back(Format(otherWidthText, NameOf(other), TimeText(LastWidth(other)).c_str()));
      } else {
        s = settled;
        return;
      }
      lines.push_back(Format("  Minimum TWPCL is %s\n", TimeText(twpcl).c_str()));
      // The window shows the pulse that should have been there: low for 30 ticks up to 100 with a
      // TWPCL of 50 gives 70 to 120.
      const double start = now - LastWidth(own);
      const int id = Report(d, kSimMsgWidth, lines, {NameOf(own), qName, qbarName}, now - 2 * twpcl,
                            now + 2 * twpcl, start, start + twpcl);
      widthViolation(id, s);
    };
    // State 7 belongs to an active preset and settles to 1, state 6 to an active clear and settles
    // to 0.
    if (s == 7 && P != L0) {
      release(preset, "  PRESET: %s, measured pulse width %s\n", clear, "   CLEAR: %s, measured pulse width %s\n",
              "   CLEAR: %s, changed at %s\n", C, 1);
    } else if (s == 6 && C != L0) {
      release(clear, "   CLEAR: %s, measured pulse width %s\n", preset, "  PRESET: %s, measured pulse width is %s\n",
              "  PRESET: %s, measured pulse width is %s\n", P, 0);
    }

    // 3. A gate pulse too short to latch.
    const double twgh = tm.Value(kTWGH);
    // Only the fresh states 8 and 9 are concerned. A settled 0 or 1 took nothing new from this
    // gate pulse, so its length does not matter.
    if ((s == 8 || s == 9) && gateClosedNow && LastWidth(gate) < twgh) {
      const double rise = now - LastWidth(gate);
      const int id = Report(d, kSimMsgWidth,
                            {Format("    GATE: %s, measured pulse width is %s\n", NameOf(gate),
                                    TimeText(LastWidth(gate)).c_str()),
                             Format("  Minimum TWGH is %s\n", TimeText(twgh).c_str())},
                            {NameOf(gate), qName, qbarName}, now - 2 * twgh, now + 2 * twgh, rise, rise + twgh);
      widthViolation(id, s);
    }

    // 4. Preset/clear released too close before the gate falls.
    const double tsupcgh = tm.Value(kTSUPCGH);
    if (P == L1 && C == L1 && G != L1 && gateNow &&
        (SinceChange(preset) < tsupcgh || SinceChange(clear) < tsupcgh)) {
      // When both inputs are too close to the gate change, clear is the one marked as violating,
      // and its change sets the start of the window.
      const bool clearViolates = SinceChange(clear) < tsupcgh;
      DigInPin* violating = clearViolates ? clear : preset;
      std::vector<std::string> lines{
          Format("    GATE: %s, changed at %s\n", NameOf(gate), TimeText(gate->node->lastChange).c_str()),
          Format("  PRESET: %s, changed at %s\n", NameOf(preset), TimeText(preset->node->lastChange).c_str())};
      if (!clearViolates) lines.push_back("           (violating input)\n");
      lines.push_back(Format("   CLEAR: %s, changed at %s\n", NameOf(clear), TimeText(clear->node->lastChange).c_str()));
      if (clearViolates) lines.push_back("           (violating input)\n");
      lines.push_back(Format("  Minimum TSUPCGH is %s\n", TimeText(tsupcgh).c_str()));
      const double start = now - static_cast<double>(violating->node->sinceChange);
      const int id = Report(d, kSimMsgSetup, lines, {NameOf(gate), NameOf(preset), NameOf(clear), qName, qbarName},
                            now - 2 * tsupcgh, now + 2 * tsupcgh, start, start + tsupcgh);
      widthViolation(id, s);
    }

    // 5. A freshly latched value settles once the gate has been open TWGH
    //    after the setting inputs arrived; earlier a loss of them is a
    //    width violation.
    if ((s == 8 || s == 9) && (G == L1 || gateClosedNow)) {
      const bool one = s == 9;
      double since = gateClosedNow ? kDigTimeNever : gate->node->lastChange;  // gate opening
      // On the closing tick the gate's last change is the closing itself, so the opening is found
      // from the pulse width. Opened at 100, closed at 130, S arrived at 105: since becomes 105,
      // and 25 ticks satisfy a TWGH of 20, so 9 settles to 1.
      if (gateClosedNow) since = now - LastWidth(gate);
      DigInPin* latest = gate;
      auto reached = [&](DigInPin* p) {
        if (p && p->node && p->node->lastChange > since && p->node->lastChange <= now) {
          since = p->node->lastChange;
          latest = p;
        }
      };
      reached(b.s);
      if (b.r) reached(b.r);
      const std::uint32_t sv = Level(b.s);
      // True while the inputs still ask for the latched value: 9 needs S = 1 with R = 0, 8 the
      // opposite, and DLTCH is judged by its data alone.
      const bool holding = b.r ? (one ? sv == L1 && Level(b.r) == L0 : sv == L0 && Level(b.r) == L1)
                               : (one ? sv == L1 : sv == L0);
      if (now - since >= twgh) {
        s = one ? 1 : 0;
      } else if (!holding) {
        std::vector<std::string> lines{
            Format("    GATE: %s, changed at %s\n", NameOf(gate), TimeText(gate->node->lastChange).c_str())};
        if (latest == gate) lines.push_back("           (violating input)\n");
        auto input = [&](const char* fmt, DigInPin* p) {
          lines.push_back(Format(fmt, NameOf(p), TimeText(p->node->lastChange).c_str()));
          if (latest == p) lines.push_back("           (violating input)\n");
        };
        if (b.r) {
          input("       R: %s, changed at %s\n", b.r);
          input("       S: %s, changed at %s\n", b.s);
        } else {
          input("    DATA: %s, changed at %s\n", b.s);
        }
        lines.push_back(Format("       Q: %s, changed at %s\n", qName, TimeText(b.q->lastChange).c_str()));
        lines.push_back(Format("    QBAR: %s, changed at %s\n", qbarName, TimeText(b.qbar->lastChange).c_str()));
        lines.push_back(Format("          Measured Width is %s\n", TimeText(now - since).c_str()));
        lines.push_back(Format("  Minimum TWGH is %s\n", TimeText(twgh).c_str()));
        std::vector<const char*> nodes{NameOf(gate), NameOf(b.s)};
        if (b.r) nodes.push_back(NameOf(b.r));
        nodes.push_back(qName);
        nodes.push_back(qbarName);
        const int id = Report(d, kSimMsgWidth, lines, nodes, now - 2 * twgh, now + 2 * twgh, now - twgh, now);
        widthViolation(id, s);
      }
    }

    // 6. Settling after the hold time.
    const double thdg = tm.Value(kTHDG);
    if (s == 8 || s == 9) {
      // Either the gate has now been low for THDG, or it is leaving 0 after a low phase of at
      // least that length. The second test catches a reopening before any evaluation saw the hold
      // time run out. Subtracting 8 turns 8 into 0 and 9 into 1.
      const bool heldLong = (G == L0 && SinceChange(gate) >= thdg) ||
                            (gateNow && Before(gate) == L0 && LastWidth(gate) >= thdg);
      if (heldLong) s -= 8;
    }

    // 7. Hold check after the gate closed.
    if (thdg > 0 && P != L0 && C != L0 && (s == 0 || s == 1 || s == 8 || s == 9) && G == L0 &&
        SinceChange(gate) < thdg) {
      bool breach;
      if (b.r) {
        const bool zero = s == 0 || s == 8;
        // SRFF is judged by levels: a stored 0 tolerates no S other than 0, and the fresh 8 also
        // needs R still at 1. DLTCH has no level to compare with and is judged by a data change at
        // this tick.
        breach = zero ? (Level(b.s) != L0 || (s == 8 && Level(b.r) != L1))
                      : (Level(b.r) != L0 || (s == 9 && Level(b.s) != L1));
      } else {
        breach = ChangedNow(b.s);
      }
      if (breach) {
        const double fall = gate->node->lastChange;
        std::vector<std::string> lines{
            Format("    GATE: %s, changed at %s\n", NameOf(gate), TimeText(fall).c_str())};
        std::vector<const char*> nodes{NameOf(gate), NameOf(b.s)};
        if (b.r) {
          lines.push_back(Format("      S: %s, changed at %s\n", NameOf(b.s), TimeText(b.s->node->lastChange).c_str()));
          lines.push_back(Format("      R: %s, changed at %s\n", NameOf(b.r), TimeText(b.r->node->lastChange).c_str()));
          nodes.push_back(NameOf(b.r));
        } else {
          lines.push_back(Format("   DATA: %s, changed at %s\n", NameOf(b.s), TimeText(b.s->node->lastChange).c_str()));
        }
        lines.push_back(Format("      Q: %s, changed at %s\n", qName, TimeText(b.q->lastChange).c_str()));
        lines.push_back(Format("   QBAR: %s, changed at %s\n", qbarName, TimeText(b.qbar->lastChange).c_str()));
        lines.push_back(Format("  Minimum THDG is %s\n", TimeText(thdg).c_str()));
        nodes.push_back(qName);
        nodes.push_back(qbarName);
        holdMsg = Report(d, kSimMsgHold, lines, nodes, fall - 2 * thdg, now + 2 * thdg, fall, fall + thdg);
        holdViolation = true;
        if (genX) s = 2;
      }
    }

    // 8. Preset and clear.
    const std::int32_t pc = kFFPresetClearTable[P * 125 + C * 25 + static_cast<std::uint32_t>(s)];
    const int afterPc = pc & 31;
    // Chooses the delays for step 12: 1 when preset or clear changed the state, 2 when the gate
    // opened now, else 0. Preset and clear win over a gate opening at the same tick.
    const int h = afterPc != s ? 1 : gateRoseNow ? 2 : 0;
    if (pc & kFFPcClearReport)
      FFReportOutputWidth(d, kFFCauseClear, clear, gate, b.q, b.qbar, nullptr, 0, DigPrimTriple(d, kTWPCL), 1);
    if (pc & kFFPcPresetReport)
      FFReportOutputWidth(d, kFFCausePreset, preset, gate, b.q, b.qbar, nullptr, 0, DigPrimTriple(d, kTWPCL), 1);
    s = afterPc;

    // 9. The latch step.
    const int beforeStep = s;
    // The latch follows its inputs while the gate is not at 0, and once more on the closing tick
    // to apply the setup check. That last step is skipped when preset or clear left 0 at the same
    // tick. One of the two must be definitely inactive.
    if (P != L0 && C != L0 && (P == L1 || C == L1) && (G != L0 || (gateClosedNow && !pcRoseNow))) {
      std::uint32_t sv, rv;
      if (gateClosedNow) {
        sv = LatchSampleAtGate(b.s, tm.Value(kTSUDG), thdg);
        rv = b.r ? LatchSampleAtGate(b.r, tm.Value(kTSUDG), thdg) : Complement(sv);
      } else {
        sv = Level(b.s);
        rv = b.r ? Level(b.r) : Complement(sv);
      }
      // While the gate is still rising, an active input can't have taken full effect yet, so a 1
      // counts as a rising edge.
      if (G == LR) {
        if (sv == L1) sv = LR;
        if (rv == L1) rv = LR;
      }
      const std::uint8_t e = LatchNextState(sv, rv, s);
      int next = e & 31;
      // A race gives X whatever state the table carries. A latch that is already X gets no second
      // report.
      if (e & kLatchRace) {
        next = 2;
        if (s != 2) RaceReport(d, b);
      }
      // Only a change of state is weakened; a value that was already held survives an uncertain or
      // closing gate. From 0 with S = 1, R = 0 and the gate at X, the table gives 9 and the result
      // is 2.
      if (next != s) {
        if (G == LX || G == L0 || G == LF) next = 2;
        // An X on preset may be forcing a 1, so a change is believed only when it goes from X to a
        // fresh 1, where both agree. The next line does the same for clear and a fresh 0.
        if (P == LX && C == L1 && !(s == 2 && next == 9)) next = 2;
        if (C == LX && P == L1 && !(s == 2 && next == 8)) next = 2;
      }
      // States 18 to 20 come from S and R being active or unclear together and are kept only while
      // the gate is fully open.
      if ((next == 18 || next == 19 || next == 20) && G != L1) next = 2;
      s = next;
    }

    // 10. An SR input rising within the hold time after the gate fell.
    if (b.r && G == L0 && thdg > 0 && SinceChange(gate) < thdg) {
      const bool rRise = ChangedNow(b.r) && Before(b.r) == L0;
      const bool sRise = ChangedNow(b.s) && Before(b.s) == L0;
      // Uses the state before step 9, because that step may already have replaced the latched
      // value the rising input is compared with.
      const bool one = beforeStep == 9 || beforeStep == 1, zero = beforeStep == 8 || beforeStep == 0;
      if ((one && rRise) || (zero && sRise)) {
        const double fall = gate->node->lastChange;
        std::vector<std::string> lines{Format("    GATE: %s, changed at %s\n", NameOf(gate), TimeText(fall).c_str())};
        if (one) lines.push_back(Format("      R: %s, changed at %s\n", NameOf(b.r), TimeText(now).c_str()));
        if (zero) lines.push_back(Format("      S: %s, changed at %s\n", NameOf(b.s), TimeText(now).c_str()));
        lines.push_back(Format("      Q: %s, changed at %s\n", qName, TimeText(b.q->lastChange).c_str()));
        lines.push_back(Format("   QBAR: %s, changed at %s\n", qbarName, TimeText(b.qbar->lastChange).c_str()));
        lines.push_back(Format("  Minimum THDG is %s\n", TimeText(thdg).c_str()));
        holdMsg = Report(d, kSimMsgHold, lines, {NameOf(gate), NameOf(one ? b.r : b.s), qName, qbarName},
                         fall - 2 * thdg, now + 2 * thdg, fall, fall + thdg);
        holdViolation = true;
        if (genX) s = 2;
      }
    }

    // 11. Ambiguities that reached the latch while it is open.
    if (G == L1) {
      // DLTCH passes a null R and a count of one data input.
      FFBitInputs in{preset, clear, gate, {b.s, b.r}, b.r ? 2 : 1, b.r ? 1 : 0};
      FFReportAmbiguityAt(d, in, b.q, b.qbar, i);
    }

    // 12. Store and post.
    if ((evalViolation || holdViolation) && !genX && s == 2) continue;
    // Not reached when a violation was reported without DIGFFGENX and the result is X: the old
    // state then stays stored and neither output is posted.
    states[i] = s;
    const std::int32_t change = OutputEntry(h, old, s);
    if (change & kFFBadTransition) {
      SendMessageHelpID("FFLOP2", __LINE__, kHelpBadTransition);
      SimError(SE_INTERNAL,
               "Bad output transition for %s (%d) at timestep %.0f\n              old_state=%d, new_state=%d, chg_pc=%d",
               DigDevName(d), i + 1, now, old, s, h);
      continue;
    }
    // A report from steps 1 to 5 goes before a hold report when both exist, as an output word
    // takes one id.
    const int msgId = evalMsg ? evalMsg : holdMsg;
    PostOutput(d, b.q, change & 63, msgId, b, true);
    PostOutput(d, b.qbar, (change >> 6) & 63, msgId, b, false);
  }
  return 0;
}

}  // namespace

std::uint8_t LatchNextState(std::uint32_t s, std::uint32_t r, int state) {
  // Arguments outside the table give X without a race flag, which keeps the index within the 625
  // entries.
  if (s > 4 || r > 4 || state < 0 || state > 24) return 2;
  return NextTable()[(s * 5 + r) * 25 + static_cast<std::uint32_t>(state)];
}

std::uint32_t LatchSampleAtGate(const DigInPin* input, double setup, double hold) {
  const DigNode* node = NodeOf(input);
  if (!node) return LX;
  const double now = Now();
  // Without a hold time, an input may change together with the gate. The level before the tick is
  // taken if it had lasted for the setup time, else X.
  if (hold <= 0.0 && node->lastChange == now) {
    // The change at this very tick comes too late: the earlier level counts.
    return static_cast<double>(node->lastWidth) < setup ? LX : node->levelAtTickStart;
  }
  // With a setup of 10 at tick 100, an input changed at 95 reads as X and one changed at 90 as its
  // present level. With a positive hold time, a change at this very tick gives X whenever setup is
  // above 0.
  return now - node->lastChange < setup ? LX : DigLevel(node->state);
}

int LatchInit(DigDevice* device) {
  const int n = static_cast<int>(DigParams(device)[0]);
  const int init = static_cast<int>(gOptions.diginitstate);
  DigWord* states = DigWorkWords(device);
  // DIGINITSTATE 0 or 1 gives that settled state; any other value gives X.
  for (int i = 0; i < n && i < device->workCount; ++i) states[i] = init == 0 ? 0 : init == 1 ? 1 : 2;
  // An X start posts nothing and leaves the flag below unset, so evaluations are not held back.
  if (init != 0 && init != 1) return 0;
  for (int i = 0; i < n && n + i < device->outCount; ++i) {
    DigOutPin* q = &device->outPins[i];
    DigOutPin* qbar = &device->outPins[n + i];
    // Posted without a delay triple, Q at the chosen level and QBAR at its opposite, to match the
    // states stored above.
    Post_Output_Change(q, DigPrimDriveWord(q, init == 0 ? L0 : L1), nullptr, 1, device->delaySelect, nullptr);
    Post_Output_Change(qbar, DigPrimDriveWord(qbar, init == 0 ? L1 : L0), nullptr, 1, device->delaySelect, nullptr);
  }
  device->flags |= kDigDevEvalOwed;
  return 0;
}

int LatchEvalSR(DigDevice* device) { return device ? LatchEval(device, true) : 0; }
int LatchEvalD(DigDevice* device) { return device ? LatchEval(device, false) : 0; }

// Both primitives share LatchInit, which depends only on the bit count and the output layout; they
// differ in whether the evaluation looks for R inputs.
void LatchRegister() {
  DigPrimRegister(kDigPrimSRFF, LatchEvalSR, LatchInit, nullptr);
  DigPrimRegister(kDigPrimDLTCH, LatchEvalD, LatchInit, nullptr);
}
