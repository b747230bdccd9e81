// Gates, gate arrays, two-level gates and three-state gates: the truth
// tables, the three-state output words and delays, and evaluations of
// devices read from U lines with hand-set node levels, checked on the
// events the output posting queues.
//
// Delays: the timing models' cells are overwritten with tick values after
// reading (UGATE rise {2,3,4}, fall {5,6,7}; UTGATE TPLH {10,11,12}, TPHL
// {20,21,22}, TPZL {30,31,32}, TPZH {40,41,42}, TPLZ {50,51,52}, TPHZ
// {60,61,62}); devices use the typical slot, so an event falls at the
// current time (100) plus the chosen triple's middle value.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/primitives.h"
#include "simulator/digital/gates.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace gates_test {

constexpr std::uint32_t L0 = kDigLevel0, L1 = kDigLevel1, LX = kDigLevelX, LR = kDigLevelR, LF = kDigLevelF;

std::uint32_t SetOf(std::initializer_list<std::uint32_t> levels) {
  std::uint32_t s = 0;
  for (std::uint32_t l : levels) s |= GateLevelBit(l);
  return s;
}

// --- truth tables ------------------------------------------------------------------

TEST(GateTables, ListedEntries) {
  struct Case {
    const GateTable* table;
    std::initializer_list<std::uint32_t> inputs;
    std::uint32_t result;
  };
  const Case cases[] = {
      {&kGateAND, {L1, LR}, LR},  {&kGateAND, {L0, LR}, L0},  {&kGateAND, {LX, LF}, LF},
      {&kGateAND, {LX, LR}, LX},  {&kGateAND, {LR, LF}, LX},  {&kGateAND, {L1, LX, LF}, LF},
      {&kGateOR, {LX, LR}, LX},   {&kGateOR, {L0, LR}, LR},   {&kGateOR, {L1, LX}, L1},
      {&kGateOR, {LX, LF}, LX},   {&kGateXOR, {LR, LR}, LX},  {&kGateXOR, {L1, L1}, L0},
      {&kGateXOR, {L0, L1}, L1},  {&kGateXOR, {L1, LR}, LF},  {&kGateXOR, {L0, LF}, LF},
      {&kGateNXOR, {L1, LF}, LF}, {&kGateNOR, {L0, LR}, LF},  {&kGateNAND, {LX, LF}, LR},
      {&kGateISX, {LX, L0}, L0},  {&kGateISX, {LX, LX}, L1},  {&kGateIS1, {L1, L1}, L1},
      {&kGateIS1, {L1, LR}, L0},  {&kGateIS0, {L0}, L1},      {&kGateIS0, {L0, LX}, L0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.table->result[SetOf(c.inputs)], c.result) << c.table->name << " set " << SetOf(c.inputs);
  EXPECT_EQ(kGateAND.controlling, 0);
  EXPECT_EQ(kGateNAND.controlling, 0);
  EXPECT_EQ(kGateOR.controlling, 1);
  EXPECT_EQ(kGateNOR.controlling, 1);
  for (const GateTable* t : {&kGateXOR, &kGateNXOR, &kGateISX, &kGateIS1, &kGateIS0})
    EXPECT_EQ(t->controlling, kGateNoControl) << t->name;
}

// The inverting tables are the complements of their plain tables, entry by
// entry (a transcription slip in one column shows here).
TEST(GateTables, InvertingTablesAreComplements) {
  const std::pair<const GateTable*, const GateTable*> pairs[] = {
      {&kGateAND, &kGateNAND}, {&kGateOR, &kGateNOR}, {&kGateXOR, &kGateNXOR}};
  for (const auto& [plain, inverted] : pairs)
    for (int s = 1; s < 32; ++s)
      EXPECT_EQ(inverted->result[s], GateComplement(plain->result[s])) << inverted->name << " set " << s;
  // Level sets that hold a controlling level give that level's result.
  for (int s = 1; s < 32; ++s) {
    if (s & 1) {
      EXPECT_EQ(kGateAND.result[s], L0) << s;
    }
    if (s & 2) {
      EXPECT_EQ(kGateOR.result[s], L1) << s;
    }
  }
  // The level detectors give 1 for one set only.
  for (int s = 1; s < 32; ++s) {
    EXPECT_EQ(kGateISX.result[s], s == 4 ? L1 : L0) << s;
    EXPECT_EQ(kGateIS1.result[s], s == 2 ? L1 : L0) << s;
    EXPECT_EQ(kGateIS0.result[s], s == 1 ? L1 : L0) << s;
  }
  EXPECT_EQ(GateComplement(LR), LF);
  EXPECT_EQ(GateComplement(LX), LX);
  EXPECT_EQ(GateFinalLevel(LR), L1);
  EXPECT_EQ(GateFinalLevel(LF), L0);
}

// --- three-state words and delays ----------------------------------------------------

// A drive record of strength 63 for 0, 1 and X, R and F at both strengths.
constexpr std::uint32_t kDrive[5] = {0x7E00, 0x1F9, 0x7FFA, 0x7FFB, 0x7FFC};

TEST(ThreeState, OutputWords) {
  const std::uint32_t zeroOrZ = 2 | 0x7E00;  // X with the level-0 word's low strength only
  const std::uint32_t oneOrZ = 2 | 0x1F8;    // X with the level-1 word's high strength only
  // rows: enable 0, 1, X, R, F; columns: data 0, 1, X, R, F
  const std::uint32_t expected[5][5] = {
      {2, 2, 2, 2, 2},
      {kDrive[0], kDrive[1], kDrive[2], kDrive[3], kDrive[4]},
      {zeroOrZ, oneOrZ, kDrive[2], kDrive[2], kDrive[2]},
      {kDrive[4], kDrive[3], kDrive[2], kDrive[2], kDrive[2]},
      {zeroOrZ, oneOrZ, kDrive[2], kDrive[2], kDrive[2]},
  };
  for (std::uint32_t e = 0; e < 5; ++e)
    for (std::uint32_t d = 0; d < 5; ++d)
      EXPECT_EQ(ThreeStateOutput(e, d, kDrive), expected[e][d]) << "enable " << e << " data " << d;
  EXPECT_TRUE(DigIsZ(ThreeStateOutput(L0, L1, kDrive)));
}

// Six triples TPLH, TPHL, TPZL, TPZH, TPLZ, TPHZ; the slots are chosen so
// that minimum and maximum pick different triples in different slots.
struct TriCells {
  ModelCell c[18];
  TriCells() {
    const float v[6][3] = {{10, 35, 12}, {20, 21, 22}, {30, 31, 5}, {40, 41, 42}, {50, 51, 52}, {60, 11, 62}};
    for (int i = 0; i < 6; ++i)
      for (int s = 0; s < 3; ++s) c[3 * i + s].value = v[i][s];
  }
};

TEST(ThreeState, DelayChoice) {
  const TriCells t;
  struct Case {
    std::uint32_t enable, data, current;
    float expect[3];
  };
  const std::uint32_t zeroOrZ = 2 | 0x7E00, oneOrZ = 2 | 0x1F8;
  const Case cases[] = {
      {L0, L1, 2, {0, 0, 0}},                   // Z stays Z: none
      {L0, L0, kDrive[1], {60, 11, 62}},        // 1 to Z: TPHZ
      {L0, LX, kDrive[0], {50, 51, 52}},        // 0 to Z: TPLZ
      {L0, L1, kDrive[2], {60, 51, 62}},        // X to Z: max(TPHZ, TPLZ)
      {L1, L0, 2, {30, 31, 5}},                 // Z to 0: TPZL
      {L1, L0, kDrive[0], {0, 0, 0}},           // 0 stays 0
      {L1, L0, oneOrZ, {30, 31, 22}},           // max(TPZL, TPHL)
      {L1, L1, zeroOrZ, {40, 41, 42}},          // max(TPZH, TPLH)
      {L1, LR, kDrive[1], {20, 21, 22}},        // 1 to ambiguous: TPHL
      {L1, LX, kDrive[3], {10, 21, 12}},        // min(TPHL, TPLH)
      {L1, LF, zeroOrZ, {10, 31, 5}},           // min(TPZH, TPZL, TPLH)
      {L1, LF, oneOrZ, {20, 21, 5}},            // min(TPZH, TPZL, TPHL)
      {LX, L0, kDrive[1], {20, 11, 22}},        // min(TPHZ, TPHL)
      {LF, L0, kDrive[4], {20, 11, 22}},        // min(TPLZ, TPHZ, TPHL)
      {LR, L1, kDrive[0], {10, 35, 12}},        // min(TPLZ, TPLH)
      {LX, L1, oneOrZ, {0, 0, 0}},              // 1-or-Z stays
      {LX, LX, kDrive[2], {0, 0, 0}},           // X stays
      {LX, LR, 2, {30, 31, 5}},                 // min(TPZH, TPZL)
  };
  for (const Case& c : cases) {
    ModelCell out[3];
    ThreeStateDelay(t.c, c.enable, c.data, c.current, out);
    for (int s = 0; s < 3; ++s)
      EXPECT_FLOAT_EQ(out[s].value, c.expect[s]) << "enable " << c.enable << " data " << c.data << " current "
                                                  << std::hex << c.current << " slot " << s;
  }
  ModelCell out[3];
  ThreeStateDelay(nullptr, L1, L1, 2, out);
  EXPECT_EQ(out[1].value, 0.0f);
}

// --- evaluations of read devices ----------------------------------------------------

constexpr double kNow = 100;

class GateEval : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    DigModelTypesSetup();
    DigPrimInstallRoutines();
    std::memcpy(savedRoutines_, gDigPrimRoutines, sizeof savedRoutines_);
    PrmtvGatesRegister();
    savedRun_ = *gDigRun;
    std::memcpy(rec_.drive, kDrive, sizeof kDrive);
  }
  void TearDown() override {
    if (!aborted_) {
      for (auto& [dev, ref] : refs_) dev->timingModelRef = ref;
      for (DigDevice* d : andOr_) AndOrTerm(d);
      DigQueueFree();
      CauseSetFreeAll();
    }
    SimMsgFreeAll();
    *gDigRun = savedRun_;
    std::memcpy(gDigPrimRoutines, savedRoutines_, sizeof savedRoutines_);
    EncodedCircuitRunTest::TearDown();
  }

  // Reads the lines (two timing models come first), binds the timing
  // models, sets the delays in ticks and starts every node at X and every
  // output at its X word.
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text = ".MODEL TG UGATE\n.MODEL TT UTGATE\n";
    for (const std::string& l : lines) text += l + "\n";
    ReadTitled("gates", text);
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
    ModelRec* tg = ModelFind('U', "TG");
    ModelRec* tt = ModelFind('U', "TT");
    ASSERT_NE(tg, nullptr);
    ASSERT_NE(tt, nullptr);
    SetTriples(tt, 6);
    const float gate[2][3] = {{2, 3, 4}, {5, 6, 7}};
    ModelCell* first = nullptr;
    ASSERT_EQ(DigModelTriples(tg, &first), 2);
    for (int i = 0; i < 2; ++i)
      for (int s = 0; s < 3; ++s) first[3 * i + s].value = gate[i][s];

    for (long n = 1; n <= gDigRead.nodeCount; ++n) {
      DigNode* node = DigNodeAt(n);
      if (!node) continue;
      node->state = kDrive[LX];
      node->lastChange = kDigTimeNever;
      node->previousLevel = node->levelAtTickStart = LX;
      node->sinceChange = 1e15f;
    }
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
      refs_.push_back({d, d->timingModelRef});
      d->timingModel = kDigPrimTable[d->type].timingModelType == 3 ? tt : tg;
      d->delaySelect = 1;
      for (int i = 0; i < d->outCount; ++i) {
        DigOutPin& o = d->outPins[i];
        o.driveRecord = &rec_;
        o.drive = kDrive[LX];
        o.lastChange = kDigTimeNever;
        o.pending1 = o.pending2 = nullptr;
        o.loadDelayLH = o.loadDelayHL = 0;
      }
      if (d->type == kDigPrimAO || d->type == kDigPrimAOI || d->type == kDigPrimOA || d->type == kDigPrimOAI) {
        AndOrInit(d);
        andOr_.push_back(d);
      }
    }
    // Reading clears the run status: the run's time and phase come after.
    gDigRun->now = kNow;
    gDigRun->phase = kDigPhaseTransient;
    gDigRun->bucketWidth = 4;
    gDigRun->stop = 0;
    DigQueueReset();
  }
  // UTGATE cells: triple i slot s = 10 (i + 1) + s.
  void SetTriples(ModelRec* m, int count) {
    ModelCell* first = nullptr;
    ASSERT_EQ(DigModelTriples(m, &first), count);
    for (int i = 0; i < count; ++i)
      for (int s = 0; s < 3; ++s) first[3 * i + s].value = static_cast<float>(10 * (i + 1) + s);
  }
  DigDevice* Device(const char* name) {
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name << " not on the u list\n" << listing_;
    return nullptr;
  }
  // Puts input i's node at a level; `changed` marks the pin as changed at
  // this tick (the node then changed now) and gives the node message id
  // `msg`.
  static void Set(DigDevice* d, int i, std::uint32_t level, bool changed = true, int msg = 0) {
    DigInPin& p = d->inPins[i];
    p.node->state = DigWithMsgId(kDrive[level], msg);
    p.node->lastChange = changed ? kNow : 50;
    p.flags = static_cast<std::uint8_t>(changed ? (p.flags | kDigInChanged) : (p.flags & ~kDigInChanged));
  }
  static int Eval(DigDevice* d) { return gDigPrimRoutines[d->type].eval(d); }
  // The value and time of the event output k has pending (first field).
  static DigEvent* Pending(DigDevice* d, int k = 0) { return d->outPins[k].pending1; }

  DigDriveRecord rec_{};
  DigRunStatus savedRun_{};
  DigPrimRoutineSet savedRoutines_[kDigPrimRows];
  std::vector<std::pair<DigDevice*, STEntry*>> refs_;
  std::vector<DigDevice*> andOr_;
};

