// Programmable logic arrays: the fuse numbering of JEDEC files and where
// each fuse lands, the reading of JEDEC files, the resolution of moving
// inputs seen through both columns, and arrays simulated by the digital
// engine from a fuse file or from the DATA text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/digital/logic_arrays.h"
#include "simulator/digital/gates.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/logic_array_run.h"

namespace {
namespace logic_arrays_test {

// --- fuse numbering ----------------------------------------------------------------

struct NumberingCase {
  const char* what;
  bool complemented;
  int n, m;
  JedecNumbering given;
  JedecNumbering expected;
};

TEST(JedecNumbering, DefaultsOfEachScale) {
  const NumberingCase cases[] = {
      {"plain defaults", false, 2, 1, {0, 0, 0, 0}, {0, 1, 1, 2}},
      {"complemented defaults", true, 2, 1, {0, 0, 0, 0}, {0, 1, 2, 4}},
      {"complement offset apart from the offset", true, 2, 1, {3, 10, 0, 0}, {3, 10, 2, 4}},
      {"whole rows given", false, 4, 3, {0, 0, 0, 4}, {0, 1, 1, 4}},
      {"INSCALE reaching the outputs runs down the columns", false, 4, 3, {0, 0, 3, 0}, {0, 1, 3, 1}},
      // A short OUTSCALE alone, or an INSCALE below the output count alone,
      // left the other scale at 0 (a division by zero): each missing scale
      // takes its own default.
      {"short OUTSCALE alone", false, 4, 3, {0, 0, 0, 2}, {0, 1, 1, 2}},
      {"small INSCALE alone", false, 4, 3, {0, 0, 2, 0}, {0, 1, 2, 4}},
      {"negative scales are missing ones", true, 3, 2, {0, 0, -3, -1}, {0, 1, 2, 6}},
  };
  for (const NumberingCase& c : cases) {
    const JedecNumbering got = JedecEffectiveNumbering(c.given, c.complemented, c.n, c.m);
    EXPECT_EQ(got.offset, c.expected.offset) << c.what;
    EXPECT_EQ(got.compOffset, c.expected.compOffset) << c.what;
    EXPECT_EQ(got.inScale, c.expected.inScale) << c.what;
    EXPECT_EQ(got.outScale, c.expected.outScale) << c.what;
    // Every fuse number lands somewhere or nowhere, never through a zero
    // divisor.
    std::vector<std::uint8_t> map(static_cast<std::size_t>((c.complemented ? 2 : 1) * c.n * c.m), 7);
    for (long f = 0; f < 64; ++f) JedecStoreFuse('0', f, map.data(), c.complemented, c.n, c.m, got);
  }
}

// Fuse lists stored one fuse at a time; '0' connects (1 in the map).
TEST(JedecNumbering, WhereFusesLand) {
  struct Case {
    const char* what;
    bool complemented;
    int n, m;
    JedecNumbering given;
    long first;
    const char* fuses;
    std::vector<int> map;
  };
  const Case cases[] = {
      // L0000 01: input 1 connected, input 2 not.
      {"plain row", false, 2, 1, {0, 0, 0, 0}, 0, "01", {1, 0}},
      // L0 0101: input 1, its complement, input 2, its complement of row 0.
      {"complemented row", true, 2, 1, {0, 0, 0, 0}, 0, "0101", {1, 0, 1, 0}},
      {"second row follows the first", false, 2, 2, {0, 0, 0, 0}, 0, "0110", {1, 0, 0, 1}},
      // INSCALE 3 with 3 outputs: fuse f is column f / 3, row f mod 3.
      {"down the columns", false, 2, 3, {0, 0, 3, 0}, 0, "011101", {1, 0, 0, 1, 0, 0}},
      {"below the offset is ignored", false, 2, 1, {4, 0, 0, 0}, 2, "0011", {0, 0}},
      {"past the map is ignored", false, 2, 1, {0, 0, 0, 0}, 1, "111", {1, 0}},
      // OUTSCALE 4 on 2 inputs leaves a gap of 2 fuses at the end of a
      // row: they belong to no input and must not reach the next row.
      {"gap fuses of a wide row", false, 2, 2, {0, 0, 0, 4}, 0, "0011", {1, 1, 1, 1}},
      {"second wide row", false, 2, 2, {0, 0, 0, 4}, 4, "1100", {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const JedecNumbering num = JedecEffectiveNumbering(c.given, c.complemented, c.n, c.m);
    std::vector<std::uint8_t> map(c.map.size(), 1);
    long f = c.first;
    for (const char* p = c.fuses; *p; ++p) JedecStoreFuse(*p, f++, map.data(), c.complemented, c.n, c.m, num);
    EXPECT_EQ(std::vector<int>(map.begin(), map.end()), c.map) << c.what;
  }
}

// --- JEDEC files -----------------------------------------------------------------------

class JedecFile : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("jedec\n.END\n");
  }
  // Reads `text` as a file into a map that starts at `start`.
  std::vector<int> Read(const std::string& text, bool complemented, int n, int m, int* result,
                        JedecNumbering given = {0, 0, 0, 0}, std::uint8_t start = 9) {
    dir_.write("work/f.jed", text);
    std::vector<std::uint8_t> map(static_cast<std::size_t>((complemented ? 2 : 1) * n * m), start);
    *result = ReadJedecFile("f.jed", "U9", map.data(), complemented, n, m, given);
    return std::vector<int>(map.begin(), map.end());
  }
};

TEST_F(JedecFile, Fields) {
  struct Case {
    const char* what;
    std::string text;
    int n;
    std::vector<int> map;
  };
  const std::string longList(150, '0');
  const Case cases[] = {
      {"header, fuse count and a fuse list", "\x02PLA test*\nQF2*\nL0000 01*\nC0001*\n\x03", 2, {1, 0}},
      {"no listing: every fuse connected", "\x02*\nQF2*\n\x03", 2, {1, 1}},
      {"F1 before the list", "*F1*L0000 0*", 2, {1, 0}},
      {"F0 after a list", "*L0000 11*F0*", 2, {1, 1}},
      {"a V field ends the reading", "*L0000 11*V0001 XX*L0000 00*", 2, {0, 0}},
      {"a C field ends the reading", "*L0 11*C0000*L0 00*", 2, {0, 0}},
      {"other fields are skipped whole", "*L0 11*N L0 00*", 2, {0, 0}},
      {"letters in either case, fuses across lines", "*f1*l0\n0\r\n0*", 2, {1, 1}},
      {"a list longer than one read", "*F1*L0 " + longList + "*", 150, std::vector<int>(150, 1)},
      {"a number split by the end of a read", "*F1*" + std::string(92, ' ') + "L000149 0*", 150,
       [] {
         std::vector<int> v(150, 0);
         v[149] = 1;
         return v;
       }()},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(Read(c.text, false, c.n, 1, &result), c.map) << c.what;
    EXPECT_EQ(result, 0) << c.what;
  }
  EXPECT_FALSE(Has("ERROR")) << listing_;
}

TEST_F(JedecFile, ComplementedFileWithModelNumbering) {
  int result = -1;
  // PLANDC(2,2): OFFSET 10, the complement fuses in a block of their own
  // from 20; rows of 2 fuses (INSCALE 1, OUTSCALE 2) in each block. Map
  // columns: I1, not I1, I2, not I2.
  EXPECT_EQ(Read("*F1*L10 0110*L20 1001*", true, 2, 2, &result, {10, 20, 1, 2}),
            (std::vector<int>{1, 0, 0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(result, 0);
}

TEST_F(JedecFile, MissingFileKeepsTheMap) {
  std::vector<std::uint8_t> map(2, 9);
  EXPECT_EQ(ReadJedecFile("none.jed", "U9", map.data(), false, 2, 1, {0, 0, 0, 0}), 1);
  EXPECT_EQ(map, (std::vector<std::uint8_t>{9, 9}));
  EXPECT_TRUE(Has("Unable to open JEDEC file none.jed for device U9")) << listing_;
}

// --- resolution through both columns ---------------------------------------------------

// Two inputs of a complemented array, on hand-made nodes.
struct TwoInputs {
  DigNode nodes[2]{};
  DigInPin pins[2]{};
  TwoInputs(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t levels[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
      nodes[i].state = kDigStrongX & ~kDigLevelMask;
      nodes[i].state |= levels[i];
      nodes[i].lastChange = 100;
      pins[i].node = &nodes[i];
    }
  }
};

TEST(ArrayResolution, BothColumnsOfAMovingInput) {
  struct Case {
    const char* what;
    std::uint32_t a, b;
    std::vector<std::uint8_t> row;
    const GateTable* table;
    std::uint32_t expected;
  };
  const Case cases[] = {
      // The input rises and falls at once in the AND: the settled value for
      // a 0 and a 1 is 0.
      {"AND of an input and its complement", kDigLevelR, kDigLevel1, {1, 1, 1, 0}, &kGateAND, kDigLevel0},
      {"OR of an input and its complement", kDigLevelF, kDigLevel0, {1, 1, 0, 0}, &kGateOR, kDigLevel1},
      {"XOR of an input and its complement", kDigLevelR, kDigLevel0, {1, 1, 0, 0}, &kGateXOR, kDigLevel1},
      // One column each and no common source: unresolved, the output's
      // present level 0 gives R with a hazard.
      {"unrelated transitions", kDigLevelR, kDigLevelR, {1, 0, 0, 1}, &kGateAND, kDigLevelR | kGateHazardBits},
      {"an X anywhere gives X", kDigLevelR, kDigLevelX, {1, 0, 0, 0}, &kGateAND, kDigLevelX},
  };
  for (const Case& c : cases) {
    TwoInputs in(c.a, c.b);
    const std::uint32_t r = ArrayResolveAmbiguity(in.pins, 2, c.row.data(), true, kDigLevel0, *c.table, 10);
    EXPECT_EQ(r & (0xFFu | kGateHazardBits), c.expected) << c.what;
  }
  // A single input cannot be resolved against anything.
  TwoInputs one(kDigLevelR, kDigLevel0);
  const std::uint8_t row[2] = {1, 1};
  EXPECT_EQ(ArrayResolveAmbiguity(one.pins, 1, row, true, kDigLevel0, kGateAND, 10), kDigLevelX);
}

// --- evaluations with hand-set inputs ---------------------------------------------------

// Arrays read from U lines, their nodes set by hand at time 100 and the
// event each output posts inspected. UPLD delays in ticks: rise {2,3,4},
// fall {5,6,7}; the typical slot is used.
class ArrayEval : public EncodedCircuitRunTest {
 protected:
  static constexpr double kNow = 100;
  static constexpr std::uint32_t kDrive[5] = {0x7E00, 0x1F9, 0x7FFA, 0x7FFB, 0x7FFC};

  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    DigPrimInstallRoutines();
    savedRun_ = *gDigRun;
    std::memcpy(rec_.drive, kDrive, sizeof kDrive);
  }
  void TearDown() override {
    if (!aborted_) {
      for (auto& [dev, ref] : refs_) dev->timingModelRef = ref;
      DigQueueFree();
      CauseSetFreeAll();
    }
    SimMsgFreeAll();
    *gDigRun = savedRun_;
    EncodedCircuitRunTest::TearDown();
  }
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text = ".MODEL TP UPLD\n";
    for (const std::string& l : lines) text += l + "\n";
    ReadTitled("arrays", text);
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
    ModelRec* tp = ModelFind('U', "TP");
    ASSERT_NE(tp, nullptr);
    ModelCell* first = nullptr;
    ASSERT_EQ(DigModelTriples(tp, &first), 2);
    const float delays[6] = {2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i) first[i].value = delays[i];
    for (long n = 1; n <= gDigRead.nodeCount; ++n) {
      DigNode* node = DigNodeAt(n);
      node->state = kDrive[kDigLevelX];
      node->lastChange = kDigTimeNever;
      node->previousLevel = node->levelAtTickStart = kDigLevelX;
      node->sinceChange = 1e15f;
    }
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
      refs_.push_back({d, d->timingModelRef});
      d->timingModel = tp;
      d->delaySelect = 1;
      for (int i = 0; i < d->outCount; ++i) {
        DigOutPin& o = d->outPins[i];
        o.driveRecord = &rec_;
        o.drive = kDrive[kDigLevelX];
        o.lastChange = kDigTimeNever;
        o.pending1 = o.pending2 = nullptr;
        o.loadDelayLH = o.loadDelayHL = 0;
      }
    }
    gDigRun->now = kNow;
    gDigRun->phase = kDigPhaseTransient;
    gDigRun->bucketWidth = 4;
    gDigRun->stop = 0;
    DigQueueReset();
  }
  DigDevice* Device(const char* name) {
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Input i at a level; changed now (with message id msg) or long ago.
  static void Set(DigDevice* d, int i, std::uint32_t level, bool changed, int msg = 0, double since = 20) {
    DigInPin& p = d->inPins[i];
    p.node->state = DigWithMsgId(kDrive[level], msg);
    p.node->lastChange = changed ? kNow : 50;
    p.node->sinceChange = static_cast<float>(since);
    p.flags = static_cast<std::uint8_t>(changed ? (p.flags | kDigInChanged) : (p.flags & ~kDigInChanged));
  }
  static int Eval(DigDevice* d) { return gDigPrimRoutines[d->type].eval(d); }

  DigDriveRecord rec_{};
  DigRunStatus savedRun_{};
  std::vector<std::pair<DigDevice*, STEntry*>> refs_;
};

// Each output follows its own fuse row and takes the message id of the
// changed input; in a complemented array an input reaching the AND through
// both columns settles at 0 while it moves.
TEST_F(ArrayEval, RowsMessageIdsAndBothColumns) {
  ReadLines({"U1 PLAND(2,2) VP VG A B Y1 Y2 TP IO DATA=B$1001$", "U2 PLANDC(2,1) VP VG C D Z TP IO DATA=B$1100$"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  ASSERT_TRUE(u1 && u2);
  // The id of the changed input goes with every output of the array.
  Set(u1, 0, kDigLevel1, true, 5);
  Set(u1, 1, kDigLevel1, false);
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_TRUE(u1->outPins[0].pending1 && u1->outPins[1].pending1);
  EXPECT_EQ(u1->outPins[0].pending1->value, DigWithMsgId(kDrive[kDigLevel1], 5));
  EXPECT_EQ(u1->outPins[0].pending1->scheduled, kNow + 3);  // X to 1: rising
  EXPECT_EQ(u1->outPins[1].pending1->value, DigWithMsgId(kDrive[kDigLevel1], 5));
  // With B unchanged at the controlling 0 no id goes on, on any output;
  // Y2 goes to 0 with the falling delay.
  Set(u1, 0, kDigLevel1, true, 5);
  Set(u1, 1, kDigLevel0, false);
  u1->outPins[1].drive = kDrive[kDigLevel1];
  EXPECT_EQ(Eval(u1), 0);
  ASSERT_NE(u1->outPins[1].pending1, nullptr);
  EXPECT_EQ(u1->outPins[1].pending1->value, kDrive[kDigLevel0]);
  EXPECT_EQ(u1->outPins[1].pending1->scheduled, kNow + 6);  // 1 to 0: falling

  // C rising through C and not C: the AND sees R and F, X by the table,
  // resolved to the value for a 0 and a 1.
  Set(u2, 0, kDigLevelR, true);
  Set(u2, 1, kDigLevel1, false);
  EXPECT_EQ(Eval(u2), 0);
  ASSERT_NE(u2->outPins[0].pending1, nullptr);
  EXPECT_EQ(DigLevel(u2->outPins[0].pending1->value), kDigLevel0);
}

// Opposite transitions of unrelated inputs: R from a current 0, with the
// hazard bits and a pending kind-26 message naming only the connected
// inputs.
TEST_F(ArrayEval, HazardNamesTheConnectedInputs) {
  ReadLines({"U1 PLAND(3,1) VP VG A B C Y TP IO DATA=B$101$"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  u1->outPins[0].drive = kDrive[kDigLevel0];
  Set(u1, 0, kDigLevelR, true);
  Set(u1, 1, kDigLevel1, false);
  Set(u1, 2, kDigLevelF, true);
  EXPECT_EQ(Eval(u1), 0);
  const DigEvent* e = u1->outPins[0].pending1;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(DigLevel(e->value), kDigLevelR);
  EXPECT_EQ(e->value & kGateHazardBits, kGateHazardBits);
  EXPECT_TRUE(e->value & kDigMsgPending);
  const SimMsgBuffer* b = SimMsgFind(DigMsgId(e->value));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, kSimMsgAmbiguityConvergence);
  ASSERT_NE(b->lines.text, nullptr);
  EXPECT_STREQ(b->lines.text, "  NODEs: A (IN1),\n         C (IN3) => Y (OUT1) \n");
  ASSERT_NE(b->nodes.text, nullptr);
  EXPECT_EQ(std::string(b->nodes.text).find('B'), std::string::npos) << b->nodes.text;
}

// --- arrays in a digital run -------------------------------------------------------------

class ArrayRun : public DigitalEngineRun {};

// A PLAND(2,1) with the fuse field L0000 01 follows its first input alone,
// as does one whose DATA text gives the same fuses; an empty file name
// keeps the DATA fuses; a PLORC connecting the complement of input 2 and
// input 1 gives I1 OR NOT I2.
TEST_F(ArrayRun, FuseFileAndDataText) {
  dir_.write("work/and.jed", "\x02 two-input AND plane*\nQF2*\nL0000 01*\nC0001*\n\x03");
  dir_.write("work/or.jed", "\x02*L0 0110*\x03");
  ASSERT_EQ(Start({"US STIM(2,11) VP VG I1 I2 IO 0ns 00 10ns 10 20ns 01 30ns 11",
                   "U1 PLAND(2,1) VP VG I1 I2 Y1 TP IO FILE=\"and.jed\"",
                   "U2 PLAND(2,1) VP VG I1 I2 Y2 TP IO DATA=B$10$",
                   "U3 PLAND(2,1) VP VG I1 I2 Y3 TP IO DATA=B$10$ FILE={\"\"}",
                   "U4 PLORC(2,1) VP VG I1 I2 Y4 TP IO FILE=\"or.jed\"", ".MODEL TP UPLD"}),
            0)
      << listing_;
  const std::vector<std::string> outs{"Y1", "Y2", "Y3", "Y4"};
  // I1 I2 = 00, 10, 01, 11: Y1-Y3 follow I1, Y4 = I1 OR NOT I2.
  const char* expected[] = {"0001", "1111", "0000", "1111"};
  for (int step = 0; step < 4; ++step) {
    ASSERT_TRUE(AdvanceTo(step * 10e-9 + 5e-9)) << listing_;
    EXPECT_EQ(Levels(outs), expected[step]) << "step " << step;
  }
}

TEST_F(ArrayRun, MissingFuseFileStopsTheRun) {
  EXPECT_NE(Start({"U1 PLAND(2,1) VP VG I1 I2 Y TP IO FILE=\"gone.jed\"", ".MODEL TP UPLD"}), 0);
  EXPECT_TRUE(Has("Unable to open JEDEC file gone.jed for device U1")) << listing_;
}

}  // namespace logic_arrays_test
}  // namespace
