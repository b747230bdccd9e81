// Edge-triggered flip-flops JKFF, JKFFDE, DFF and DFFDE.
#include "simulator/digital/flipflops.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/timing_checks.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/statement_reading.h"

namespace {

// These two helpers are constexpr because the rule functions that call them are evaluated at
// compile time to fill the tables.
constexpr bool In(int s, std::initializer_list<int> set) {
  for (int v : set)
    if (v == s) return true;
  return false;
}
constexpr bool InRange(int s, int lo, int hi) { return s >= lo && s <= hi; }

// --- preset/clear effect ------------------------------------------------------------
// P and C are the levels of PREBAR and CLRBAR (0, 1, X, R, F).
constexpr std::int32_t PresetClearRule(int P, int C, int s) {
  // s is the present state of the bit. The next state comes back in the low five bits, which the
  // evaluator takes with & 31. A report flag may be added to it, and the evaluator tests that
  // separately.
  const int X = 2, R = 3;
  if (P == 0) {
    // With both inputs at 0, state 3 shows Q and QBAR at 1 together (kStateQ[3] and kStateQbar[3]
    // are both 1).
    if (C == 0) return 3;
    // Only preset is active, so the bit goes to 7, which shows Q 1 and QBAR 0. State 7 remembers
    // that preset still holds the bit, and step 8.4 turns it into 1 when preset leaves 0. States 1
    // and 9 already show these levels and stay.
    if (C == 1) return In(s, {1, 9}) ? s : 7;
    if (C == X) return 4;
    // While clear releases under an active preset, Q is held at 1 and QBAR is falling, which is
    // state 14. From a state where the level of QBAR cannot be followed the result is 4, with QBAR
    // X.
    if (C == R) return (In(s, {0, 3, 5}) || InRange(s, 14, 18) || InRange(s, 20, 24)) ? 14 : 4;
    return In(s, {1, 11, 14, 16}) ? 16 : 4;  // F
  }
  if (P == 1) {
    if (C == 0) return In(s, {0, 8}) ? s : 6;
    if (C == 1) {
      if (In(s, {0, 1, 8, 9, 12, 13}) || InRange(s, 18, 24)) return s;
      // State 10 is a bit at 1 whose clear had begun to fall. If clear is back at 1 without having
      // reached 0, the bit is unknown and the flag asks for an output-width report. Example: s 1
      // with C F gives 10, then C 1 gives 2 with the flag. State 11 does the same for preset.
      if (s == 10) return 2 | kFFPcClearReport;
      if (s == 11) return 2 | kFFPcPresetReport;
      return 2;
    }
    // Clear may or may not be active here. A bit that is 0, or on its way to 0, ends the same in
    // both cases and keeps its state, while any other bit becomes X.
    if (C == X) return In(s, {0, 8, 12}) ? s : 2;
    if (C == R) return In(s, {0, 8}) ? s : 2;
    if (In(s, {0, 8, 10, 12})) return s;  // F
    return s == 1 ? 10 : 2;
  }
  // From here the cases mirror those of an active preset, with Q and QBAR exchanged: 5 for 4, 15
  // for 14 and 17 for 16.
  if (C == 0) {
    if (P == X) return 5;
    if (P == R) return (In(s, {3, 4, 21, 23}) || InRange(s, 15, 19)) ? 15 : 5;
    return In(s, {0, 15, 17, 22}) ? 17 : 5;  // F
  }
  if (C == 1) {
    if (P == X || P == R) return In(s, {1, 9, 13}) ? s : 2;
    if (In(s, {1, 9, 11, 13})) return s;  // F
    return s == 0 ? 11 : 2;
  }
  // What is left has neither input at a definite 0 or 1, so nothing can be concluded and the bit
  // is X.
  return 2;
}

// --- next state -----------------------------------------------------------------------
constexpr std::int32_t NextStateRule(int J, int K, int s) {
  const int X = 2;
  // The race flag marks a data input that is moving at the edge and decides the result. If the
  // other data input is X the bit becomes X without the flag, so no race is reported.
  const std::int32_t race = 2 | kFFNextRace;
  switch (s) {
    case 0:
      // From 0 a clock edge can only leave the bit or set it, so J decides. With J 1 the result is
      // 9 whether K asks for set or toggle. From 1 the roles are exchanged and K decides.
      if (J == 0) return 0;
      if (J == 1) return 9;
      if (J == X) return 2;
      return K == X ? 2 : race;
    case 1:
      if (K == 0) return 1;
      if (K == 1) return 8;
      if (K == X) return 2;
      return J == X ? 2 : race;  // K in transition
    case 2:
    case 8:
    case 9:
      // The old value is unknown for 2, and for 8 and 9 the hold window of the last edge is still
      // open. Only J and K that differ therefore give a definite result, while hold and toggle
      // give X.
      if (J == 0 && K == 1) return 8;
      if (J == 1 && K == 0) return 9;
      return 2;
    case 12:
    case 13:
      if (J == 0 && K == 1) return 8;
      if (J == 1 && K == 0) return 9;
      // With J and K both 1, the in-progress states 12 and 13 are kept instead of being toggled
      // again.
      if (J == 1 && K == 1) return s;
      return 2;
    default:
      // States held by preset or clear, or moving because of them, are not changed by the clock.
      return s;
  }
}

// Calls f once for each index at compile time. The index is a packed combination of inputs and
// state that f's wrapper takes apart, and it must match the arithmetic with which the evaluator
// looks the entry up.
template <std::size_t N, typename F>
constexpr std::array<std::int32_t, N> Build(F f) {
  std::array<std::int32_t, N> t{};
  for (std::size_t i = 0; i < N; ++i) t[i] = f(static_cast<int>(i));
  return t;
}

// --- output change table ------------------------------------------------------------------
// Rows of the table without a preset/clear change (h = 0), from the state
// before (row) to the state after (column).
using Row = std::array<std::int32_t, 25>;
// Marks a move the machine should not make. The evaluator reports it as an internal error and
// posts nothing for the bit, whereas an entry of 0 means that neither output is asked to change.
constexpr std::int32_t B = kFFBadTransition;
// An entry holds two six-bit codes, Q in the low bits and QBAR above. In each, the low three bits
// are the level plus one and the next three select the delay. Example, 0 to 9: 0x44a splits into
// 0x0a, Q to 1 with TPCLKQLH, and 0x11, QBAR to 0 with TPCLKQHL.
constexpr Row kRow0 = {0, B, 0x4cb, 0x2a, 0xcea, 0x2b, B, 0xc6a, 0, 0x44a, B, 0xd6c, B,
                       0x54c, 0xd6a, 0x35, 0xcea, 0x2c, 0xa, 0x4c0, 0xb, B, 0xc, B, B};
constexpr Row kRow1 = {B, 0, 0x2d3, 0xa80, 0xac0, 0xab3, 0xab1, 0, 0x291, 0, 0xb35, B, 0x315,
                       B, 0xd40, 0xab5, 0xb00, 0xab3, 0x280, 0x2c0, 0x293, 0x300, B, 0x540, B};
constexpr Row kRow2 = {0x291, 0x44a, 0, 0xaaa, 0x2a, 0xa80, 0xab1, 0xc6a, 0x291, 0x44a, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0x28a, 0xa, 0x280, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow3 = {B, B, 0xcf3, 0, 0xcc0, 0x33, 0x31, 0xc40, 0x11, 0x440, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0, 0x4c0, 0x13, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow4 = {B, B, 0x33, 0xa80, 0, 0xab3, 0xab1, 0xc40, 0x291, 0x440, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0x280, 0, 0x293, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow5 = {B, B, 0xcc0, 0x2a, 0xcea, 0, 0x31, 0xc6a, 0x11, 0x44a, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0xa, 0x4ca, 0, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow6 = {0, B, 0xefb, 0x2a, 0xcea, 0x2b, 0, 0xc6a, 0, 0x44a, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0xa, 0x4ca, 0xb, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow7 = {B, 0, 0xefb, 0xa80, 0xac0, 0xab3, 0xab1, 0, 0x291, 0, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0x280, 0x2c0, 0x293, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow8 = {0, B, 0xefb, 0x2a, 0xcea, 0x2b, 0, 0xc6a, 0, 0x44a, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0xa, 0x4ca, 0x4ca, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow9 = {B, 0, 0xefb, 0xa80, 0xac0, 0xab3, 0xab1, 0, 0x291, 0, 0xb35, 0xd6c, 0x315,
                       0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0x280, 0x2c0, 0x493, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow10 = {0x291, 0x44a, 0xefb, 0xaaa, 0xeea, 0xabb, 0xab1, 0xc6a, 0x291, 0x44a, 0xb35, 0xd6c, 0x315,
                        0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0x28a, 0xeca, 0x2bb, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow18 = {B, B, 0x4d3, 0, 0xcc0, 0xcc0, 0x31, 0xc40, 0x11, 0x440, 0xb35, 0xd6c, 0x315,
                        0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0, 0x4c0, 0x13, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow19 = {B, B, 0x13, 0xa80, 0, 0x33, 0xab1, 0xc40, 0x291, 0x440, 0xb35, 0xd6c, 0x315,
                        0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0x280, 0, 0x293, 0x30a, 0x28c, 0x54a, 0x295};
constexpr Row kRow20 = {B, B, 0x4d3, 0, 0xaea, 0xcc0, 0x31, 0xc40, 0x291, 0x44a, 0xb35, 0xd6c, 0x315,
                        0x54c, 0xd6a, 0xab5, 0xb2a, 0xaac, 0, 0x4c0, 0x13, 0x30a, 0x28c, 0x54a, 0x295};

// Copies a row and replaces single columns, so that rows which nearly agree are written as their
// differences. A change made to a base row also reaches the rows derived from it.
constexpr Row With(Row r, std::initializer_list<std::pair<int, std::int32_t>> changes) {
  for (const auto& [column, value] : changes) r[column] = value;
  return r;
}

// State 12 staying in 12 must leave the outputs alone, so its own column is 0 here. The base row
// would send the same falling and rising levels again. Row 13 does the same for column 13.
constexpr Row kRow12 = With(kRow10, {{12, 0}});
constexpr Row kRow13 = With(kRow10, {{13, 0}});
constexpr Row kRow14 = With(kRow10, {{2, 0xed3}, {5, 0xab3}, {20, 0x293}});
constexpr Row kRow16 = With(kRow10, {{2, 0xed3}, {5, 0xa93}, {20, 0x293}});
constexpr Row kRow15 = With(kRow10, {{2, 0x4fb}, {4, 0x4ea}, {19, 0x4ca}});
constexpr Row kRow17 = With(kRow10, {{2, 0x4fb}, {4, 0xcea}, {19, 0x4ca}});
constexpr Row kRow22 = With(kRow15, {{4, 0xcea}, {20, 0x293}});
constexpr Row kRow24 = With(kRow15, {{4, 0xcea}, {5, 0xab3}, {19, 0xeca}, {20, 0x293}});

// The position in this list is the state before the move. Some states share a row: 11 uses the row
// of 10, and 21 and 23 use the row of 14.
constexpr std::array<Row, 25> kRowsH0 = {kRow0,  kRow1,  kRow2,  kRow3,  kRow4,  kRow5,  kRow6,  kRow7,  kRow8,
                                         kRow9,  kRow10, kRow10, kRow12, kRow13, kRow14, kRow15, kRow16, kRow17,
                                         kRow18, kRow19, kRow20, kRow14, kRow22, kRow14, kRow24};

// With a preset/clear change (h = 1) the clock delays of the moves out of
// the undetermined and in-progress states become the preset/clear delays,
// and the moves to X take their own codes.
constexpr Row RowH1(int a) {
  Row r = kRowsH0[static_cast<std::size_t>(a)];
  // Example: 0x291 takes Q to 0 and QBAR to 1 with the clock delays TPCLKQHL and TPCLKQLH. Its
  // replacement 0xab1 has the same levels with TPPCQHL and TPPCQLH. Only columns 0 and 1, the
  // settled states, are converted.
  if (a == 2 || a >= 10) {
    for (int c = 0; c < 2; ++c) {
      if (r[c] == 0x291) r[c] = 0xab1;
      if (r[c] == 0x44a) r[c] = 0xc6a;
    }
  }
  if (a == 0) r[2] = 0xceb;
  if (a == 1) r[2] = 0xaf3;
  if (In(a, {14, 16, 21, 23})) r[2] = 0xef3;
  if (In(a, {15, 17, 22, 24})) r[2] = 0xcfb;
  if (In(a, {18, 20})) r[2] = 0xcf3;
  if (a == 19) r[2] = 0x33;
  // 0x2c starts Q rising with TPPCQLH and leaves the QBAR code at 0, since QBAR is already 1 in
  // state 0 and remains 1 in state 22.
  if (a == 0) r[22] = 0x2c;
  if (a == 1) r[23] = 0xd40;
  // Undoes the zero that rows 12 and 13 have in their own column, so that the outputs are posted
  // again when preset or clear took part in the evaluation.
  if (a == 12) r[12] = 0x315;
  if (a == 13) r[13] = 0x54c;
  return r;
}

// Unpacks (h * 25 + before) * 25 + after, the index used in step 8.12, where h tells whether
// preset or clear changed the state.
constexpr std::int32_t OutputEntry(int i) {
  const int h = i / 625, a = (i / 25) % 25, b = i % 25;
  return h == 0 ? kRowsH0[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] : RowH1(a)[static_cast<std::size_t>(b)];
}

}  // namespace

// The index is P * 125 + C * 25 + s. Example: preset 1, clear 0 and state 1 give 126, whose entry
// is 6, the bit held at 0 by clear.
constexpr std::array<std::int32_t, 625> kFFPresetClearTable = Build<625>([](int i) { return PresetClearRule(i / 125, (i / 25) % 5, i % 25); });
// The index is (J * 5 + K) * 18 + s. Example: J 1, K 0 and state 0 give 90, whose entry is 9.
// There are just 18 states per J and K pair, so a state of 18 or more must not be looked up here.
constexpr std::array<std::int32_t, 450> kFFNextStateTable = Build<450>([](int i) { return NextStateRule(i / 90, (i / 18) % 5, i % 18); });
constexpr std::array<std::int32_t, 1250> kFFOutputTable = Build<1250>(OutputEntry);

namespace {

// Q and QBAR of each state entered from X.
constexpr std::uint8_t kStateQ[25] = {0, 1, 2, 1, 1, 2, 0, 1, 0, 1, 4, 3, 4, 3, 1, 4, 1, 3, 1, 1, 2, 1, 3, 1, 4};
// Several states show the same levels and differ in what they remember: 0, 6 and 8 all have Q 0
// and QBAR 1, but 6 is held by clear and 8 has the hold window of its edge open.
constexpr std::uint8_t kStateQbar[25] = {1, 0, 2, 1, 2, 1, 1, 0, 1, 0, 3, 4, 3, 4, 4, 1, 3, 1, 1, 2, 1, 3, 1, 4, 1};

}  // namespace

// Clock classification, rows by (p, q), then c0, then c1.
const std::int32_t kFFClockTable[225] = {
    // p 0, q 0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // p 0, q 1
    2, 1, 8, 10, 2, 0, 2, 3, 2, 5, 4, 9, 2, 2, 2, 2, 1, 2, 2, 2, 7, 11, 11, 11, 11,
    // p 0, q X
    1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2,
    // p 1, q 0
    2, 0, 3, 5, 2, 1, 2, 8, 2, 10, 9, 4, 2, 2, 2, 11, 7, 11, 11, 11, 1, 2, 2, 2, 2,
    // p 1, q 1
    2, 0, 3, 5, 2, 0, 2, 3, 2, 5, 4, 4, 2, 2, 2, 11, 7, 11, 11, 11, 7, 11, 11, 11, 11,
    // p 1, q X
    2, 0, 3, 5, 2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 11, 7, 11, 11, 11, 2, 2, 2, 2, 2,
    // p X, q 0
    2, 2, 2, 2, 2, 1, 2, 8, 2, 10, 9, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2,
    // p X, q 1
    2, 2, 2, 2, 2, 0, 2, 3, 2, 5, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 7, 11, 11, 11, 11,
    // p X, q X
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
};

// A state number outside the table gives X instead of reading past its end.
std::uint32_t FFStateQ(int state) { return state >= 0 && state < 25 ? std::uint32_t{kStateQ[state]} : std::uint32_t{kDigLevelX}; }
std::uint32_t FFStateQbar(int state) { return state >= 0 && state < 25 ? std::uint32_t{kStateQbar[state]} : std::uint32_t{kDigLevelX}; }

namespace {

// Used when the device has no timing model or the output code names no delay. It has three cells
// because callers index a delay triple by the min, typ or max choice.
const ModelCell kZeroTriple[3] = {};

// Triple index of the delay field of an output change code.
int DelayParam(int code) {
  // Example: code 0x0a has 1 in this field and selects TPCLKQLH. The result -1 means no delay,
  // which callers must test before they use it as an index.
  switch ((code >> 3) & 7) {
    case 1: return kFFTPCLKQLH;
    case 2: return kFFTPCLKQHL;
    case 5: return kFFTPPCQLH;
    case 6: return kFFTPPCQHL;
    default: return -1;
  }
}

// The word an output will hold once its pending events are applied.
std::uint32_t ComingWord(const DigOutPin* out) {
  // New outputs are compared with the queued word when there is one. Comparing with the present
  // drive would miss a change that is already on its way.
  if (out->pending1) return out->pending1->value;
  if (out->pending2) return out->pending2->value;
  return out->drive;
}

}  // namespace

// Translates one six-bit output code. Returns 1 when the code names a level, and 0 when it asks
// for no change, in which case word receives what the output is about to hold. Both result
// pointers may be null, and without a timing model the delays are zero. Example: code 0x11 gives
// level 0 with the TPCLKQHL triple.
int FFOutputWord(int code, const DigOutPin* output, const ModelCell* timing, std::uint32_t* word,
                 const ModelCell** delays) {
  // The field is the level plus one, so that 0 can mean no change: 1 to 5 stand for 0, 1, X, R and
  // F.
  const int drive = code & 7;
  const int param = DelayParam(code);
  if (delays) *delays = timing && param >= 0 ? timing + 3 * param : kZeroTriple;
  if (drive >= 1 && drive <= 5) {
    if (word) *word = DigPrimDriveWord(output, static_cast<std::uint32_t>(drive - 1)) & 0xFFFFFu;
    return 1;
  }
  if (word) *word = (output ? ComingWord(output) : kDigUndriven) & 0xFFFFFu;
  return 0;
}

namespace {

// The pins and timing of one device as the evaluation sees them.
struct FF {
  DigDevice* dev;
  bool isJK;
  bool de;
  int n;
  DigInPin* pre;
  DigInPin* clr;
  DigInPin* clk;
  DigInPin* peena;
  DigInPin* neena;
  // The first data pin, 3 without enable pins and 5 with them. The n J or D pins come first, then
  // the n K pins of a JK device.
  int dataBase;
  const ModelCell* timing;  // first triple of the model; null without one
  int checkIndex;           // 0 min, 1 typ, 2 max
  double now;

  DigInPin* J(int i) const { return &dev->inPins[dataBase + i]; }
  DigInPin* K(int i) const { return isJK ? &dev->inPins[dataBase + n + i] : nullptr; }
  DigOutPin* Q(int i) const { return &dev->outPins[i]; }
  DigOutPin* Qbar(int i) const { return &dev->outPins[n + i]; }
  // The work words hold the last clock code, then n bit states, then n snapshots of those states
  // taken when an edge began.
  DigWord* Words() const { return DigWorkWords(dev); }
  // A timing parameter at the check corner; 0 when absent.
  double Value(int param) const { return timing ? timing[3 * param + checkIndex].value : 0.0; }
  // Gives the whole min, typ and max triple for posting and reports, where Value gives just the
  // number at the check corner.
  const ModelCell* Triple(int param) const { return timing ? timing + 3 * param : kZeroTriple; }
};

std::uint32_t Level(const DigInPin* p) { return DigPrimInputLevel(p); }
// True only in the evaluation at the very tick of the node's change. A missing pin or node counts
// as unchanged, which lets callers pass the null K pin of a D device.
bool ChangedNow(const DigInPin* p, double now) { return p && p->node && p->node->lastChange == now; }
bool IsRF(std::uint32_t l) { return l == kDigLevelR || l == kDigLevelF; }

// A D device runs through the JK rules with K as the opposite of D, so a rising D is a falling K
// and an X remains X.
std::uint32_t Complement(std::uint32_t l) {
  switch (l) {
    case kDigLevel0: return kDigLevel1;
    case kDigLevel1: return kDigLevel0;
    case kDigLevelR: return kDigLevelF;
    case kDigLevelF: return kDigLevelR;
    default: return kDigLevelX;
  }
}

// Folds X, R and F into one value, because the clock table has just three cases for each enable.
int EnableLevel(std::uint32_t l) { return l == kDigLevel0 ? 0 : l == kDigLevel1 ? 1 : 2; }

FF Describe(DigDevice* dev, int isJK) {
  FF f{};
  f.dev = dev;
  f.isJK = isJK != 0;
  f.de = dev->type == kDigPrimJKFFDE || dev->type == kDigPrimDFFDE;
  // The outputs are n Q pins followed by n QBAR pins, so half their number is the number of bits.
  f.n = std::max(1, dev->outCount / 2);
  f.pre = &dev->inPins[0];
  f.clr = &dev->inPins[1];
  f.clk = &dev->inPins[2];
  // The enable pins remain null on the plain types, so code that uses them must test f.de first.
  f.peena = f.de ? &dev->inPins[3] : nullptr;
  f.neena = f.de ? &dev->inPins[4] : nullptr;
  f.dataBase = f.de ? 5 : 3;
  f.timing = DigPrimTriple(dev, 0);
  const int sel = dev->delaySelect;
  f.checkIndex = sel == 0 ? 0 : sel == 1 ? 1 : 2;
  f.now = gDigRun ? gDigRun->now : 0.0;
  return f;
}

// Detaches an output from its pending events (they still fall due), so
// that the next comparison is made against its present word.
void ForgetPending(DigOutPin* out) {
  for (DigEvent** slot : {&out->pending1, &out->pending2}) {
    // Both directions of the link are cut. Clearing only the pin's pointer would leave the event
    // referring to this output.
    if (*slot) {
      (*slot)->backRef = nullptr;
      *slot = nullptr;
    }
  }
}

void PostInitial(DigOutPin* out, std::uint32_t level) {
  Post_Output_Change(out, DigPrimDriveWord(out, level) & 0xFFFFFu, nullptr, 1, out->owner ? static_cast<DigDevice*>(out->owner)->delaySelect : 1,
                     kZeroTriple);
}

}  // namespace

// Gives each bit and its snapshot the state chosen by diginitstate: 0, 1, or X for other values. A
// known state is also posted to the outputs without delay, while X posts nothing. A null device is
// accepted and returns 0.
int EdgeFFInit(DigDevice* dev) {
  if (!dev) return 0;
  const int n = std::max(1, dev->outCount / 2);
  const int init = gOptions.diginitstate;
  const int state = init == 0 ? 0 : init == 1 ? 1 : 2;
  DigWord* w = DigWorkWords(dev);
  // No edge has been seen yet, so the first evaluation must not take the work word for an active
  // one.
  w[0] = kFFClkUnusable;
  for (int i = 0; i < n; ++i) {
    w[1 + i] = state;
    w[1 + n + i] = state;
  }
  if (state == 2) return 0;
  for (int i = 0; i < n; ++i) {
    PostInitial(&dev->outPins[i], state == 0 ? kDigLevel0 : kDigLevel1);
    PostInitial(&dev->outPins[n + i], state == 0 ? kDigLevel1 : kDigLevel0);
  }
  // EdgeFFEval returns at once while this flag is set, so the initial outputs are not recomputed
  // until it has been cleared.
  dev->flags |= kDigDevEvalOwed;
  return 0;
}

int EdgeFFEvalJK(DigDevice* dev) { return EdgeFFEval(dev, 1); }
int EdgeFFEvalD(DigDevice* dev) { return EdgeFFEval(dev, 0); }

// Classifies the clock change as a code, lets the timing checks mark that edge unusable, then
// takes each bit through three tables: preset and clear, next state, output change. The work words
// carry the clock code, states and snapshots to the next call, so an edge that passes through X, R
// or F is settled over several evaluations.
int EdgeFFEval(DigDevice* dev, int isJK) {
  if (!dev || (dev->flags & kDigDevEvalOwed)) return 0;
  const FF f = Describe(dev, isJK);
  const double now = f.now;
  const bool genX = gOptions.digffgenx != 0;
  DigWord* w = f.Words();
  DigWord* states = w + 1;
  DigWord* snaps = w + 1 + f.n;
  // The code the previous evaluation left behind. It tells whether an edge is half done and
  // whether the last one was active.
  const int word = static_cast<int>(w[0]);
  const DigNode* clkNode = f.clk->node;
  const std::uint32_t P = Level(f.pre);
  const std::uint32_t C = Level(f.clr);
  const std::uint32_t clkLevel = Level(f.clk);
  const bool clockChanged = ChangedNow(f.clk, now);
  // When the clock has just changed, this is the time it spent at the level it left, which serves
  // as the pulse width in the checks below.
  const double clkPulse = clkNode ? std::min<double>(clkNode->sinceChange, kDigTimeMax) : kDigTimeMax;
  const bool clkPinFlag = (f.clk->flags & kDigInChanged) != 0;
  const std::uint32_t clkPrev = clkNode ? std::uint32_t{clkNode->previousLevel} : std::uint32_t{kDigLevelX};

  // 1. The clock event.
  int code;
  // Without a clock change, a ramp that has begun stays pending, so that data moving during it can
  // be taken into account. An edge that went into X keeps its code, and anything else means no
  // clock event.
  if (!clockChanged) {
    code = word == kFFClkActiveBeginRF ? kFFClkPendingRF : word == kFFClkActiveBeginX ? kFFClkActiveBeginX : kFFClkNone;
  } else {
    int p, q;
    if (f.de) {
      p = EnableLevel(Level(f.peena));
      q = EnableLevel(Level(f.neena));
    } else {
      // p enables the rising clock and q the falling one. Types without enable pins use fixed
      // values: D devices work on the rising clock and JK devices on the falling clock.
      p = f.isJK ? 0 : 1;
      q = f.isJK ? 1 : 0;
    }
    const std::uint32_t c0 = std::min<std::uint32_t>(clkPrev, 4), c1 = std::min<std::uint32_t>(clkLevel, 4);
    // Example: p 1, q 0 and a clock going from 0 to 1 give ((1 * 3 + 0) * 5 + 0) * 5 + 1 = 76, the
    // second entry of the "p 1, q 0" row.
    code = kFFClockTable[((p * 3 + q) * 5 + static_cast<int>(c0)) * 5 + static_cast<int>(c1)];
  }
  // Step 4 may overwrite this copy, while word keeps the incoming code for the hold checks, which
  // concern the previous edge.
  int wordCopy = word;
  bool violating = false;
  int clockMsg = 0;  // the clock-level violation message of the evaluation
  const DigOutPin* q0 = f.Q(0);
  const DigOutPin* qb0 = f.Qbar(0);

  // 2. Edge-enable setup.
  if (f.de && clockChanged && P != kDigLevel0 && C != kDigLevel0 && (P == kDigLevel1 || C == kDigLevel1)) {
    const int zeroHold = f.Value(kFFTHCECLK) == 0.0;
    int id = 0;
    // The level the clock left tells which enable governs the edge: from 0 or R it is rising and
    // POSENA is measured, from 1 or F it is falling and NEGENA is.
    if (clkPrev == kDigLevel0 || clkPrev == kDigLevelR)
      id = FFCheckSetup(dev, f.peena, "POSENA", nullptr, f.clk, code, q0, qb0, f.Value(kFFTSUCECLK), "TSUCECLK",
                        f.timing, zeroHold, 1);
    else if (clkPrev == kDigLevel1 || clkPrev == kDigLevelF)
      id = FFCheckSetup(dev, f.neena, "NEGENA", nullptr, f.clk, code, q0, qb0, f.Value(kFFTSUCECLK), "TSUCECLK",
                        f.timing, zeroHold, 1);
    if (id) {
      violating = true;
      clockMsg = id;
    }
  }
  // 3. Clock pulse width.
  if (clockChanged && (clkPrev == kDigLevel0 || clkPrev == kDigLevel1) && clkPinFlag) {
    // Leaving 0 ends a low pulse and leaving 1 a high one, and each has its own limit. A pulse
    // exactly as long as the limit passes.
    const int param = clkPrev == kDigLevel0 ? kFFTWCLKL : kFFTWCLKH;
    const double limit = f.Value(param);
    if (clkPulse < limit) {
      const int id = FFReportWidth(dev, f.clk, "CLOCK", f.clk, q0, qb0, param == kFFTWCLKL ? "TWCLKL" : "TWCLKH",
                                   limit, clkPulse, 0, 0);
      // Set even when no message was created, because the state of the bits must not depend on
      // whether a report was made.
      violating = true;
      if (id) clockMsg = id;
    }
  }
  // 4. A width violation makes the edge unusable when X is to be generated.
  if (violating && genX) code = wordCopy = kFFClkUnusable;

  // 5. Release of preset and clear against the edge.
  const double smallerDelay = std::min(f.Value(kFFTPCLKQLH), f.Value(kFFTPCLKQHL));
  // An active edge that comes out of X counts only if the previous evaluation saw the clock enter
  // X on that edge and the X lasted no longer than the smaller clock delay. Example: with delays
  // of 10 and 12 ticks, an X of 11 ticks makes the edge unusable.
  if (code == kFFClkActiveFromX && !(wordCopy == kFFClkActiveBeginX && clkPulse <= smallerDelay))
    code = kFFClkUnusable;
  if (!violating && (code == kFFClkActive || code == kFFClkActiveBeginX || code == kFFClkActiveBeginRF ||
                     code == kFFClkActiveFromRF || code == kFFClkActiveFromX)) {
    const double limit = f.Value(kFFTSUPCCLKH);
    const double rampStart = clkNode ? clkNode->lastChange - static_cast<double>(clkNode->lastWidth) : 0.0;
    // Returns false once it has reported a violation. A pin at 0, X or F has not been released and
    // passes.
    auto release = [&](DigInPin* pin, std::uint32_t level, const char* name) {
      if (level != kDigLevel1 && level != kDigLevelR) return true;
      std::uint32_t lv = 0;
      double dataTime = 0;
      int hazard = 0;
      const double interval = FFMeasureInterval(pin, f.clk, 0, &lv, &dataTime, &hazard);
      // A pin still rising at the edge is a violation whatever the interval. A negative interval
      // does not count as one.
      const bool bad = level == kDigLevelR || hazard != 0 || (interval >= 0 && interval < limit);
      if (!bad) return true;
      // When the edge completes a ramp, a release from before the ramp began is not held against
      // it.
      if (code == kFFClkActiveFromRF && dataTime < rampStart) return true;
      const int id = FFReportSetup(dev, f.clk, name, pin, q0, qb0, "TSUPCCLKH", limit, interval, f.timing, hazard, 0);
      violating = true;
      if (id) clockMsg = id;
      return false;
    };
    // Clear is examined only if preset passes, so an edge gets at most one of these reports.
    if (release(f.pre, P, "PRESET")) release(f.clr, C, "CLEAR");
  }
  // Keeps the states from before the edge. Steps 8.1 and 8.8 go back to them when the edge
  // completes, because states[i] may by then hold an intermediate result.
  if (clkPinFlag && (code == kFFClkActive || code == kFFClkActiveBeginX || code == kFFClkActiveBeginRF))
    for (int i = 0; i < f.n; ++i) snaps[i] = states[i];
  if (code == kFFClkInactiveBeginX)
    for (int i = 0; i < f.n; ++i) snaps[i] = states[i];
  if (code == kFFClkInactiveFromX && !(wordCopy == kFFClkInactiveBeginX && clkPulse <= smallerDelay))
    code = kFFClkUnusable;

  // 6. Edge-enable hold.
  const bool lastEdgeActive = word == kFFClkActive || word == kFFClkActiveFromRF || word == kFFClkActiveFromX;
  if (f.de && !violating && lastEdgeActive) {
    // If the clock has changed again, the edge being checked is the change before this one.
    // Example: a clock that rose at tick 100 and falls at 130 has clkPulse 30, which gives the
    // edge at 100.
    const double edge = clockChanged ? clkNode->lastChange - clkPulse : (clkNode ? clkNode->lastChange : 0.0);
    const std::uint32_t clkThen = code == kFFClkNone ? clkLevel : DigPrimLevelBeforeTick(clkNode, now);
    const double limit = f.Value(kFFTHCECLK);
    auto hold = [&](DigInPin* pin, std::uint32_t clockLevel, const char* name) {
      // An enable matters only while the clock is at the level its edge led to: 1 for POSENA, 0
      // for NEGENA. The level from before this tick is used, so a simultaneous clock change does
      // not hide the violation.
      if (!ChangedNow(pin, now) || clkThen != clockLevel) return false;
      const double measured = now - edge;
      // Example: with a limit of 20 and an edge at 100, a change at 115 is reported and one at 120
      // passes. A limit of 0 reports nothing.
      if (measured >= limit) return false;
      const int id = FFReportHold(dev, f.clk, name, pin, q0, qb0, "THCECLK", limit, measured, edge, 0, 1);
      violating = true;
      if (id) clockMsg = id;
      return true;
    };
    if (!hold(f.peena, kDigLevel1, "POSENA")) hold(f.neena, kDigLevel0, "NEGENA");
  }
  // 7. So does a violation of the enables' hold time.
  if (violating && genX) code = kFFClkUnusable;

  // 8. Each bit.
  bool glitchMade = false;
  int glitchId = 0;
  int ambiguityReports = 0;
  const double thd = f.Value(kFFTHDCLK);
  bool holdOpen = false;
  if (lastEdgeActive) {
    // Without a clock change the window is measured from the edge to now. With one, the width of
    // the pulse just ended is the time since that edge.
    if (!clockChanged)
      holdOpen = clkNode && now - clkNode->lastChange < thd;
    else
      holdOpen = clkPulse < thd;
  }
  if (clockChanged && (code == kFFClkInactive || code == kFFClkInactiveBeginX || code == kFFClkInactiveBeginRF) &&
      clkPulse < thd)
    holdOpen = true;
  const double edgeTime = clkNode ? (clockChanged ? clkNode->lastChange - clkPulse : clkNode->lastChange) : 0.0;

  for (int i = 0; i < f.n; ++i) {
    DigInPin* jPin = f.J(i);
    DigInPin* kPin = f.K(i);
    const DigInPin* dataPins[2] = {jPin, kPin};
    const int dataCount = f.isJK ? 2 : 1;
    DigOutPin* q = f.Q(i);
    DigOutPin* qb = f.Qbar(i);
    const int before = static_cast<int>(states[i]);
    // 8.1 The state the edge starts from: the one snapped when the clock
    // left its level, for an edge out of X and for an active edge with
    // preset and clear inactive; otherwise the present one.
    int s = before;
    if (code == kFFClkInactiveFromX || code == kFFClkActiveFromX ||
        (code == kFFClkActive && P == kDigLevel1 && C == kDigLevel1))
      s = static_cast<int>(snaps[i]);
    int bitMsg = 0;
    // 8.2 Reports held back are sent once the bit starts from a known state.
    if (FFHeldCount() > 0 && s != 2) FFSendHeld();
    // 8.3 An edge taken back.
    if (code == kFFClkTakenBack) {
      const double twclkl = f.Value(kFFTWCLKL);
      if (clkPulse <= twclkl) {
        const int was = s;
        // A rise under way (13) goes back to 0 and a fall under way (12) back to 1. They become 8
        // and 9, the states whose hold window may be open, and with digffgenx the bit becomes X
        // instead.
        if (s == 13) s = 8;
        else if (s == 12) s = 9;
        if (genX) s = 2;
        // The first bit with a known state makes the message for the whole evaluation. Step 8.15
        // refers to it through glitchId.
        if (was != 2 && !glitchMade) {
          glitchMade = true;
          char title[kSimMsgTitleSize];
          glitchId = SimMsgCreate(kSimMsgSuppressedGlitch, title, now, DigDevName(dev));
          if (glitchId) {
            SimMsgAdd(glitchId, kSimMsgFieldText, 0, title);
            std::string line = "  CLOCK: ";
            line += PostChgNodeName(clkNode);
            line += ", glitch width is ";
            line += FFTimeText(clkPulse);
            line += "\n";
            line += s == 8 ? "  Minimum TWCLKL is " : "  Minimum TWCLKH is ";
            line += FFTimeText(s == 8 ? twclkl : f.Value(kFFTWCLKH));
            line += "\n";
            SimMsgAdd(glitchId, kSimMsgFieldText, 0, line.c_str());
            SimMsgAdd(glitchId, kSimMsgFieldNode, 0, PostChgNodeName(clkNode));
            SimMsgAdd(glitchId, kSimMsgFieldNode, 0, PostChgNodeName(q->node));
            SimMsgAdd(glitchId, kSimMsgFieldNode, 0, PostChgNodeName(qb->node));
            SimMsgAdd(glitchId, kSimMsgFieldXStart, now - 2 * twclkl, nullptr);
            SimMsgAdd(glitchId, kSimMsgFieldXEnd, now + 2 * twclkl, nullptr);
            SimMsgAdd(glitchId, kSimMsgFieldAmbStart, now - clkPulse, nullptr);
            SimMsgAdd(glitchId, kSimMsgFieldAmbEnd, now - clkPulse + twclkl, nullptr);
            Post_Message(glitchId);
          }
        }
      } else {
        // The pulse was longer than TWCLKL, so it cannot be dismissed as a glitch. The bit becomes
        // X and an output-width report names the clock as the cause.
        s = 2;
        bitMsg = FFReportOutputWidth(dev, kFFCauseClock, f.clk, f.clk, q, qb, dataPins, dataCount,
                                     f.Triple(kFFTWCLKH), 1);
      }
    }
    // 8.4 Preset or clear just released.
    auto released = [&](DigInPin* pin, DigInPin* other, const char* name, const char* otherName, int result) {
      const DigNode* node = pin->node;
      const double width = node ? std::min<double>(node->lastWidth, kDigTimeMax) : kDigTimeMax;
      const double twpcl = f.Value(kFFTWPCL);
      int id = 0;
      bool bad = false;
      // A pulse on the released pin that was too short is reported first. The spacing to the other
      // pin is examined only if the width was sufficient.
      if (node && node->lastChange >= 0 && width < twpcl) {
        id = FFReportWidth(dev, f.clk, name, pin, q, qb, "TWPCL", twpcl, width, 0, 1);
        bad = true;
      } else if (twpcl > 0) {
        std::uint32_t lv = 0;
        double dataTime = 0;
        int hazard = 0;
        const double interval = FFMeasureInterval(other, pin, 0, &lv, &dataTime, &hazard);
        // The other input must have been at 1 for at least TWPCL when this one is released.
        // Otherwise the two releases are too close to tell which input acted last.
        if ((interval >= 0 && interval < twpcl) || lv != kDigLevel1 || hazard) {
          id = FFReportRelease(dev, name, pin, otherName, other, q, qb, "TWPCL", twpcl, interval, hazard, 1);
          bad = true;
        }
      }
      if (bad) {
        if (id) bitMsg = id;
        if (genX) s = 2;
        return;
      }
      if (s == result + 6) s = result;  // 7 -> 1, 6 -> 0
      // The stored state and the snapshot are settled one by one, since s may have come from
      // either. The stored state is also the row of the output table in step 8.12.
      if (states[i] == result + 6) states[i] = result;
      if (snaps[i] == result + 6) snaps[i] = result;
    };
    if (s == 7 && P != kDigLevel0) released(f.pre, f.clr, "PRESET", "CLEAR", 1);
    else if (s == 6 && C != kDigLevel0) released(f.clr, f.pre, "CLEAR", "PRESET", 0);
    // 8.5 A violating edge makes the bit X (when X is to be generated) while
    // an output still has a change pending or changed within TWCLKH.
    if (genX && violating) {
      const double twclkh = f.Value(kFFTWCLKH);
      for (const DigOutPin* o : {static_cast<const DigOutPin*>(q), static_cast<const DigOutPin*>(qb)})
        if (o->pending1 || o->pending2 || now - o->lastChange < twclkh) s = 2;
    }
    // 8.6 The hold window of the last active edge.
    if (!holdOpen) {
      if (s == 8 || s == 9) {
        // With the window closed, 8 and 9 become the settled states 0 and 1.
        const int settled = s - 8;
        if (states[i] == s) states[i] = settled;
        if (snaps[i] == s) snaps[i] = settled;
        s = settled;
      }
    } else {
      DigInPin* changed = nullptr;
      const char* name = nullptr;
      if (f.isJK) {
        // NextStateRule gives 8 only with K at 1 and 9 only with J at 1, so only a change of that
        // input can put the captured value in doubt. A D device has one data pin and checks it in
        // every known state.
        if (s == 8 && ChangedNow(kPin, now)) changed = kPin, name = "K";
        else if (s == 9 && ChangedNow(jPin, now)) changed = jPin, name = "J";
      } else if (s != 2 && ChangedNow(jPin, now)) {
        changed = jPin, name = "D";
      }
      if (changed) {
        const double measured = now - edgeTime;
        if (measured < thd) {
          const int id = FFReportHold(dev, f.clk, name, changed, q, qb, "THDCLK", thd, measured, edgeTime, 0, 1);
          if (id) bitMsg = id;
          if (genX) s = 2;
        }
      }
    }
    if ((code == kFFClkActiveBeginX || code == kFFClkInactiveBeginX) && s != 2) {
      ForgetPending(q);
      ForgetPending(qb);
    }
    // 8.7 Preset and clear.
    const int pcIndex = static_cast<int>(std::min<std::uint32_t>(P, 4)) * 125 +
                        static_cast<int>(std::min<std::uint32_t>(C, 4)) * 25 + s;
    const std::int32_t pc = kFFPresetClearTable[static_cast<std::size_t>(pcIndex)];
    // The low five bits are the state. The report flags above them are handled in step 8.11.
    const int afterPc = pc & 31;
    const bool pcChanged = afterPc != s;
    bool ambiguous = false;
    if (pcChanged) {
      // Preset or clear has replaced the clocked value, so the next evaluation must not build on
      // the old edge. This lasts only if no clock event occurred now, because step 9 stores a new
      // clock code over it. The snapshot moves along, so that a completing edge does not bring the
      // old state back.
      w[0] = kFFClkUnusable;
      snaps[i] = afterPc;
    }
    // s is still the state before preset and clear are applied, so a bit that was already X gets
    // no ambiguity report.
    if (s != 2 && (pcChanged || code == kFFClkActive || code == kFFClkActiveBeginRF ||
                   (code == kFFClkUnusable && clkNode && DigMsgId(clkNode->state) != 0))) {
      FFBitInputs bits{f.pre, f.clr, f.clk, {jPin, kPin}, dataCount, 0};
      if (FFReportAmbiguityAt(dev, bits, q, qb, ambiguityReports) != 0) {
        ambiguous = true;
        ++ambiguityReports;
      }
    }
    s = afterPc;
    // 8.8 The clocked step.
    const bool clockedBlocked = P == kDigLevel0 || C == kDigLevel0 || (P != kDigLevel1 && C != kDigLevel1);
    bool dataChangedNow = ChangedNow(jPin, now) || (kPin && ChangedNow(kPin, now));
    // The clock acts only if neither preset nor clear is at 0 and at least one of them is at 1.
    // Example: preset 1 with clear X still lets the step run, though a new state may then be
    // turned into X below. A pending ramp runs it again only when data changes.
    const bool clocked = !clockedBlocked && (code == kFFClkActive || code == kFFClkUnusable ||
                                             code == kFFClkActiveBeginX || code == kFFClkActiveFromX ||
                                             code == kFFClkActiveBeginRF || code == kFFClkActiveFromRF ||
                                             (code == kFFClkPendingRF && dataChangedNow));
    if (clocked) {
      const int current = s;
      // Starts again from the state before the ramp, so that repeated evaluations do not add up.
      // Example: with J and K at 1 and a snapshot of 1, each pass gives 8, where starting from the
      // last result would give something else.
      if (code == kFFClkPendingRF || code == kFFClkActiveFromRF) s = static_cast<int>(snaps[i]);
      std::uint32_t jl = Level(jPin);
      std::uint32_t kl = kPin ? Level(kPin) : Complement(jl);
      if (s != 2 && s < 18) {
        double limit = f.Value(kFFTSUDCLK);
        // The edge may have been anywhere in the X, so data must be stable from before its start.
        // Example: TSUDCLK 20 and an X of 5 ticks require 25.
        if (code == kFFClkActiveFromX) limit += clkPulse;
        const int zeroHold = thd == 0.0;
        const int id = FFCheckSetup(dev, jPin, f.isJK ? "J" : "D", &jl, f.clk, code, q, qb, limit, "TSUDCLK",
                                    f.timing, zeroHold, 1);
        if (id) {
          bitMsg = id;
          if (genX) jl = kDigLevelX;
        }
        if (kPin) {
          const int kid = FFCheckSetup(dev, kPin, "K", &kl, f.clk, code, q, qb, limit, "TSUDCLK", f.timing,
                                       zeroHold, 1);
          if (kid) {
            bitMsg = kid;
            if (genX) kl = kDigLevelX;
          }
        } else {
          // The check receives jl by pointer, and a violation may have made it X, so K is derived
          // again.
          kl = Complement(jl);
        }
      }
      int result = s;
      // States 18 and above have no column in the next-state table and are kept as they are.
      if (s < 18) {
        const std::int32_t e = kFFNextStateTable[static_cast<std::size_t>(
            (static_cast<int>(std::min<std::uint32_t>(jl, 4)) * 5 + static_cast<int>(std::min<std::uint32_t>(kl, 4))) * 18 + s)];
        result = e & 31;
        // 8.9 A race between clock and data.
        if (e & kFFNextRace) {
          result = 2;
          // If preset or clear already made the bit X, the race changes nothing and is not
          // reported.
          if (!(pcChanged && afterPc == 2)) {
            const int id = FFReportRace(dev, jPin, kPin, f.clk, q, qb);
            if (id) bitMsg = id;
          }
        }
      }
      // 8.10 A new state stands only on a usable edge with preset and clear
      // inactive (for the states 8 and 9 out of X: preset, or clear,
      // inactive); otherwise the bit becomes X. Edges through R or F mark
      // their results 12 and 13 until the edge is complete.
      if (result != s) {
        const bool stands = code != kFFClkUnusable && code != kFFClkActiveBeginX &&
                            ((P == kDigLevel1 && C == kDigLevel1) || (P == kDigLevel1 && s == 2 && result == 8) ||
                             (C == kDigLevel1 && s == 2 && result == 9));
        if (!stands) result = 2;
      }
      if (code == kFFClkActiveBeginRF || code == kFFClkPendingRF || code == kFFClkActiveFromRF) {
        if (result == 8 && s != 0 && s != 8) result = 12;
        else if (result == 9 && s != 1 && s != 9) result = 13;
      }
      // A result that differs from the present state means the data moved while the clock was
      // ramping, so the captured value is unknown. The snapshot becomes X too, or the completing
      // edge would restore a definite value. A completing edge is excused when its result agrees
      // with the level the bit already has.
      if ((code == kFFClkPendingRF || code == kFFClkActiveFromRF) && genX && result != current) {
        const bool excused = code == kFFClkActiveFromRF && ((result == 12 && (current == 0 || current == 8)) ||
                                                            (result == 13 && (current == 1 || current == 9)));
        if (!excused) {
          result = 2;
          snaps[i] = 2;
        }
      }
      // The edge is complete, so the in-progress marks become ordinary results. This must come
      // after the test above, which looks for 12 and 13.
      if (code == kFFClkActiveFromRF) {
        if (result == 12) result = 8;
        else if (result == 13) result = 9;
      }
      s = result;
    }
    // 8.11 An ambiguous clock leaves the bit X.
    if (ambiguous) s = 2;
    if (pc & kFFPcClearReport) {
      const int id = FFReportOutputWidth(dev, kFFCauseClear, f.clr, f.clk, q, qb, dataPins, dataCount,
                                         f.Triple(kFFTWPCL), 1);
      if (id) bitMsg = id;
    }
    if (pc & kFFPcPresetReport) {
      const int id = FFReportOutputWidth(dev, kFFCausePreset, f.pre, f.clk, q, qb, dataPins, dataCount,
                                         f.Triple(kFFTWPCL), 1);
      if (id) bitMsg = id;
    }
    // 8.12 Store and look up the outputs.
    const int old = static_cast<int>(states[i]);
    // Stored before the lookup, so the bit keeps its new state even when the move is reported as a
    // bad transition and its outputs are skipped.
    states[i] = s;
    const int h = pcChanged ? 1 : 0;
    // Example: without a preset or clear change, the move from 1 to 8 reads entry 33, 0x291. Q
    // goes to 0 with TPCLKQHL and QBAR to 1 with TPCLKQLH.
    const std::int32_t change = kFFOutputTable[static_cast<std::size_t>((h * 25 + old) * 25 + s)];
    if (change == kFFBadTransition) {
      ReportHelp();
      SimError(SE_INTERNAL,
               "Bad output transition for %s (%d) at timestep %.0f\n              old_state=%d, new_state=%d, "
               "chg_pc=%d",
               DigDevName(dev), i + 1, now, old, s, h);
      continue;
    }
    // A violation of the clock or its enables concerns the whole device and takes precedence over
    // a message about this one bit.
    const int msgNo = clockMsg ? clockMsg : bitMsg;
    // 8.13 and 8.14
    auto post = [&](DigOutPin* out, int outCode, bool isQ) {
      // Posts one output and returns true when it was driven with zero delay, which step 8.15
      // needs to know for Q.
      std::uint32_t value = 0;
      const ModelCell* delays = kZeroTriple;
      const std::uint32_t coming = ComingWord(out);
      const int wants = FFOutputWord(outCode, out, f.timing, &value, &delays);
      const int drive = outCode & 7;
      CauseSet* data = nullptr;
      // Only a rising or falling output carries a cause set, copied from the input that started
      // it, so that ambiguity with a common source can be recognised further on. The clock's set
      // is used only while the clock itself is ramping.
      if (drive == 4 || drive == 5) {
        const int param = DelayParam(outCode);
        if (param == kFFTPCLKQLH || param == kFFTPCLKQHL) {
          if (clkNode && IsRF(DigLevel(clkNode->state))) data = CauseSetCopy(static_cast<const CauseSet*>(clkNode->message));
        } else if (param == kFFTPPCQLH || param == kFFTPPCQHL) {
          // Q rises through the preset and falls through the clear; QBAR the other way round.
          const bool viaPreset = (drive == 4) == isQ;
          const DigInPin* src = viaPreset ? f.pre : f.clr;
          if (src->node) data = CauseSetCopy(static_cast<const CauseSet*>(src->node->message));
        }
      }
      value = DigWithMsgId(value, msgNo);
      if (ambiguous) value |= kDigAmbReported;
      const bool quiet = code == kFFClkInactive || code == kFFClkInactiveBeginRF || code == kFFClkNone;
      // Even without a level change the output is posted again when its message number differs, so
      // that the new violation reaches the waveform. Inactive edges and evaluations without a
      // clock event do not do this.
      if (wants || (!quiet && DigMsgId(coming) != msgNo)) {
        Post_Output_Change(out, value, data, 1, dev->delaySelect, delays);
        const int sel = dev->delaySelect >= 0 && dev->delaySelect <= 2 ? dev->delaySelect : 0;
        return wants != 0 && delays[sel].value == 0.0f;
      }
      // Nothing was posted, so the copied cause set is still owned here and must be freed.
      if (data) CauseSetFree(&data);
      return false;
    };
    const bool qImmediate = post(q, change & 63, true);
    post(qb, (change >> 6) & 63, false);
    // 8.15 A glitch the Q output followed at once gets its output-width
    // report, which names the glitch as its cause; like every other report
    // of the bit it is finished (posted) before the next bit.
    if (glitchId && qImmediate)
      FFReportOutputWidth(dev, kFFCauseClock, f.clk, f.clk, q, qb, dataPins, dataCount, f.Triple(kFFTWCLKH), 1,
                          glitchId);
  }
  // 9. Reports still held are dropped; the clock code stays in the work
  // word for the next evaluation unless the edge is pending or absent.
  FFDropHeld();
  if (code != kFFClkPendingRF && code != kFFClkNone) w[0] = code;
  return 0;
}

// The types with enable pins share the evaluators of the plain ones, because Describe tells them
// apart by the device type.
void FlipflopRegister() {
  DigPrimRegister(kDigPrimJKFF, EdgeFFEvalJK, EdgeFFInit, nullptr);
  DigPrimRegister(kDigPrimJKFFDE, EdgeFFEvalJK, EdgeFFInit, nullptr);
  DigPrimRegister(kDigPrimDFF, EdgeFFEvalD, EdgeFFInit, nullptr);
  DigPrimRegister(kDigPrimDFFDE, EdgeFFEvalD, EdgeFFInit, nullptr);
}