// AND of 1 and a rising input rises with the rising delay and hands the
// changed input's message id on; with an unchanged 0 (the controlling
// level) it goes to 0 and drops the id.
TEST_F(GateEval, AndLevelsDelaysAndMessageIds) {
  ReadLines({"U1 AND(2) VP VG A B Y TG IO", "U2 AND(2) VP VG C D Z TG IO", "U3 AND(2) VP VG E F W TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  DigDevice* u3 = Device("U3");
  ASSERT_TRUE(u1 && u2 && u3);
  u1->outPins[0].drive = kDrive[L0];
  Set(u1, 0, L1, false);
  Set(u1, 1, LR, true, 7);
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_NE(Pending(u1), nullptr);
  EXPECT_EQ(Pending(u1)->value, DigWithMsgId(kDrive[LR], 7));
  EXPECT_EQ(Pending(u1)->scheduled, kNow + 3);  // 0 to R: rising, typical 3

  Set(u2, 0, L0, false);
  Set(u2, 1, LR, true, 7);
  EXPECT_EQ(Eval(u2), 0);
  ASSERT_NE(Pending(u2), nullptr);
  EXPECT_EQ(Pending(u2)->value, kDrive[L0]);
  EXPECT_EQ(Pending(u2)->scheduled, kNow + 6);  // X to 0: falling, typical 6

  Set(u3, 0, L1, false);
  Set(u3, 1, L1, true, 9);
  EXPECT_EQ(Eval(u3), 0);
  ASSERT_NE(Pending(u3), nullptr);
  EXPECT_EQ(Pending(u3)->value, DigWithMsgId(kDrive[L1], 9));
  EXPECT_EQ(Pending(u3)->scheduled, kNow + 3);
  EXPECT_EQ(Pending(u3)->data, nullptr);
}

// A changed input whose message is still pending is an internal error.
TEST_F(GateEval, UnpostedMessageOnAnInputAborts) {
  ReadLines({"U1 AND(2) VP VG A B Y TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  Set(u1, 0, L1, false);
  Set(u1, 1, L1, true, 5);
  u1->inPins[1].node->state |= kDigMsgPending;
  EXPECT_FALSE(Try([&] { Eval(u1); }));
  EXPECT_TRUE(Has("Msg ID Propagated, but not Posted!")) << listing_;
}

// One input rising and another falling, without a common source: the AND
// output becomes R from its present 0, carries a pending kind-26 message
// that names the pins, and the message gets its x-axis window.
TEST_F(GateEval, UnrelatedOppositeTransitionsMakeAHazard) {
  ReadLines({"U1 AND(2) VP VG A B Y TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  u1->outPins[0].drive = kDrive[L0];
  Set(u1, 0, LR);
  Set(u1, 1, LF);
  u1->inPins[0].node->sinceChange = 20;
  u1->inPins[1].node->sinceChange = 30;
  EXPECT_EQ(Eval(u1), 0);
  DigEvent* e = Pending(u1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(DigLevel(e->value), LR);
  EXPECT_TRUE(e->value & kDigMsgPending);
  EXPECT_EQ(e->scheduled, kNow + 3);
  const int id = DigMsgId(e->value);
  ASSERT_NE(id, 0);
  const SimMsgBuffer* b = SimMsgFind(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, kSimMsgAmbiguityConvergence);
  ASSERT_NE(b->lines.text, nullptr);
  EXPECT_STREQ(b->lines.text, "  NODEs: A (IN1),\n         B (IN2) => Y (OUT1)  ");
  ASSERT_NE(b->nodes.text, nullptr);
  const std::string nodes = b->nodes.text;
  for (const char* n : {"Y", "A", "B"}) EXPECT_NE(nodes.find(n), std::string::npos) << nodes;
  // Earliest previous change: B at 100 - 30 = 70; start 70 - 30 = 40, end
  // 100 + 60 = 160 (later than the event at 103).
  EXPECT_DOUBLE_EQ(b->xStart, 40);
  EXPECT_DOUBLE_EQ(b->xEnd, 160);
}

// With both message options set the hazard still resolves and posts, with
// no message.
TEST_F(GateEval, SuppressedMessagesStillResolve) {
  ReadLines({"U1 AND(2) VP VG A B Y TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  gOptions.nooutmsg = gOptions.noprbmsg = 1;
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  u1->outPins[0].drive = kDrive[L1];
  Set(u1, 0, LR);
  Set(u1, 1, LF);
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_NE(Pending(u1), nullptr);
  EXPECT_EQ(Pending(u1)->value, kDrive[LF]);  // from a present 1: F, no id
}

// Two transitions of one source, closer together than the gate's delay:
// XOR settles at XOR(1, 0) = 1 without a hazard. When one of them carries
// a further cause of 10 ticks the span exceeds the 3-tick threshold and the
// output turns ambiguous with a hazard message.
TEST_F(GateEval, ReconvergentTransitionsResolve) {
  ReadLines({"U1 XOR VP VG A B Y TG IO", "U2 XOR VP VG C D Z TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  ASSERT_TRUE(u1 && u2);
  CauseSet* common = CauseSetNew();
  CauseSetInsert(CauseNew(nullptr, 10), common);

  u1->outPins[0].drive = kDrive[L0];
  Set(u1, 0, LR);
  Set(u1, 1, LF);
  u1->inPins[0].node->message = CauseSetCopy(common);
  u1->inPins[1].node->message = CauseSetCopy(common);
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_NE(Pending(u1), nullptr);
  EXPECT_EQ(Pending(u1)->value, kDrive[L1]);

  u2->outPins[0].drive = kDrive[L0];
  Set(u2, 0, LR);
  Set(u2, 1, LF);
  CauseSet* longer = CauseSetCopy(common);
  CauseSetInsert(CauseNew(nullptr, 10), longer);
  u2->inPins[0].node->message = longer;
  u2->inPins[1].node->message = CauseSetCopy(common);
  EXPECT_EQ(Eval(u2), 0);
  ASSERT_NE(Pending(u2), nullptr);
  EXPECT_EQ(DigLevel(Pending(u2)->value), LR);
  EXPECT_NE(DigMsgId(Pending(u2)->value), 0);
  // The ambiguous output's causes: those common to both inputs.
  const auto* data = static_cast<const CauseSet*>(Pending(u2)->data);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(CauseSetEqual(data, common));
  CauseSetFree(&common);
}

// The level detectors: X and 0 is not all-X; all X is.
TEST_F(GateEval, LevelDetector) {
  ReadLines({"U1 ISX(2) VP VG A B Y1 TG IO", "U2 ISX(2) VP VG A C Y2 TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  ASSERT_TRUE(u1 && u2);
  Set(u1, 0, LX);
  Set(u1, 1, L0);
  Set(u2, 1, LX);
  EXPECT_EQ(Eval(u1), 0);
  EXPECT_EQ(Eval(u2), 0);
  ASSERT_TRUE(Pending(u1) && Pending(u2));
  EXPECT_EQ(Pending(u1)->value, kDrive[L0]);
  EXPECT_EQ(Pending(u2)->value, kDrive[L1]);
}

// Arrays: gate g reads its own inputs and drives output g.
TEST_F(GateEval, GateArrays) {
  ReadLines({"U1 XORA(2) VP VG A1 B1 A2 B2 Y1 Y2 TG IO", "U2 ANDA(2,2) VP VG C1 C2 D1 D2 Z1 Z2 TG IO",
             "U3 NAND3A(2,2) VP VG P1 P2 Q1 Q2 EN O1 O2 TT IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  DigDevice* u3 = Device("U3");
  ASSERT_TRUE(u1 && u2 && u3);
  for (auto [i, l] : {std::pair{0, L1}, {1, L0}, {2, L1}, {3, L1}}) Set(u1, i, l);
  for (auto [i, l] : {std::pair{0, L1}, {1, L1}, {2, L1}, {3, L0}}) Set(u2, i, l);
  for (auto [i, l] : {std::pair{0, L1}, {1, L1}, {2, L1}, {3, L0}, {4, L1}}) Set(u3, i, l);
  for (DigDevice* d : {u1, u2, u3}) EXPECT_EQ(Eval(d), 0);
  auto check = [](DigDevice* d, int k, std::uint32_t level, double at) {
    DigEvent* e = Pending(d, k);
    ASSERT_NE(e, nullptr) << DigDevName(d) << " output " << k;
    EXPECT_EQ(e->value, kDrive[level]) << DigDevName(d) << " output " << k;
    EXPECT_EQ(e->scheduled, at) << DigDevName(d) << " output " << k;
  };
  check(u1, 0, L1, kNow + 3);
  check(u1, 1, L0, kNow + 6);
  check(u2, 0, L1, kNow + 3);
  check(u2, 1, L0, kNow + 6);
  // Enabled three-state outputs from X: TPHL (typ 21) to 0, TPLH (11) to 1.
  check(u3, 0, L0, kNow + 21);
  check(u3, 1, L1, kNow + 11);
}

// BUF3: disabled it drives Z whatever its input, leaving a 1 with TPHZ; an
// X enable with data 1 drives "1 or Z"; enabled from Z it drives with TPZL.
TEST_F(GateEval, ThreeStateBuffer) {
  ReadLines({"U1 BUF3 VP VG A E1 Y1 TT IO", "U2 BUF3 VP VG B E2 Y2 TT IO", "U3 BUF3 VP VG C E3 Y3 TT IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  DigDevice* u3 = Device("U3");
  ASSERT_TRUE(u1 && u2 && u3);
  u1->outPins[0].drive = kDrive[L1];
  Set(u1, 0, L1, false);
  Set(u1, 1, L0);
  u2->outPins[0].drive = kDigUndriven;
  Set(u2, 0, L1, false);
  Set(u2, 1, LX);
  u3->outPins[0].drive = kDigUndriven;
  Set(u3, 0, L0, false);
  Set(u3, 1, L1);
  for (DigDevice* d : {u1, u2, u3}) EXPECT_EQ(Eval(d), 0);
  ASSERT_TRUE(Pending(u1) && Pending(u2) && Pending(u3));
  EXPECT_EQ(Pending(u1)->value, kDigUndriven);
  EXPECT_EQ(Pending(u1)->scheduled, kNow + 61);
  EXPECT_EQ(Pending(u2)->value, 2u | 0x1F8u);
  EXPECT_EQ(Pending(u2)->scheduled, kNow + 41);  // Z to "1 or Z": TPZH
  EXPECT_EQ(Pending(u3)->value, kDrive[L0]);
  EXPECT_EQ(Pending(u3)->scheduled, kNow + 31);
}

// Two-level gates: both first-level AND gates go to 1 at this tick; the
// inner nodes change now and the output changes once. A second evaluation
// in the same tick posts nothing new. OAI: NAND(OR(0,0), OR(1,0)) = 1.
TEST_F(GateEval, TwoLevelGates) {
  ReadLines({"U1 AO(2,2) VP VG A1 A2 B1 B2 Y TG IO", "U2 OAI(2,2) VP VG C1 C2 D1 D2 Z TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  ASSERT_TRUE(u1 && u2);
  auto* inner = static_cast<DigNode*>(DigAttach(u1, kDigAttachGateWork));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner[0].state, kDigUndriven);
  EXPECT_EQ(inner[1].lastChange, kDigTimeNever);
  for (int i = 0; i < 4; ++i) Set(u1, i, L1);
  EXPECT_EQ(Eval(u1), 0);
  for (int g = 0; g < 2; ++g) {
    EXPECT_EQ(DigLevel(inner[g].state), L1) << g;
    EXPECT_EQ(inner[g].lastChange, kNow) << g;
    EXPECT_EQ(inner[g].levelAtTickStart, LX) << g;
  }
  ASSERT_NE(Pending(u1), nullptr);
  EXPECT_EQ(Pending(u1)->value, kDrive[L1]);
  EXPECT_EQ(Pending(u1)->scheduled, kNow + 3);
  EXPECT_EQ(u1->outPins[0].pending2, nullptr);
  DigEvent* first = Pending(u1);
  EXPECT_EQ(Eval(u1), 0);
  EXPECT_EQ(Pending(u1), first);
  EXPECT_EQ(u1->outPins[0].pending2, nullptr);

  for (auto [i, l] : {std::pair{0, L0}, {1, L0}, {2, L1}, {3, L0}}) Set(u2, i, l);
  EXPECT_EQ(Eval(u2), 0);
  ASSERT_NE(Pending(u2), nullptr);
  EXPECT_EQ(Pending(u2)->value, kDrive[L1]);
}

// A first-level hazard of a two-level gate: when the second level settles
// anyway (OR of X and 1) the message is dropped; when the output stays
// ambiguous it carries the first-level message, pending, without the
// hazard-noted bit for a single hazard.
TEST_F(GateEval, TwoLevelFirstLevelHazard) {
  ReadLines({"U1 AO(2,2) VP VG A1 A2 B1 B2 Y TG IO", "U2 AO(2,2) VP VG C1 C2 D1 D2 Z TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  ASSERT_TRUE(u1 && u2);
  for (auto [i, l] : {std::pair{0, LR}, {1, LF}, {2, L1}, {3, L1}}) Set(u1, i, l);
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_NE(Pending(u1), nullptr);
  EXPECT_EQ(Pending(u1)->value, kDrive[L1]);

  u2->outPins[0].drive = kDrive[L0];  // an X over an X would not be posted
  for (auto [i, l] : {std::pair{0, LR}, {1, LF}, {2, L0}, {3, L0}}) Set(u2, i, l);
  EXPECT_EQ(Eval(u2), 0);
  ASSERT_NE(Pending(u2), nullptr);
  const DigState v = Pending(u2)->value;
  EXPECT_EQ(DigLevel(v), LX);
  const int id = DigMsgId(v);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(v & kDigMsgPending);
  EXPECT_FALSE(v & kDigHazardNoted);
  const SimMsgBuffer* b = SimMsgFind(id);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->lines.text, nullptr);
  // The message names the first-level gate's inputs and the real output.
  EXPECT_STREQ(b->lines.text, "  NODEs: C1 (IN1-1),\n         C2 (IN1-2) => Z (OUT1)  ");
}

// A three-state output takes the enable's message id before the data's.
TEST_F(GateEval, ThreeStateTakesTheEnableMessage) {
  ReadLines({"U1 BUF3 VP VG A E Y TT IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  Set(u1, 0, L1, true, 6);
  Set(u1, 1, L1, true, 4);
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_NE(Pending(u1), nullptr);
  EXPECT_EQ(Pending(u1)->value, DigWithMsgId(kDrive[L1], 4));
  EXPECT_EQ(Pending(u1)->scheduled, kNow + 11);  // X to 1 enabled: TPLH
}

// An id without a message is an internal error.
TEST_F(GateEval, XaxisPointsOfAnUnknownMessageAbort) {
  ReadLines({"U1 BUF VP VG A Y TG IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(RecordXaxisPoints(0, &u1->outPins[0]), 0);
  EXPECT_FALSE(Try([&] { RecordXaxisPoints(77, &u1->outPins[0]); }));
  EXPECT_TRUE(Has("RecordXaxisPoints - bad msg id")) << listing_;
}

}  // namespace gates_test
}  // namespace
